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
  recordingTime_ = physics_->time();
  std::vector<Bond> bonds = physics_->bonds();
  std::shared_ptr<const std::vector<Bond>> shared;
  if (!replay_.empty() && replay_.back().bonds && *replay_.back().bonds == bonds) {
    shared = replay_.back().bonds;
  } else {
    shared = std::make_shared<const std::vector<Bond>>(std::move(bonds));
  }
  replay_.push_back({recordingTime_, physics_->snapshot(), physics_->steps(), std::move(shared)});
  if (replay_.size() > kReplayCapacity) replay_.erase(replay_.begin());
}

void SandboxController::showFrame(double index) {
  play(false);
  const double count = static_cast<double>(replay_.size());
  const double rounded = std::isnan(index) ? -1 : std::floor(index + 0.5);
  const int i = static_cast<int>(std::clamp(rounded, -1.0, count - 1));
  if (i < 0) {
    replayExit();
    status();
    return;
  }
  replayIndex_ = i;
  render_->detachGizmo();
  render_->clearDust();
  drawPieces(replay_[static_cast<std::size_t>(i)].pieces);
  status();
}

void SandboxController::showPoses(const std::vector<Piece>& pieces) {
  if (replayIndex_ >= 0) drawPieces(pieces);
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
  replayPlaying_ = false;
  showFrame(index);
}

void SandboxController::replayExit() {
  if (replayIndex_ < 0) return;
  replayPlaying_ = false;
  replayIndex_ = -1;
  for (const std::string& id : liveVisuals_) render_->remove(id);
  liveVisuals_.clear();
  for (const BodyEntry& entry : physics_->entries()) added(entry);
  render_->select(selected_.ids());
  syncTransform();
}

void SandboxController::toggleReplay() {
  if (replayPlaying_) {
    replayPlaying_ = false;
    status();
    return;
  }
  if (replay_.size() < 2) return;
  const int lastFrame = static_cast<int>(replay_.size()) - 1;
  if (replayIndex_ < 0 || replayIndex_ == lastFrame) showFrame(0);
  replayClock_ = replay_[static_cast<std::size_t>(replayIndex_)].time;
  replayPlaying_ = true;
  status();
}

// Playback runs on real time whatever the simulation rate, skipping frames the display is too slow for.
void SandboxController::advancePlayback(double dt) {
  if (replay_.empty()) {
    replayPlaying_ = false;
    return;
  }
  replayClock_ += std::min(kReplayStepLimit, dt);
  const auto next =
      std::upper_bound(replay_.begin(), replay_.end(), replayClock_,
                       [](double clock, const ReplayFrame& frame) { return clock < frame.time; });
  const int lastFrame = static_cast<int>(replay_.size()) - 1;
  const int target = next == replay_.end() ? lastFrame : static_cast<int>(next - replay_.begin()) - 1;
  if (target >= 0 && target != replayIndex_) showFrame(target);
  if (replayIndex_ == lastFrame) {
    replayPlaying_ = false;
    status();
  }
}

}  // namespace molvar
