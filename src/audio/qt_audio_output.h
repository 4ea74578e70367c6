// The sound device: Qt Multimedia's QAudioSink on the default output, pulling the mixing graph from
// a thread of its own. With no sound server or no device, `prepare` or `start` fails and the engine
// stays silent.
#pragma once

#include <memory>
#include <optional>

#include "audio/core/audio_engine.h"
#include "audio/core/audio_output.h"

class QThread;
class QObject;
class QAudioSink;

namespace molvar::audio {

class GraphDevice;

class QtAudioOutput : public AudioOutput {
 public:
  QtAudioOutput();
  ~QtAudioOutput() override;
  QtAudioOutput(const QtAudioOutput&) = delete;
  QtAudioOutput& operator=(const QtAudioOutput&) = delete;

  std::optional<int> prepare() override;
  bool start(MixGraph& graph) override;
  bool suspended() const override;
  bool resume() override;
  void stop() override;

 private:
  struct Chosen;
  std::unique_ptr<Chosen> chosen_;  // device and format settled by `prepare`
  std::unique_ptr<QThread> thread_;
  QObject* context_ = nullptr;  // lives on `thread_`; sink and device are created and destroyed there
  QAudioSink* sink_ = nullptr;
  GraphDevice* device_ = nullptr;
};

// What the desktop host hands to the AudioEngine.
OutputFactory qtAudioOutputFactory();

}  // namespace molvar::audio
