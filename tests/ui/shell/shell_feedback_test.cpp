// What the shell tells the rest of the program about the user's settings and presses: reduced motion
// reaches the theme, and the interface click is heard for a button pressed by pointer or by key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QTest>

#include "audio/core/audio_output.h"
#include "support/shell_fixture.h"
#include "ui/shell/stage_view.h"
#include "ui/theme/motion.h"

namespace molvar::shell {
namespace {

using testing::openShell;
using testing::ShellWindow;
using testing::waitForStart;
using testing::waitUntil;

ShellWindow startWith(const char* folderName, const Preferences& prefs, AppShellOptions options = {}) {
  return testing::startShell(
      {folderName, [&](LocalStorage& storage) { EXPECT_TRUE(storage.storePreferences(prefs)); }},
      std::move(options));
}

TEST(ShellReducedMotion, FollowsThePreferencesFromStartAndOnEveryChange) {
  Preferences prefs;
  prefs.reduced = true;
  theme::setReducedMotion(false);
  ShellWindow w = startWith("reduced", prefs);
  AppShell& shell = *w.shell;
  EXPECT_TRUE(theme::reducedMotion());

  prefs = shell.prefs();
  prefs.reduced = false;
  shell.setPreferences(prefs);
  EXPECT_FALSE(theme::reducedMotion());
  prefs.reduced = true;
  shell.setPreferences(prefs);
  EXPECT_TRUE(theme::reducedMotion());
  w.close();
  theme::setReducedMotion(false);
}

// Only the interface bus is audible, so whatever the offline output renders is the click.
class ShellClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences prefs;
    prefs.master = 1;
    prefs.ui = 1;
    prefs.physics = 0;
    prefs.ambient = 0;
    AppShellOptions options;
    options.audioOutput = [this] {
      auto output = std::make_unique<audio::OfflineOutput>();
      output_ = output.get();
      return output;
    };
    window_ = startWith("click", prefs, std::move(options));
    // A press on the drawing surface opens the sound without clicking.
    QTest::mouseClick(&shell().stage(), Qt::LeftButton);
    ASSERT_NE(output_, nullptr);
    ASSERT_LT(loudness(), 1e-6f);
  }
  void TearDown() override { window_.close(); }

  AppShell& shell() { return *window_.shell; }
  QAbstractButton& stepButton() {
    auto* button = shell().findChild<QAbstractButton*>(QStringLiteral("stepButton"));
    EXPECT_NE(button, nullptr);
    return *button;
  }
  void focus(QWidget& widget) {
    widget.setFocus();
    ASSERT_TRUE(waitUntil([&] { return shell().window()->focusWidget() == &widget; }));
  }
  // The peak of the next half second; long enough for any click to play out.
  float loudness() {
    float peak = 0;
    for (const float sample : output_->renderSeconds(0.5)) peak = std::max(peak, std::abs(sample));
    return peak;
  }

  ShellWindow window_;
  audio::OfflineOutput* output_ = nullptr;
};

TEST_F(ShellClickTest, APointerPressOnAnEnabledButtonClicks) {
  QTest::mouseClick(&stepButton(), Qt::LeftButton);
  EXPECT_GT(loudness(), 1e-3f);
  stepButton().setEnabled(false);
  QTest::mouseClick(&stepButton(), Qt::LeftButton);
  EXPECT_LT(loudness(), 1e-6f);
}

TEST_F(ShellClickTest, SpaceOnAFocusedButtonClicksAndEnterThatDoesNotPressItStaysSilent) {
  focus(stepButton());
  QTest::keyClick(&stepButton(), Qt::Key_Space);
  ASSERT_TRUE(waitUntil([&] { return shell().currentStatus()->steps == 1; }));
  EXPECT_GT(loudness(), 1e-3f);
  // Outside a dialog Enter does not press a button, so there is nothing to click for.
  QTest::keyClick(&stepButton(), Qt::Key_Return);
  EXPECT_EQ(shell().currentStatus()->steps, 1);
  EXPECT_LT(loudness(), 1e-6f);
}

}  // namespace
}  // namespace molvar::shell
