/*
 * Binds key actions to controller operations, each wrapped in the caller's runner, which decides
 * whether there is a controller to work on. Actions that belong to the window stay empty.
 */
#include "ui/keys/sandbox_keys.h"

#include <string>

#include "controller/controller_records.h"

namespace molvar {

// Each handler keeps its own copy of the runner, because the handlers outlive this call.
KeyHandlers sandboxKeyHandlers(const WithController& with) {
  // Wraps a controller operation that takes no arguments, so the plain ones need no lambda of
  // their own.
  const auto on = [with](void (SandboxController::*operation)()) {
    return [with, operation] { with([operation](SandboxController& c) { (c.*operation)(); }); };
  };
  return {
      .escape =
          [with] {
            with([](SandboxController& c) {
              c.cancelPlacement();
              c.status();
            });
          },
      .togglePlay =
          [with] {
            with([](SandboxController& c) {
              c.unlockAudio();
              c.play();
            });
          },
      .cameraReset = [with] { with([](SandboxController& c) { c.navigate(camera_input::Reset{}); }); },
      .focus = on(&SandboxController::focus),
      .undo = on(&SandboxController::undo),
      .redo = on(&SandboxController::redo),
      .duplicate = on(&SandboxController::duplicate),
      .deleteSelection = on(&SandboxController::deleteSelected),
      .chooseTool =
          [with](std::string_view key) {
            // A key that parses to no tool is dropped before the runner is called.
            const std::optional<Tool> tool = parseTool(key);
            if (!tool) return;
            with([tool](SandboxController& c) { c.setTool(*tool); });
          },
  };
}

}  // namespace molvar
