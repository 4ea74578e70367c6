// The soak run: a seeded stream of `play --do` operations and pointer input on the real controller, every
// check after each operation, and the counts.
//
//   Options                     parseSoakArguments, soakStartDocument
//   The stream of operations    SoakStream: one weighted row per kind of operation, as `play --do` texts
//   The checks                  documentBroken, stageBroken, limitsBroken, SoakRun::check
//   The run                     SoakRun, runSoak
#include "soak_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "play_operations.h"
#include "scene/builders/scenarios.h"
#include "scene/pieces.h"
#include "scene/storage/json_input.h"
#include "scene/storage/scene_file.h"
#include "scene/storage/validate_scene.h"
#include "scene_arguments.h"
#include "soak_summary.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace molvar::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "(--scenario KEY | FILE) --seconds S --seed N [--operations N] [--headless] [--assets DIR]";
constexpr double kMostSeconds = 24 * 3600;
// The spacing of the frame times given to the host. They follow the frame count and not the clock:
// frame 90 is at 1500 ms however long the machine took to get there.
constexpr double kFrameMilliseconds = 1000.0 / 60;
// Memory may grow while the history, the replay and the caches fill; after that it must level off.
constexpr double kWarmUpShare = 0.2;
// Growth is judged against settled * 1.5 + 256 MB. A run that settled at 400 MB breaks above 856
// MB; one that settled at 100 MB may reach 406 MB, so the fixed part keeps small processes from
// failing on small changes.
constexpr double kMemoryGrowthFactor = 1.5;
constexpr double kMemoryGrowthAllowanceMb = 256;

}  // namespace

// Needs arguments that passed parseSoakArguments, since startingScene reads the file path
// unchecked when there is no scenario.
SceneDocument soakStartDocument(const SoakArguments& args) { return startingScene(args.scenario, args.file); }

