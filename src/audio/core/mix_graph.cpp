#include "audio/core/mix_graph.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>

#include "audio/core/resampler.h"

namespace molvar::audio {
namespace {

// Peak ceiling of the output: a little under full scale, so the 16-bit conversion never clips.
constexpr float kLimiterCeiling = 0.966f;
// How fast the limiter lets go after a peak: long enough not to pump on each impact's attack.
constexpr double kLimiterReleaseSeconds = 0.08;

// Below this a level is as good as at its target. Snapping there keeps the approach from creeping
// into denormal numbers, which would make every sample of a hidden window's mix slow to compute.
constexpr float kSettled = 1e-6f;

std::size_t index(Bus bus) { return static_cast<std::size_t>(bus); }

}  // namespace

std::int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

MixGraph::MixGraph(int sampleRate)
    : sampleRate_(sampleRate),
      limiterRelease_(static_cast<float>(std::exp(-1.0 / (kLimiterReleaseSeconds * sampleRate)))) {
  SincKernels::shared();  // builds the tables here rather than on the audio thread's first voice
}

// ---- Interface thread ----

double MixGraph::clock() const {
  std::uint32_t before = 0;
  std::int64_t frames = 0;
  std::int64_t wall = kNoWallClock;
  std::int64_t span = 0;
  do {
    before = clockSequence_.load(std::memory_order_acquire);
    frames = clockFrames_.load(std::memory_order_relaxed);
    wall = clockWall_.load(std::memory_order_relaxed);
    span = clockSpan_.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
  } while ((before & 1) != 0 || before != clockSequence_.load(std::memory_order_relaxed));

  double seconds = static_cast<double>(frames) / sampleRate_;
  if (wall != kNoWallClock) {
    // The device plays from `frames` on in real time since `wall`, but no further than it was given.
    const double elapsed = static_cast<double>(steadyNanos() - wall) * 1e-9;
    seconds += std::clamp(elapsed, 0.0, static_cast<double>(span) / sampleRate_);
  }
  lastClock_ = std::max(lastClock_, seconds);
  return lastClock_;
}

void MixGraph::setLevel(Bus bus, double target, double timeConstant) {
  LevelControl& control = levels_[index(bus)];
  control.target.store(static_cast<float>(target), std::memory_order_relaxed);
  control.timeConstant.store(static_cast<float>(std::max(0.0, timeConstant)), std::memory_order_relaxed);
  control.sequence.fetch_add(1, std::memory_order_release);
}

void MixGraph::setLevelNow(Bus bus, double level) { setLevel(bus, level, 0); }

std::optional<VoiceHandle> MixGraph::start(std::shared_ptr<const Buffer> buffer, const VoiceParams& params,
                                           int tag) {
  if (!buffer || buffer->samples.empty() || buffer->sampleRate <= 0) return std::nullopt;
  const auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.inUse; });
  if (free == slots_.end()) return std::nullopt;

  Slot& slot = *free;
  slot.inUse = true;
  slot.stopSent = false;
  slot.generation += 1;
  slot.tag = tag;
  slot.buffer = std::move(buffer);

  Command command;
  command.kind = Command::Kind::start;
  command.slot = static_cast<std::uint16_t>(free - slots_.begin());
  command.generation = slot.generation;
  command.samples = slot.buffer->samples.data();
  command.length = slot.buffer->samples.size();
  const double step = std::max(0.0, params.rate) * slot.buffer->sampleRate / sampleRate_;
  command.step = static_cast<std::uint64_t>(std::llround(step * kFractionOne));
  command.kernel = SincKernels::shared().kernelFor(step);
  command.bus = params.bus;
  command.loop = params.loop;
  if (params.pan) {
    // Equal power: left² + right² stays constant as the position moves.
    const double position = (std::clamp(static_cast<double>(*params.pan), -1.0, 1.0) + 1) / 2;
    command.gainLeft = static_cast<float>(params.gain * std::cos(position * std::numbers::pi / 2));
    command.gainRight = static_cast<float>(params.gain * std::sin(position * std::numbers::pi / 2));
  } else {
    command.gainLeft = command.gainRight = params.gain;
  }
  sendCommand(command);
  return VoiceHandle{command.slot, command.generation};
}

void MixGraph::stop(VoiceHandle voice) {
  if (voice.slot >= kVoiceSlots) return;
  Slot& slot = slots_[voice.slot];
  if (!slot.inUse || slot.stopSent || slot.generation != voice.generation) return;
  slot.stopSent = true;
  Command command;
  command.kind = Command::Kind::stop;
  command.slot = voice.slot;
  command.generation = voice.generation;
  sendCommand(command);
}

void MixGraph::sendCommand(const Command& command) {
  // A slot is reused only after its end came back, so each slot has at most one start and one stop
  // in flight: a ring of twice the slots cannot fill.
  [[maybe_unused]] const bool queued = commands_.push(command);
}

