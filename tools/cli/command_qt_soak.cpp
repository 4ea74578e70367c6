// soak: drives the real sandbox controller off-screen, as `play` does, with a seeded random stream of
// operations and pointer input for some seconds of wall time, and checks after every operation that the
// live document validates, no piece has left the stage, the piece and bond limits hold, no body was lost to
// a physics fault, and memory stays bounded. Prints its counts as JSON; the first broken check ends the run
// with status 2 and names the seed and the operation that reproduce it.
//
//   Options and the run         parseSoakArguments, soak
//   The stream of operations    SoakStream: one weighted row per kind of operation, as `play --do` texts
//   The checks                  SoakChecks
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "play_driver.h"
#include "play_operations.h"
#include "render/offscreen_context.h"
#include "scene/builders/scenarios.h"
#include "scene/pieces.h"
#include "scene/scene_json.h"
#include "scene/storage/json_input.h"
#include "scene/storage/scene_file.h"
#include "scene/storage/validate_scene.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace molvar::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "(--scenario KEY | FILE) --seconds S --seed N [--operations N] [--assets DIR]";
constexpr double kMostSeconds = 24 * 3600;
constexpr double kFrameMilliseconds = 1000.0 / 60;
// A small viewport draws fast on a software renderer; the tools work on it as on any other.
constexpr TargetSize kViewport{640, 360};
// Memory may grow while the history, the replay and the caches fill; after that it must level off.
constexpr double kWarmUpShare = 0.2;
constexpr double kMemoryGrowthFactor = 1.5;
constexpr double kMemoryGrowthAllowanceMb = 256;

struct SoakArguments {
  std::optional<std::string> scenario;
  std::optional<std::string> file;
  double seconds = 0;
  unsigned long long seed = 0;
  std::optional<long long> operations;  // stop after this many, to repeat a broken run
  fs::path assets = "assets";
};

const std::string& valueAfter(Arguments args, std::size_t& i) {
  if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
  return args[++i];
}

SoakArguments parseSoakArguments(Arguments args) {
  SoakArguments parsed;
  std::optional<double> seconds;
  std::optional<long long> seed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--scenario") {
      parsed.scenario = valueAfter(args, i);
    } else if (word == "--seconds") {
      seconds = parseNumber(valueAfter(args, i), "seconds");
    } else if (word == "--seed") {
      seed = parseInteger(valueAfter(args, i), "seed", 0, std::numeric_limits<long long>::max());
    } else if (word == "--operations") {
      parsed.operations = parseInteger(valueAfter(args, i), "operations", 1, std::numeric_limits<int>::max());
    } else if (word == "--assets") {
      parsed.assets = valueAfter(args, i);
    } else if (word.starts_with("--")) {
      throw UsageError("unknown option '" + word + "'; usage: soak " + std::string(kUsage));
    } else if (!parsed.file) {
      parsed.file = word;
    } else {
      throw UsageError("more than one scene file given");
    }
  }
  if (parsed.scenario.has_value() == parsed.file.has_value())
    throw UsageError("give either --scenario KEY or a scene FILE; usage: soak " + std::string(kUsage));
  if (!seconds || !seed)
    throw UsageError("soak needs --seconds and --seed; usage: soak " + std::string(kUsage));
  if (!(*seconds > 0 && *seconds <= kMostSeconds))
    throw UsageError("seconds must be above 0 and at most a day");
  parsed.seconds = *seconds;
  parsed.seed = static_cast<unsigned long long>(*seed);
  return parsed;
}

SceneDocument startDocument(const SoakArguments& args) {
  if (args.scenario) {
    const auto scenario = parseScenario(*args.scenario);
    if (!scenario) throw UsageError("unknown scenario '" + *args.scenario + "'");
    return makeScene(*scenario, *args.scenario);
  }
  auto document = importSceneFile(*args.file);
  if (!document) throw UsageError("scene file '" + *args.file + "' was refused: " + document.reason());
  return std::move(document).value();
}