namespace {

// The process's resident memory in MB, or nothing where the system does not say.
std::optional<double> residentMegabytes() {
#if defined(__linux__)
  // The first two fields of statm are the total and the resident size, both in pages, hence the
  // page size below. With pages of 4096 bytes, 51200 resident pages make 200 MB.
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
  // Each file is written through a temporary stream that closes at the end of its statement, so
  // the text is on disk before the path joins the list that the `load` operations draw from.
  SceneFolder() {
    folder_ = fs::temp_directory_path() / ("molvar-soak-" + newId());
    fs::create_directories(folder_);
    for (const Scenario scenario : scenarioCatalogue()) {
      const fs::path file = folder_ / (std::string(keyOf(scenario)) + ".molvar.json");
      std::ofstream(file) << sceneFileText(makeScene(scenario, keyOf(scenario)));
      files_.push_back(file.string());
    }
  }
  // The error_code form keeps a failed removal from throwing out of the destructor; the failure is
  // ignored.
  ~SceneFolder() {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  // A copy would remove the folder in its own destructor while the other object still hands out
  // paths into it.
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

  // Draws one row by weight: a number between 0 and the sum of the weights is lowered by each
  // weight in turn until it reaches 0 or less. A draw of 10 becomes 4 after the first row (6) and
  // -10 after the second (14), so a drag is made. The piece ids are read once per call, so a later
  // text of the same batch may name a piece that an earlier one removed.
  std::vector<std::string> next(const SandboxController& controller) {
    ids_.clear();
    ids_ = controller.physics().pieceIds();
    // The `this->` is needed because the local name hides the method within its own initializer.
    const auto& rows = this->rows();
    double total = 0;
    for (const Row& row : rows) total += row.weight;
    double pick = real(0, total);
    for (const Row& row : rows) {
      pick -= row.weight;
      if (pick <= 0) return row.make(*this);
    }
    // Reached only if rounding in the subtractions leaves a remainder just above 0 after the last
    // row.
    return rows.back().make(*this);
  }

 private:
  // Weights are relative and need not add up to a round number. `make` is given the stream as an
  // argument because the table is static and shared, so its rows must not hold on to one stream.
  struct Row {
    double weight;
    std::function<std::vector<std::string>(SoakStream&)> make;
  };

  // Every random choice in the stream ends in this or in `whole`, and all use one generator. An
  // extra draw or a reordered row therefore changes everything that follows for a given seed. The
  // standard fixes the generator's output but not the distributions' method, so a seed may give
  // another stream with another standard library.
  double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
  // Both ends are included.
  long long whole(long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random_);
  }
  bool chance(double p) { return real(0, 1) < p; }
  // `items` must not be empty, or the upper bound becomes -1. The result refers into `items`;
  // callers that pass a temporary vector must copy or use it within the same expression.
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(whole(0, static_cast<long long>(items.size()) - 1))];
  }
  // Six significant digits, so 1234.5678 becomes "1234.57". The operation gets the rounded value,
  // which is also what a failure message shows.
  static std::string number(double x) {
    std::ostringstream text;
    text.precision(6);
    text << x;
    return text.str();
  }
  // The placeholder keeps the word count right when the world has no pieces, so the words after it
  // stay in their places.
  std::string piece() { return ids_.empty() ? std::string("none") : pick(ids_); }
  // A window point: a piece's centre as the camera sees it, or anywhere in the viewport.
  std::string point() {
    // An `@ID` is turned into pixels only when the operation runs. If the piece is gone or behind
    // the camera by then, the operation counts as refused.
    if (!ids_.empty() && chance(0.6)) return "@" + pick(ids_);
    return number(real(0, kSoakWidth)) + " " + number(real(0, kSoakHeight));
  }
  // Mostly sensible numbers, now and then one far beyond anything a tool would send.
  std::string strength(double sensible) {
    return chance(0.05) ? pick(std::vector<std::string>{"1e30", "-1e30", "1e300"})
                        : number(real(-sensible, sensible));
  }
  // Each component draws its own 5% chance of an extreme value, so about 14% of triples (1 -
  // 0.95^3) hold at least one.
  std::string triple(double sensible) {
    return strength(sensible) + " " + strength(sensible) + " " + strength(sensible);
  }

  // Gives three to eight texts, each counted as an operation. Every point is drawn separately, so
  // the pointer may jump from one piece to a far corner between two moves.
  std::vector<std::string> drag() {
    std::vector<std::string> texts{"press " + point()};
    const long long moves = whole(1, 6);
    for (long long i = 0; i < moves; ++i) texts.push_back("move " + point());
    texts.push_back("release " + point());
    return texts;
  }

  // Each edit aims at the primary selected piece, so with nothing selected it is refused when it
  // runs. The rotation is deliberately plain: only y varies, with w at 1, which gives a quaternion
  // that is not of unit length (y = 1 has length √2).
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

  // Built once, on first use. The string lists are static, so the lambdas can use them without
  // capturing, and the rows may call private methods because they are written inside a member
  // function. The weights add up to 77.1, so a scene load at 0.6 comes up in roughly one draw of
  // 130.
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
           // `undo` is listed twice to double its share: two of the six entries, so one draw in
           // three from this row.
           return Texts{
               s.pick(std::vector<std::string>{"undo", "undo", "redo", "remember", "clearDebris", "reset"})};
         }},
        {4,
         [](SoakStream& s) {
           // Both numbers are drawn before the pick, whichever text wins, so this row uses up the
           // same draws each time. The range starts at -1 to try a negative argument as well.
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
           // The texts must stay in this order: the shape is taken up, its ghost is moved, then
           // the click follows. The two points are drawn separately, so the click usually lands
           // away from where the ghost was last put.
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
           // Both ids come from the same list, so the same piece may be named twice.
           return Texts{"setSelection " + s.piece() + (s.chance(0.5) ? " " + s.piece() : "")};
         }},
        {3, [](SoakStream& s) { return s.edit(); }},
        {3,
         [](SoakStream& s) {
           // The ten candidates share the row's weight of 3 equally, 0.3 each. Their numbers are
           // all drawn before one text is picked.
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
  // Valid for one call of next(), which refills it; `piece` and `point` draw from it.
  std::vector<std::string> ids_;
};

// --- The checks -------------------------------------------------------------------------------------------

// What broke, or nothing.
using Broken = std::optional<std::string>;

// Sends the live document through text, the JSON reader and the scene validator, so it is held to
// the rules for input from outside and not just to its own types. The `replace` handler swaps
// invalid UTF-8 for a replacement character where dump() would otherwise throw and end the run
// without a named check.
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
  for (const PiecePose& piece : controller.physics().poses()) {
    const Vec3& p = piece.pose.pos;
    // Written as a negated "within the limit" so that NaN is caught: every comparison with NaN is
    // false, so `abs(x) > limit` would let it pass.
    if (!(std::abs(p.x) <= kStageLimit && std::abs(p.y) <= kStageLimit && std::abs(p.z) <= kStageLimit))
      return "piece " + piece.id + " left the stage";
  }
  return std::nullopt;
}

// A world exactly at a limit passes. The figures in the messages are plain text and have to be
// changed along with the constants.
Broken limitsBroken(const SandboxController& controller) {
  if (controller.physics().pieceCount() > pieceLimit) return "more than 320 pieces";
  if (controller.physics().bonds().size() > bondLimit) return "more than 640 bonds";
  return std::nullopt;
}

// Shared by reference: runSoak counts operations, frames, alerts and the largest world, while
// SoakRun fills in the two memory figures as part of its checks.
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

