// render: draws a scene (a built-in scenario or a scene file) from its camera, on its stage, into a PNG,
// under an offscreen OpenGL context.
#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "command.h"
#include "render/asset_source.h"
#include "render/offscreen_context.h"
#include "render/scene_renderer.h"
#include "scene/builders/scenarios.h"
#include "scene/storage/scene_file.h"

namespace molvar::cli {
namespace {

constexpr std::string_view kUsage =
    "(--scenario KEY | FILE) --out PNG [--size W H] [--quality KEY] [--environment KEY] [--assets DIR]";
constexpr long long kMaxSide = 4096;
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

struct RenderArguments {
  std::optional<std::string> scenario;
  std::optional<std::string> file;
  std::string out;
  TargetSize size{kDefaultWidth, kDefaultHeight};
  Quality quality = Quality::high;
  std::optional<Environment> environment;
  std::filesystem::path assets = "assets";
};

const std::string& valueAfter(Arguments args, std::size_t& i, std::string_view option) {
  if (i + 1 >= args.size()) throw UsageError(std::string(option) + " needs a value");
  return args[++i];
}

RenderArguments parseArguments(Arguments args) {
  RenderArguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--scenario") {
      parsed.scenario = valueAfter(args, i, word);
    } else if (word == "--out") {
      parsed.out = valueAfter(args, i, word);
    } else if (word == "--size") {
      if (i + 2 >= args.size()) throw UsageError("--size needs a width and a height");
      parsed.size.width = static_cast<int>(parseInteger(args[++i], "width", 1, kMaxSide));
      parsed.size.height = static_cast<int>(parseInteger(args[++i], "height", 1, kMaxSide));
    } else if (word == "--quality") {
      const auto quality = parseQuality(valueAfter(args, i, word));
      if (!quality) throw UsageError("unknown quality '" + args[i] + "' (economy, balanced, high, ultra)");
      parsed.quality = *quality;
    } else if (word == "--environment") {
      const auto environment = parseEnvironment(valueAfter(args, i, word));
      if (!environment)
        throw UsageError("unknown environment '" + args[i] + "' (industrial, outdoor, white, night)");
      parsed.environment = *environment;
    } else if (word == "--assets") {
      parsed.assets = valueAfter(args, i, word);
    } else if (word.starts_with("--")) {
      throw UsageError("unknown option '" + word + "'; usage: render " + std::string(kUsage));
    } else if (!parsed.file) {
      parsed.file = word;
    } else {
      throw UsageError("more than one scene file given");
    }
  }
  if (parsed.scenario.has_value() == parsed.file.has_value()) {
    throw UsageError("give either --scenario KEY or a scene FILE; usage: render " + std::string(kUsage));
  }
  if (parsed.out.empty()) throw UsageError("--out PNG is required");
  return parsed;
}

SceneDocument loadDocument(const RenderArguments& args) {
  if (args.scenario) {
    const auto scenario = parseScenario(*args.scenario);
    if (!scenario) throw UsageError("unknown scenario '" + *args.scenario + "'");
    return makeScene(*scenario, *args.scenario);
  }
  auto document = importSceneFile(*args.file);
  if (!document) throw UsageError("scene file '" + *args.file + "' was refused: " + document.reason());
  return std::move(document).value();
}

int renderScene(Arguments words, std::ostream& out) {
  const RenderArguments args = parseArguments(words);
  const SceneDocument document = loadDocument(args);

  static int argc = 1;
  static char name[] = "molvar-cli";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> ownApplication;
  if (!QGuiApplication::instance()) {
    // With no display at all, Qt's default platform would abort; the offscreen one fails cleanly below
    // unless it can make a context of its own.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ownApplication = std::make_unique<QGuiApplication>(argc, argv);
  }

  std::string error;
  const auto context = OffscreenContext::create(error);
  if (!context) {
    std::cerr << "molvar-cli render: " << error << " (try xvfb-run -a)\n";
    return kUsageStatus;
  }
  const DirectoryAssetSource assets(args.assets);
  const auto scene = SceneRenderer::create(assets, error);
  if (!scene) {
    std::cerr << "molvar-cli render: " << error << '\n';
    return kUsageStatus;
  }
  scene->setQuality(args.quality, defaultPreferences().shadows);
  scene->load(document, args.environment);
  const QImage image = scene->renderImage(args.size);
  if (!image.save(QString::fromStdString(args.out), "PNG")) {
    std::cerr << "molvar-cli render: could not write '" << args.out << "'\n";
    return kUsageStatus;
  }
  out << args.out << ": " << image.width() << " x " << image.height() << ", " << document.pieces.size()
      << " pieces, start-up " << static_cast<int>(scene->renderer().startupMilliseconds()) << " ms, "
      << (scene->usesStoredEnvironmentMap() ? "stored" : "procedural") << " environment map, "
      << context->description() << '\n';
  return 0;
}

const CommandRegistration renderCommand{{
    "render",
    std::string(kUsage),
    "draw a scenario or scene file from its camera on its stage into a PNG (OpenGL 3.3 on a display, Xvfb or "
    "Mesa's surfaceless EGL)",
    renderScene,
}};

}  // namespace
}  // namespace molvar::cli
