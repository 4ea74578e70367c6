// The style sheet is made from the theme alone: every colour in it is a token or a listed state colour
// (or one of them at the disabled opacity), every name it refers to exists, and Qt reads it without
// complaint.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabBar>

#include "theme_app.h"
#include "ui/theme/colours.h"
#include "ui/theme/style_sheet.h"

namespace molvar::theme {
namespace {

// Takes #rrggbb or #rrggbbaa, alpha last and 255 when left out: "#f18a51" gives 241, 138, 81, 255.
// It does not check its input, so callers test the length first.
Colour parseHex(const QString& text) {
  const auto byte = [&text](int at) { return static_cast<std::uint8_t>(text.mid(at, 2).toInt(nullptr, 16)); };
  return {byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : std::uint8_t{255}};
}

TEST(StyleSheet, EveryColourIsATokenOrAStateColour) {
  const QString sheet = styleSheet();
  // Matches from three digits up so that short forms such as #fff are found and then refused by
  // the length check, rather than slipping past unseen.
  static const QRegularExpression hexColour(QStringLiteral("#[0-9a-fA-F]{3,8}\\b"));
  static const QRegularExpression rgbaColour(QStringLiteral("rgba?\\(([^)]*)\\)"));
  int colours = 0;
  for (auto it = hexColour.globalMatch(sheet); it.hasNext();) {
    const QString found = it.next().captured(0);
    SCOPED_TRACE(found.toStdString());
    ASSERT_TRUE(found.size() == 7 || found.size() == 9) << "a short or odd colour";
    EXPECT_TRUE(isThemeColour(parseHex(found)));
    ++colours;
  }
  for (auto it = rgbaColour.globalMatch(sheet); it.hasNext();) {
    const auto match = it.next();
    SCOPED_TRACE(match.captured(0).toStdString());
    const QStringList parts = match.captured(1).split(QLatin1Char(','));
    // Fatal because four parts are read below; an rgb() without alpha stops the test here.
    ASSERT_EQ(parts.size(), 4);
    // Parts are whole numbers from 0 to 255, alpha included; toInt would turn a fraction such as
    // 0.5 into 0.
    const auto part = [&parts](int i) { return static_cast<std::uint8_t>(parts[i].trimmed().toInt()); };
    EXPECT_TRUE(isThemeColour({part(0), part(1), part(2), part(3)}));
    ++colours;
  }
  // Shows that the patterns really found colours, since both loops pass when nothing matches.
  EXPECT_GT(colours, 50);
}

TEST(StyleSheet, NamesNoColourInWords) {
  // Only "transparent" may stand for a colour by name; "white" or "gray" would be a stray.
  const QString sheet = styleSheet();
  static const QRegularExpression declaration(
      QStringLiteral("(?:^|[;{\\s])((?:[a-z-]*color|background|border(?:-[a-z]+)?))\\s*:\\s*([^;}]*)"));
  // Picks bare lower-case words out of a value. The look-behind skips letters inside hex colours,
  // units joined to a number and function arguments, and the look-ahead skips function names: "1px
  // solid #37352e" yields just "solid".
  static const QRegularExpression word(QStringLiteral("(?<![#\\w(,-])([a-z]+)\\b(?![(])"));
  const QStringList allowed = {QStringLiteral("transparent"), QStringLiteral("none"), QStringLiteral("solid"),
                               QStringLiteral("px")};
  for (auto it = declaration.globalMatch(sheet); it.hasNext();) {
    const auto match = it.next();
    const QString value = match.captured(2);
    for (auto words = word.globalMatch(value); words.hasNext();) {
      const QString name = words.next().captured(1);
      EXPECT_TRUE(allowed.contains(name)) << match.captured(0).toStdString();
    }
  }
}

TEST(StyleSheet, RefersOnlyToColoursThatExist) {
  const QString sheet = styleSheet();
  // Colour names in the template start with @ and are replaced when the sheet is made, so one that
  // remains was not known.
  EXPECT_FALSE(sheet.contains(QLatin1Char('@'))) << "an unknown colour name is left in the sheet";
  // Proves that the template does use such names; otherwise the check above would pass without
  // meaning anything.
  EXPECT_TRUE(styleSheetTemplate().contains(QStringLiteral("@accent")));
}

TEST(StyleSheet, QtReadsItWithoutComplaint) {
  testing::themedApplication();
  // Static because a message handler is a plain function pointer, so the lambda cannot capture a
  // local. It outlives the test, hence the clear before use.
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { warnings << m; });
  QWidget host;
  host.setStyleSheet(styleSheet());
  new QPushButton(QStringLiteral("Kaydet"), &host);
  new QLineEdit(&host);
  (new QComboBox(&host))->addItems({QStringLiteral("Beton"), QStringLiteral("Tuğla")});
  new QScrollArea(&host);
  (new QTabBar(&host))->addTab(QStringLiteral("Sahne"));
  // Polishing applies the sheet to the widgets without showing them, so complaints arrive while
  // the handler is still in place.
  host.ensurePolished();
  for (QWidget* child : host.findChildren<QWidget*>()) child->ensurePolished();
  // Put back before the expectation, so that later tests log normally. Nothing between the two
  // calls may leave the test early.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace molvar::theme