// `alerts` is set to an empty object first, so the key is there even when no alert came.
// `settledMemoryMB` is null if the run ended before the warm-up did or memory cannot be read; in
// the latter case the peak stays 0.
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

// What broke: the check's name and what it found.
struct BrokenCheck {
  std::string check;
  std::string found;
};

// Keeps references to the arguments, the counts and the fault flag, which must all outlive it. The
// flag is set by the controller's alert callback and read at the next check. The clock starts when
// the object is made, so creating the controller and the scene files takes nothing from the run's
// seconds.
class SoakRun {
 public:
  SoakRun(const SoakArguments& args, SoakCounts& counts, const bool& faulted)
      : args_(args), counts_(counts), faulted_(faulted) {}

  double elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  // Reports the first check that breaks. Memory comes last, so an operation that breaks an earlier
  // check leaves the memory figures as they were after the previous one.
  std::optional<BrokenCheck> check(const SandboxController& controller) {
    if (faulted_) return BrokenCheck{"fault", "a body was lost to a physics fault"};
    if (auto broken = documentBroken(controller)) return BrokenCheck{"document", *broken};
    if (auto broken = stageBroken(controller)) return BrokenCheck{"stage", *broken};
    if (auto broken = limitsBroken(controller)) return BrokenCheck{"limits", *broken};
    return memoryBroken();
  }

 private:
  // The baseline is the first reading taken once 20% of the run has passed: at or after 120 s in a
  // run of 600 s. It is set once and never moved, so slow growth adds up against it. A run stopped
  // earlier by its operation limit has no baseline and is not judged for growth.
  std::optional<BrokenCheck> memoryBroken() {
    const auto memory = residentMegabytes();
    if (!memory) return std::nullopt;
    counts_.peakMemoryMb = std::max(counts_.peakMemoryMb, *memory);
    if (!counts_.settledMemoryMb && elapsed() >= kWarmUpShare * args_.seconds)
      counts_.settledMemoryMb = *memory;
    if (counts_.settledMemoryMb &&
        *memory > *counts_.settledMemoryMb * kMemoryGrowthFactor + kMemoryGrowthAllowanceMb) {
      return BrokenCheck{"memory", "resident memory grew to " + std::to_string(*memory) + " MB"};
    }
    return std::nullopt;
  }

  const SoakArguments& args_;
  SoakCounts& counts_;
  const bool& faulted_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

std::vector<std::string> splitWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

OrderedJson surfaceCounts(const SoakArguments& args, const SoakCounts& counts, double seconds,
                          const SoakSurface& surface) {
  OrderedJson json = countsJson(args, counts, seconds);
  surface.describe(json);
  return json;
}

// A static inside a function is made on first use, so a registration object in another source file
// can store its maker during start-up, whatever order the files are initialized in.
SoakSurfaceMaker& drawnMaker() {
  static SoakSurfaceMaker maker;
  return maker;
}

}  // namespace

// A later registration replaces an earlier one.
DrawnSoakRegistration::DrawnSoakRegistration(SoakSurfaceMaker maker) { drawnMaker() = std::move(maker); }

const SoakSurfaceMaker& drawnSoakSurface() { return drawnMaker(); }

SoakArguments parseSoakArguments(const CommandLine& line) {
  SoakArguments parsed;
  parsed.scenario = line.value("--scenario");
  if (!line.words().empty()) parsed.file = line.words()[0];
  const auto seconds = line.value("--seconds");
  const auto seed = line.value("--seed");
  if (const auto operations = line.value("--operations"))
    parsed.operations = parseInteger(*operations, "operations", 1, std::numeric_limits<int>::max());
  parsed.headless = line.has("--headless");
  if (const auto assets = line.value("--assets")) parsed.assets = *assets;
  // The two flags are equal when both or neither are given, and both cases are refused.
  if (parsed.scenario.has_value() == parsed.file.has_value())
    throw UsageError("give either --scenario KEY or a scene FILE; usage: soak " + std::string(kUsage));
  if (!seconds || !seed)
    throw UsageError("soak needs --seconds and --seed; usage: soak " + std::string(kUsage));
  parsed.seconds = parseNumber(*seconds, "seconds");
  // The negated form also refuses NaN, which would pass a test for being too small or too large.
  if (!(parsed.seconds > 0 && parsed.seconds <= kMostSeconds))
    throw UsageError("seconds must be above 0 and at most a day");
  parsed.seed =
      static_cast<unsigned long long>(parseInteger(*seed, "seed", 0, std::numeric_limits<long long>::max()));
  return parsed;
}

std::string_view soakUsage() { return kUsage; }

