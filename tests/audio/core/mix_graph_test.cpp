#include "audio/core/mix_graph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numbers>
#include <thread>

#include "audio/core/audio_fixtures.h"

namespace molvar::audio {
namespace {

using testing::bufferOf;
using testing::channel;
using testing::constant;
using testing::peak;
using testing::rms;
using testing::tone;

constexpr int kOutputRate = 48000;

std::vector<float> renderFrames(MixGraph& graph, std::size_t frames) {
  std::vector<float> out(2 * frames);
  graph.render(out);
  return out;
}

TEST(MixGraph, LevelApproachesItsTargetExponentially) {
  MixGraph graph(kOutputRate);
  graph.setLevelNow(Bus::master, 0.2);
  graph.setLevelNow(Bus::ambience, 1.0);
  graph.start(bufferOf(constant(0.5, 1.0)), VoiceParams{Bus::ambience, 1, {}, 1, true});
  renderFrames(graph, 480);  // the level is settled at 0.2: the output is 0.5 × 0.2

  constexpr double kTau = 0.045;
  graph.setLevel(Bus::master, 0.8, kTau);
  const auto out = renderFrames(graph, kOutputRate / 4);
  struct Case {
    double seconds;
  };
  for (const Case c : {Case{0.01}, Case{0.045}, Case{0.09}, Case{0.2}}) {
    SCOPED_TRACE(c.seconds);
    const auto frame = static_cast<std::size_t>(c.seconds * kOutputRate);
    const double level = 0.8 + (0.2 - 0.8) * std::exp(-c.seconds / kTau);
    EXPECT_NEAR(out[2 * frame], 0.5 * level, 1e-3);
    EXPECT_NEAR(out[2 * frame + 1], 0.5 * level, 1e-3);
  }
}

TEST(MixGraph, FadedOutMixSettlesOnSilenceWithoutDenormals) {
  // A hidden window fades the master to 0 and keeps the loop running; an approach that crept on
  // forever would leave subnormal samples, each far slower to compute than a zero.
  MixGraph graph(kOutputRate);
  graph.start(bufferOf(constant(0.5, 1.0)), VoiceParams{Bus::ambience, 1, {}, 1, true});
  graph.setLevel(Bus::master, 0, 0.045);
  const auto out = renderFrames(graph, 6 * kOutputRate);
  for (const float sample : out) ASSERT_NE(std::fpclassify(sample), FP_SUBNORMAL);
  EXPECT_EQ(out[out.size() - 1], 0.0f);
}

TEST(MixGraph, PannerKeepsPowerConstantAcrossTheField) {
  struct Case {
    float pan;
    double left;
    double right;
  };
  const double half = std::sqrt(0.5);
  const std::vector<Case> cases{{-1, 1, 0}, {0, half, half}, {1, 0, 1}, {0.88f, 0, 0}, {-0.5f, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pan);
    MixGraph graph(kOutputRate);
    graph.start(bufferOf(constant(0.5, 1.0)), VoiceParams{Bus::physics, 1, c.pan, 1, true});
    const auto out = renderFrames(graph, 4800);
    const double left = rms(channel(out, 0, 2400)) / 0.5;
    const double right = rms(channel(out, 1, 2400)) / 0.5;
    EXPECT_NEAR(left * left + right * right, 1.0, 1e-3);
    const double angle = (c.pan + 1) / 2 * std::numbers::pi / 2;
    EXPECT_NEAR(left, std::cos(angle), 1e-3);
    EXPECT_NEAR(right, std::sin(angle), 1e-3);
    if (c.left + c.right > 0) {
      EXPECT_NEAR(left, c.left, 1e-3);
      EXPECT_NEAR(right, c.right, 1e-3);
    }
  }
}

TEST(MixGraph, LoopRepeatsWithoutASeam) {
  // 2.5 periods of a 400 Hz tone would click; a loop of whole periods must join invisibly. The largest
  // step between output samples anywhere, seam included, stays that of the steady tone.
  MixGraph graph(kOutputRate);
  const auto loop = tone(400, 0.1, 0.5);  // 40 whole periods
  graph.start(bufferOf(loop), VoiceParams{Bus::ambience, 1, {}, 1, true});
  const auto out = channel(renderFrames(graph, kOutputRate / 2), 0);  // five times round
  const double steadyStep = 0.5 * 2 * std::numbers::pi * 400 / kOutputRate;
  double largestStep = 0;
  for (std::size_t i = 1 + 48; i < out.size(); ++i) {
    largestStep = std::max(largestStep, static_cast<double>(std::abs(out[i] - out[i - 1])));
  }
  EXPECT_LT(largestStep, steadyStep * 1.02);
  EXPECT_NEAR(rms(std::vector<float>(out.begin() + 4800, out.end())), 0.5 / std::sqrt(2.0), 2e-3);
  EXPECT_EQ(graph.collectEnded(nullptr), 0u);  // a loop never ends by itself
}

TEST(MixGraph, OneShotEndsAfterItsDurationAtItsRateAndFreesItsSlot) {
  struct Case {
    double rate;
  };
  for (const Case c : {Case{0.5}, Case{1.0}, Case{1.5}}) {
    SCOPED_TRACE(c.rate);
    MixGraph graph(kOutputRate);
    const auto voice =
        graph.start(bufferOf(constant(0.5, 0.1)), VoiceParams{Bus::physics, 1, {}, c.rate, false});
    ASSERT_TRUE(voice);
    const auto duration = static_cast<std::size_t>(0.1 / c.rate * kOutputRate);
    renderFrames(graph, duration - 2 * MixGraph::kBlockFrames);
    EXPECT_EQ(graph.collectEnded(nullptr), 0u);
    EXPECT_EQ(graph.voicesInUse(), 1u);
    renderFrames(graph, 4 * MixGraph::kBlockFrames);
    std::vector<int> tags;
    EXPECT_EQ(graph.collectEnded([&](VoiceHandle ended, int tag) {
      EXPECT_EQ(ended, *voice);
      tags.push_back(tag);
    }),
              1u);
    EXPECT_EQ(graph.voicesInUse(), 0u);
    EXPECT_EQ(peak(renderFrames(graph, 480)), 0.0);
  }
}

TEST(MixGraph, StoppedVoiceFallsSilentAndIsReportedOnce) {
  MixGraph graph(kOutputRate);
  const auto voice = graph.start(bufferOf(constant(0.5, 1.0)), VoiceParams{Bus::ambience, 1, {}, 1, true}, 7);
  renderFrames(graph, 480);
  graph.stop(*voice);
  graph.stop(*voice);
  EXPECT_EQ(peak(renderFrames(graph, 480)), 0.0);
  int tag = 0;
  EXPECT_EQ(graph.collectEnded([&](VoiceHandle, int t) { tag = t; }), 1u);
  EXPECT_EQ(tag, 7);
  graph.stop(*voice);  // long gone: ignored, even once its slot serves another voice
  const auto next = graph.start(bufferOf(constant(0.5, 1.0)), VoiceParams{Bus::ambience, 1, {}, 1, true});
  graph.stop(*voice);
  EXPECT_GT(peak(renderFrames(graph, 480)), 0.4);
  EXPECT_NE(next, voice);
}

TEST(MixGraph, RefusesVoicesBeyondItsSlots) {
  MixGraph graph(kOutputRate);
  const auto sound = bufferOf(constant(0.01, 1.0));
  for (std::size_t i = 0; i < MixGraph::kVoiceSlots; ++i) ASSERT_TRUE(graph.start(sound, VoiceParams{}));
  EXPECT_FALSE(graph.start(sound, VoiceParams{}));
  EXPECT_FALSE(graph.start(nullptr, VoiceParams{}));
}

TEST(MixGraph, LimiterKeepsTheSumOfManyLoudVoicesBelowFullScale) {
  MixGraph graph(kOutputRate);
  const auto loud = bufferOf(tone(220, 0.5, 0.9));
  for (int i = 0; i < 15; ++i) graph.start(loud, VoiceParams{Bus::physics, 1.12f, 0.0f, 1, false});
  const auto out = renderFrames(graph, kOutputRate / 4);
  EXPECT_LE(peak(out), 0.97);
  EXPECT_GT(peak(out), 0.9);
}

TEST(MixGraph, LimiterLeavesQuietMixesUntouched) {
  MixGraph graph(kOutputRate);
  graph.start(bufferOf(constant(0.8, 1.0)), VoiceParams{Bus::ui, 1, {}, 1, true});
  const auto out = renderFrames(graph, 4800);
  EXPECT_NEAR(out[2 * 4000], 0.8, 1e-4);
}

// Plays a tone at `rate` and returns the output's power outside the expected frequency, relative to
// the tone's: the least-squares sine at the expected frequency is removed and what is left measured.
double spuriousPowerDb(double sourceHz, double rate, int outputRate) {
  MixGraph graph(outputRate);
  graph.start(bufferOf(tone(sourceHz, 1.0, 0.5)), VoiceParams{Bus::physics, 1, {}, rate, true});
  const auto out = channel(renderFrames(graph, static_cast<std::size_t>(outputRate) / 4), 0);
  const std::vector<float> steady(out.begin() + outputRate / 40, out.end());
  const double w = 2 * std::numbers::pi * sourceHz * rate / outputRate;
  double sinSum = 0, cosSum = 0, sinSq = 0, cosSq = 0;
  for (std::size_t i = 0; i < steady.size(); ++i) {
    sinSum += steady[i] * std::sin(w * i);
    cosSum += steady[i] * std::cos(w * i);
    sinSq += std::sin(w * i) * std::sin(w * i);
    cosSq += std::cos(w * i) * std::cos(w * i);
  }
  const double a = sinSum / sinSq, b = cosSum / cosSq;
  double residual = 0, signal = 0;
  for (std::size_t i = 0; i < steady.size(); ++i) {
    const double fit = a * std::sin(w * i) + b * std::cos(w * i);
    residual += (steady[i] - fit) * (steady[i] - fit);
    signal += fit * fit;
  }
  return 10 * std::log10(residual / signal);
}

TEST(MixGraph, ResamplingAddsNoAudibleImagesOrAliases) {
  struct Case {
    double sourceHz;
    double rate;
    int outputRate;
  };
  // From 24 kHz sounds to the usual device rates, at the slowest and fastest pitches, and a device
  // slower than the sound so the voice must skip samples.
  const std::vector<Case> cases{{3000, 0.5, 48000}, {3000, 1.0, 48000}, {3000, 1.5, 48000},
                                {7000, 1.5, 44100}, {1000, 1.0, 48000}, {7000, 1.5, 16000},
                                {5000, 1.0, 22050}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sourceHz) + " Hz at rate " + std::to_string(c.rate) + " to " +
                 std::to_string(c.outputRate));
    if (c.sourceHz * c.rate >= 0.45 * c.outputRate) {
      // Beyond the output's band the tone itself must vanish rather than fold back.
      MixGraph graph(c.outputRate);
      graph.start(bufferOf(tone(c.sourceHz, 1.0, 0.5)), VoiceParams{Bus::physics, 1, {}, c.rate, true});
      const auto out = channel(renderFrames(graph, static_cast<std::size_t>(c.outputRate) / 4), 0);
      EXPECT_LT(rms(std::vector<float>(out.begin() + 400, out.end())), 0.5 * 0.01);
    } else {
      EXPECT_LT(spuriousPowerDb(c.sourceHz, c.rate, c.outputRate), -45.0);
    }
  }
}

