/*
 * Samples a recorded replay at evenly spaced clip times. A caller takes the frame count, turns
 * each index into a time and asks for the poses there; the replay must be in ascending time order,
 * because the lookup is a binary search.
 */
#include "controller/clip_timeline.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace molvar {
namespace {

glm::dquat toGlm(const Quat& q) { return {q.w, q.x, q.y, q.z}; }
Quat fromGlm(const glm::dquat& q) { return {q.x, q.y, q.z, q.w}; }

// Everything except position and rotation switches from `a` to `b` at the halfway point.
Piece between(const Piece& a, const Piece& b, double t) {
  Piece piece = t < 0.5 ? a : b;
  piece.position = a.position + (b.position - a.position) * t;
  piece.rotation = fromGlm(glm::normalize(glm::slerp(toGlm(a.rotation), toGlm(b.rotation), t)));
  return piece;
}

}  // namespace

int clipFrameCount(const std::vector<ReplayFrame>& replay) {
  if (replay.size() < 2) return 0;
  // A span of 1 s gives floor(30.000001) + 1 = 31 frames, counting both ends.
  const double span = replay.back().time - replay.front().time;
  // A hair of slack so a span of exactly n/30 s keeps its last frame despite rounding in the clock.
  return static_cast<int>(std::floor(span * kClipFps + 1e-6)) + 1;
}

double clipFrameTime(const std::vector<ReplayFrame>& replay, int index) {
  if (replay.empty()) return 0;
  return replay.front().time + static_cast<double>(index) / kClipFps;
}

std::vector<Piece> clipPoses(const std::vector<ReplayFrame>& replay, double time) {
  if (replay.empty()) return {};
  if (time <= replay.front().time) return replay.front().pieces;
  if (time >= replay.back().time) return replay.back().pieces;
  // The two early returns above leave `time` strictly inside the recording, so `after` is neither
  // the first frame nor the end, and both references below are valid.
  const auto after =
      std::upper_bound(replay.begin(), replay.end(), time,
                       [](double clock, const ReplayFrame& frame) { return clock < frame.time; });
  const ReplayFrame& b = *after;
  const ReplayFrame& a = *(after - 1);
  const double span = b.time - a.time;
  // With frames at 2.0 and 2.1, a time of 2.025 gives t = 0.25.
  const double t = span > 0 ? std::clamp((time - a.time) / span, 0.0, 1.0) : 1.0;
  std::unordered_map<std::string, const Piece*> later;
  later.reserve(b.pieces.size());
  for (const Piece& piece : b.pieces) later.emplace(piece.id, &piece);
  std::vector<Piece> pieces;
  pieces.reserve(std::max(a.pieces.size(), b.pieces.size()));
  for (const Piece& piece : a.pieces) {
    const auto match = later.find(piece.id);
    if (match != later.end()) {
      pieces.push_back(between(piece, *match->second, t));
      // Erasing matched pieces leaves in `later` only those that `b` alone holds, which the last
      // loop relies on.
      later.erase(match);
    } else if (t < 0.5) {
      pieces.push_back(piece);
    }
  }
  if (t >= 0.5) {
    for (const Piece& piece : b.pieces) {
      if (later.contains(piece.id)) pieces.push_back(piece);
    }
  }
  return pieces;
}

}  // namespace molvar