// The option names here, in kUsage and in parseSoakArguments are separate strings, so a renamed
// option has to change in all three.
const Syntax& soakSyntax() {
  static const Syntax syntax{
      {{"FILE", "a scene file (or --scenario)", false}},
      {{"--scenario", "KEY", "a built-in scenario to start from"},
       {"--seconds", "S", "wall-clock seconds to run (at most a day)"},
       {"--seed", "N", "the seed of the operation stream"},
       {"--operations", "N", "stop after this many operations"},
       {"--headless", "", "run on the headless viewport even where the stage could draw", 0},
       {"--assets", "DIR", "read the stage's assets from DIR in place of the embedded ones"}},
  };
  return syntax;
}

// Returns 0 when the time or the operation limit is reached with every check intact, and
// kUsageStatus when the controller cannot be created or a check breaks. Both ends of the loop
// print the same summary to `out`; messages go to standard error.
int runSoak(const SoakArguments& args, const SceneDocument& document, SoakSurface& surface,
            std::ostream& out) {
  ScriptedHost& host = surface.host();
  Preferences prefs = defaultPreferences();
  prefs.quality = Quality::economy;
  // Declared before the controller because its alert callback refers to them: locals are destroyed
  // in reverse order, so the controller goes first.
  SoakCounts counts;
  bool faulted = false;
  std::string error;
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
  surface.controllerReady();
  PlayContext playContext{*controller, host.input, prefs, kSoakWidth, kSoakHeight, 0};

  // Has to live through the whole loop, since `load` operations read its files at any point.
  const SceneFolder scenes;
  SoakStream stream(args.seed, scenes.files());
  // A generator of its own, so that the frame counts take no draws from the operation stream. The
  // XOR gives it a different seed; with the same one, both would produce the same sequence.
  std::mt19937_64 pacing(args.seed ^ 0x9e3779b97f4a7c15ULL);
  SoakRun run(args, counts, faulted);
  // Only the process's own standard output can be written from a dying process.
  std::optional<SummaryRescue> rescue;
  if (&out == &std::cout) rescue.emplace();
  const auto keepSummary = [&] {
    if (rescue) rescue->update(surfaceCounts(args, counts, run.elapsed(), surface).dump(2) + "\n");
  };
  // Stored once before the loop, so there is a summary to write even if the first operation kills
  // the process.
  keepSummary();
  // Tested inside a batch too, because one draw may give up to eight texts and would run past the
  // limit. The time is tested only between batches, so a batch that has begun is finished after
  // the seconds are up.
  const auto more = [&] { return !args.operations || counts.operations < *args.operations; };
  while (run.elapsed() < args.seconds && more()) {
    for (const std::string& text : stream.next(*controller)) {
      if (!more()) break;
      // Counted before it runs, so refused operations are included and a failure message names the
      // number that `--operations` needs to stop at this very one.
      ++counts.operations;
      playContext.frame = counts.frames + 1;
      try {
        // A UsageError from reading the text or from running it counts as refused. Any other
        // exception leaves the loop and the function.
        readPlayOperation(splitWords(text), text)(playContext);
      } catch (const UsageError&) {
        ++counts.refused;
      }
      // One to four frames, 2.5 on average, so operations meet the simulation at varying distances
      // from each other.
      const long long frames = std::uniform_int_distribution<long long>(1, 4)(pacing);
      for (long long i = 0; i < frames; ++i) {
        ++counts.frames;
        host.frame(static_cast<double>(counts.frames) * kFrameMilliseconds);
      }
      counts.mostPieces = std::max(counts.mostPieces, controller->physics().pieceCount());
      counts.mostBonds = std::max(counts.mostBonds, controller->physics().bonds().size());
      const auto broken = run.check(*controller);
      // Comes after the check, so that the stored summary includes this operation's memory
      // reading, and before raiseWhenAsked, so that it is up to date by then.
      keepSummary();
      raiseWhenAsked(counts.operations);
      if (broken) {
        // Out before anything else runs: tearing down a world that broke a check may itself abort, and
        // the counts must not die in the stream's buffer with it.
        out << surfaceCounts(args, counts, run.elapsed(), surface).dump(2) << std::endl;
        // Disarmed only once the counts are flushed; until then the rescue still covers a death of
        // the process.
        if (rescue) rescue->disarm();
        std::cerr << "molvar-cli soak: check '" << broken->check << "' broke at operation "
                  << counts.operations << " '" << text << "': " << broken->found << " (repeat with --seed "
                  << args.seed << " --operations " << counts.operations << ")\n";
        controller->dispose();
        return kUsageStatus;
      }
    }
  }
  // The same order as on failure: print and flush, disarm, and only then take the controller down.
  out << surfaceCounts(args, counts, run.elapsed(), surface).dump(2) << std::endl;
  if (rescue) rescue->disarm();
  controller->dispose();
  return 0;
}

}  // namespace molvar::cli