TEST(MixGraph, ClockCountsRenderedFrames) {
  MixGraph graph(kOutputRate);
  EXPECT_EQ(graph.clock(), 0.0);
  renderFrames(graph, 4800);
  EXPECT_DOUBLE_EQ(graph.clock(), 0.1);
  renderFrames(graph, 2400);
  EXPECT_DOUBLE_EQ(graph.clock(), 0.15);
}

TEST(MixGraph, ClockRunsInRealTimeBetweenDevicePullsButNotPastThem) {
  constexpr std::int64_t kSecond = 1'000'000'000;
  MixGraph graph(kOutputRate);
  std::vector<float> pull(2 * 4800);  // 0.1 s
  const std::int64_t now = steadyNanos();
  // Two pulls at once a second ago: 0.2 s were handed over, and all of it has played by now.
  graph.render(pull, now - kSecond);
  graph.render(pull, now - kSecond);
  EXPECT_NEAR(graph.clock(), 0.2, 1e-9);
  // After that stall the device pulls again 50 ms ago: the clock runs on from 0.2 s in real time.
  graph.render(pull, now - kSecond / 20);
  graph.render(pull, now - kSecond / 20);
  EXPECT_GE(graph.clock(), 0.25);
  EXPECT_LT(graph.clock(), 0.3);
}

