// The controller's own operations for `play --do`: transport, modes and tools, selection, scene identity,
// history, replay and snapshots, Preferences, loading a file and the physics actions of `simulate`.
#include <cmath>

#include "command_actions.h"
#include "play_operations.h"
#include "scene/scene_json.h"
#include "scene/storage/json_input.h"
#include "scene/storage/preferences_reading.h"
#include "scene/storage/scene_file.h"
#include "scene_arguments.h"

namespace molvar::cli {
namespace {

// An operation whose run needs no argument words.
PlayOperation plain(std::string name, std::function<void(SandboxController&)> run) {
  // The reader ignores its words because the limits 0, 0 make readPlayOperation refuse any. `run`
  // is copied into the PlayRun, not moved, so the registered row can be read again for another
  // --do.
  return {std::move(name), "", 0, 0, [run = std::move(run)](Arguments) -> PlayRun {
            return [run](PlayContext& context) { run(context.controller); };
          }};
}

// An operation taking one number.
PlayOperation numeric(std::string name, std::string usage,
                      std::function<void(SandboxController&, double)> run) {
  return {std::move(name), std::move(usage), 1, 1,
          [run = std::move(run), what = usage](Arguments words) -> PlayRun {
            const double value = parseNumber(words[0], what);
            return [run, value](PlayContext& context) { run(context.controller, value); };
          }};
}

// An operation taking one key of an enumeration.
template <typename Key>
PlayOperation keyed(std::string name, std::string usage, std::optional<Key> (*parse)(std::string_view),
                    std::function<void(SandboxController&, Key)> run) {
  // `usage` is copied here because it serves twice: as the row's help and as the list of keys in
  // the error.
  return {std::move(name), usage, 1, 1, [run = std::move(run), parse, usage](Arguments words) -> PlayRun {
            const std::optional<Key> key = parse(words[0]);
            if (!key) throw UsageError("'" + words[0] + "' is not one of " + usage);
            return [run, value = *key](PlayContext& context) { run(context.controller, value); };
          }};
}

PlayOperation playOperation() {
  return {"play", "[true|false]", 0, 1, [](Arguments words) -> PlayRun {
            // `play` alone passes an empty optional to the controller; `play true` and `play
            // false` pass the flag.
            std::optional<bool> flag;
            if (!words.empty()) flag = parseFlagWord(words[0], "play");
            return [flag](PlayContext& context) { context.controller.play(flag); };
          }};
}

PlayOperation selectionOperation() {
  return {"setSelection", "[ID...]", 0, pieceLimit, [](Arguments words) -> PlayRun {
            // The PlayRun is called after the reader has returned, so it owns copies of the IDs.
            // No words give an empty list, which is passed on as the selection.
            std::vector<std::string> ids(words.begin(), words.end());
            return [ids](PlayContext& context) { context.controller.setSelection(ids); };
          }};
}

PlayOperation nameOperation() {
  return {"setName", "TEXT...", 0, 1000, [](Arguments words) -> PlayRun {
            return [text = joinWords(words)](PlayContext& context) { context.controller.setName(text); };
          }};
}

PlayOperation idOperation() {
  return {"useId", "ID", 1, 1, [](Arguments words) -> PlayRun {
            return [id = words[0]](PlayContext& context) { context.controller.useId(id); };
          }};
}

PlayOperation environmentOperation() {
  return {
      "setEnvironment", "industrial|outdoor|white|night [true|false]", 1, 2, [](Arguments words) -> PlayRun {
        const std::optional<Environment> key = parseEnvironment(words[0]);
        if (!key)
          throw UsageError("'" + words[0] + "' is not an environment (industrial, outdoor, white, night)");
        // With the key alone, words[1] is not touched and announce is true. The key is
        // dereferenced at the frame without a test because an empty one has already thrown.
        const bool announce = words.size() < 2 || parseFlagWord(words[1], "announce");
        return [key, announce](PlayContext& context) { context.controller.setEnvironment(*key, announce); };
      }};
}

PlayOperation lightOperation() {
  return {"setLight", "KEY AMBIENT TEMPERATURE ANGLE", 4, 4, [](Arguments words) -> PlayRun {
            // Braces evaluate left to right, so when several words are bad the first is the one
            // reported.
            const SceneLight light{parseNumber(words[0], "key"), parseNumber(words[1], "ambient"),
                                   parseNumber(words[2], "temperature"), parseNumber(words[3], "angle")};
            return [light](PlayContext& context) { context.controller.setLight(light); };
          }};
}

PlayOperation intensityOperation() {
  return {"intensity", "0..1", 1, 1, [](Arguments words) -> PlayRun {
            const double value = parseNumber(words[0], "intensity");
            if (value < 0 || value > 1) throw UsageError("intensity must be from 0 to 1");
            return [value](PlayContext& context) { context.controller.setIntensity(value); };
          }};
}

// The Preferences record as the reader of stored Preferences takes it.
Preferences preferencesOf(const OrderedJson& record) { return preferencesFromJson(nlohmann::json(record)); }

// A word of the command line quoted back in a message: a pasted value may run to thousands of characters.
std::string quoted(const std::string& word) {
  constexpr std::size_t kLongestQuote = 40;
  // A word of 40 bytes is quoted whole; one of 41 shows its first 40 and then `...`.
  return "'" + (word.size() <= kLongestQuote ? word : word.substr(0, kLongestQuote) + "...") + "'";
}

// `prefs FIELD VALUE`: the field is changed as the settings dialog would, and only to a value that the
// Preferences accept as they are (a level out of range is refused, not clamped). The value is read as
// JSON through the same bounded reader as any file, and taken as a plain word when it is not JSON.
PlayOperation prefsOperation() {
  return {"prefs", "FIELD VALUE", 2, 2, [](Arguments words) -> PlayRun {
            const std::string field = words[0];
            const auto parsed = parseUntrustedJson(words[1]);
            // `true` and `0.5` become JSON values, while a bare `dark` does not parse and becomes
            // a string.
            const OrderedJson asked = parsed ? OrderedJson(*parsed) : OrderedJson(words[1]);
            OrderedJson record = toJson(defaultPreferences());
            // This has to come before the assignment below: operator[] on a JSON object adds a key
            // that is not there, so a misspelt field would no longer be seen as unknown.
            if (!record.contains(field)) throw UsageError("'" + field + "' is not a Preferences field");
            record[field] = asked;
            // The defaults with this one field replaced go through the Preferences reader and back
            // to JSON. A value the reader altered, say by clamping it to a limit, comes back
            // different from `asked` and is refused.
            const OrderedJson taken = toJson(preferencesOf(record));
            if (taken[field] != asked) throw UsageError(quoted(words[1]) + " is not allowed for " + field);
            return [field, asked](PlayContext& context) {
              // Starts from the Preferences as they stand at this frame, not from the defaults
              // used for the check, so that fields changed by earlier `prefs` operations are kept.
              OrderedJson current = toJson(context.prefs);
              current[field] = asked;
              context.prefs = preferencesOf(current);
              context.controller.settings(context.prefs);
            };
          }};
}

PlayOperation loadOperation() {
  return {"load", "FILE [true|false]", 1, 2, [](Arguments words) -> PlayRun {
            // The file is imported while the text is read, so a refused one stops the command
            // before the run, and a change to the file after that has no effect.
            SceneDocument document = importSceneArgument(words[0]);
            const bool newStart = words.size() < 2 || parseFlagWord(words[1], "new start");
            return [document = std::move(document), newStart](PlayContext& context) {
              context.controller.load(document, newStart);
            };
          }};
}

// `act VERB OPERANDS`: one action of `simulate`, on the controller's physics world, now.
PlayOperation actOperation() {
  return {"act", "VERB [OPERANDS...]", 1, 16, [](Arguments words) -> PlayRun {
            const std::string label = joinWords(words);
            // The words are parsed behind a leading `0 `, so `act VERB A` is read as `0 VERB A`.
            // Parsing here, not at the frame, refuses a bad action before the run.
            const Action action = parseAction("0 " + label, 0);
            return [action, label](PlayContext& context) {
              // The target is built inside the callback and ends with it, so the PlayRun holds no
              // reference to the world between frames.
              context.controller.act([&](PhysicsWorld& world) {
                ActionTarget target(world, label);
                action.run(target);
              });
            };
          }};
}

// Runs during static initialisation. Each emplace_back calls the constructor that adds the row to
// the shared table; copies made as the vector grows do not register again. Names must be unique,
// as the lookup stops at the first match.
const std::vector<PlayOperationRegistration> kControllerOperations = [] {
  std::vector<PlayOperationRegistration> rows;
  const auto row = [&](PlayOperation operation) { rows.emplace_back(std::move(operation)); };
  row(playOperation());
  row(plain("singleStep", [](SandboxController& c) { c.singleStep(); }));
  row(numeric("setRate", "RATE", [](SandboxController& c, double rate) { c.setRate(rate); }));
  row(numeric("setGravity", "GRAVITY", [](SandboxController& c, double gravity) { c.setGravity(gravity); }));
  // The key type is written out because a std::function parameter cannot be deduced from a lambda.
  // The usage string lists the keys by hand and has to be kept in step with parseMode.
  row(keyed<Mode>("setMode", "sandbox|build|cinema|lab|free", parseMode,
                  [](SandboxController& c, Mode mode) { c.setMode(mode); }));
  row(keyed<Tool>("setTool", "select|grab|push|drop|impact|wind|delete|build", parseTool,
                  [](SandboxController& c, Tool tool) { c.setTool(tool); }));
  row(keyed<CameraMode>("setCamera", "orbit|free|fixed|cinema|debris", parseCameraMode,
                        [](SandboxController& c, CameraMode mode) { c.setCamera(mode); }));
  row(selectionOperation());
  row(plain("focus", [](SandboxController& c) { c.focus(); }));
  row(nameOperation());
  row(idOperation());
  row(environmentOperation());
  row(lightOperation());
  row(intensityOperation());
  row(plain("status", [](SandboxController& c) { c.status(); }));
  row(plain("reset", [](SandboxController& c) { c.reset(); }));
  row(plain("clearDebris", [](SandboxController& c) { c.clearDebris(); }));
  row(plain("remember", [](SandboxController& c) { c.remember(); }));
  row(plain("undo", [](SandboxController& c) { c.undo(); }));
  row(plain("redo", [](SandboxController& c) { c.redo(); }));
  // INDEX is passed on as parsed here and in showFrame; the reader has no controller to ask which
  // frames exist.
  row(numeric("seek", "INDEX", [](SandboxController& c, double index) { c.seek(index); }));
  row(numeric("showFrame", "INDEX", [](SandboxController& c, double index) { c.showFrame(index); }));
  row(plain("toggleReplay", [](SandboxController& c) { c.toggleReplay(); }));
  row(plain("resumeFromFrame", [](SandboxController& c) { c.resumeFromFrame(); }));
  row(plain("replayExit", [](SandboxController& c) {
    c.replayExit();
    c.status();
  }));
  row(plain("takeSnapshot", [](SandboxController& c) { c.takeSnapshot(); }));
  row(plain("restoreSnapshot", [](SandboxController& c) { c.restoreSnapshot(); }));
  row(prefsOperation());
  row(loadOperation());
  row(actOperation());
  return rows;
}();

}  // namespace
}  // namespace molvar::cli
