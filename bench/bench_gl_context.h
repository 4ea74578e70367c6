// The one OpenGL context and asset folder that the renderer's benchmarks share.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "render/asset_source.h"
#include "render/offscreen_context.h"

namespace molvar::bench {

// A context for the whole run, or nullptr when none can be made (the benchmark then reports an error).
// Without a display Qt is told to go offscreen, and the context falls back to Mesa's surfaceless EGL.
inline OffscreenContext* benchContext() {
  static int argc = 1;
  static char name[] = "molvar-bench";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A widgets application, so that the interface's benchmarks in the same run can share it.
    static QApplication application(argc, argv);
  }
  static std::string error;
  static std::unique_ptr<OffscreenContext> context = OffscreenContext::create(error);
  return context.get();
}

// The textures and environment map, read from the repository's assets folder (run from its root).
inline DirectoryAssetSource& benchAssets() {
  static DirectoryAssetSource assets("assets");
  return assets;
}

}  // namespace molvar::bench
