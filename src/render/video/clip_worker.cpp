/*
 * Passes frames from a producer to an encoder thread through a bounded queue. One mutex guards the
 * queue and the state flags, and one condition variable wakes both sides. Ending a clip sets a
 * flag, joins the thread and only then touches the encoder, which is thus never used by two
 * threads.
 */
#include "render/video/clip_worker.h"

#include <span>

namespace molvar {

ClipWorker::ClipWorker(std::unique_ptr<VideoEncoder> encoder)
    : encoder_(std::move(encoder)), width_(encoder_->width()), height_(encoder_->height()) {
  // Started in the body, when all members that run() uses are initialised.
  thread_ = std::thread([this] { run(); });
}

ClipWorker::~ClipWorker() { cancel(); }

bool ClipWorker::hasRoom() const {
  std::lock_guard lock(mutex_);
  return failed_ || cancelled_ || queue_.size() < kQueueLength;
}

bool ClipWorker::push(ClipImage image) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return failed_ || cancelled_ || closing_ || queue_.size() < kQueueLength; });
  if (failed_ || cancelled_ || closing_) return false;
  queue_.push_back(std::move(image));
  changed_.notify_all();
  return true;
}

long long ClipWorker::encoded() const {
  std::lock_guard lock(mutex_);
  return encoded_;
}

bool ClipWorker::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void ClipWorker::run() {
  for (;;) {
    ClipImage image;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return cancelled_ || closing_ || !queue_.empty(); });
      // When closing, the thread leaves only once the queue is empty, so frames already queued are
      // still encoded.
      if (cancelled_ || failed_ || queue_.empty()) return;
      image = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      changed_.notify_all();
    }
    std::string error;
    // Encoding runs without the lock, so pushing and polling go on meanwhile. A row is four bytes
    // per pixel: 1920 pixels give 7680 bytes.
    const bool ok = encoder_->add(std::span<const std::uint8_t>(image), width_ * 4, true, error);
    std::lock_guard lock(mutex_);
    busy_ = false;
    if (ok) ++encoded_;
    if (!ok) {
      failed_ = true;
      error_ = error;
      queue_.clear();
    }
    changed_.notify_all();
    if (!ok) return;
  }
}

void ClipWorker::stop() {
  if (thread_.joinable()) thread_.join();
}

bool ClipWorker::finish(std::string& error) {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    changed_.notify_all();
  }
  stop();
  if (!encoder_) {
    error = "the clip was cancelled";
    return false;
  }
  // The join has made the thread's writes visible, so its results are read without the lock.
  bool ok = !failed_ && !cancelled_;
  if (ok) {
    ok = encoder_->finish(error);
  } else {
    error = failed_ ? error_ : "the clip was cancelled";
    encoder_->cancel();
  }
  encoder_.reset();
  return ok;
}

void ClipWorker::cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    queue_.clear();
    changed_.notify_all();
  }
  stop();
  if (encoder_) encoder_->cancel();
  encoder_.reset();
}

}  // namespace molvar
