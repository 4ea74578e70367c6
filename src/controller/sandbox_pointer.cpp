// Pointer input over the viewport: the input subscriptions and what each tool does with a press.
//
//   listen                       the host's input handlers and the gizmo's notifications
//   primaryPress                 the press filter, then placement, wind, a piece or empty space
//   pressOnPiece, toolOnPiece    selection edits and the force and editing tools
//   pointerMove, release, pointerLeave, visibility
#include "controller/sandbox_controller.h"
#include "controller/tool_rules.h"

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

void SandboxController::primaryPress(const PointerPress& press) {
  const Publish publish(*this);
  if (press.button != PointerButton::left || build_.transforming() || tools_.suppressed(now()) ||
      recorder_.showing()) {
    return;
  }
  // The gizmo's handles lie over the pieces: a press on one starts a drag and is the gizmo's alone.
  if (render_->gizmoAttached() && render_->gizmoPointerDown(press.x, press.y)) return;
  audio_->unlock();
  const std::optional<HitResult> hit = render_->pick(press.x, press.y);
  const bool onPiece = hit && physics_->contains(hit->id);
  // Forces go where the camera looks, not along the pick ray.
  const Vec3 dir = render_->camera().camera().viewDirection();
  if (build_.placement() && mode_ == Mode::build) {
    placementClick(press.x, press.y);
  } else if (tools_.tool() == Tool::wind) {
    windPress(hit, dir);
  } else if (onPiece) {
    pressOnPiece(*hit, dir, press.shift);
  } else if (tools_.tool() == Tool::select && !press.shift) {
    setSelection({});
  }
  status();
}

void SandboxController::windPress(const std::optional<HitResult>& hit, const Vec3& dir) {
  // Looking straight down there is no direction along the ground: the wind calms.
  const std::optional<Vec3> heading = horizontalDirection(dir);
  adjustPhysics([&](PhysicsSettings& settings) {
    settings.wind = heading ? *heading * (kWindPerIntensity * tools_.intensity()) : Vec3(0);
  });
  if (heading) render_->showArrow(hit ? hit->point : kWindAnchor, *heading, tools_.intensity());
  play(true);
}

void SandboxController::pressOnPiece(const HitResult& hit, const Vec3& dir, bool shift) {
  const std::string id = hit.id;
  if (mode_ == Mode::build && tools_.tool() == Tool::select) play(false);
  if (tools_.tool() == Tool::select || mode_ == Mode::build) {
    Selection next = shift ? selected_ : Selection{};
    if (shift && next.contains(id)) {
      next.remove(id);
    } else {
      next.add(id);
    }
    setSelection(next.ids());
    return;
  }
  setSelection({id});
  // The selection's callbacks may have rebuilt bodies; the piece must still be live.
  if (physics_->contains(id)) toolOnPiece(hit, dir);
}

void SandboxController::toolOnPiece(const HitResult& hit, const Vec3& dir) {
  switch (tools_.tool()) {
    case Tool::erase: deleteSelected(); break;
    case Tool::push:
      physics_->impulse(hit.id, dir, pushFactor(tools_.intensity()), hit.point);
      render_->showArrow(hit.point, dir, tools_.intensity());
      play(true);
      break;
    case Tool::impact:
      remember();
      render_->showArrow(hit.point, dir, tools_.intensity());
      physics_->hit(hit.id, dir, tools_.intensity(), hit.point);
      play(true);
      break;
    case Tool::drop: drop(); break;
    case Tool::grab:
      if (physics_->startGrab(hit.id, hit.point)) {
        tools_.hold(GrabPlane{hit.point, dir});
        render_->camera().setNavigation(false);
        host_.capturePointer();
        play(true);
      }
      break;
    case Tool::select:
    case Tool::wind:
    case Tool::build: break;
  }
}

void SandboxController::pointerMove(double x, double y) {
  const Publish publish(*this);
  tools_.pointAt(x, y);
  if (render_->gizmoAttached()) render_->gizmoPointerMove(x, y);
  if (const std::optional<GrabPlane>& plane = tools_.grabPlane()) {
    if (const auto target = grabTarget(plane->point, plane->normal, render_->rayAt(x, y))) {
      physics_->moveGrab(*target);
    }
  }
  if (build_.placement()) updateGhost(x, y);
}

void SandboxController::release() {
  const Publish publish(*this);
  if (render_->gizmoAttached()) render_->gizmoPointerUp();
  if (!tools_.letGo()) return;
  physics_->endGrab();
  render_->camera().setNavigation(true);
}

// The placement stays armed: the preview returns with the next move over the viewport.
void SandboxController::pointerLeave() {
  const Publish publish(*this);
  tools_.leave();
  if (build_.placement()) render_->preview(std::nullopt);
}

// A hidden window stops the clocks, so the first frame after it is shown again advances nothing.
void SandboxController::visibility(bool shown) {
  const Publish publish(*this);
  audio_->visible(shown);
  loop_.stopClocks();
}

}  // namespace molvar
