// Pointer input over the viewport: the input subscriptions and what each tool does with a press.
#include "controller/sandbox_controller.h"

namespace molvar {

void SandboxController::listen() {
  InputHandlers handlers;
  handlers.press = [this](const PointerPress& press) { primaryPress(press); };
  handlers.move = [this](double x, double y) { pointerMove(x, y); };
  handlers.leave = [this] { pointerLeave(); };
  handlers.release = [this] { release(); };
  handlers.visibility = [this](bool shown) { visibility(shown); };
  eventHandlers_.push_back(host_.subscribe(std::move(handlers)));
  eventHandlers_.push_back(render_->subscribeGizmo([this](bool dragging) { gizmoDragging(dragging); },
                                                   [this] { gizmoChanged(); }));
}

void SandboxController::primaryPress(const PointerPress&) {}

void SandboxController::pointerMove(double x, double y) { pointer_ = WindowPoint{x, y}; }

void SandboxController::pointerLeave() { pointer_.reset(); }

void SandboxController::release() {}

// A hidden window stops the clocks, so the first frame after it is shown again advances nothing.
void SandboxController::visibility(bool shown) {
  audio_->visible(shown);
  last_ = 0;
  lastTick_ = 0;
}

}  // namespace molvar