TEST(MixGraph, StartsAndStopsFromOneThreadWhileAnotherRenders) {
  // The two sides meet only through the rings and atomics: run them at full speed against each other
  // for a bounded number of rounds and check that every voice came back exactly once.
  MixGraph graph(kOutputRate);
  const auto sound = bufferOf(constant(0.1, 0.002));
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> out(2 * 64);
    while (!done.load(std::memory_order_acquire)) graph.render(out);
  });
  std::vector<VoiceHandle> playing;
  int started = 0;
  int ended = 0;
  double lastClock = 0;
  const auto collect = [&] {
    ended +=
        static_cast<int>(graph.collectEnded([&](VoiceHandle voice, int) { std::erase(playing, voice); }));
  };
  constexpr int kVoices = 2000;
  for (int round = 0; started < kVoices && round < 50'000'000; ++round) {
    const bool loop = round % 7 == 0;
    if (auto voice = graph.start(sound, VoiceParams{Bus::physics, 1, 0.3f, 1.3, loop})) {
      ++started;
      playing.push_back(*voice);
      // Loops are stopped at once, else they would hold every slot; some one-shots are stopped twice.
      if (loop || round % 3 == 0) graph.stop(*voice);
      if (round % 6 == 0) graph.stop(*voice);
    } else {
      std::this_thread::yield();  // every slot busy: let the audio thread play them out
    }
    collect();
    const double now = graph.clock();
    ASSERT_GE(now, lastClock);
    lastClock = now;
  }
  for (const auto voice : playing) graph.stop(voice);
  for (int wait = 0; wait < 100000 && graph.voicesInUse() > 0; ++wait) {
    collect();
    std::this_thread::yield();
  }
  done.store(true, std::memory_order_release);
  audio.join();
  EXPECT_EQ(started, kVoices);
  EXPECT_EQ(ended, started);
  EXPECT_TRUE(playing.empty());
}

}  // namespace
}  // namespace molvar::audio
