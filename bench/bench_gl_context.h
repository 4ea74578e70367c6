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
  // A window benchmark before this one leaves its own context current, or none.
  if (context) context->makeCurrent();
  return context.get();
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
