// Finding the codec: linked in (the tools and tests) or loaded from the module beside the program.
#include <dlfcn.h>

#include <mutex>
#include <system_error>
#include <vector>

#include "render/video/video_codec.h"

// Defined only where an executable links the codec's objects in; elsewhere the weak reference stays null.
extern "C" [[gnu::weak]] const molvar::VideoCodecApi* molvar_video_codec();

namespace molvar {
namespace {

constexpr const char* kModuleName = "molvar-video.so";

// The installed module lives under the library folder relative to the program's; a build tree keeps it
// beside the program.
std::vector<std::filesystem::path> moduleCandidates() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  const std::filesystem::path folder = program.parent_path();
  return {(folder / MOLVAR_VIDEO_MODULE_DIR / kModuleName).lexically_normal(), folder / kModuleName};
}

}  // namespace

const VideoCodecApi* loadVideoCodecModule(const std::filesystem::path& path, std::string& error) {
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    error = why ? why : "the clip module could not be loaded";
    return nullptr;
  }
  using Entry = const VideoCodecApi* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(module, "molvar_video_codec"));
  const VideoCodecApi* api = entry ? entry() : nullptr;
  if (!api || api->version != VideoCodecApi::kVersion) {
    ::dlclose(module);
    error = path.string() + " is not a clip module of this version of Molvar";
    return nullptr;
  }
  return api;
}

const VideoCodecApi* videoCodec(std::string& error) {
  if (molvar_video_codec) return molvar_video_codec();
  // Loaded once; a failure is remembered too, since the folder does not change while the program runs.
  static std::once_flag once;
  static const VideoCodecApi* loaded = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    const std::vector<std::filesystem::path> candidates = moduleCandidates();
    failure = "the clip module " + std::string(kModuleName) + " was not found";
    for (const std::filesystem::path& candidate : candidates) {
      std::error_code missing;
      if (!std::filesystem::exists(candidate, missing)) continue;
      loaded = loadVideoCodecModule(candidate, failure);
      break;
    }
  });
  if (!loaded) error = failure;
  return loaded;
}

}  // namespace molvar
