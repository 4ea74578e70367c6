// With no sound server (as on CI), the program runs without sound: unlocking fails quietly every
// time and nothing else notices. ctest points PulseAudio at a socket that does not exist.
#include <gtest/gtest.h>
#include <QCoreApplication>

#include "audio/core/audio_engine.h"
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

}  // namespace
}  // namespace molvar::audio
