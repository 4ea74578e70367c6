// take: a recorded session's file. `take check` plays it headless and prints the SHA-256 digest of the
// document it ends in, so two machines can confirm they see the same run; `take render` (where the build
// draws) makes a video or one frame of it.
#include <iostream>
#include <memory>

#include "base/version.h"
#include "play_host.h"
#include "scene/storage/scene_file.h"
#include "stage/headless/headless_viewport.h"
#include "take_render.h"
#include "takes/take_digest.h"
#include "takes/take_file.h"
#include "takes/take_session.h"

namespace molvar::cli {
namespace {

// Reads a take file and hands it to one of two consumers: a headless replay that ends in a digest,
// or the drawing function held in the takeRenderer() slot. Both modes share one option table, so
// each mode's foreign options are refused by hand. The take is read before the mode is chosen, so
// a bad file is reported in the same way for both. The replay runs start, rewind, play to the last
// step, capture the document, dispose, and only then writes and prints.
constexpr const char* kUsage =
    "(check TAKE [--live OUT.json] | render TAKE (--clip OUT.mp4 | --out FRAME.png --at SECONDS) [--size W "
    "H] "
    "[--quality Q] [--camera MODE] [--assets DIR])";

// The headless viewport's surface: the size of `play`'s default.
constexpr double kCheckWidth = 1280;
constexpr double kCheckHeight = 720;

// Gives the viewport away without keeping a pointer to it, since check never asks it for anything.
class CheckHost : public ScriptedHost {
 public:
  std::unique_ptr<Viewport> createViewport(std::string&) override {
    return std::make_unique<HeadlessViewport>(kCheckWidth, kCheckHeight);
  }
};

// The take, or a UsageError that says why it is refused (another version by name).
Take readTake(const std::string& file) {
  auto take = readTakeFile(file, kVersion);
  if (take) return std::move(take).value();
  // A file that could not be read gets the detail from fileReason appended when there is one;
  // otherwise the message ends at the file's name.
  if (take.reason() == reasons::kFile) {
    const auto why = fileReason(file);
    throw UsageError("File: '" + file + "'" + (why ? ": " + *why : ""));
  }
  if (take.reason() == reasons::kVersion) {
    throw UsageError("Version: '" + file + "' was recorded by another version of Molvar; this is " +
                     std::string(kVersion) + ", which would not play it the same");
  }
  throw UsageError(take.reason() + ": '" + file + "' is not a take this Molvar can read");
}

int check(const CommandLine& line, const Take& take, std::ostream& out) {
  // The parser accepts these for either mode, so without this loop check would silently ignore
  // them.
  for (const char* option : {"--clip", "--out", "--at", "--size", "--quality", "--camera", "--assets"}) {
    if (line.has(option)) throw UsageError(std::string(option) + " is for take render, not take check");
  }
  CheckHost host;
  std::string error;
  auto controller = SandboxController::create(
      host, take.start, defaultPreferences(), [](const SandboxStatus&) {}, [](std::string_view) {}, error);
  if (!controller) {
    std::cerr << "molvar-cli take: " << error << '\n';
    return 1;
  }
  TakePlayer player(std::make_shared<const Take>(take));
  // The whole take is played inside one act call and no host frame is run, so the replay does not
  // depend on display frames.
  controller->act([&](PhysicsWorld& world) {
    player.rewind(world);
    player.playTo(world, take.steps);
  });
  // Taken before dispose, because the end document is built from the live controller.
  const SceneDocument end = takeEndDocument(*controller, take);
  controller->dispose();
  if (const auto live = line.value("--live")) {
    // Written before the digest is printed, so a failed --live returns an error status with no
    // digest on the output. The file and the digest come from the same document.
    const Status written = exportSceneFile(end, *live);
    if (!written) {
      std::cerr << "molvar-cli take: could not write '" << *live << "': " << written.reason() << '\n';
      return kUsageStatus;
    }
  }
  out << documentDigest(end) << '\n';
  return 0;
}

int take(const CommandLine& line, std::ostream& out) {
  const std::string& mode = line.words()[0];
  if (mode != "check" && mode != "render") {
    throw UsageError("unknown take command '" + mode + "' (check, render); usage: take " + kUsage);
  }
  if (line.has("--live") && mode != "check") throw UsageError("--live is for take check");
  const Take recorded = readTake(line.words()[1]);
  if (mode == "check") return check(line, recorded, out);
  // The slot stays empty in a build where no renderer has registered itself, and calling it then
  // would fail.
  if (!takeRenderer()) throw UsageError("take render needs the build with drawing (Qt)");
  return takeRenderer()(line, recorded, out);
}

const CommandRegistration takeCommand{{
    "take",
    kUsage,
    "check: play a take (NAME.molvar-take.json) headless and print the SHA-256 digest of the document it "
    "ends in (--live writes that document); render: draw it as a 30 fps video (--clip) or the frame at "
    "SECONDS of its real time (--out); a take of another version, or damaged, is refused with its reason "
    "and status 2",
    {{{"COMMAND", "check or render"}, {"TAKE", "the take file"}},
     {{"--live", "OUT.json", "check: write the document the take ends in as a scene file"},
      {"--clip", "OUT.mp4", "render: the take as a video, 30 frames a second of its real time"},
      {"--out", "FRAME.png", "render: one frame, at --at"},
      {"--at", "SECONDS", "render: with --out, the moment of the frame in the take's real time"},
      {"--size", "W H", "render: the drawing's size (1280 x 720 by default)", 2},
      {"--quality", "Q", "render: economy, balanced, high or ultra"},
      {"--camera", "MODE", "render: orbit, free, fixed, cinema or debris in place of the recorded camera"},
      {"--assets", "DIR", "render: the assets' folder in place of the built-in ones"}}},
    take,
}};

}  // namespace

// The renderer is a function-local static, so it is constructed on the first call. That lets
// another source file's static initialiser assign to it whichever file is initialised first. It is
// returned by reference for that assignment, and sits outside the unnamed namespace so that other
// files can link to it.
TakeRenderer& takeRenderer() {
  static TakeRenderer renderer;
  return renderer;
}

}  // namespace molvar::cli
