// The controller host that `play` and `soak` drive: its clock is the scripted frame time, a frame is asked
// for by storing the callback, and input comes only from the script. What draws is the subclass's viewport.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "controller/controller_host.h"

namespace molvar::cli {

class ScriptedHost : public ControllerHost {
 public:
  double clock = 0;
  InputHandlers input;

  double now() const override { return clock; }
  FrameHandle requestFrame(std::function<void(double)> tick) override {
    pending_ = std::move(tick);
    return ++handle_;
  }
  void cancelFrame(FrameHandle frame) override {
    if (frame == handle_) pending_ = nullptr;
  }
  bool hidden() const override { return false; }
  std::function<void()> subscribe(InputHandlers handlers) override {
    input = std::move(handlers);
    return [this] { input = {}; };
  }
  void capturePointer() override {}
  AudioEngineOptions audioOptions() override { return {}; }
  // A scripted run steps every step its frames owe, however long the machine takes: its output is the
  // same on every machine.
  std::function<double()> workClock() const override {
    return [] { return 0.0; };
  }

  // Runs the pending frame callback at `timestamp`; false when none was asked for.
  bool frame(double timestamp) {
    clock = timestamp;
    if (!pending_) return false;
    auto tick = std::exchange(pending_, nullptr);
    tick(timestamp);
    return true;
  }

 private:
  std::function<void(double)> pending_;
  FrameHandle handle_ = 0;
};

}  // namespace molvar::cli
