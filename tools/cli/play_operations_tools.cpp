// Pointer and key input and the build operations for `play --do`.
//
// Pointer operations take window pixels of the viewport, X Y, or `@ID` for the point where the current
// camera sees the centre of piece ID (`@selected`: of the primary selected piece), so that a script can
// click a piece without knowing its pixels. `key` takes a physical key code ("KeyW", "Escape", "Space",
// "Digit5", "Delete", with "Ctrl+" for the command modifier and "Shift+") and presses and releases it.
#include <cmath>
#include <optional>

#include "controller/tool_rules.h"
#include "play_operations.h"
#include "ui/keys/key_map.h"
#include "ui/keys/sandbox_keys.h"

namespace molvar::cli {
namespace {

// --- Points -----------------------------------------------------------------------------------------------

// A window point as the script gave it: fixed pixels, or a piece whose centre is found when it runs.
struct ScriptPoint {
  std::optional<glm::dvec2> pixels;
  std::string piece;  // for `@ID`; "selected" names the primary selected piece

  glm::dvec2 resolve(PlayContext& context) const {
    if (pixels) return *pixels;
    SandboxController& controller = context.controller;
    std::string id = piece;
    if (id == "selected") {
      const std::vector<std::string> selected = controller.getSelected();
      if (selected.empty()) throw UsageError("@selected: nothing is selected");
      id = selected.front();
    }
    const std::optional<Piece> found = controller.physics().read(id);
    if (!found) throw UsageError("@" + piece + ": no such piece in the world");
    const auto point =
        screenPoint(controller.render().camera().camera(), found->position, context.width, context.height);
    if (!point) throw UsageError("@" + piece + ": the piece is behind the camera");
    return *point;
  }
};

// Reads a point at `words[first]`: "@ID" (one word) or "X Y" (two); `used` tells how many words it took.
ScriptPoint readPoint(Arguments words, std::size_t first, std::size_t& used) {
  if (first >= words.size()) throw UsageError("a point (X Y or @ID) is missing");
  const std::string& word = words[first];
  if (word.starts_with('@')) {
    if (word.size() == 1) throw UsageError("'@' names no piece");
    used = 1;
    return {std::nullopt, word.substr(1)};
  }
  if (first + 1 >= words.size()) throw UsageError("a point needs X and Y");
  used = 2;
  return {glm::dvec2(parseNumber(word, "x"), parseNumber(words[first + 1], "y")), {}};
}

// An operation on one point and an optional trailing word (`shift`) or a number (wheel notches).
struct PointArguments {
  ScriptPoint point;
  std::vector<std::string> rest;
};
PointArguments readPointArguments(Arguments words) {
  std::size_t used = 0;
  PointArguments read{readPoint(words, 0, used), {}};
  read.rest.assign(words.begin() + static_cast<std::ptrdiff_t>(used), words.end());
  return read;
}

bool readShift(const std::vector<std::string>& rest) {
  if (rest.empty()) return false;
  if (rest.size() == 1 && rest[0] == "shift") return true;
  throw UsageError("only 'shift' may follow the point");
}

void press(PlayContext& context, const glm::dvec2& at, bool shift) {
  if (context.input.move) context.input.move(at.x, at.y);
  if (context.input.press) context.input.press(PointerPress{at.x, at.y, PointerButton::left, shift});
}

void release(PlayContext& context, const glm::dvec2& at) {
  if (context.input.move) context.input.move(at.x, at.y);
  if (context.input.release) context.input.release();
}

// --- Pointer and keys -------------------------------------------------------------------------------------

PlayOperation pressOperation() {
  return {"press", "X Y|@ID [shift]", 1, 3, [](Arguments words) -> PlayRun {
            const PointArguments read = readPointArguments(words);
            const bool shift = readShift(read.rest);
            return
                [read, shift](PlayContext& context) { press(context, read.point.resolve(context), shift); };
          }};
}

PlayOperation moveOperation() {
  return {"move", "X Y|@ID", 1, 2, [](Arguments words) -> PlayRun {
            const PointArguments read = readPointArguments(words);
            return [read](PlayContext& context) {
              const glm::dvec2 at = read.point.resolve(context);
              if (context.input.move) context.input.move(at.x, at.y);
            };
          }};
}

PlayOperation releaseOperation() {
  return {"release", "X Y|@ID", 1, 2, [](Arguments words) -> PlayRun {
            const PointArguments read = readPointArguments(words);
            return [read](PlayContext& context) { release(context, read.point.resolve(context)); };
          }};
}

PlayOperation clickOperation() {
  return {"click", "X Y|@ID [shift]", 1, 3, [](Arguments words) -> PlayRun {
            const PointArguments read = readPointArguments(words);
            const bool shift = readShift(read.rest);
            return [read, shift](PlayContext& context) {
              const glm::dvec2 at = read.point.resolve(context);
              press(context, at, shift);
              release(context, at);
            };
          }};
}

PlayOperation wheelOperation() {
  return {"wheel", "X Y|@ID NOTCHES", 2, 3, [](Arguments words) -> PlayRun {
            const PointArguments read = readPointArguments(words);
            if (read.rest.size() != 1) throw UsageError("wheel needs a number of notches after the point");
            // Notches as Qt counts them: positive turns the wheel away from the user, which zooms in.
            const double notches = parseNumber(read.rest[0], "notches");
            return [read, notches](PlayContext& context) {
              const glm::dvec2 at = read.point.resolve(context);
              if (context.input.move) context.input.move(at.x, at.y);
              context.controller.navigate(camera_input::Wheel{rigWheelDelta(notches * kQtWheelNotch)});
            };
          }};
}

// What a key does in the window, from the window's own key table and the sandbox's handlers of its keys:
// the camera sees every key as held and let go (flight keys steer only while held, so a tap moves
// nothing), and the sandbox's shortcuts act. Headless there is no window to make fullscreen, no interface
// to hide and no store to save into.
void tapKey(PlayContext& context, const KeyPress& press) {
  SandboxController& controller = context.controller;
  controller.navigate(camera_input::Key{std::string(press.code), true});
  controller.navigate(camera_input::Key{std::string(press.code), false});
  const KeyDecision decision = decideKey(press, {.hasController = true});
  runKeyAction(decision, sandboxKeyHandlers(
                             [&](const std::function<void(SandboxController&)>& work) { work(controller); }));
}

PlayOperation keyOperation() {
  return {"key", "[Ctrl+][Shift+]CODE", 1, 1, [](Arguments words) -> PlayRun {
            std::string code = words[0];
            bool command = false;
            bool shift = false;
            // The modifiers in either order, each once.
            for (bool more = true; more;) {
              more = false;
              if (!command && code.starts_with("Ctrl+")) {
                command = more = true;
                code.erase(0, 5);
              } else if (!shift && code.starts_with("Shift+")) {
                shift = more = true;
                code.erase(0, 6);
              }
            }
            if (code.empty()) throw UsageError("no key code after '" + words[0] + "'");
            return [code, command, shift](PlayContext& context) {
              tapKey(context, {.code = code, .command = command, .shift = shift});
            };
          }};
}

// --- Placement and editing --------------------------------------------------------------------------------

PlayOperation placeOperation() {
  return {"place", "SHAPE [MATERIAL]", 1, 2, [](Arguments words) -> PlayRun {
            const Shape shape = parseShapeArgument(words[0]);
            std::optional<Material> material;
            if (words.size() > 1) material = parseMaterialArgument(words[1]);
            return [shape, material](PlayContext& context) { context.controller.place(shape, material); };
          }};
}

PlayOperation updateGhostOperation() {
  return {"updateGhost", "X Y|@ID", 1, 2, [](Arguments words) -> PlayRun {
            const PointArguments read = readPointArguments(words);
            return [read](PlayContext& context) {
              const glm::dvec2 at = read.point.resolve(context);
              context.controller.updateGhost(at.x, at.y);
            };
          }};
}

PlayOperation structureOperation() {
  return {"addStructure", "tower|wall|woodTower|pavilion|bridge|dominoWall|sculpture|ceramics|balance", 1, 1,
          [](Arguments words) -> PlayRun {
            const std::optional<Structure> structure = parseStructure(words[0]);
            if (!structure) throw UsageError("'" + words[0] + "' is not a structure");
            return [structure](PlayContext& context) { context.controller.addStructure(*structure); };
          }};
}

Quat readRotation(Arguments words) {
  if (words.size() != 4) throw UsageError("rotation needs X Y Z W");
  return {parseNumber(words[0], "x"), parseNumber(words[1], "y"), parseNumber(words[2], "z"),
          parseNumber(words[3], "w")};
}

// The changes of `edit ID FIELD VALUE...`, one field as the object panel gives it.
PieceEdit readEdit(const std::string& field, Arguments value) {
  PieceEdit edit;
  const auto one = [&] {
    if (value.size() != 1) throw UsageError(field + " takes one value");
    return value[0];
  };
  if (field == "name") {
    edit.name = joinWords(value);
  } else if (field == "material") {
    edit.material = parseMaterialArgument(one());
  } else if (field == "kind") {
    const auto kind = parseBodyKind(one());
    if (!kind) throw UsageError("kind is dynamic, fixed or kinematic");
    edit.kind = *kind;
  } else if (field == "breakable") {
    edit.breakable = parseFlagWord(one(), "breakable");
  } else if (field == "position" || field == "size") {
    if (value.size() != 3) throw UsageError(field + " needs X Y Z");
    (field == "position" ? edit.position : edit.size) = parseVec3(value, 0, field);
  } else if (field == "rotation") {
    edit.rotation = readRotation(value);
  } else {
    throw UsageError("'" + field +
                     "' is not a field (name, material, kind, breakable, position, size, rotation)");
  }
  return edit;
}

PlayOperation editOperation() {
  return {"edit", "ID|@selected FIELD VALUE...", 3, 1000, [](Arguments words) -> PlayRun {
            const std::string id = words[0];
            const PieceEdit edit = readEdit(words[1], words.subspan(2));
            return [id, edit](PlayContext& context) {
              std::string target = id;
              if (id == "@selected") {
                const std::vector<std::string> selected = context.controller.getSelected();
                if (selected.empty()) throw UsageError("edit @selected: nothing is selected");
                target = selected.front();
              }
              context.controller.edit(target, edit);
            };
          }};
}

PlayOperation rotateOperation() {
  return {"rotate", "RADIANS", 1, 1, [](Arguments words) -> PlayRun {
            const double angle = parseNumber(words[0], "angle");
            if (!std::isfinite(angle)) throw UsageError("the angle must be a finite number");
            return [angle](PlayContext& context) { context.controller.rotate(angle); };
          }};
}

PlayOperation alignOperation() {
  return {"align", "0|1|2", 1, 1, [](Arguments words) -> PlayRun {
            const int axis = static_cast<int>(parseInteger(words[0], "axis", 0, 2));
            return [axis](PlayContext& context) { context.controller.align(axis); };
          }};
}

// `configureBuild KEY VALUE [KEY VALUE...]`: transformMode translate|rotate|scale, snap and surface
// true|false.
PlayOperation configureOperation() {
  return {"configureBuild", "transformMode|snap|surface VALUE [...]", 2, 6, [](Arguments words) -> PlayRun {
            if (words.size() % 2 != 0) throw UsageError("configureBuild takes pairs of KEY VALUE");
            BuildSettings settings;
            for (std::size_t i = 0; i < words.size(); i += 2) {
              const std::string& key = words[i];
              const std::string& value = words[i + 1];
              if (key == "snap") {
                settings.snap = parseFlagWord(value, "snap");
              } else if (key == "surface") {
                settings.surface = parseFlagWord(value, "surface");
              } else if (key == "transformMode") {
                if (value == "translate")
                  settings.transformMode = GizmoMode::translate;
                else if (value == "rotate")
                  settings.transformMode = GizmoMode::rotate;
                else if (value == "scale")
                  settings.transformMode = GizmoMode::scale;
                else
                  throw UsageError("transformMode is translate, rotate or scale");
              } else {
                throw UsageError("'" + key + "' is not a build setting (transformMode, snap, surface)");
              }
            }
            return [settings](PlayContext& context) { context.controller.configureBuild(settings); };
          }};
}

PlayOperation plainOperation(std::string name, void (SandboxController::*run)()) {
  return {std::move(name), "", 0, 0, [run](Arguments) -> PlayRun {
            return [run](PlayContext& context) { (context.controller.*run)(); };
          }};
}

const std::vector<PlayOperationRegistration> kToolOperations = [] {
  std::vector<PlayOperationRegistration> rows;
  const auto row = [&](PlayOperation operation) { rows.emplace_back(std::move(operation)); };
  row(pressOperation());
  row(moveOperation());
  row(releaseOperation());
  row(clickOperation());
  row(wheelOperation());
  row(keyOperation());
  row(placeOperation());
  row(updateGhostOperation());
  row(plainOperation("cancelPlacement", &SandboxController::cancelPlacement));
  row(structureOperation());
  row(editOperation());
  row(rotateOperation());
  row(alignOperation());
  row(plainOperation("link", &SandboxController::link));
  row(plainOperation("unlink", &SandboxController::unlink));
  row(plainOperation("duplicate", &SandboxController::duplicate));
  row(plainOperation("delete", &SandboxController::deleteSelected));
  row(plainOperation("drop", &SandboxController::drop));
  row(plainOperation("commitTransform", &SandboxController::commitTransform));
  row(configureOperation());
  return rows;
}();

}  // namespace
}  // namespace molvar::cli
