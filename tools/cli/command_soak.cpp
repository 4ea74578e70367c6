// soak: drives the real sandbox controller off-screen with a seeded random stream of operations and pointer
// input for some seconds of wall time, and checks after every operation that the live document validates,
// no piece has left the stage, the piece and bond limits hold, no body was lost to a physics fault, and
// memory stays bounded. Prints its counts as JSON; the first broken check ends the run with status 2 and
// names the seed and the operation that reproduce it. It draws on the real stage where the build has one,
// and otherwise (or with --headless) runs on the headless viewport, which needs no GL context.
#include <iostream>
#include <memory>

#include "soak_run.h"
#include "stage/headless/headless_viewport.h"

namespace molvar::cli {
namespace {

class HeadlessHost : public ScriptedHost {
 public:
  HeadlessViewport* viewport = nullptr;

  std::unique_ptr<Viewport> createViewport(std::string&) override {
    auto made = std::make_unique<HeadlessViewport>(kSoakWidth, kSoakHeight);
    viewport = made.get();
    return made;
  }
};

class HeadlessSurface : public SoakSurface {
 public:
  ScriptedHost& host() override { return host_; }
  void describe(OrderedJson& counts) const override {
    counts["viewport"] = "headless";
    counts["pickHits"] = host_.viewport ? host_.viewport->hits() : 0;
  }

 private:
  HeadlessHost host_;
};

int soak(const CommandLine& line, std::ostream& out) {
  const SoakArguments args = parseSoakArguments(line);
  const SceneDocument document = soakStartDocument(args);
  std::unique_ptr<SoakSurface> surface;
  if (!args.headless && drawnSoakSurface()) {
    std::string error;
    surface = drawnSoakSurface()(args, error);
    if (!surface) {
      std::cerr << "molvar-cli soak: " << error << " (try xvfb-run -a, or --headless)\n";
      return kUsageStatus;
    }
  } else {
    surface = std::make_unique<HeadlessSurface>();
  }
  return runSoak(args, document, *surface, out);
}

const CommandRegistration soakCommand{{
    "soak",
    std::string(soakUsage()),
    "drive the sandbox controller off-screen for S seconds of wall time with a stream of operations and "
    "pointer input seeded by N (every tool, build edits, undo, replay, snapshots, scene loads, rate, "
    "gravity, clearing debris), checking after each that the live document validates, every piece is on "
    "the stage, the piece and bond limits hold, no body is lost and memory levels off; prints the counts as "
    "JSON, and on the first broken check exits with status 2 naming the seed and operation that repeat it. "
    "It draws on the real stage where the build can (under a display or xvfb-run); --headless, and a "
    "build without Qt, run it on a viewport that draws nothing but picks and drags pieces on their meshes",
    soakSyntax(),
    soak,
}};

}  // namespace
}  // namespace molvar::cli
