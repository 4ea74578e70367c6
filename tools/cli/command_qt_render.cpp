// render: draws a scene (a built-in scenario or a scene file) from its camera, on its stage, into a PNG,
// under an offscreen OpenGL context. With --seconds it first plays the scene in whole 1/60 s steps,
// acting as each --act says (the script of simulate), so that a picture can show a strike: dust in the
// air, shards scattered. --frames N --every T writes N pictures T simulated seconds apart from there.
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "asset_choice.h"
#include "command.h"
#include "command_actions.h"
#include "drawing_options.h"
#include "physics/physics_world.h"
#include "png_file.h"
#include "render/asset_source.h"
#include "render/offscreen_context.h"
#include "render/render_stage.h"
#include "render/scenario_preview.h"
#include "render/video/clip_worker.h"
#include "scene/builders/scenarios.h"
#include "scene/storage/scene_file.h"
#include "scene_arguments.h"
#include "stage/replay_clip.h"
#include "webp_encode.h"

namespace molvar::cli {
namespace {

constexpr std::string_view kUsage =
    "(--scenario KEY | FILE) --out PNG [--size W H] [--quality KEY] [--camera MODE] [--reduced] "
    "[--environment KEY] [--assets DIR] [--seconds S] [--act \"T VERB OPERANDS\"]... [--frames N --every T] "
    "[--clip OUT.mp4]";
// Limits both --seconds and --every, so the longest run is 600 + 999 x 600 = 600,000 simulated
// seconds.
constexpr double kMostSeconds = 600;
// Besides bounding the work, this keeps the highest picture number at 999, which fits the three
// digits of the file names.
constexpr long long kMostFrames = 1000;
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

// After parseArguments exactly one of scenario and file is set, and at least one of out and clip
// is given.
struct RenderArguments {
  std::optional<std::string> scenario;
  std::optional<std::string> file;
  // Empty when only a clip is wanted, which is how renderScene chooses its branch without
  // pictures.
  std::string out;
  TargetSize size{kDefaultWidth, kDefaultHeight};
  Quality quality = Quality::high;
  CameraMode camera = CameraMode::orbit;
  bool reduced = false;
  // When empty, the scene's own environment is used.
  std::optional<Environment> environment;
  std::optional<std::filesystem::path> assets;  // the embedded assets without one
  double seconds = 0;
  // Kept as text because parsing an action needs the time of the last picture, which depends on
  // options that may come later on the command line.
  std::vector<std::string> actions;
  long long frames = 1;
  // Zero means not given, which is accepted only for a single picture.
  double every = 0;
  std::optional<std::string> clip;  // a 60 fps video of every step
};

// As in play, the trailing number is the count of values: two for --size, none for --reduced,
// which is a plain flag.
const Syntax kSyntax{
    {{"FILE", "a scene file (or --scenario)", false}},
    {{"--scenario", "KEY", "a built-in scenario"},
     {"--out", "PNG", "the picture to write (OUT-000.png… with --frames)"},
     {"--size", "W H", "the picture's size (1280 720 by default)", 2},
     {"--quality", "KEY", "economy, balanced, high (the default) or ultra"},
     {"--camera", "MODE", "orbit (the default), free, fixed, cinema or debris"},
     {"--reduced", "", "reduced motion", 0},
     {"--environment", "KEY", "industrial, outdoor, white or night (by default the scene's)"},
     {"--assets", "DIR", "read textures and the environment map from DIR in place of the embedded ones"},
     {"--seconds", "S", "play the scene this long first (0 to 600)"},
     {"--act", "\"T VERB OPERANDS\"", "an action at T seconds, as simulate takes it (repeatable)", 1, true},
     {"--frames", "N", "write N pictures (needs --every)"},
     {"--every", "T", "simulated seconds between the pictures"},
     {"--clip", "OUT.mp4", "write every step as a 60 fps video"}},
};

RenderArguments parseArguments(const CommandLine& line) {
  RenderArguments parsed;
  parsed.scenario = line.value("--scenario");
  if (!line.words().empty()) parsed.file = line.words()[0];
  parsed.out = line.value("--out").value_or("");
  readSizeOption(line, parsed.size);
  readQualityOption(line, parsed.quality);
  if (const auto text = line.value("--camera")) {
    const auto mode = parseCameraMode(*text);
    if (!mode) throw UsageError("unknown camera mode '" + *text + "' (orbit, free, fixed, cinema, debris)");
    parsed.camera = *mode;
  }
  parsed.reduced = line.has("--reduced");
  if (const auto text = line.value("--environment")) {
    const auto environment = parseEnvironment(*text);
    if (!environment)
      throw UsageError("unknown environment '" + *text + "' (industrial, outdoor, white, night)");
    parsed.environment = *environment;
  }
  if (const auto assets = line.value("--assets")) parsed.assets = *assets;
  if (const auto seconds = line.value("--seconds")) {
    parsed.seconds = parseNumber(*seconds, "seconds");
    // Negated so that NaN fails too; it would make every time comparison in playUntil false.
    if (!(parsed.seconds >= 0 && parsed.seconds <= kMostSeconds))
      throw UsageError("seconds must be from 0 to 600");
  }
  const Arguments actions = line.values("--act");
  parsed.actions.assign(actions.begin(), actions.end());
  parsed.clip = line.value("--clip");
  if (const auto frames = line.value("--frames"))
    parsed.frames = parseInteger(*frames, "frames", 1, kMostFrames);
  if (const auto every = line.value("--every")) {
    parsed.every = parseNumber(*every, "every");
    // Zero is refused, since pictures no time apart would all show the same moment.
    if (!(parsed.every > 0 && parsed.every <= kMostSeconds))
      throw UsageError("every must be above 0 and at most 600");
  }
  // True when both sources were given and when neither was.
  if (parsed.scenario.has_value() == parsed.file.has_value()) {
    throw UsageError("give either --scenario KEY or a scene FILE; usage: render " + std::string(kUsage));
  }
  if (parsed.out.empty() && !parsed.clip) throw UsageError("--out PNG or --clip VIDEO is required");
  // One picture needs no interval: its index is 0, so the interval is multiplied by 0.
  if (parsed.frames > 1 && parsed.every <= 0) throw UsageError("--frames needs --every T");
  return parsed;
}

SceneDocument loadDocument(const RenderArguments& args) { return startingScene(args.scenario, args.file); }

// A QGuiApplication for the command's lifetime, unless one exists already (then nothing).
std::unique_ptr<QGuiApplication> guiApplication() {
  // QGuiApplication keeps using argc and argv for as long as it lives, so they are static and not
  // locals of this call. The name is a writable array because argv is not const.
  static int argc = 1;
  static char name[] = "molvar-cli";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return nullptr;
  // With no display at all, Qt's default platform would abort; the offscreen one fails cleanly below
  // unless it can make a context of its own.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
    // Must come before the constructor, which reads this variable to choose the platform plugin. A
    // value set by the user is left alone by the test above.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  return std::make_unique<QGuiApplication>(argc, argv);
}

// Sets up the stage and fills the world, then plays in one of two ways: without --out it plays to
// --seconds and reports the clip alone, otherwise it plays from picture to picture, with the clip
// recorded along the way. Failures after the setup print a message and return kUsageStatus; files
// already written stay.
int renderScene(const CommandLine& line, std::ostream& out) {
  const RenderArguments args = parseArguments(line);
  const SceneDocument document = loadDocument(args);
  // With --seconds 2 --frames 4 --every 0.5 the pictures fall at 2, 2.5, 3 and 3.5 s, so this is
  // 3.5. parseAction gets it along with each action's text.
  const double lastShot = args.seconds + static_cast<double>(args.frames - 1) * args.every;
  std::vector<Action> actions;
  for (const std::string& text : args.actions) actions.push_back(parseAction(text, lastShot));
  // actDue needs the actions in time order; being stable, the sort keeps those with equal times in
  // the order given.
  std::stable_sort(actions.begin(), actions.end(),
                   [](const Action& a, const Action& b) { return a.time < b.time; });

  // Created before the context and stage, so that it is also destroyed after them.
  const auto application = guiApplication();
  std::string error;
  const auto context = OffscreenContext::create(error);
  if (!context) {
    std::cerr << "molvar-cli render: " << error << " (try xvfb-run -a)\n";
    return kUsageStatus;
  }
  const AssetChoice assets(args.assets);
  const HostSize host{static_cast<double>(args.size.width), static_cast<double>(args.size.height), 1};
  // The callback holds a copy of host, so the stage keeps no reference to a local variable.
  const auto stage = RenderStage::create(
      assets, [host] { return host; }, error);
  if (!stage) {
    std::cerr << "molvar-cli render: " << error << '\n';
    return kUsageStatus;
  }
  Preferences prefs = defaultPreferences();
  prefs.quality = args.quality;
  prefs.reduced = args.reduced;
  stage->settings(prefs);
  stage->setEnvironment(args.environment.value_or(document.environment));
  stage->tune(document.light);
  stage->camera().restore(document.camera);
  // Follows the restore, so that the mode asked for has the last word. It runs without --camera
  // too, and then sets orbit.
  stage->camera().setMode(args.camera);

  PhysicsWorld world;
  // The stage shows what the world reports; a lost body ends the run, as it pauses the sandbox.
  struct Listener : PhysicsListener {
    PhysicsWorld& world;
    RenderStage& stage;
    Listener(PhysicsWorld& w, RenderStage& s) : world(w), stage(s) {}
    void added(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard) override {
      stage.add(piece, pose, shard);
    }
    void removed(const std::string& id) override { stage.remove(id); }
    void impact(const ImpactEvent& event) override {
      // Impacts marked as movement neither raise dust nor shake the camera.
      if (event.movement) return;
      stage.emitDust(event);
      stage.camera().jolt(event.power);
    }
    // Ends the stepping in playUntil, and no further action runs. Pictures still to come are
    // written all the same, showing the scene where it stopped.
    void fault() override { world.setPlaying(false); }
  } listener(world, *stage);
  // Must come before replaceWorld: the stage receives pieces only through added(), so pieces put
  // in before the listener is attached would not be drawn.
  world.listen(&listener);
  world.replaceWorld(document.pieces, document.bonds, document.gravity);
  world.setPlaying(true);
  // Index of the next action to run. It is shared by all calls of actDue, so no action runs twice.
  std::size_t next = 0;
  const auto actDue = [&] {
    // The slack allows for rounding in the world's time, so that an action set exactly on a step
    // is not put off to the next one.
    for (; next < actions.size() && actions[next].time <= world.time() + kTimeSlack; ++next) {
      ActionTarget target(world, actions[next].text);
      actions[next].run(target);
    }
  };
  // With --clip every step is also a frame of the video, from the scene as it starts.
  std::unique_ptr<ClipWorker> clip;
  // Doubles as a flag: once it holds text, recordStep does nothing more, while the scene plays on
  // and the failure is reported at the end.
  std::string clipFailure;
  const CaptureSize clipSize = stage->clipSize();
  const auto recordStep = [&] {
    if (!clip || !clipFailure.empty()) return;
    const QImage frame = stage->drawClipFrame(clipSize, clipFailure);
    // A null frame is not pushed; drawClipFrame was handed clipFailure to say why. A refused push
    // means that the encoder takes no more frames.
    if (!frame.isNull() && !clip->push(clipImage(frame))) clipFailure = "the encoder stopped";
  };
  if (args.clip) {
    // The frame rate is the inverse of the step, 60 for steps of 1/60 s. It is rounded because the
    // quotient may land just below 60, which a bare cast would cut to 59.
    auto encoder = VideoEncoder::open(*args.clip, clipSize.buffer.width, clipSize.buffer.height,
                                      static_cast<int>(std::lround(1 / kStepLength)), error);
    if (!encoder) {
      std::cerr << "molvar-cli render: the clip failed: " << error << '\n';
      return kUsageStatus;
    }
    clip = std::make_unique<ClipWorker>(std::move(encoder));
    // Records the scene before its first step, so a clip of 2 s has 1 + 120 = 121 frames.
    recordStep();
  }
  // Every step is one drawn frame: the dust, the camera and the meshes follow the bodies step by step.
  const auto playUntil = [&](double seconds) {
    // Adding half a step makes the run stop at the whole step nearest to `seconds`. Slack aside,
    // 0.02 s gives one step (0.0167) and 0.03 s gives two (0.0333). Time already played is not
    // repeated, so later calls simply continue.
    while (world.time() + kStepLength / 2 <= seconds + kTimeSlack && world.settings().playing) {
      // The order matters: due actions go first so that this step carries their effect, then the
      // stage advances and takes the new poses, and only then is the frame recorded.
      actDue();
      world.step();
      stage->advance(kStepLength, kStepLength, world.gravity(), world.settings().wind);
      stage->sync(world.poses(), 1);
      recordStep();
    }
    // An action due at the time just reached has no step of its own left in this call, so it runs
    // here, before the picture is taken.
    if (world.settings().playing) actDue();
  };
  // parseArguments demands --clip when --out is missing, and a failed open has already returned,
  // so clip is not null in this branch.
  if (args.out.empty()) {
    playUntil(args.seconds);
    assets.requireAll();
    // finish is skipped if recording failed earlier, so the first failure is the one printed. The
    // frame count is read only after finish has succeeded.
    if (clipFailure.empty() && clip->finish(clipFailure)) {
      out << *args.clip << ": " << clipSize.buffer.width << " x " << clipSize.buffer.height << ", "
          << clip->encoded() << " frames at 60 fps\n";
      return 0;
    }
    std::cerr << "molvar-cli render: the clip failed: " << clipFailure << '\n';
    return kUsageStatus;
  }

  const std::filesystem::path outPath(args.out);
  // Outside the loop because the closing summary prints the size of the last picture.
  QImage image;
  for (long long frame = 0; frame < args.frames; ++frame) {
    // Each target is counted from the start, so rounding to whole steps does not add up. With
    // --every 0.02, targets of 0, 0.02, 0.04 and 0.06 s are reached after 0, 1, 2 and 4 steps.
    playUntil(args.seconds + static_cast<double>(frame) * args.every);
    image = stage->image();
    assets.requireAll();
    // The quality sets the drawing resolution, as in the window; the picture keeps the size asked for.
    if (!image.isNull() && image.size() != QSize(args.size.width, args.size.height)) {
      image =
          image.scaled(args.size.width, args.size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    std::filesystem::path name = outPath;
    if (args.frames > 1) {
      char suffix[32];
      // At least three digits with leading zeros, so that the files sort in time order: out.png
      // becomes out-000.png, out-001.png and so on.
      std::snprintf(suffix, sizeof suffix, "-%03lld", frame);
      name = outPath.parent_path() / (outPath.stem().string() + suffix + outPath.extension().string());
    }
    // The first failed write ends the command; pictures before it stay on disk.
    if (const Status written = writePngFile(image, name.string()); !written) {
      std::cerr << "molvar-cli render: could not write '" << name.string() << "': " << written.reason()
                << '\n';
      return kUsageStatus;
    }
  }
  // The clip can be closed only now, because playing from picture to picture supplied its frames.
  // If recording failed earlier, finish is not called and the earlier reason is printed.
  if (clip && (!clipFailure.empty() || !clip->finish(clipFailure))) {
    std::cerr << "molvar-cli render: the clip failed: " << clipFailure << '\n';
    return kUsageStatus;
  }
  out << args.out << ": " << image.width() << " x " << image.height() << ", " << stage->meshCount()
      << " pieces, " << args.frames << (args.frames == 1 ? " picture" : " pictures") << ", start-up "
      << static_cast<int>(stage->renderer().startupMilliseconds()) << " ms, " << stage->lastFrame().drawCalls
      << " draw calls, " << context->description() << '\n';
  return 0;
}

const CommandRegistration renderCommand{{
    "render",
    std::string(kUsage),
    "draw a scenario or scene file from its camera on its stage into a PNG (OpenGL 3.3 on a display, Xvfb or "
    "Mesa's surfaceless EGL); with --seconds, after playing it that long with the --act script of simulate; "
    "--frames N --every T writes N pictures OUT-000.png… T simulated seconds apart; --clip writes every step "
    "as a 60 fps video (MP4, or WebM without H.264)",
    kSyntax,
    renderScene,
}};

// previews: the library's scenario thumbnails, drawn by the render stage and written as WebP.
int writePreviews(const CommandLine& line, std::ostream& out) {
  const std::filesystem::path folder = line.words()[0];
  const auto assetFolder = line.value("--assets");
  const AssetChoice assets(assetFolder ? std::optional<std::filesystem::path>(*assetFolder) : std::nullopt);
  std::error_code made;
  // This overload reports through the error code instead of throwing, and a folder that already
  // exists is not an error.
  std::filesystem::create_directories(folder, made);
  if (made) throw UsageError("cannot make the folder '" + folder.string() + "': " + made.message());

  const auto application = guiApplication();
  std::string error;
  const auto context = OffscreenContext::create(error);
  if (!context) {
    std::cerr << "molvar-cli previews: " << error << " (try xvfb-run -a)\n";
    return kUsageStatus;
  }
  // One stage draws all the previews in turn, at the fixed preview size.
  const auto stage = RenderStage::create(
      assets,
      [] {
        return HostSize{kPreviewWidth, kPreviewHeight, 1};
      },
      error);
  if (!stage) {
    std::cerr << "molvar-cli previews: " << error << '\n';
    return kUsageStatus;
  }
  for (const Scenario scenario : scenarioCatalogue()) {
    const std::string key(keyOf(scenario));
    // RGB888 has three bytes a pixel and no alpha, the layout in which the rows below are copied.
    const QImage image =
        renderPreview(*stage, makeScene(scenario, key)).convertToFormat(QImage::Format_RGB888);
    assets.requireAll();
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = image.constScanLine(y);
      // Qt pads each scan line to a multiple of four bytes, so only the first 3 x width bytes are
      // copied: a row 10 pixels wide has 30 bytes of colour in a 32-byte line. Copying the image
      // as one block would carry the padding along and skew the picture.
      rgb.insert(rgb.end(), row, row + 3 * image.width());
    }
    assetgen::WebpSettings settings;
    settings.quality = kPreviewWebpQuality;
    const auto bytes = assetgen::encodeWebp(rgb, image.width(), image.height(), settings);
    const std::filesystem::path path = folder / (key + ".webp");
    // A failed write stops the loop, leaving the previews already written in the folder.
    if (const Status written = writeFileBytes(path.string(), bytes); !written) {
      std::cerr << "molvar-cli previews: could not write '" << path.string() << "': " << written.reason()
                << '\n';
      return kUsageStatus;
    }
    out << path.string() << ": " << image.width() << " x " << image.height() << ", " << bytes.size()
        << " bytes\n";
  }
  return 0;
}

const CommandRegistration previewsCommand{{
    "previews",
    "DIR [--assets DIR]",
    "draw the eight scenario previews of the library with the render stage into DIR/KEY.webp (the committed "
    "ones live in assets/previews)",
    {{{"DIR", "the folder to write into (made when it is not there)"}},
     {{"--assets", "DIR", "read textures and the environment map from DIR in place of the embedded ones"}}},
    writePreviews,
}};

}  // namespace
}  // namespace molvar::cli
