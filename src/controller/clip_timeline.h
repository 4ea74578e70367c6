// The moments of a clip of the replay: 30 frames a second across the recorded span, each drawn with the
// pieces' poses between the two recorded frames around it. Plain values; the caller draws them.
#pragma once

#include <vector>

#include "controller/controller_records.h"

namespace molvar {

inline constexpr int kClipFps = 30;

// Frames of a clip over the replay: one per 1/30 s from the first recorded frame's time to the last
// (both included); 0 with fewer than two recorded frames.
int clipFrameCount(const std::vector<ReplayFrame>& replay);
// The time of clip frame `index` on the world's clock.
double clipFrameTime(const std::vector<ReplayFrame>& replay, int index);

// The pieces at `time`, between the recorded frames around it: positions linear, rotations along the
// shorter arc. A piece recorded in only one of the two (it broke, was cleared or was made in between)
// is drawn in the half of the interval nearer that frame, at its pose there, so a piece and the shards
// that replace it are never drawn on top of each other.
std::vector<Piece> clipPoses(const std::vector<ReplayFrame>& replay, double time);

}  // namespace molvar
