// What applying the theme does to the application: style, palette, roles, focus rings, and motion.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "theme_app.h"
#include "ui/theme/colours.h"
#include "ui/theme/focus_ring.h"
#include "ui/theme/motion.h"
#include "ui/theme/palette.h"
#include "ui/theme/typography.h"

namespace molvar::theme {
namespace {

TEST(Theme, DressesTheApplicationDark) {
  testing::themedApplication();
  const QPalette palette = QApplication::palette();
  EXPECT_EQ(palette.color(QPalette::Window), qcolor(token::kBg));
  EXPECT_EQ(palette.color(QPalette::WindowText), qcolor(token::kBaseText));
  EXPECT_LT(palette.color(QPalette::Base).lightness(), palette.color(QPalette::Text).lightness());
  EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

TEST(Theme, PaletteColoursAreThemeColours) {
  const QPalette palette = darkPalette();
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    // NoRole counts among the roles but stands for no colour, so there is nothing to compare.
    if (role == QPalette::NoRole) continue;
    for (const auto group : {QPalette::Active, QPalette::Disabled}) {
      const QColor c = palette.color(group, static_cast<QPalette::ColorRole>(role));
      const Colour colour{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                          static_cast<std::uint8_t>(c.blue()), static_cast<std::uint8_t>(c.alpha())};
      EXPECT_TRUE(isThemeColour(colour)) << "role " << role << " " << hexText(colour);
    }
  }
}

TEST(Theme, ARoleChangesHowTheSheetDrawsAButton) {
  testing::themedApplication();
  QPushButton standard(QStringLiteral("Kaydet"));
  QPushButton primary(QStringLiteral("Kaydet"));
  // Set before the first polish, so the sheet's rules already see the role when they are matched
  // to the button.
  setRole(primary, Role::primary);
  standard.ensurePolished();
  primary.ensurePolished();
  EXPECT_EQ(primary.property("molvarRole").toString(), QStringLiteral("primary"));
  const QImage a = standard.grab().toImage(), b = primary.grab().toImage();
  // Near the top edge rather than the centre, where the caption is drawn, so that the fills are
  // compared.
  const QPoint middle(a.width() / 2, 3);
  EXPECT_NE(a.pixel(middle), b.pixel(middle));
}

TEST(Theme, KeyboardFocusRingsAButtonAndAClickDoesNot) {
  testing::themedApplication();
  QWidget window;
  auto* first = new QLineEdit(&window);
  auto* button = new QPushButton(QStringLiteral("Tamam"), &window);
  button->move(0, 60);
  window.resize(200, 120);
  window.show();
  window.activateWindow();
  // Focus changes reach widgets just in an active window; without this wait the ring checks below
  // would depend on timing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The ring keeper is found as a child of the application, so it must stay parented there.
  auto* rings = qApp->findChild<FocusRings*>();
  ASSERT_NE(rings, nullptr);

  first->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(rings->ringedWidget(), first) << "inputs show the ring whatever moved the focus";
  button->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(rings->ringedWidget(), nullptr);
  // Focus has to leave the button first: setFocus on a widget that already has it sends no focus
  // event, and the Tab reason would go unnoticed.
  first->setFocus(Qt::MouseFocusReason);
  button->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(rings->ringedWidget(), button);
  button->setProperty("molvarOwnFocusRing", true);
  // The property is set while the button is ringed, so focus goes away and comes back to have the
  // ring decided afresh.
  first->setFocus(Qt::TabFocusReason);
  button->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(rings->ringedWidget(), nullptr) << "a widget that draws its own ring gets none";
}

TEST(Theme, QtsOwnDropDownListsGetTheChevron) {
  testing::themedApplication();
  QComboBox plain;
  plain.addItems({QStringLiteral("1.0×"), QStringLiteral("2.0×")});
  plain.resize(64, 32);
  const QImage drawn = plain.grab().toImage();
  // The thin chevron is antialiased: count the pixels that lean towards its colour from the fill.
  const QColor fill = qcolor(state::kChoiceBackground);
  int inChevron = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    // Looks at the strip by the right edge, clear of the entry's text: for a width of 64, columns
    // 39 to 61.
    for (int x = drawn.width() - 25; x < drawn.width() - 2; ++x) {
      const QColor pixel = drawn.pixelColor(x, y);
      // A pixel counts when it is clearly redder than the fill and its blue is below its red,
      // which lets half-covered edge pixels count too.
      if (pixel.red() - fill.red() > 25 && pixel.blue() < pixel.red()) ++inChevron;
    }
  }
  EXPECT_GT(inChevron, 6);
}

TEST(Theme, InterfaceEffectsAreOffAndReducedMotionIsHeld) {
  testing::themedApplication();
  EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateCombo));
  EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_FadeTooltip));
  EXPECT_FALSE(reducedMotion());
  // Switched on by hand first, so that the check below sees reduced motion turn it off and not an
  // effect that was off already.
  QApplication::setEffectEnabled(Qt::UI_AnimateMenu, true);
  setReducedMotion(true);
  EXPECT_TRUE(reducedMotion());
  EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
  // The setting belongs to the whole program, and later tests share the same application.
  setReducedMotion(false);
  EXPECT_FALSE(reducedMotion());
}

TEST(Typography, TheSceneTitleFollowsTheWindowWidth) {
  // 46.08 is 3.2% of 1440. The same share would give 24.96 at 780 and 61.44 at 1920, so the size
  // is held between 32 and 49.
  EXPECT_DOUBLE_EQ(sceneTitlePixelSize(780), 32);
  EXPECT_DOUBLE_EQ(sceneTitlePixelSize(1440), 46.08);
  EXPECT_DOUBLE_EQ(sceneTitlePixelSize(1920), 49);
  const QFont kicker = font(type::kSceneKicker);
  // Capitals come from the language (the label upper-cases its text), never from the font.
  EXPECT_EQ(kicker.capitalization(), QFont::MixedCase);
  // The spacing is 0.105 of the 9 px size, 0.945 px, which falls between two steps of 1/64; the
  // tolerance is one step.
  EXPECT_NEAR(kicker.letterSpacing(), 0.105 * 9, 1.0 / 64);  // Qt keeps spacing in 1/64 px
  EXPECT_EQ(lineHeightPx(type::kSceneKicker), 11);
}

}  // namespace
}  // namespace molvar::theme