// The process's resident memory in MB, or nothing where the system does not say.
std::optional<double> residentMegabytes() {
#if defined(__linux__)
  std::ifstream statm("/proc/self/statm");
  long long size = 0;
  long long resident = 0;
  if (!(statm >> size >> resident)) return std::nullopt;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
#else
  return std::nullopt;
#endif
}

// Every built-in scenario as a scene file, for the stream's scene loads; the folder goes with the run.
class SceneFolder {
 public:
  SceneFolder() {
    folder_ = fs::temp_directory_path() / ("molvar-soak-" + newId());
    fs::create_directories(folder_);
    for (const Scenario scenario : scenarioCatalogue()) {
      const fs::path file = folder_ / (std::string(keyOf(scenario)) + ".molvar.json");
      std::ofstream(file) << sceneFileText(makeScene(scenario, keyOf(scenario)));
      files_.push_back(file.string());
    }
  }
  ~SceneFolder() {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  SceneFolder(const SceneFolder&) = delete;
  SceneFolder& operator=(const SceneFolder&) = delete;
  const std::vector<std::string>& files() const { return files_; }

 private:
  fs::path folder_;
  std::vector<std::string> files_;
};

// --- The stream of operations -----------------------------------------------------------------------------

// The next operations as `play --do` texts (without their frame), drawn from one seeded generator. A row
// may give several texts at once: a drag is a press, moves and a release.
class SoakStream {
 public:
  SoakStream(unsigned long long seed, std::vector<std::string> sceneFiles)
      : random_(seed), files_(std::move(sceneFiles)) {}

  std::vector<std::string> next(const SandboxController& controller) {
    ids_.clear();
    for (const BodyEntry& entry : controller.physics().entries()) ids_.push_back(entry.data.id);
    const auto& rows = this->rows();
    double total = 0;
    for (const Row& row : rows) total += row.weight;
    double pick = real(0, total);
    for (const Row& row : rows) {
      pick -= row.weight;
      if (pick <= 0) return row.make(*this);
    }
    return rows.back().make(*this);
  }

 private:
  struct Row {
    double weight;
    std::function<std::vector<std::string>(SoakStream&)> make;
  };