std::size_t MixGraph::collectEnded(const std::function<void(VoiceHandle, int tag)>& ended) {
  std::size_t count = 0;
  while (const auto voice = ended_.pop()) {
    Slot& slot = slots_[voice->slot];
    if (!slot.inUse || slot.generation != voice->generation) continue;
    const int tag = slot.tag;
    slot.inUse = false;
    slot.buffer.reset();
    ++count;
    if (ended) ended(*voice, tag);
  }
  return count;
}

std::size_t MixGraph::voicesInUse() const {
  return static_cast<std::size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.inUse; }));
}

// ---- Audio thread ----

void MixGraph::render(std::span<float> stereo, std::int64_t wallNanos) {
  const std::size_t frames = stereo.size() / 2;
  const std::int64_t firstFrame = framesRendered_;
  applyCommands();
  applyLevelChanges();
  for (std::size_t done = 0; done < frames;) {
    const std::size_t block = std::min(kBlockFrames, frames - done);
    mixBlock(stereo.data() + 2 * done, block);
    done += block;
  }
  framesRendered_ += static_cast<std::int64_t>(frames);
  if (wallNanos == kNoWallClock) {
    publishClock(framesRendered_, kNoWallClock, 0);
    return;
  }
  // Devices pull in bursts, well ahead of what they play. While earlier pulls have not yet played out
  // the clock keeps running in real time from the first pull of the run; after a stall (everything
  // rendered has played) it starts again from this pull.
  const double played = static_cast<double>(wallNanos - runWall_) * 1e-9 * sampleRate_;
  if (runWall_ == kNoWallClock || played >= static_cast<double>(firstFrame - runFrames_)) {
    runFrames_ = firstFrame;
    runWall_ = wallNanos;
  }
  publishClock(runFrames_, runWall_, framesRendered_ - runFrames_);
}

void MixGraph::applyCommands() {
  while (const auto command = commands_.pop()) {
    Voice& voice = voices_[command->slot];
    if (command->kind == Command::Kind::start) {
      voice =
          Voice{true,          command->generation, command->samples,   command->length, command->kernel, 0,
                command->step, command->gainLeft,   command->gainRight, command->bus,    command->loop};
    } else if (voice.active && voice.generation == command->generation) {
      voice.active = false;
      ended_.push(VoiceHandle{command->slot, command->generation});
    }
  }
}

void MixGraph::applyLevelChanges() {
  for (std::size_t bus = 0; bus < kBusCount; ++bus) {
    const std::uint32_t sequence = levels_[bus].sequence.load(std::memory_order_acquire);
    BusState& state = buses_[bus];
    if (sequence == state.seenSequence) continue;
    state.seenSequence = sequence;
    state.target = levels_[bus].target.load(std::memory_order_relaxed);
    const float timeConstant = levels_[bus].timeConstant.load(std::memory_order_relaxed);
    if (timeConstant <= 0) {
      state.level = state.target;
      state.coefficient = 1;
    } else {
      state.coefficient = static_cast<float>(1 - std::exp(-1.0 / (timeConstant * sampleRate_)));
    }
  }
}

namespace {

// The kernel's dot product, the hottest loop of the mix. Summed as a fixed tree of four-wide
// vectors where the compiler offers them; a single running sum would chain every tap behind the last.
#if defined(__GNUC__) || defined(__clang__)
using Float4 = float __attribute__((vector_size(16)));

inline Float4 load4(const float* from) {
  Float4 value;
  std::memcpy(&value, from, sizeof value);
  return value;
}

inline float convolve(const float* weights, const float* source) {
  static_assert(SincKernels::kTaps == 16, "the summing tree is written for 16 taps");
  const Float4 low = load4(weights) * load4(source) + load4(weights + 4) * load4(source + 4);
  const Float4 high = load4(weights + 8) * load4(source + 8) + load4(weights + 12) * load4(source + 12);
  const Float4 sum = low + high;
  return (sum[0] + sum[2]) + (sum[1] + sum[3]);
}
#else
inline float convolve(const float* weights, const float* source) {
  static_assert(SincKernels::kTaps == 16, "the summing tree is written for 16 taps");
  float sums[4] = {};
  for (int tap = 0; tap < 16; tap += 4) {
    for (int lane = 0; lane < 4; ++lane) sums[lane] += weights[tap + lane] * source[tap + lane];
  }
  return (sums[0] + sums[2]) + (sums[1] + sums[3]);
}
#endif

// Near a buffer's ends: a loop reads across its seam, a one-shot reads silence outside its samples.
inline float convolveAtEdge(const float* weights, const float* samples, std::int64_t length,
                            std::int64_t base, bool loop) {
  float sum = 0;
  for (int tap = 0; tap < SincKernels::kTaps; ++tap) {
    std::int64_t at = base + tap;
    if (loop) {
      at %= length;
      if (at < 0) at += length;
    } else if (at < 0 || at >= length) {
      continue;
    }
    sum += weights[tap] * samples[at];
  }
  return sum;
}

}  // namespace

