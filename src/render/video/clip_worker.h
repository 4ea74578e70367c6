// Feeds a VideoEncoder on a thread of its own through a short queue, so that whoever draws the frames
// (the interface thread) never waits for the encoder unless it runs more than a few frames ahead.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/video/video_encoder.h"

namespace molvar {

// One drawn frame: RGBA rows of the encoder's width, bottom row first as OpenGL reads them back.
using ClipImage = std::vector<std::uint8_t>;

class ClipWorker {
 public:
  static constexpr std::size_t kQueueLength = 4;

  explicit ClipWorker(std::unique_ptr<VideoEncoder> encoder);
  ~ClipWorker();  // cancels an unfinished clip
  ClipWorker(const ClipWorker&) = delete;
  ClipWorker& operator=(const ClipWorker&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  // Whether `push` would return at once.
  bool hasRoom() const;
  // Queues a frame, waiting while the queue is full; false once the encoder has failed or was cancelled.
  bool push(ClipImage image);
  long long encoded() const;  // frames the encoder has taken
  bool failed() const;        // the encoder refused a frame; `finish` tells why
  // Waits for the queue to drain and completes the file. False, with `error` set, on any failure; then
  // no file is left.
  bool finish(std::string& error);
  // Drops the queue and removes the unfinished file; returns once the thread has stopped.
  void cancel();

 private:
  void run();
  void stop();

  std::unique_ptr<VideoEncoder> encoder_;  // used only by the thread until it has stopped
  int width_ = 0;
  int height_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<ClipImage> queue_;
  bool closing_ = false;    // no more frames come
  bool cancelled_ = false;  // drop what is queued
  bool busy_ = false;       // the thread holds a frame
  bool failed_ = false;
  std::string error_;
  long long encoded_ = 0;
  std::thread thread_;
};

}  // namespace molvar
