// The mixing graph: buffer voices, each with its own gain and equal-power panner, summed into the
// `physics`, `ambience` and `ui` buses, which feed `master`, then a limiter, then the stereo output.
//
// Two threads meet here. The interface thread starts and stops voices and sets bus levels; the audio
// thread calls `render`. They share only lock-free state: a command ring towards the audio thread, a
// ring of ended voices back, per-bus level atomics and the published clock. The audio thread never
// locks, allocates or frees: buffers are owned on the interface side until the audio thread reports
// the voice that read them as ended.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "audio/core/spsc_ring.h"
#include "audio/core/wav.h"

namespace molvar::audio {

enum class Bus : std::uint8_t { master, physics, ambience, ui };
inline constexpr std::size_t kBusCount = 4;

struct VoiceParams {
  Bus bus = Bus::physics;  // the bus the voice feeds; `master` feeds the output directly
  float gain = 1;
  // Equal-power position from −1 (left) to 1 (right); absent: the mono sound goes to both channels.
  std::optional<float> pan;
  double rate = 1;  // playback rate: scales pitch and duration together
  bool loop = false;
};

struct VoiceHandle {
  std::uint16_t slot = 0;
  std::uint32_t generation = 0;
  friend bool operator==(const VoiceHandle&, const VoiceHandle&) = default;
};

inline constexpr std::int64_t kNoWallClock = std::numeric_limits<std::int64_t>::min();

// The steady clock in nanoseconds, as outputs pass it to `MixGraph::render`.
std::int64_t steadyNanos();

class MixGraph {
 public:
  // Read positions are fixed point: whole source samples above these bits, the fraction below.
  static constexpr int kFractionBits = 32;
  static constexpr double kFractionOne = 4294967296.0;

  // Voices that may exist at once: 15 impacts, the ambience loop and the ones being retired, clicks.
  static constexpr std::size_t kVoiceSlots = 32;
  static constexpr std::size_t kBlockFrames = 128;

  explicit MixGraph(int sampleRate);
  MixGraph(const MixGraph&) = delete;
  MixGraph& operator=(const MixGraph&) = delete;

  int sampleRate() const { return sampleRate_; }

  // ---- Interface thread ----

  // The audio clock in seconds. Offline: the frames rendered so far. From a device: real time since
  // the device started pulling, never ahead of what has been rendered. Never goes backwards.
  double clock() const;

  // Moves a bus level towards `target` by exponential approach with `timeConstant` seconds, starting
  // from its current value at the next rendered block.
  void setLevel(Bus bus, double target, double timeConstant);
  // Sets a bus level at once.
  void setLevelNow(Bus bus, double level);

  // Starts a voice; nothing when all slots are in use. `tag` comes back with the voice's end.
  std::optional<VoiceHandle> start(std::shared_ptr<const Buffer> buffer, const VoiceParams& params,
                                   int tag = 0);
  // Stops a voice; its end is reported like a natural one. A handle that already ended is ignored.
  void stop(VoiceHandle voice);
  // Frees the slots of voices the audio thread has finished, calling `ended` for each. Returns how
  // many ended.
  std::size_t collectEnded(const std::function<void(VoiceHandle, int tag)>& ended);
  std::size_t voicesInUse() const;

  // ---- Audio thread ----

  // Renders interleaved stereo frames (`stereo.size()` / 2 of them). `wallNanos` is the steady clock
  // at a device's pull, which lets the clock run in real time between pulls; offline rendering
  // leaves it out.
  void render(std::span<float> stereo, std::int64_t wallNanos = kNoWallClock);

 private:
  struct Command {
    enum class Kind : std::uint8_t { start, stop };
    Kind kind = Kind::start;
    std::uint16_t slot = 0;
    std::uint32_t generation = 0;
    const float* samples = nullptr;
    std::size_t length = 0;
    const float* kernel = nullptr;
    std::uint64_t step = 0;
    float gainLeft = 0;
    float gainRight = 0;
    Bus bus = Bus::physics;
    bool loop = false;
  };

  // Audio-thread state of one voice.
  struct Voice {
    bool active = false;
    std::uint32_t generation = 0;
    const float* samples = nullptr;
    std::size_t length = 0;
    const float* kernel = nullptr;
    std::uint64_t position = 0;  // in source samples, fixed point
    std::uint64_t step = 0;
    float gainLeft = 0;
    float gainRight = 0;
    Bus bus = Bus::physics;
    bool loop = false;
  };

  // Interface-thread bookkeeping of one slot.
  struct Slot {
    bool inUse = false;
    bool stopSent = false;  // a slot's voice is stopped once, which keeps the command ring from filling
    std::uint32_t generation = 0;
    int tag = 0;
    std::shared_ptr<const Buffer> buffer;  // keeps the samples alive while the audio thread reads them
  };

  struct LevelControl {
    std::atomic<float> target{1};
    std::atomic<float> timeConstant{0};
    std::atomic<std::uint32_t> sequence{0};
  };

  struct BusState {
    float level = 1;
    float target = 1;
    float coefficient = 1;  // share of the remaining distance covered per frame
    std::uint32_t seenSequence = 0;
  };

  void applyCommands();
  void applyLevelChanges();
  // Adds `frames` of the voice into the given bus accumulators; false once a one-shot has ended.
  bool renderVoice(Voice& voice, float* left, float* right, std::size_t frames) const;
  void mixBlock(float* out, std::size_t frames);
  // One frame's step of a bus level towards its target.
  static float approach(const BusState& state);
  void publishClock(std::int64_t baseFrames, std::int64_t wallNanos, std::int64_t spanFrames);
  void sendCommand(const Command& command);

  const int sampleRate_;

  SpscRing<Command, 2 * kVoiceSlots> commands_;
  SpscRing<VoiceHandle, kVoiceSlots> ended_;
  std::array<LevelControl, kBusCount> levels_;

  // Clock published by the audio thread under a sequence lock (odd while being written).
  std::atomic<std::uint32_t> clockSequence_{0};
  std::atomic<std::int64_t> clockFrames_{0};
  std::atomic<std::int64_t> clockWall_{kNoWallClock};
  std::atomic<std::int64_t> clockSpan_{0};

  // Interface thread only.
  std::array<Slot, kVoiceSlots> slots_;
  mutable double lastClock_ = 0;

  // Audio thread only.
  std::array<Voice, kVoiceSlots> voices_;
  std::array<BusState, kBusCount> buses_;
  std::int64_t framesRendered_ = 0;
  // Start of the current run of device pulls: its first frame and when it was pulled.
  std::int64_t runFrames_ = 0;
  std::int64_t runWall_ = kNoWallClock;
  float limiterEnvelope_ = 0;
  float limiterRelease_ = 0;
  // Per-bus accumulators for one block: [bus][channel][frame].
  std::array<std::array<std::array<float, kBlockFrames>, 2>, kBusCount> mix_{};
};

}  // namespace molvar::audio
