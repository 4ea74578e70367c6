// Build placement: arming a shape, the candidate under the pointer, the placement click, structures.
#include "controller/sandbox_controller.h"

namespace molvar {

void SandboxController::place(Shape, std::optional<Material>) {}

void SandboxController::updateGhost(double, double) {}

void SandboxController::placementClick(double, double) {}

void SandboxController::cancelPlacement() {
  placement_.reset();
  ghost_.reset();
  render_->preview(std::nullopt);
}

void SandboxController::addStructure(Structure) {}

}  // namespace molvar
