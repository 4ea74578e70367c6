// What the controller needs of the place it lives in: the monotonic clock, display-frame callbacks, the
// window's visibility, input, audio output and the viewport itself.
//
// On the desktop the GL widget serves it (frames on its frame swap); `molvar-cli play` and the tests
// serve it with synthetic timestamps, so a run is the same however fast the machine draws.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/core/audio_engine.h"
#include "controller/viewport.h"
#include "render/logic/camera_rig.h"

namespace molvar {

// A pending display-frame callback; 0 is none.
using FrameHandle = std::uint64_t;

// A pointer press on the drawing surface, in window pixels relative to its top left.
struct PointerPress {
  double x = 0;
  double y = 0;
  PointerButton button = PointerButton::left;
  bool shift = false;
};

// The controller's input handlers, which the host calls on the interface thread between frames.
struct InputHandlers {
  std::function<void(const PointerPress&)> press;  // pressed on the drawing surface
  std::function<void(double x, double y)> move;    // over it, or anywhere while it holds the capture
  std::function<void()> leave;                     // the pointer left the drawing surface
  // Released anywhere in the window, the capture lost, or the window's focus lost.
  std::function<void()> release;
  std::function<void(bool shown)> visibility;
};

class ControllerHost {
 public:
  virtual ~ControllerHost() = default;

  // Milliseconds on the one monotonic clock that frame timestamps also use.
  virtual double now() const = 0;
  // `tick` runs once, with the frame's timestamp, when the next display frame comes.
  virtual FrameHandle requestFrame(std::function<void(double timestamp)> tick) = 0;
  virtual void cancelFrame(FrameHandle frame) = 0;
  virtual bool hidden() const = 0;  // the window is not shown
  // Seconds of work on a monotonic clock, which hold the physics steps of one frame to their budget;
  // nothing keeps the world's own. A scripted host that must step every owed step however slow the
  // machine is answers a clock that stands still.
  virtual std::function<double()> workClock() const { return {}; }

  // Routes input to the handlers (the context menu over the drawing surface stays suppressed); returns
  // the action that stops it.
  virtual std::function<void()> subscribe(InputHandlers handlers) = 0;
  // The drawing surface keeps the pointer until it is released (during a grab).
  virtual void capturePointer() = 0;

  // The viewport on this host; nothing, with `error` set, when its drawing cannot be made.
  virtual std::unique_ptr<Viewport> createViewport(std::string& error) = 0;
  // Where the audio engine gets its sounds and its output.
  virtual AudioEngineOptions audioOptions() = 0;
};

}  // namespace molvar