  double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
  long long whole(long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random_);
  }
  bool chance(double p) { return real(0, 1) < p; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(whole(0, static_cast<long long>(items.size()) - 1))];
  }
  static std::string number(double x) {
    std::ostringstream text;
    text.precision(6);
    text << x;
    return text.str();
  }
  std::string piece() { return ids_.empty() ? std::string("none") : pick(ids_); }
  // A window point: a piece's centre as the camera sees it, or anywhere in the viewport.
  std::string point() {
    if (!ids_.empty() && chance(0.6)) return "@" + pick(ids_);
    return number(real(0, kViewport.width)) + " " + number(real(0, kViewport.height));
  }
  // Mostly sensible numbers, now and then one far beyond anything a tool would send.
  std::string strength(double sensible) {
    return chance(0.05) ? pick(std::vector<std::string>{"1e30", "-1e30", "1e300"})
                        : number(real(-sensible, sensible));
  }
  std::string triple(double sensible) {
    return strength(sensible) + " " + strength(sensible) + " " + strength(sensible);
  }

  std::vector<std::string> drag() {
    std::vector<std::string> texts{"press " + point()};
    const long long moves = whole(1, 6);
    for (long long i = 0; i < moves; ++i) texts.push_back("move " + point());
    texts.push_back("release " + point());
    return texts;
  }

  std::vector<std::string> edit() {
    const std::string target = "edit @selected ";
    switch (whole(0, 5)) {
      case 0:
        return {target + "position " + number(real(-20, 20)) + " " + number(real(0, 10)) + " " +
                number(real(-20, 20))};
      case 1:
        return {target + "size " + number(real(0.015, 4)) + " " + number(real(0.015, 4)) + " " +
                number(real(0.015, 4))};
      case 2:
        return {target + "material " +
                std::string(keyOf(
                    pick(std::vector<Material>(materialCatalogue().begin(), materialCatalogue().end()))))};
      case 3: return {target + "kind " + pick(std::vector<std::string>{"dynamic", "fixed", "kinematic"})};
      case 4: return {target + "breakable " + pick(std::vector<std::string>{"true", "false"})};
      default: return {target + "rotation 0 " + number(real(-1, 1)) + " 0 1"};
    }
  }

  std::vector<std::string> physicsAction() {
    switch (whole(0, 4)) {
      case 0: return {"act impulse " + piece() + " " + triple(8)};
      case 1: return {"act hit " + piece() + " " + number(real(0, 1)) + " " + triple(1)};
      case 2: return {"act wind " + triple(4)};
      case 3: return {"act grab " + piece() + " " + triple(3)};
      default: return {"act move " + triple(20)};
    }
  }

  const std::vector<Row>& rows() {
    using Texts = std::vector<std::string>;
    static const std::vector<std::string> tools{"select", "grab", "push",   "drop",
                                                "impact", "wind", "delete", "build"};
    static const std::vector<std::string> modes{"sandbox", "build", "cinema", "lab", "free"};
    static const std::vector<std::string> cameras{"orbit", "free", "fixed", "cinema", "debris"};
    static const std::vector<std::string> rates{"0.1", "0.25", "0.5", "1", "2", "4"};
    static const std::vector<std::string> keys{"Escape", "Delete", "Space",     "KeyR",
                                               "KeyF",   "KeyW",   "Ctrl+KeyZ", "Ctrl+KeyD"};
    static const std::vector<std::string> prefs{"fps 30",        "fps 60",         "fps 0",
                                                "autoSlow true", "autoSlow false", "shake true",
                                                "reduced true",  "reduced false",  "dust 0.3"};
    static const std::vector<Row> table{
        {6, [](SoakStream& s) { return Texts{"setTool " + s.pick(tools)}; }},
        {14, [](SoakStream& s) { return s.drag(); }},
        {8, [](SoakStream& s) { return Texts{"click " + s.point() + (s.chance(0.2) ? " shift" : "")}; }},
        {2,
         [](SoakStream& s) {
           return Texts{"wheel " + s.point() + " " + number(static_cast<double>(s.whole(-3, 3)))};
         }},
        {2, [](SoakStream& s) { return Texts{"key " + s.pick(keys)}; }},
        {3, [](SoakStream& s) { return Texts{"intensity " + number(s.real(0, 1))}; }},
        {5,
         [](SoakStream& s) {
           return Texts{s.pick(std::vector<std::string>{"play", "play true", "play false", "singleStep"})};
         }},
        {2, [](SoakStream& s) { return Texts{"setRate " + s.pick(rates)}; }},
        {2, [](SoakStream& s) { return Texts{"setGravity " + number(s.real(-24, 30))}; }},
        {2, [](SoakStream& s) { return Texts{"setMode " + s.pick(modes)}; }},
        {1, [](SoakStream& s) { return Texts{"setCamera " + s.pick(cameras)}; }},
        {4,
         [](SoakStream& s) {
           return Texts{s.pick(std::vector<std::string>{"undo", "undo", "remember", "clearDebris", "reset"})};
         }},
        {4,
         [](SoakStream& s) {
           return Texts{s.pick(std::vector<std::string>{
               "toggleReplay", "replayExit", "seek " + number(static_cast<double>(s.whole(-1, 80))),
               "showFrame " + number(static_cast<double>(s.whole(-1, 80)))})};
         }},
        {2,
         [](SoakStream& s) {
           return Texts{s.pick(std::vector<std::string>{"takeSnapshot", "restoreSnapshot"})};
         }},
        {0.6, [](SoakStream& s) { return Texts{"load " + s.pick(s.files_)}; }},
        {3,
         [](SoakStream& s) {
           const Shape shape = s.pick(std::vector<Shape>(shapeCatalogue().begin(), shapeCatalogue().end()));
           return Texts{"place " + std::string(keyOf(shape)), "updateGhost " + s.point(),
                        "click " + s.point()};
         }},
        {1,
         [](SoakStream& s) {
           const Structure structure =
               s.pick(std::vector<Structure>(structureCatalogue().begin(), structureCatalogue().end()));
           return Texts{"addStructure " + std::string(keyOf(structure))};
         }},
        {3,
         [](SoakStream& s) {
           return Texts{"setSelection " + s.piece() + (s.chance(0.5) ? " " + s.piece() : "")};
         }},
        {3, [](SoakStream& s) { return s.edit(); }},
        {3,
         [](SoakStream& s) {
           return Texts{s.pick(std::vector<std::string>{
               "rotate " + number(s.real(-3.2, 3.2)), "align " + number(static_cast<double>(s.whole(0, 2))),
               "link", "unlink", "duplicate", "delete", "drop", "commitTransform", "cancelPlacement",
               "configureBuild snap " + s.pick(std::vector<std::string>{"true", "false"})})};
         }},
        {5, [](SoakStream& s) { return s.physicsAction(); }},
        {1, [](SoakStream& s) { return Texts{"prefs " + s.pick(prefs)}; }},
        {0.5, [](SoakStream&) { return Texts{"act release"}; }},
    };
    return table;
  }

  std::mt19937_64 random_;
  std::vector<std::string> files_;
  std::vector<std::string> ids_;
};

