// The one OpenGL context and asset folder that the renderer's benchmarks share.
#pragma once

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/embedded_assets.h"
#include "render/asset_source.h"
#include "render/offscreen_context.h"

namespace molvar::bench {

// The widgets application of the run, made on first use by whichever benchmark needs Qt first. Without
// a display Qt is told to go offscreen (the GL context then falls back to Mesa's surfaceless EGL).
inline QApplication* benchApplication() {
  static int argc = 1;
  static char name[] = "molvar-bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Deleted by `releaseBenchQt` at the end of main: as a static it would be torn down after Qt's own
    // statics (the font cache among them) and crash the run at exit.
    new QApplication(argc, argv);
  }
  return qobject_cast<QApplication*>(QCoreApplication::instance());
}

inline std::unique_ptr<OffscreenContext>& benchContextSlot() {
  static std::unique_ptr<OffscreenContext> context;
  return context;
}

// A context for the whole run, or nullptr when none can be made (the benchmark then reports an error).
inline OffscreenContext* benchContext() {
  static bool tried = false;
  std::unique_ptr<OffscreenContext>& context = benchContextSlot();
  if (!tried) {
    tried = true;
    benchApplication();
    std::string error;
    context = OffscreenContext::create(error);
  }
  // A window benchmark before this one leaves its own context current, or none.
  if (context) context->makeCurrent();
  return context.get();
}

// The shared context, then the application, while the program's statics (Qt's and ours) still live.
inline void releaseBenchQt() {
  benchContextSlot().reset();
  delete QCoreApplication::instance();
}

// The textures and environment map from the table built into the program, as the window reads them,
// whatever folder the benchmarks run from.
class EmbeddedAssetSource : public AssetSource {
 public:
  std::optional<std::vector<std::uint8_t>> read(std::string_view path) const override {
    if (!path.starts_with('/')) return std::nullopt;
    AssetRead read = embeddedAssets().bytes(path.substr(1));
    if (!read.ok()) return std::nullopt;
    return std::move(read.bytes);
  }
};

inline AssetSource& benchAssets() {
  static EmbeddedAssetSource assets;
  return assets;
}

}  // namespace molvar::bench
