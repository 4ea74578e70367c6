// With no sound server (as on CI), the program runs without sound: unlocking fails quietly every
// time and nothing else notices. ctest points PulseAudio at a socket that does not exist.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstring>

#include "audio/core/audio_engine.h"
#include "audio/graph_device.h"
#include "audio/qt_audio_output.h"

namespace molvar::audio {
namespace {

TEST(QtAudioOutput, FindsNoDeviceWithoutAnApplicationObject) {
  QtAudioOutput output;
  EXPECT_FALSE(output.prepare());
  EXPECT_FALSE(output.suspended());
  output.stop();
}

TEST(QtAudioOutput, EngineRunsSilentlyWithoutASoundServer) {
  int argc = 1;
  char name[] = "molvar_audio_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  // Qt Multimedia warns of the missing server on every attempt; that is what this test sets up.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*=false"));

  int fetches = 0;
  AudioEngineOptions options;
  options.output = qtAudioOutputFactory();
  options.fetch = [&](const std::string&, std::function<void(AssetBytes)> done) {
    ++fetches;
    done(std::nullopt);
  };
  AudioEngine engine(std::move(options));
  engine.settings(defaultPreferences());
  for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(engine.unlock());
  ImpactEvent event;
  event.power = 8;
  engine.impact(event, 1);
  engine.click();
  engine.setEnvironment(Environment::night);
  engine.visible(false);
  EXPECT_EQ(engine.active(), 0);
  EXPECT_EQ(fetches, 0);
  engine.dispose();
}

TEST(GraphDevice, DeliversTheMixInTheSinksSampleFormat) {
  struct Case {
    const char* name;
    QAudioFormat::SampleFormat format;
    int channels;
    std::vector<double> lastFrame;
  };
  // The mix is 0.5 panned hard right: silence on the left, 0.5 on the right, 0.25 when folded to mono.
  const std::vector<Case> cases{{"float stereo", QAudioFormat::Float, 2, {0, 0.5}},
                                {"16-bit stereo", QAudioFormat::Int16, 2, {0, 0.5}},
                                {"16-bit mono", QAudioFormat::Int16, 1, {0.25}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MixGraph graph(48000);
    const auto level = std::make_shared<const Buffer>(Buffer{24000, std::vector<float>(2400, 0.5f)});
    graph.start(level, VoiceParams{Bus::ambience, 1, 1.0f, 1, true});
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(c.channels);
    format.setSampleFormat(c.format);
    GraphDevice device(graph, format);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));

    constexpr int kFrames = 1000;
    const int frameBytes = format.bytesPerFrame();
    // A request that ends inside a frame is answered with whole frames only.
    const QByteArray bytes = device.read(kFrames * frameBytes + 1);
    ASSERT_EQ(bytes.size(), kFrames * frameBytes);
    const char* last = bytes.constData() + (kFrames - 1) * frameBytes;
    for (int channel = 0; channel < c.channels; ++channel) {
      double value = 0;
      if (c.format == QAudioFormat::Float) {
        float sample = 0;
        std::memcpy(&sample, last + channel * 4, 4);
        value = sample;
      } else {
        std::int16_t sample = 0;
        std::memcpy(&sample, last + channel * 2, 2);
        value = sample / 32767.0;
      }
      EXPECT_NEAR(value, c.lastFrame[static_cast<std::size_t>(channel)], 1e-4);
    }
    EXPECT_NEAR(graph.clock(), kFrames / 48000.0, 0.05);
  }
}

}  // namespace
}  // namespace molvar::audio
