// play: runs the real sandbox controller headless, on an offscreen OpenGL surface, for N display frames
// at a display rate, with a script of controller operations before chosen frames. Frame k (1 … N) comes
// at k × 1000 / HZ ms, so a run is the same however fast the machine draws. Prints the last status, the
// alerts raised and the number of frames drawn as one JSON object.
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "asset_choice.h"
#include "base/version.h"
#include "command.h"
#include "drawing_options.h"
#include "play_driver.h"
#include "play_operations.h"
#include "png_file.h"
#include "render/gl_targets.h"
#include "render/offscreen_context.h"
#include "render/scene_renderer.h"
#include "scene/builders/scenarios.h"
#include "scene/scene_json.h"
#include "scene/storage/scene_file.h"
#include "scene_arguments.h"
#include "stage/replay_clip.h"
#include "stage/stage_viewport.h"
#include "takes/take_file.h"
#include "takes/take_session.h"

namespace molvar::cli {
namespace {

constexpr std::string_view kUsage =
    "(--scenario KEY | FILE) [--frames N] [--hz HZ] [--size W H] [--quality KEY] [--assets DIR] "
    "[--do \"F OPERATION [ARGUMENTS...]\"]... [--live OUT.json] [--out PNG [--scale 1|2]] [--clip OUT.mp4] "
    "[--take OUT.molvar-take.json]";
// Upper bound for --frames; at 60 Hz it comes to about 28 minutes of display time.
constexpr long long kMostFrames = 100000;

// --- Arguments --------------------------------------------------------------------------------------------

struct ScheduledOperation {
  // Counted from 1. The value N + 1 stands for the moment after the last frame.
  long long frame = 1;
  // The whole --do text, kept so that an error raised while the operation runs can quote it.
  std::string text;
  // Made while the arguments are read, called by runDue when its frame comes.
  PlayRun run;
};

// Once parseArguments has returned, exactly one of scenario and file is set, scale is set only
// together with out, and operations are sorted by frame.
struct PlayArguments {
  std::optional<std::string> scenario;
  std::optional<std::string> file;
  long long frames = 60;
  double hz = 60;
  TargetSize size{1280, 720};
  Quality quality = Quality::high;
  std::optional<std::filesystem::path> assets;  // the embedded assets without one
  std::vector<ScheduledOperation> operations;
  std::optional<std::string> live;
  std::optional<std::string> out;
  // With a scale, --out is the stage's capture: its size follows the capture rule, not --size.
  std::optional<int> scale;
  std::optional<std::string> clip;  // a video of the replay buffer at the end of the run
  std::optional<std::string> take;  // the run recorded as a take
};

// Splits at any run of white space. There is no quoting, so one word of an operation cannot
// contain a space, and blank text gives an empty list.
std::vector<std::string> splitWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// "F OPERATION ARGUMENTS…", with F from 1 to N + 1 (N + 1: after the last frame, before the output).
ScheduledOperation readScheduled(const std::string& text, long long frames) {
  const std::vector<std::string> words = splitWords(text);
  // A frame and an operation name are the least that makes sense; this test also makes words[0]
  // and begin() + 1 below valid.
  if (words.size() < 2) throw UsageError("--do '" + text + "' is not \"F OPERATION [ARGUMENTS...]\"");
  ScheduledOperation scheduled;
  scheduled.text = text;
  // With --frames 60, F may be 61 but not 62.
  scheduled.frame = parseInteger(words[0], "--do frame", 1, frames + 1);
  scheduled.run = readPlayOperation(std::vector<std::string>(words.begin() + 1, words.end()), text);
  return scheduled;
}

// The number after a description is how many values the option takes, and the final true on --do
// lets it be repeated. FILE is marked as not required because --scenario can take its place;
// parseArguments checks that exactly one of the two is given.
const Syntax kSyntax{
    {{"FILE", "a scene file (or --scenario)", false}},
    {{"--scenario", "KEY", "a built-in scenario to start from"},
     {"--frames", "N", "display frames to run (60 by default)"},
     {"--hz", "HZ", "display frames a second (60 by default)"},
     {"--size", "W H", "the surface in window pixels (1280 720 by default)", 2},
     {"--quality", "KEY", "economy, balanced, high (the default) or ultra"},
     {"--assets", "DIR", "read the stage's assets from DIR in place of the embedded ones"},
     {"--do", "\"F OPERATION [ARGUMENTS...]\"", "a controller operation before frame F (repeatable)", 1,
      true},
     {"--live", "OUT.json", "write the live scene at the end as a scene file"},
     {"--out", "PNG", "write the last frame"},
     {"--scale", "1|2", "with --out: the window's capture at this scale"},
     {"--clip", "OUT.mp4", "write the replay buffer at the end as a video"},
     {"--take", "OUT.molvar-take.json", "record the run, from before its first frame, as a take"}},
};

PlayArguments parseArguments(const CommandLine& line) {
  PlayArguments parsed;
  parsed.scenario = line.value("--scenario");
  if (!line.words().empty()) parsed.file = line.words()[0];
  if (const auto frames = line.value("--frames"))
    parsed.frames = parseInteger(*frames, "frames", 1, kMostFrames);
  if (const auto hz = line.value("--hz")) {
    parsed.hz = parseNumber(*hz, "hz");
    // The negated range test also turns NaN away, which would otherwise reach the division by hz
    // in the frame times.
    if (!(parsed.hz >= 1 && parsed.hz <= 1000)) throw UsageError("hz must be from 1 to 1000");
  }
  readSizeOption(line, parsed.size);
  readQualityOption(line, parsed.quality);
  if (const auto assets = line.value("--assets")) parsed.assets = *assets;
  parsed.live = line.value("--live");
  parsed.out = line.value("--out");
  parsed.clip = line.value("--clip");
  parsed.take = line.value("--take");
  if (const auto scale = line.value("--scale"))
    parsed.scale = static_cast<int>(parseInteger(*scale, "scale", 1, 2));
  const Arguments scheduled = line.values("--do");
  // Equal flags mean that both were given or neither was.
  if (parsed.scenario.has_value() == parsed.file.has_value()) {
    throw UsageError("give either --scenario KEY or a scene FILE; usage: play " + std::string(kUsage));
  }
  // The scale only chooses how --out is made, so alone it would have no effect.
  if (parsed.scale && !parsed.out) throw UsageError("--scale needs --out PNG");
  // Read after the options, so that F is checked against the final --frames.
  for (const std::string& text : scheduled) parsed.operations.push_back(readScheduled(text, parsed.frames));
  // runDue walks the list once, front to back, so it must be in frame order. The sort is stable,
  // so operations for the same frame run in the order given: "5 a", "2 b", "5 c" run as b, a, c.
  std::stable_sort(
      parsed.operations.begin(), parsed.operations.end(),
      [](const ScheduledOperation& a, const ScheduledOperation& b) { return a.frame < b.frame; });
  return parsed;
}

SceneDocument loadDocument(const PlayArguments& args) { return startingScene(args.scenario, args.file); }

// --- Output -----------------------------------------------------------------------------------------------

OrderedJson statusJson(const SandboxStatus& s) {
  OrderedJson json = OrderedJson::object();
  json["playing"] = s.playing;
  json["time"] = s.time;
  json["fps"] = s.fps;
  json["objects"] = s.objects;
  json["dynamic"] = s.dynamic;
  json["debris"] = s.debris;
  json["steps"] = s.steps;
  json["selected"] = s.selected;
  // An absent piece, mass or asleep is written as null, so the object has the same keys in every
  // run.
  json["piece"] = s.piece ? toJson(*s.piece) : OrderedJson(nullptr);
  json["mass"] = s.mass ? OrderedJson(*s.mass) : OrderedJson(nullptr);
  json["asleep"] = s.asleep ? OrderedJson(*s.asleep) : OrderedJson(nullptr);
  json["rate"] = s.rate;
  json["gravity"] = s.gravity;
  json["mode"] = std::string(keyOf(s.mode));
  json["tool"] = std::string(keyOf(s.tool));
  json["camera"] = std::string(keyOf(s.camera));
  json["environment"] = std::string(keyOf(s.environment));
  json["name"] = s.name;
  json["replay"] = s.replay;
  json["rewindable"] = s.rewindable;
  json["undoable"] = s.undoable;
  json["redoable"] = s.redoable;
  json["replayPlaying"] = s.replayPlaying;
  json["snapshot"] = s.snapshot;
  json["lost"] = s.lost;
  return json;
}

Status writeFrame(const FrameTarget& target, TargetSize wanted, const std::string& path) {
  // The stage may draw at another resolution than --size, so the image is read at the target's own
  // size and then stretched to exactly the size asked for. A null image skips the scaling and goes
  // to writePngFile as it is.
  QImage image = readFramebufferImage(target.framebuffer.get(), target.size);
  if (!image.isNull() && image.size() != QSize(wanted.width, wanted.height)) {
    image = image.scaled(wanted.width, wanted.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return writePngFile(image, path);
}

// The stage's capture of the last frame, its PNG bytes written as they are.
Status writeCapture(RenderStage& stage, int scale, const std::string& path) {
  const CaptureResult shot = stage.capture(scale);
  if (!shot.ok()) {
    // The detailed reason is printed here because the returned status carries only the general
    // file reason; the caller then adds a line that names the path.
    std::cerr << "molvar-cli play: the capture failed: " << shot.failure << '\n';
    return Status::failure(reasons::kFile);
  }
  return writeFileBytes(path, shot.png);
}

// The clip of the replay buffer as it is at the end of the run, drawn and encoded to the end.
bool writeClip(SandboxController& controller, RenderStage& stage, const std::string& path) {
  std::string error;
  // A failed start leaves clip empty, so both the loop and finish are skipped and control falls to
  // the message below, which prints the error that start was given to fill. A failed finish ends
  // at the same message.
  auto clip = ReplayClip::start(controller, stage, path, error);
  while (clip && clip->advance(8, true)) {
  }
  if (clip && clip->finish(error)) return true;
  std::cerr << "molvar-cli play: the clip failed: " << error << '\n';
  return false;
}

// --- The run ----------------------------------------------------------------------------------------------

int play(const CommandLine& line, std::ostream& out) {
  // Arguments and scene are read before any graphics start, so a mistake in them is reported even
  // where no display or context is available.
  const PlayArguments args = parseArguments(line);
  const SceneDocument document = loadDocument(args);

  // Declared before the context and so destroyed after it: Qt's graphics objects need a living
  // application.
  const auto application = guiApplication();
  std::string error;
  const auto context = OffscreenContext::create(error);
  if (!context) {
    std::cerr << "molvar-cli play: " << error << " (try xvfb-run -a)\n";
    return kUsageStatus;
  }
  const AssetChoice assets(args.assets);
  PlayHost host(assets, args.size);
  Preferences prefs = defaultPreferences();
  prefs.quality = args.quality;

  // Overwritten by each status callback, so at the end it holds the last one. It stays empty if
  // none came, and the output then has a null status.
  std::optional<SandboxStatus> latest;
  // Lives outside the loop because the alert callback reads it by reference. Alerts raised while
  // the controller is being created get frame 0, those around frame k get k, and those from
  // operations after the last frame get N + 1, the value the loop leaves behind.
  long long frame = 0;
  OrderedJson alerts = OrderedJson::array();
  // The callbacks hold references to latest, alerts and frame, so these must be declared before
  // the controller and outlive it.
  auto controller = SandboxController::create(
      host, document, prefs, [&](const SandboxStatus& status) { latest = status; },
      [&](std::string_view key) {
        alerts.push_back({{"key", std::string(key)}, {"frame", frame}});
      },
      error);
  if (!controller) {
    std::cerr << "molvar-cli play: " << error << '\n';
    return kUsageStatus;
  }
  RenderStage& stage = host.viewport->stage();
  const FrameTarget target(stage.outputSize());
  // From here the stage draws into this framebuffer, which writeFrame reads back at the end.
  stage.target = target.framebuffer.get();
  std::shared_ptr<TakeSession> session;
  if (args.take) {
    // Started before the first frame and before any --do operation, so that the recording begins
    // with the run itself.
    auto started = TakeSession::start(*controller);
    if (!started) {
      std::cerr << "molvar-cli play: the take cannot start: " << started.reason() << '\n';
      return kUsageStatus;
    }
    session = *started;
  }

  PlayContext playContext{*controller,
                          host.input,
                          prefs,
                          static_cast<double>(args.size.width),
                          static_cast<double>(args.size.height),
                          0};
  // Index of the first operation that has not run yet; it only moves forward.
  std::size_t next = 0;
  // Stops at the first operation meant for another frame. This works because the list is sorted
  // and each value from 1 to N + 1 is passed once, in order; leaving one out would block its
  // operations and all the later ones.
  const auto runDue = [&](long long due) {
    playContext.frame = due;
    for (; next < args.operations.size() && args.operations[next].frame == due; ++next) {
      try {
        args.operations[next].run(playContext);
      } catch (const UsageError& error) {
        // Adds the text of the --do at fault and throws on, which leaves play before any output is
        // written.
        throw UsageError("--do '" + args.operations[next].text + "': " + error.what());
      }
    }
  };
  for (frame = 1; frame <= args.frames; ++frame) {
    // Operations come before the frame is drawn, so frame F already shows what its own operations
    // did.
    runDue(frame);
    // The time is worked out from the frame number and not added up, so rounding does not build
    // up. At 60 Hz frame 1 comes at about 16.67 ms and frame 60 at 1000 ms.
    host.frame(static_cast<double>(frame) * 1000 / args.hz);
  }
  // No host.frame follows these operations: --live exports the controller's state after them,
  // while --out without --scale reads what was last drawn into the target.
  runDue(args.frames + 1);
  assets.requireAll();

  if (args.live) {
    const Status written = exportSceneFile(controller->live(), *args.live);
    if (!written) {
      std::cerr << "molvar-cli play: could not write '" << *args.live << "': " << written.reason() << '\n';
      return kUsageStatus;
    }
  }
  if (args.out) {
    // With --scale the stage makes its own capture; without it the framebuffer is read and brought
    // to --size.
    const Status written =
        args.scale ? writeCapture(stage, *args.scale, *args.out) : writeFrame(target, args.size, *args.out);
    if (!written) {
      std::cerr << "molvar-cli play: could not write '" << *args.out << "': " << written.reason() << '\n';
      return kUsageStatus;
    }
  }
  if (session) {
    // The take is finished after the N + 1 operations and before the clip is drawn from the same
    // controller.
    const Status written = writeTakeFile(session->finish(), *args.take, kVersion);
    if (!written) {
      std::cerr << "molvar-cli play: could not write '" << *args.take << "': " << written.reason() << '\n';
      return kUsageStatus;
    }
  }
  // A failed clip ends the command without the JSON, but files written above stay in place.
  if (args.clip && !writeClip(*controller, stage, *args.clip)) return kUsageStatus;
  OrderedJson json = OrderedJson::object();
  json["status"] = latest ? statusJson(*latest) : OrderedJson(nullptr);
  json["alerts"] = alerts;
  // Read while the controller is still in use; dispose comes only after all the values for the
  // JSON are gathered.
  json["frames"] = controller->drawnFrames();
  controller->dispose();
  out << json.dump(2) << '\n';
  return 0;
}

const CommandRegistration playCommand{{
    "play",
    std::string(kUsage),
    "run the sandbox controller headless on an offscreen OpenGL surface for N display frames at HZ (frame k "
    "at "
    "k x 1000 / HZ ms), running each --do operation before its frame F (N + 1: after the last); prints the "
    "last "
    "status, the alerts and the frames drawn as JSON; --out writes the last frame at --size, or with --scale "
    "the capture of the window (scale 1 or 2 of its drawing size, at most 4096 pixels on the longest side); "
    "--clip writes a 30 fps video of the replay buffer at the end of the run (MP4, or WebM without H.264); "
    "--take records the run as a take",
    kSyntax,
    play,
}};

}  // namespace
}  // namespace molvar::cli
