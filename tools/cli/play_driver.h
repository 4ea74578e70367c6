// The drawn driver that `play` and `soak` share: the scripted host on the real render stage, the offscreen
// colour buffer the stage draws into, and the Qt application they need.
#pragma once

#include <QGuiApplication>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "play_host.h"
#include "render/gl_targets.h"
#include "render/scene_renderer.h"
#include "stage/stage_viewport.h"

namespace molvar::cli {

// Serves the controller on the offscreen context, drawing with the real render stage.
class PlayHost : public ScriptedHost {
 public:
  PlayHost(const AssetSource& assets, TargetSize size) : assets_(assets), size_(size) {}

  StageViewport* viewport = nullptr;

  std::unique_ptr<Viewport> createViewport(std::string& error) override {
    const TargetSize size = size_;
    auto made = StageViewport::create(
        assets_,
        [size] {
          return HostSize{static_cast<double>(size.width), static_cast<double>(size.height), 1};
        },
        error);
    viewport = made.get();
    return made;
  }

 private:
  const AssetSource& assets_;
  TargetSize size_;
};

// An offscreen colour buffer that the stage draws every frame into.
struct FrameTarget : gl::RenderbufferTarget {
  TargetSize size;

  explicit FrameTarget(TargetSize drawing)
      : gl::RenderbufferTarget(gl::makeRenderbufferTarget(drawing, GL_RGBA8, GL_DEPTH24_STENCIL8)),
        size(drawing) {}
};

inline std::unique_ptr<QGuiApplication> guiApplication() {
  static int argc = 1;
  static char name[] = "molvar-cli";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return nullptr;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace molvar::cli
