// What the shell may ask of the window it lives in: fullscreen and always-on-top. The program plugs the
// desktop host's window in; without it the shell has no pin switch and ignores the fullscreen key. A
// refusal carries a reason for the diagnostic log; the interface never shows it.
#pragma once

#include <string>

namespace molvar::shell {

struct WindowAnswer {
  bool ok = true;
  bool value = false;  // the answer of a query
  std::string error;
};

class WindowControls {
 public:
  virtual ~WindowControls() = default;

  virtual WindowAnswer isFullscreen() const = 0;
  virtual WindowAnswer setFullscreen(bool fullscreen) = 0;
  virtual WindowAnswer setAlwaysOnTop(bool onTop) = 0;
};

}  // namespace molvar::shell
