// The soak run, apart from what it draws on: its options, the seeded stream of operations, the checks after
// each one and the counts. `soak` runs it on the drawn stage (a GL context, in the Qt build) or on the
// headless viewport (anywhere, the sanitizer build included); both are the same run for the same seed.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "command.h"
#include "play_host.h"
#include "scene/scene_json.h"

namespace molvar::cli {

struct SoakArguments {
  std::optional<std::string> scenario;
  std::optional<std::string> file;
  double seconds = 0;
  unsigned long long seed = 0;
  std::optional<long long> operations;          // stop after this many, to repeat a broken run
  std::optional<std::filesystem::path> assets;  // the embedded assets without one
  bool headless = false;                        // the headless viewport even where the stage could draw
};

// Throws UsageError for anything it cannot run.
SoakArguments parseSoakArguments(const CommandLine& line);
std::string_view soakUsage();
const Syntax& soakSyntax();
// The scenario or the scene file the run starts from; throws UsageError for a refused one.
SceneDocument soakStartDocument(const SoakArguments& args);

// The viewport's size in window pixels: small, so a software renderer draws it fast.
inline constexpr int kSoakWidth = 640;
inline constexpr int kSoakHeight = 360;

// What the controller runs on: the host whose viewport it makes, and what that surface adds to the counts.
class SoakSurface {
 public:
  virtual ~SoakSurface() = default;
  virtual ScriptedHost& host() = 0;
  // The controller has made its viewport; the first frame comes next.
  virtual void controllerReady() {}
  virtual void describe(OrderedJson& counts) const = 0;
};

// Runs the soak on the surface; prints the counts and returns the exit status (2 on a broken check).
int runSoak(const SoakArguments& args, const SceneDocument& document, SoakSurface& surface,
            std::ostream& out);

// The drawn surface, for builds that have one: makes it, or nothing with a reason in `error`.
using SoakSurfaceMaker =
    std::function<std::unique_ptr<SoakSurface>(const SoakArguments& args, std::string& error)>;
struct DrawnSoakRegistration {
  explicit DrawnSoakRegistration(SoakSurfaceMaker maker);
};
const SoakSurfaceMaker& drawnSoakSurface();  // empty where nothing draws

}  // namespace molvar::cli
