// What the window's keys do to the sandbox itself, wherever they were pressed: one set of key handlers
// over the controller, which the shell starts from (adding the window's own: fullscreen, dialogs, saving,
// quitting) and `molvar-cli play`'s `key` uses as it is. A key the table gains reaches both at once.
#pragma once

#include <functional>

#include "controller/sandbox_controller.h"
#include "ui/keys/key_map.h"

namespace molvar {

// Runs a piece of work on the controller, when there is one (the shell's may still be starting).
using WithController = std::function<void(const std::function<void(SandboxController&)>&)>;

// Escape disarms a placement; Space plays or pauses (unlocking sound, as every first gesture does); R, F,
// undo, redo, duplicate and delete act on the controller; a number key picks its pointer tool (the
// gravity key picks no controller tool: its slider is the interface's, which the shell adds).
KeyHandlers sandboxKeyHandlers(const WithController& with);

}  // namespace molvar
