// A GUI application and an offscreen GL context for the renderer's tests, made once per process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "render/asset_source.h"
#include "render/offscreen_context.h"

namespace molvar::test {

// The shared context, or nothing when this machine cannot make one (the reason in `why`).
OffscreenContext* glContext(std::string& why);

// Makes sure a QGuiApplication exists (fonts and images need one).
void ensureApplication();

// The assets folder of the source tree.
std::string assetsFolder();

// An asset source that counts what is read.
class CountingAssets : public AssetSource {
 public:
  explicit CountingAssets(const AssetSource& inner) : inner_(inner) {}
  std::optional<std::vector<std::uint8_t>> read(std::string_view path) const override {
    {
      const std::lock_guard lock(mutex_);
      ++reads[std::string(path)];
    }
    return inner_.read(path);
  }
  mutable std::map<std::string, int> reads;

 private:
  const AssetSource& inner_;
  mutable std::mutex mutex_;
};

}  // namespace molvar::test

#define MOLVAR_REQUIRE_GL()                                   \
  do {                                                        \
    std::string why;                                          \
    if (!::molvar::test::glContext(why)) GTEST_SKIP() << why; \
  } while (false)
