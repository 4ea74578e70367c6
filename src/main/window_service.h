// The window operations that the interface may ask of the host, on the window `main` only. A failure
// carries a reason for the diagnostic log; the interface never shows it.
#pragma once

#include <string>

namespace molvar {

struct WindowCall {
  bool ok = true;
  bool value = false;  // the answer of a query
  std::string error;
};

class WindowService {
 public:
  virtual ~WindowService() = default;

  virtual WindowCall isFullscreen() const = 0;
  virtual WindowCall setFullscreen(bool fullscreen) = 0;
  virtual WindowCall setAlwaysOnTop(bool onTop) = 0;
};

}  // namespace molvar
