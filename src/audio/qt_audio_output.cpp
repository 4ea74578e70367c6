#include "audio/qt_audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>

#include "audio/graph_device.h"

namespace molvar::audio {
namespace {

constexpr int kWantedRate = 48000;
constexpr int kWantedChannels = 2;
// Deep enough to ride out a busy interface thread, short enough that a hit still feels immediate.
constexpr int kSinkBufferMilliseconds = 60;

bool usable(const QAudioFormat& format) {
  const bool sampleFormat =
      format.sampleFormat() == QAudioFormat::Float || format.sampleFormat() == QAudioFormat::Int16;
  return sampleFormat && format.sampleRate() > 0 &&
         (format.channelCount() == 1 || format.channelCount() == 2);
}

QAudioFormat formatOf(int rate, QAudioFormat::SampleFormat sampleFormat) {
  QAudioFormat format;
  format.setSampleRate(rate);
  format.setChannelCount(kWantedChannels);
  format.setSampleFormat(sampleFormat);
  return format;
}

// 48 kHz stereo where the device takes it, else the device's own format when we can feed it.
std::optional<QAudioFormat> chooseFormat(const QAudioDevice& device) {
  for (const auto sampleFormat : {QAudioFormat::Float, QAudioFormat::Int16}) {
    const QAudioFormat format = formatOf(kWantedRate, sampleFormat);
    if (device.isFormatSupported(format)) return format;
  }
  const QAudioFormat preferred = device.preferredFormat();
  if (usable(preferred)) return preferred;
  return std::nullopt;
}

// Runs `work` on the object's thread and waits for it.
template <typename Work>
void runOn(QObject* context, Work&& work) {
  QMetaObject::invokeMethod(context, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

}  // namespace

struct QtAudioOutput::Chosen {
  QAudioDevice device;
  QAudioFormat format;
};

QtAudioOutput::QtAudioOutput() = default;

QtAudioOutput::~QtAudioOutput() { stop(); }

std::optional<int> QtAudioOutput::prepare() {
  // Qt Multimedia finds devices through the application object.
  if (!QCoreApplication::instance()) return std::nullopt;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return std::nullopt;
  const auto format = chooseFormat(device);
  if (!format) return std::nullopt;
  chosen_ = std::make_unique<Chosen>(Chosen{device, *format});
  return format->sampleRate();
}

bool QtAudioOutput::start(MixGraph& graph) {
  if (!chosen_ || thread_) return false;
  thread_ = std::make_unique<QThread>();
  thread_->setObjectName("molvar-audio");
  context_ = new QObject;
  context_->moveToThread(thread_.get());
  thread_->start(QThread::TimeCriticalPriority);

  bool opened = false;
  runOn(context_, [&] {
    sink_ = new QAudioSink(chosen_->device, chosen_->format, context_);
    const int bytesPerSecond = chosen_->format.bytesForDuration(1'000'000);
    sink_->setBufferSize(bytesPerSecond * kSinkBufferMilliseconds / 1000);
    device_ = new GraphDevice(graph, chosen_->format, context_);
    // Unbuffered: each pull of the sink renders exactly what it asks for, with no read-ahead latency.
    device_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sink_->start(device_);
    opened = sink_->error() == QAudio::NoError && sink_->state() != QAudio::StoppedState;
  });
  if (!opened) stop();
  return opened;
}

bool QtAudioOutput::suspended() const {
  if (!context_) return false;
  bool isSuspended = false;
  // A sink that stopped by itself (the sound server went away, the device was unplugged) counts as
  // suspended too: the next unlock tries to start it again.
  runOn(context_, [&] {
    isSuspended =
        sink_ && (sink_->state() == QAudio::SuspendedState || sink_->state() == QAudio::StoppedState);
  });
  return isSuspended;
}

bool QtAudioOutput::resume() {
  if (!context_) return false;
  bool resumed = false;
  runOn(context_, [&] {
    if (!sink_) return;
    if (sink_->state() == QAudio::SuspendedState) {
      sink_->resume();
    } else if (sink_->state() == QAudio::StoppedState) {
      sink_->start(device_);
    }
    resumed = sink_->error() == QAudio::NoError && sink_->state() != QAudio::SuspendedState &&
              sink_->state() != QAudio::StoppedState;
  });
  return resumed;
}

void QtAudioOutput::stop() {
  if (!thread_) return;
  runOn(context_, [&] {
    if (sink_) sink_->stop();
    // Destroyed on their own thread; once this returns, the device is never read again.
    delete sink_;
    delete device_;
    sink_ = nullptr;
    device_ = nullptr;
  });
  thread_->quit();
  thread_->wait();
  delete context_;  // its thread has finished, so it may go from here
  context_ = nullptr;
  thread_.reset();
}

OutputFactory qtAudioOutputFactory() {
  return [] { return std::make_unique<QtAudioOutput>(); };
}

}  // namespace molvar::audio
