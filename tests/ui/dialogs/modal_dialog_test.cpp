/*
 * Covers what the dialogs have in common: how they open over the window, what closes them and what
 * does not, and how the panel fits the space it has. The files, settings and about dialogs serve
 * as examples. Each check compares the dialog with the state of the shell behind it, which is
 * disabled while a dialog is open and must be enabled again after it. The about dialog's text is
 * checked at the end.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "base/version.h"
#include "dialog_fixture.h"
#include "scene/builders/scenarios.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/shell/shell_view.h"
#include "ui/theme/measures.h"

namespace molvar::dialogs {
namespace {

using testing::waitUntil;

class ModalDialogTest : public testing::DialogTest {};

TEST_F(ModalDialogTest, OpensModallyAndEveryWayOutClosesIt) {
  start({"modal"});
  struct Case {
    const char* name;
    std::function<void(ModalDialog&)> leave;
  };
  // Each way out starts from a newly opened dialog and is followed by the same checks, so a new
  // way of closing needs just one more entry here.
  const Case cases[] = {
      {"escape in a field",
       [&](ModalDialog&) {
         auto* field = part<QLineEdit>("sceneName");
         ASSERT_NE(field, nullptr);
         // The key goes to the field itself: on a shared test display the window may not hold the focus.
         field->setFocus();
         QTest::keyClick(field, Qt::Key_Escape);
       }},
      {"escape once the focus left the dialog's widgets",
       [&](ModalDialog&) {
         // As after Enter in the name field or a rename: nothing of the dialog holds the focus.
         if (QWidget* focus = mainWindow().focusWidget()) focus->clearFocus();
         // The key goes to the main window, because no widget of the dialog would receive it in
         // this state.
         QTest::keyClick(&mainWindow(), Qt::Key_Escape);
       }},
      {"close button", [&](ModalDialog&) { click(part("dialogClose")); }},
      {"dimmed area",
       [&](ModalDialog& dialog) {
         const QRect panel = dialog.panel()->geometry();
         // Half the panel's left and top distances gives a point midway between the dialog's
         // corner and the panel's, which is on the dimmed area for any panel that is not flush
         // with the edge.
         QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(panel.left() / 2, panel.top() / 2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalDialog& dialog = open("files");
    EXPECT_EQ(shell().dialog(), std::optional<std::string>("files"));
    EXPECT_TRUE(waitUntil([&] { return !shell().isEnabled(); })) << "the window behind takes no input";
    EXPECT_EQ(dialog.geometry(), mainWindow().rect());
    c.leave(dialog);
    settle();
    EXPECT_FALSE(dialogOpen());
    EXPECT_FALSE(shell().dialog().has_value());
    EXPECT_TRUE(shell().isEnabled());
  }
}

TEST_F(ModalDialogTest, AClickOnThePanelItsMarginsOrItsTextKeepsItOpen) {
  start({"panel"});
  ModalDialog& dialog = open("about");
  QWidget* panel = dialog.panel();
  // Three pixels in from the left and up from the bottom lies inside the panel but on none of its
  // contents.
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(3, panel->height() - 3));  // the panel's own margin
  QTest::mouseClick(part("aboutName"), Qt::LeftButton);
  QTest::mouseClick(dialog.content(), Qt::LeftButton, {}, QPoint(2, 2));
  settle();
  EXPECT_TRUE(dialogOpen());
  // A press inside that ends outside is no click on the dimmed area.
  QTest::mousePress(&dialog, Qt::LeftButton, {}, panel->geometry().center());
  // Press and release both go to the dialog itself, with the press at the panel's centre, so the
  // dialog has to remember where the click began and not judge by the release alone.
  QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(2, 2));
  settle();
  EXPECT_TRUE(dialogOpen());
}

TEST_F(ModalDialogTest, KeysOfTheWindowDoNothingWhileADialogIsOpen) {
  start({"keys"});
  ModalDialog& dialog = open("settings");
  // Space and F11 are window shortcuts for playing and full screen, so both states have to come
  // through the key presses unchanged.
  const bool playing = shell().currentStatus()->playing;
  QTest::keyClick(&dialog, Qt::Key_Space);
  QTest::keyClick(&dialog, Qt::Key_F11);
  settle();
  EXPECT_EQ(shell().currentStatus()->playing, playing);
  EXPECT_FALSE(windowControls_.fullscreen);
  EXPECT_TRUE(dialogOpen());
}

TEST_F(ModalDialogTest, KeepsWithinTheWindowAndScrollsWhenTooTall) {
  const auto twelveSaves = [](LocalStorage& storage) {
    for (int i = 0; i < 12; ++i) {
      SceneDocument save = makeScene(Scenario::domino, "Save " + std::to_string(i));
      ASSERT_TRUE(storage.storeSavedScene(save, true).ok());
    }
  };
  // The saves are stored before the window appears, and 780 by 560 is small enough that the
  // panel's height is bound by its share of the window.
  start({"small", twelveSaves, true, {780, 560}});
  ModalDialog& dialog = open("files");
  settle();
  const QRect panel = dialog.panel()->geometry();
  EXPECT_EQ(panel.width(), theme::kDialog.width);
  // The cast drops the fraction, so the limit is the whole number of pixels below 560 times the
  // share.
  EXPECT_LE(panel.height(), static_cast<int>(560 * theme::kDialog.heightShare));
  EXPECT_TRUE(dialog.rect().contains(panel));
  EXPECT_GT(dialog.scrollArea()->verticalScrollBar()->maximum(), 0)
      << "twelve saves do not fit: the body scrolls";

  mainWindow().resize(1440, 900);
  // The dialog follows the window's new size, possibly a little later, so the panel is not
  // measured until it has.
  ASSERT_TRUE(waitUntil([&] { return dialog.size() == QSize(1440, 900); }));
  // In the large window the fixed maximum height is the limit to check, not the share.
  EXPECT_LE(dialog.panel()->height(), theme::kDialog.maxHeight);
  EXPECT_EQ(dialog.panel()->geometry().center().x(), dialog.rect().center().x());
}

TEST_F(ModalDialogTest, TheAboutDialogNamesTheVersionTheLibrariesAndTheLicence) {
  start({"about"});
  open("about");
  auto* licence = part<QLabel>("aboutLicence");
  ASSERT_NE(licence, nullptr);
  EXPECT_TRUE(licence->isVisible());
  EXPECT_EQ(licence->text(), shell::catalogueText("aboutLicence", shell().prefs().language));
  EXPECT_TRUE(licence->text().contains(QStringLiteral("GPL")));
  const QString credits = aboutCredits();
  EXPECT_TRUE(credits.contains(QStringLiteral("OpenGL")));
  EXPECT_TRUE(credits.contains(QStringLiteral("Bullet")));
  EXPECT_TRUE(credits.contains(QStringLiteral("Qt")));
  // The credits have to begin with the version. It is passed with its length, so the conversion
  // does not rely on a terminating zero.
  EXPECT_TRUE(
      credits.startsWith(QString::fromUtf8(kVersion.data(), static_cast<qsizetype>(kVersion.size()))));
}

}  // namespace
}  // namespace molvar::dialogs
