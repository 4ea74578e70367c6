// The QIODevice that QAudioSink pulls: each read renders the graph straight into the sink's buffer
// (or through a fixed scratch block when the sink wants 16-bit samples). Reads run on the output
// thread and neither lock nor allocate.
#pragma once

#include <QAudioFormat>
#include <QIODevice>
#include <array>

#include "audio/core/mix_graph.h"

namespace molvar::audio {

class GraphDevice : public QIODevice {
 public:
  GraphDevice(MixGraph& graph, const QAudioFormat& format, QObject* parent = nullptr);

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  static constexpr std::size_t kScratchFrames = 8192;

  // Renders `frames` frames into the sink's bytes at `out`.
  void renderInto(char* out, std::size_t frames, std::int64_t wallNanos);

  MixGraph& graph_;
  QAudioFormat::SampleFormat sampleFormat_;
  int channels_;
  std::array<float, 2 * kScratchFrames> scratch_{};
};

}  // namespace molvar::audio
