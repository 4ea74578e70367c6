// take render: draws a take through the real render stage on an offscreen OpenGL surface, as `play` does:
// display frames at 60 Hz of the take's real time (its recorded rates: a slow motion lasts as long as it
// did), the world moved by the take's player and the camera along the recorded path unless --camera names
// a mode. --clip encodes every second frame, 30 a second; --out writes the frame at --at.
#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <iostream>
#include <memory>

#include "asset_choice.h"
#include "drawing_options.h"
#include "play_driver.h"
#include "png_file.h"
#include "render/offscreen_context.h"
#include "render/scene_renderer.h"
#include "render/video/clip_worker.h"
#include "render/video/video_encoder.h"
#include "scene/scene_json.h"
#include "stage/replay_clip.h"
#include "take_render.h"
#include "takes/take_session.h"

namespace molvar::cli {
namespace {

// Draws a recorded take into a PNG or an encoded clip. The options are checked before any GL
// object exists, then render sets up the context, host, controller and colour target. Both outputs
// go through the one drawFrame closure, which moves the world with the take's player, places the
// camera and then runs a host frame, so they differ only in how many frames are drawn and where
// the pixels go. A JSON summary is printed only after the output has been written. The take
// command reaches this code through the takeRenderer() slot.
constexpr double kDisplayHz = 60;
// The encoder's rate is a whole-number division of the two constants, 60 / 2 = 30. A pair that
// does not divide evenly would change the clip's speed: with 7, the encoder would be told 8 frames
// a second instead of 8.57.
constexpr int kFramesPerClipFrame = 2;  // 30 frames a second of video

struct RenderArguments {
  std::optional<std::string> clip;
  std::optional<std::string> out;
  double at = 0;
  TargetSize size{1280, 720};
  Quality quality = Quality::high;
  std::optional<CameraMode> camera;
  std::optional<std::string> assets;
};

RenderArguments parseArguments(const CommandLine& line) {
  RenderArguments args;
  args.clip = line.value("--clip");
  args.out = line.value("--out");
  // Equal when both are given and when neither is, so exactly one output gets past here.
  if (args.clip.has_value() == args.out.has_value())
    throw UsageError("take render needs --clip or --out, not both");
  // Refuses --out without a time and also --clip with one.
  if (line.has("--at") != args.out.has_value()) throw UsageError("--out and --at go together");
  if (const auto at = line.value("--at")) {
    args.at = parseNumber(*at, "at");
    // Written as a negation so that NaN, for which >= is false, is refused too.
    if (!(args.at >= 0)) throw UsageError("at must be a time from 0 seconds");
  }
  readSizeOption(line, args.size);
  readQualityOption(line, args.quality);
  if (const auto camera = line.value("--camera")) {
    args.camera = parseCameraMode(*camera);
    // An unset camera means the recorded path, so a misspelt mode has to stop here or it would
    // quietly pass for no option.
    if (!args.camera)
      throw UsageError("unknown camera '" + *camera + "' (orbit, free, fixed, cinema, debris)");
  }
  args.assets = line.value("--assets");
  return args;
}

// Returns kUsageStatus when the setup fails or the PNG cannot be written, and 1 when a clip fails
// after its encoder has opened. The locals are destroyed in reverse, so the colour target goes
// before the context and the application goes last.
int render(const CommandLine& line, const Take& take, std::ostream& out) {
  const RenderArguments args = parseArguments(line);
  const auto application = guiApplication();
  std::string error;
  const auto context = OffscreenContext::create(error);
  if (!context) {
    std::cerr << "molvar-cli take: " << error << " (try xvfb-run -a)\n";
    return kUsageStatus;
  }
  const AssetChoice assets(args.assets);
  PlayHost host(assets, args.size);
  Preferences prefs = defaultPreferences();
  prefs.quality = args.quality;
  auto controller = SandboxController::create(
      host, take.start, prefs, [](const SandboxStatus&) {}, [](std::string_view) {}, error);
  if (!controller) {
    std::cerr << "molvar-cli take: " << error << '\n';
    return kUsageStatus;
  }
  RenderStage& stage = host.viewport->stage();
  const FrameTarget target(stage.outputSize());
  stage.target = target.framebuffer.get();

  TakePlayer player(std::make_shared<const Take>(take));
  controller->act([&](PhysicsWorld& world) { player.rewind(world); });
  if (args.camera) controller->setCamera(*args.camera);
  const double duration = player.duration();
  // Display frame k shows the take at k / 60 s of its real time.
  const auto drawFrame = [&](long long k) {
    const long long step = player.stepAfter(static_cast<double>(k) / kDisplayHz);
    controller->act([&](PhysicsWorld& world) { player.playTo(world, step); });
    if (!args.camera) controller->viewFrom(player.cameraAt(static_cast<double>(step)));
    // The host's clock is in milliseconds and runs one frame ahead: k = 0 passes 16.67 and k = 59
    // passes 1000.
    host.frame(static_cast<double>(k + 1) * 1000 / kDisplayHz);
  };

  long long frames = 0;
  if (args.out) {
    // Rounds to the nearest display frame and stops at the take's end: in a take of 2 s, --at 1.01
    // gives frame 61 (60.6 rounded) and --at 5 gives frame 120.
    const long long last = std::llround(std::min(args.at, duration) * kDisplayHz);
    // The earlier frames are drawn too, so the still is reached by the same sequence of calls as
    // in a clip.
    for (long long k = 0; k <= last; ++k) drawFrame(k);
    frames = last + 1;
    assets.requireAll();
    QImage image = readFramebufferImage(target.framebuffer.get(), target.size);
    // The stage's output size can differ from the size asked for, so the image is brought to
    // exactly W x H.
    if (!image.isNull() && image.size() != QSize(args.size.width, args.size.height)) {
      image =
          image.scaled(args.size.width, args.size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const Status written = writePngFile(image, *args.out);
    if (!written) {
      std::cerr << "molvar-cli take: could not write '" << *args.out << "': " << written.reason() << '\n';
      return kUsageStatus;
    }
  } else {
    // One size serves both the encoder and drawClipFrame, so the frames match what the encoder was
    // opened for.
    const CaptureSize size = stage.clipSize();
    auto encoder = VideoEncoder::open(*args.clip, size.buffer.width, size.buffer.height,
                                      static_cast<int>(kDisplayHz) / kFramesPerClipFrame, error);
    if (!encoder) {
      std::cerr << "molvar-cli take: the clip failed: " << error << '\n';
      return kUsageStatus;
    }
    ClipWorker worker(std::move(encoder));
    const long long last = std::llround(duration * kDisplayHz);
    for (long long k = 0; k <= last; ++k) {
      drawFrame(k);
      ++frames;
      // Odd frames are drawn and counted but not encoded: 2 s gives frames 0 to 120, which is 121
      // drawn and 61 in the clip.
      if (k % kFramesPerClipFrame != 0) continue;
      std::string reason;
      const QImage frame = stage.drawClipFrame(size, reason);
      if (frame.isNull() || !worker.push(clipImage(frame))) {
        worker.cancel();
        std::cerr << "molvar-cli take: the clip failed: " << (frame.isNull() ? reason : "the encoder stopped")
                  << '\n';
        return 1;
      }
    }
    assets.requireAll();
    if (!worker.finish(error)) {
      std::cerr << "molvar-cli take: the clip failed: " << error << '\n';
      return 1;
    }
  }
  controller->dispose();
  OrderedJson json = OrderedJson::object();
  json["steps"] = player.position();
  json["seconds"] = duration;
  json["frames"] = frames;
  out << json.dump(2) << '\n';
  return 0;
}

// The bool exists only so that its initialiser runs and fills the slot during static
// initialisation.
const bool registered = [] {
  takeRenderer() = render;
  return true;
}();

}  // namespace
}  // namespace molvar::cli
