// What a user notices of the theme: how long the interface's dress takes at start, before the first window
// can be drawn in it: the seven embedded font faces unpacked and registered, the line icons unpacked, the
// palette and the style sheet set, and the toolbox's icons drawn for the first time.
#include <benchmark/benchmark.h>

#include "bench_gl_context.h"

#include <cstdlib>

#include <QApplication>
#include <QFontDatabase>
#include <QPixmapCache>

#include "ui/theme/icons.h"
#include "ui/theme/layout_rules.h"
#include "ui/theme/theme.h"

namespace {

QApplication* widgetsApplication() { return molvar::bench::benchApplication(); }

constexpr std::string_view kToolbox[] = {
    molvar::theme::icon::kPointer,   molvar::theme::icon::kOpenHand, molvar::theme::icon::kArrowRight,
    molvar::theme::icon::kArrowDown, molvar::theme::icon::kBolt,     molvar::theme::icon::kWind,
    molvar::theme::icon::kOrbit,     molvar::theme::icon::kBox,      molvar::theme::icon::kWasteBin,
};

void BM_ThemeReadyAtStart(benchmark::State& state) {
  QApplication* application = widgetsApplication();
  if (application == nullptr) {
    state.SkipWithError("another kind of Qt application runs");
    return;
  }
  using namespace molvar::theme;
  int icons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QFontDatabase::removeAllApplicationFonts();
    QPixmapCache::clear();
    state.ResumeTiming();
    const ThemeStart start = applyTheme(*application);
    if (!start.ok()) state.SkipWithError("a font face failed to register");
    icons = start.icons;
    const int size = layoutForWindow({1440, 900}).toolbox.icon;
    for (const std::string_view name : kToolbox) {
      benchmark::DoNotOptimize(
          IconLibrary::instance().pixmap(name, icons::kIconButton, IconState::normal, size, 1.0));
    }
  }
  // An application that ends with embedded faces still registered tears them down after Qt's thread
  // storage is gone; the run leaves the font database as it found it.
  QFontDatabase::removeAllApplicationFonts();
  state.counters["icons"] = icons;
  state.counters["faces"] = static_cast<double>(fontFaces().size());
}
BENCHMARK(BM_ThemeReadyAtStart)->Unit(benchmark::kMillisecond);

}  // namespace
