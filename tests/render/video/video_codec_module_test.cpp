// The clip module: the program does not load FFmpeg at start, the module it loads on the first clip is
// the encoder the tools link in, and a missing or foreign module is refused with a reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "render/video/video_codec.h"
#include "render/video/video_encoder.h"

namespace molvar::testing {
namespace {

namespace fs = std::filesystem;

// The shared libraries an ELF file names as needed, one `readelf -d` line each.
std::string neededLibraries(const std::string& file) {
  const std::string command = "readelf -d '" + file + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string needed;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    if (std::string_view(line).find("(NEEDED)") != std::string_view::npos) needed += line;
  }
  ::pclose(pipe);
  return needed;
}

TEST(VideoCodecModule, ProgramLeavesFfmpegToTheModule) {
  const std::string program = neededLibraries(MOLVAR_PROGRAM);
  ASSERT_NE(program.find("libQt6Widgets"), std::string::npos) << "readelf read nothing:\n" << program;
  for (const char* library : {"libavcodec", "libavformat", "libavutil", "libswscale"}) {
    SCOPED_TRACE(library);
    EXPECT_EQ(program.find(library), std::string::npos) << program;
  }
  EXPECT_NE(neededLibraries(MOLVAR_VIDEO_MODULE).find("libavcodec"), std::string::npos);
}

TEST(VideoCodecModule, LoadedModuleIsTheLinkedEncoder) {
  std::string error;
  const VideoCodecApi* api = loadVideoCodecModule(MOLVAR_VIDEO_MODULE, error);
  ASSERT_NE(api, nullptr) << error;
  EXPECT_EQ(api->version, VideoCodecApi::kVersion);
  ASSERT_NE(api->extension(), nullptr);
  EXPECT_EQ(api->extension(), preferredVideoFormat().extension);
  EXPECT_EQ(api->encoderName(), preferredVideoFormat().codec);
}

TEST(VideoCodecModule, MissingOrForeignModuleIsRefused) {
  const fs::path folder = fs::temp_directory_path() / ("molvar-video-module-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "text.so") << "not a shared object\n";
  struct Case {
    const char* name;
    fs::path path;
  };
  const Case cases[] = {
      {"missing", folder / "molvar-video.so"},
      {"not an ELF file", folder / "text.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(loadVideoCodecModule(c.path, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace molvar::testing
