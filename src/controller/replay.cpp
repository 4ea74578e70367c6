// The replay: recording frames of the simulation, showing one of them, playing them back and returning
// to the live scene. Showing a frame changes only what is drawn; the bodies are never touched.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "controller/sandbox_controller.h"

namespace molvar {
namespace {

// A live mesh can stand for a frame's piece only when it has the same geometry and surface; a piece
// edited or replaced since the frame was recorded must show as it was then.
bool sameLook(const Piece& mesh, const Piece& piece) {
  return mesh.shape == piece.shape && mesh.size == piece.size && mesh.material == piece.material &&
         mesh.style == piece.style && mesh.fragment == piece.fragment;
}

}  // namespace

void SandboxController::recordFrame() {
  recorder_.record(physics_->time(), physics_->snapshot(), physics_->steps(), physics_->bonds());
}

void SandboxController::showFrame(double index) {
  const Publish publish(*this);
  play(false);
  const int i = recorder_.frameAt(index);
  if (i < 0) {
    replayExit();
    status();
    return;
  }
  recorder_.show(i);
  render_->detachGizmo();
  render_->clearDust();
  drawPieces(recorder_.shownFrame()->pieces);
  status();
}

void SandboxController::showPoses(const std::vector<Piece>& pieces) {
  if (recorder_.showing()) drawPieces(pieces);
}

// Meshes for the given pieces: live ones moved where they match, their own for the others, and none
// for the live pieces that are not among them.
void SandboxController::drawPieces(const std::vector<Piece>& pieces) {
  std::unordered_set<std::string> shown;
  shown.reserve(pieces.size());
  for (const Piece& piece : pieces) shown.insert(piece.id);
  for (auto it = liveVisuals_.begin(); it != liveVisuals_.end();) {
    if (shown.contains(*it)) {
      ++it;
      continue;
    }
    render_->remove(*it);
    it = liveVisuals_.erase(it);
  }
  for (const Piece& piece : pieces) {
    const Piece* mesh = render_->meshPiece(piece.id);
    if (mesh && !sameLook(*mesh, piece)) {
      render_->remove(piece.id);
      mesh = nullptr;
    }
    if (!mesh) {
      render_->add(piece, Pose{piece.position, piece.rotation}, physics_->shardFor(piece));
      liveVisuals_.insert(piece.id);
    }
    render_->placeMesh(piece.id, {piece.position, piece.rotation, Vec3(1, 1, 1)});
  }
}

void SandboxController::seek(double index) {
  const Publish publish(*this);
  recorder_.stop();
  showFrame(index);
}

void SandboxController::replayExit() {
  const Publish publish(*this);
  if (!recorder_.showing()) return;
  recorder_.stop();
  recorder_.hide();
  for (const std::string& id : liveVisuals_) render_->remove(id);
  liveVisuals_.clear();
  physics_->announce();
  render_->select(selected_.ids());
  syncTransform();
}

void SandboxController::toggleReplay() {
  const Publish publish(*this);
  if (recorder_.playing()) {
    recorder_.stop();
    status();
    return;
  }
  if (recorder_.frames().size() < 2) return;
  if (!recorder_.showing() || recorder_.shown() == recorder_.lastFrame()) showFrame(0);
  recorder_.start();
  status();
}

// Playback runs on real time whatever the simulation rate, skipping frames the display is too slow for.
void SandboxController::advancePlayback(double dt) {
  const int target = recorder_.advance(dt);
  if (recorder_.frames().empty()) return;
  if (target >= 0 && target != recorder_.shown()) showFrame(target);
  if (recorder_.shown() == recorder_.lastFrame()) {
    recorder_.stop();
    status();
  }
}

}  // namespace molvar