// --- The checks -------------------------------------------------------------------------------------------

// What broke, or nothing.
using Broken = std::optional<std::string>;

Broken documentBroken(const SandboxController& controller) {
  const SceneDocument live = controller.live();
  const auto parsed =
      parseUntrustedJson(toJson(live).dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
  if (!parsed) return "the live document is not JSON";
  const auto valid = validateScene(*parsed);
  if (!valid) return "the live document fails validation: " + valid.reason();
  return std::nullopt;
}

Broken stageBroken(const SandboxController& controller) {
  for (const BodyEntry& entry : controller.physics().entries()) {
    const Vec3& p = entry.pose.pos;
    if (!(std::abs(p.x) <= kStageLimit && std::abs(p.y) <= kStageLimit && std::abs(p.z) <= kStageLimit))
      return "piece " + entry.data.id + " left the stage";
  }
  return std::nullopt;
}

Broken limitsBroken(const SandboxController& controller) {
  if (controller.physics().entries().size() > pieceLimit) return "more than 320 pieces";
  if (controller.physics().bonds().size() > bondLimit) return "more than 640 bonds";
  return std::nullopt;
}

struct SoakCounts {
  long long operations = 0;
  long long refused = 0;  // operations whose target was gone when they ran (a piece, a selection)
  long long frames = 0;
  std::map<std::string, long long> alerts;
  std::size_t mostPieces = 0;
  std::size_t mostBonds = 0;
  double peakMemoryMb = 0;
  std::optional<double> settledMemoryMb;  // after the warm-up
};

OrderedJson countsJson(const SoakArguments& args, const SoakCounts& counts, double seconds) {
  OrderedJson json = OrderedJson::object();
  json["seed"] = args.seed;
  json["seconds"] = seconds;
  json["operations"] = counts.operations;
  json["refused"] = counts.refused;
  json["frames"] = counts.frames;
  json["alerts"] = OrderedJson::object();
  for (const auto& [key, count] : counts.alerts) json["alerts"][key] = count;
  json["mostPieces"] = counts.mostPieces;
  json["mostBonds"] = counts.mostBonds;
  json["peakMemoryMB"] = counts.peakMemoryMb;
  json["settledMemoryMB"] =
      counts.settledMemoryMb ? OrderedJson(*counts.settledMemoryMb) : OrderedJson(nullptr);
  return json;
}

// --- The run ----------------------------------------------------------------------------------------------

int soak(Arguments words, std::ostream& out) {
  const SoakArguments args = parseSoakArguments(words);
  const SceneDocument document = startDocument(args);
  const auto application = guiApplication();
  std::string error;
  const auto context = OffscreenContext::create(error);
  if (!context) {
    std::cerr << "molvar-cli soak: " << error << " (try xvfb-run -a)\n";
    return kUsageStatus;
  }
  const DirectoryAssetSource assets(args.assets);
  PlayHost host(assets, kViewport);
  Preferences prefs = defaultPreferences();
  prefs.quality = Quality::economy;
  SoakCounts counts;
  bool faulted = false;
  auto controller = SandboxController::create(
      host, document, prefs, [](const SandboxStatus&) {},
      [&](std::string_view key) {
        ++counts.alerts[std::string(key)];
        if (key == "invalidPhysics") faulted = true;
      },
      error);
  if (!controller) {
    std::cerr << "molvar-cli soak: " << error << '\n';
    return kUsageStatus;
  }
  RenderStage& stage = host.viewport->stage();
  const FrameTarget target(stage.drawingSize());
  stage.target = target.framebuffer.get();
  PlayContext playContext{*controller,
                          host.input,
                          prefs,
                          static_cast<double>(kViewport.width),
                          static_cast<double>(kViewport.height),
                          0};

  const SceneFolder scenes;
  SoakStream stream(args.seed, scenes.files());
  std::mt19937_64 pacing(args.seed ^ 0x9e3779b97f4a7c15ULL);
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };

  const auto check = [&]() -> std::optional<std::pair<std::string, std::string>> {
    if (faulted) return std::pair<std::string, std::string>{"fault", "a body was lost to a physics fault"};
    if (auto broken = documentBroken(*controller))
      return std::pair<std::string, std::string>{"document", *broken};
    if (auto broken = stageBroken(*controller)) return std::pair<std::string, std::string>{"stage", *broken};
    if (auto broken = limitsBroken(*controller))
      return std::pair<std::string, std::string>{"limits", *broken};
    if (const auto memory = residentMegabytes()) {
      counts.peakMemoryMb = std::max(counts.peakMemoryMb, *memory);
      if (!counts.settledMemoryMb && elapsed() >= kWarmUpShare * args.seconds)
        counts.settledMemoryMb = *memory;
      if (counts.settledMemoryMb &&
          *memory > *counts.settledMemoryMb * kMemoryGrowthFactor + kMemoryGrowthAllowanceMb) {
        return std::pair<std::string, std::string>{
            "memory", "resident memory grew to " + std::to_string(*memory) + " MB"};
      }
    }
    return std::nullopt;
  };

  while (elapsed() < args.seconds && (!args.operations || counts.operations < *args.operations)) {
    for (const std::string& text : stream.next(*controller)) {
      if (args.operations && counts.operations >= *args.operations) break;
      ++counts.operations;
      std::istringstream in(text);
      std::vector<std::string> textWords;
      for (std::string word; in >> word;) textWords.push_back(word);
      playContext.frame = counts.frames + 1;
      try {
        readPlayOperation(textWords, text)(playContext);
      } catch (const UsageError&) {
        ++counts.refused;
      }
      const long long frames = std::uniform_int_distribution<long long>(1, 4)(pacing);
      for (long long i = 0; i < frames; ++i) {
        ++counts.frames;
        host.frame(static_cast<double>(counts.frames) * kFrameMilliseconds);
      }
      counts.mostPieces = std::max(counts.mostPieces, controller->physics().entries().size());
      counts.mostBonds = std::max(counts.mostBonds, controller->physics().bonds().size());
      if (const auto broken = check()) {
        out << countsJson(args, counts, elapsed()).dump(2) << '\n';
        std::cerr << "molvar-cli soak: check '" << broken->first << "' broke at operation "
                  << counts.operations << " '" << text << "': " << broken->second << " (repeat with --seed "
                  << args.seed << " --operations " << counts.operations << ")\n";
        controller->dispose();
        return kUsageStatus;
      }
    }
  }
  controller->dispose();
  out << countsJson(args, counts, elapsed()).dump(2) << '\n';
  return 0;
}

const CommandRegistration soakCommand{{
    "soak",
    std::string(kUsage),
    "drive the sandbox controller off-screen for S seconds of wall time with a stream of operations and "
    "pointer input seeded by N (every tool, build edits, undo, replay, snapshots, scene loads, rate, "
    "gravity, "
    "clearing debris), checking after each that the live document validates, every piece is on the stage, "
    "the piece and bond limits hold, no body is lost and memory levels off; prints the counts as JSON, and "
    "on the first broken check exits with status 2 naming the seed and operation that repeat it",
    soak,
}};

}  // namespace
}  // namespace molvar::cli
