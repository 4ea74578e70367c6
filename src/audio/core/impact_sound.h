// How an ImpactEvent sounds: which sound, how loud, where in the stereo field, at what pitch, and how
// often sounds of one kind may start. Pure functions of the event and the listener.
#pragma once

#include <string>

#include "scene/document.h"

namespace molvar::audio {

// Every sound of a material comes in this many variants, "<material>-0" upwards.
inline constexpr int kImpactVariants = 3;

// Sounds of one throttle key start at most once per throttle window.
std::string throttleKey(const ImpactEvent& event);
double throttleWindow(const ImpactEvent& event);

// The sound to play; `variant` (0 to 2) picks one of a material's three recordings.
std::string impactSoundName(const ImpactEvent& event, int variant);

// `uniform` in [0, 1) varies the pitch; `simulationRate` is the physics playback rate.
double impactPlaybackRate(double uniform, double simulationRate);
double impactGain(double power, double distance);
// `offset` = event position − listener; `right` is the listener's right-hand unit vector.
double impactPan(const Vec3& offset, const Vec3& right);

}  // namespace molvar::audio