bool MixGraph::renderVoice(Voice& voice, float* left, float* right, std::size_t frames) const {
  constexpr int half = SincKernels::kHalfTaps;
  const auto length = static_cast<std::int64_t>(voice.length);
  const std::uint64_t end = static_cast<std::uint64_t>(voice.length) << kFractionBits;
  // Reads from here up to `interiorEnd` have the whole kernel inside the samples.
  const std::uint64_t interiorStart = static_cast<std::uint64_t>(half - 1) << kFractionBits;
  const std::uint64_t interiorEnd =
      length > half ? static_cast<std::uint64_t>(length - half) << kFractionBits : 0;
  std::size_t frame = 0;
  while (frame < frames) {
    if (voice.position >= interiorStart && voice.position < interiorEnd) {
      // The common case, kept free of edge and end checks: every frame until the kernel reaches the end.
      std::size_t run = frames - frame;
      if (voice.step > 0) {
        run = std::min<std::size_t>(run, (interiorEnd - voice.position + voice.step - 1) / voice.step);
      }
      for (const std::size_t last = frame + run; frame < last; ++frame) {
        const float* source = voice.samples + (voice.position >> kFractionBits) - (half - 1);
        const float sample = convolve(SincKernels::rowAt(voice.kernel, voice.position), source);
        left[frame] += sample * voice.gainLeft;
        right[frame] += sample * voice.gainRight;
        voice.position += voice.step;
      }
    } else {
      const auto base = static_cast<std::int64_t>(voice.position >> kFractionBits) - (half - 1);
      const float sample = convolveAtEdge(SincKernels::rowAt(voice.kernel, voice.position), voice.samples,
                                          length, base, voice.loop);
      left[frame] += sample * voice.gainLeft;
      right[frame] += sample * voice.gainRight;
      voice.position += voice.step;
      ++frame;
    }
    if (voice.position >= end) {
      if (!voice.loop) return false;
      voice.position %= end;
    }
  }
  return true;
}

float MixGraph::approach(const BusState& state) {
  const float remaining = state.target - state.level;
  return std::abs(remaining) < kSettled ? state.target : state.level + remaining * state.coefficient;
}

void MixGraph::mixBlock(float* out, std::size_t frames) {
  for (auto& bus : mix_) {
    std::fill_n(bus[0].begin(), frames, 0.0f);
    std::fill_n(bus[1].begin(), frames, 0.0f);
  }
  for (std::size_t slot = 0; slot < kVoiceSlots; ++slot) {
    Voice& voice = voices_[slot];
    if (!voice.active) continue;
    auto& bus = mix_[index(voice.bus)];
    if (!renderVoice(voice, bus[0].data(), bus[1].data(), frames)) {
      voice.active = false;
      ended_.push(VoiceHandle{static_cast<std::uint16_t>(slot), voice.generation});
    }
  }

  BusState& master = buses_[index(Bus::master)];
  for (std::size_t frame = 0; frame < frames; ++frame) {
    float left = mix_[index(Bus::master)][0][frame];
    float right = mix_[index(Bus::master)][1][frame];
    for (const Bus bus : {Bus::physics, Bus::ambience, Bus::ui}) {
      BusState& state = buses_[index(bus)];
      state.level = approach(state);
      left += mix_[index(bus)][0][frame] * state.level;
      right += mix_[index(bus)][1][frame] * state.level;
    }
    master.level = approach(master);
    left *= master.level;
    right *= master.level;

    // Instant attack, slow release: the envelope is never below the current peak, so the output
    // never exceeds the ceiling; below it the limiter does nothing.
    const float peak = std::max(std::abs(left), std::abs(right));
    limiterEnvelope_ = std::max(peak, limiterEnvelope_ * limiterRelease_);
    if (limiterEnvelope_ < kSettled) limiterEnvelope_ = 0;
    const float reduction = limiterEnvelope_ > kLimiterCeiling ? kLimiterCeiling / limiterEnvelope_ : 1.0f;
    out[2 * frame] = left * reduction;
    out[2 * frame + 1] = right * reduction;
  }
}

void MixGraph::publishClock(std::int64_t baseFrames, std::int64_t wallNanos, std::int64_t spanFrames) {
  const std::uint32_t sequence = clockSequence_.load(std::memory_order_relaxed);
  clockSequence_.store(sequence + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  clockFrames_.store(baseFrames, std::memory_order_relaxed);
  clockWall_.store(wallNanos, std::memory_order_relaxed);
  clockSpan_.store(spanFrames, std::memory_order_relaxed);
  clockSequence_.store(sequence + 2, std::memory_order_release);
}

}  // namespace molvar::audio
