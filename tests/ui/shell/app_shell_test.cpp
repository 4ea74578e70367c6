/*
 * Drives the whole application shell in a real window and checks what it shows, stores and says:
 * language, keyboard, toasts, sound, inspector tabs, start and retry, accessibility, autosave,
 * captures, scene files and layout. Each test opens a window on a data folder, waits for the start
 * to finish, acts through commands, widgets or the controller, and reads the result from the
 * shell's status and view, from its widgets or from the folder. Time-dependent tests advance the
 * window's own clock instead of waiting. Tests that need stored data or failures arrange them
 * before the shell opens, through a callback on the storage or through the options.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "scene/builders/scenarios.h"
#include "scene/storage/scene_file.h"
#include "support/shell_fixture.h"
#include "ui/shell/inspector_frame.h"
#include "ui/shell/replay_popover.h"
#include "ui/shell/stage_view.h"
#include "ui/text/qt_text.h"
#include "ui/text/text_catalogue.h"

namespace molvar::shell {
namespace {

using testing::openShell;
using testing::ShellWindow;
using testing::waitForStart;
using testing::waitUntil;

// Finds a descendant by object name and type. It gives null when there is no match, so a caller
// that goes on to use the widget should assert it first.
template <typename T = QWidget>
T* named(QWidget& root, const char* name) {
  return root.findChild<T*>(QString::fromLatin1(name));
}

// Gives the tests a started shell and two things they share with it: the data folder of the window
// opened last, and the answer that the save dialog would have given.
class AppShellTest : public ::testing::Test {
 protected:
  // prepare fills the data folder before the shell reads it, and adjust has the last word on the
  // options. The save callback reads chosenFile_ when it is called, so a test can change the
  // answer between two captures. It refers to the fixture, which must outlive the window.
  ShellWindow start(const char* folderName, std::function<void(LocalStorage&)> prepare = {},
                    std::function<void(AppShellOptions&)> adjust = {}) {
    AppShellOptions options;
    options.chooseSaveFile = [this](const QString&, const QString&) { return chosenFile_; };
    if (adjust) adjust(options);
    ShellWindow window = testing::startShell({folderName, std::move(prepare)}, std::move(options));
    folder_ = window.folder;
    return window;
  }

  std::filesystem::path folder_;
  // Empty stands for a dialog that the user cancelled.
  std::optional<std::filesystem::path> chosenFile_;
};

// A first start speaks the system's language; once Preferences are stored, they decide.
TEST_F(AppShellTest, AFirstStartTakesTheSystemsLanguageAndAStoredOneWins) {
  struct Case {
    const char* name;
    bool stored;
    Language expected;
  };
  const Case cases[] = {{"first start", false, Language::en}, {"stored Turkish", true, Language::tr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = testing::freshFolder(c.stored ? "langstored" : "langfirst");
    if (c.stored) {
      // This storage ends with the block, before the shell opens the same folder.
      LocalStorage storage{KeyValueStore(folder)};
      Preferences prefs;
      prefs.language = Language::tr;
      ASSERT_TRUE(storage.storePreferences(prefs));
    }
    AppShellOptions options;
    options.storeFolder = folder;
    // The system says English in both cases, so Turkish in the second one can only come from the
    // stored preferences.
    options.systemLanguage = [] { return Language::en; };
    ShellWindow w = openShell(std::move(options));
    ASSERT_TRUE(waitForStart(*w.shell));
    EXPECT_EQ(w.shell->prefs().language, c.expected);
    w.close();
  }
}

// The window's title names the scene; the header's subtitle and Qt's own texts follow the language.
TEST_F(AppShellTest, TheTitleSubtitleAndQtsOwnTextsFollowTheLanguage) {
  ShellWindow w = start("language");
  AppShell& shell = *w.shell;
  EXPECT_EQ(w.window->windowTitle(),
            QString::fromStdString(shell.currentStatus()->name) + QStringLiteral(" \u2014 Molvar"));
  // Renaming reaches the title through the published status, with no scene loaded in between.
  shell.withController([](SandboxController& c) { c.setName("Domino"); });
  EXPECT_EQ(w.window->windowTitle(), QStringLiteral("Domino \u2014 Molvar"));
  auto* subtitle = named<QLabel>(shell, "brandSubtitle");
  ASSERT_NE(subtitle, nullptr);
  // Qt's own Turkish texts come from a file that an installation may lack. The Turkish half of the
  // check is made only when it is there, while English holds either way.
  const bool qtTurkish =
      QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_tr.qm"));
  // Turkish comes twice, so the switch back is tested too and not only the first change away from
  // the starting language.
  for (const Language language : {Language::tr, Language::en, Language::tr}) {
    SCOPED_TRACE(language == Language::tr ? "tr" : "en");
    Preferences prefs = shell.prefs();
    prefs.language = language;
    shell.setPreferences(prefs);
    // Upper case depends on the language: in Turkish a small i becomes İ, in English I. That is
    // why the language goes into the conversion as well as into the lookup.
    EXPECT_EQ(subtitle->text(), upperText(catalogueText("aboutSubtitle", language), language));
    // This text belongs to Qt, and translate() finds it only through the translators installed at
    // the moment, so it shows whether the shell changed those too.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    if (language == Language::en) {
      EXPECT_EQ(cancel, QStringLiteral("Cancel"));
    } else if (qtTurkish) {
      EXPECT_NE(cancel, QStringLiteral("Cancel"));
    }
  }
  w.close();
}

TEST_F(AppShellTest, KeysLeaveATextFieldAloneButEscapeStillWorks) {
  ShellWindow w = start("keys");
  AppShell& shell = *w.shell;
  const int objects = shell.currentStatus()->objects;
  ASSERT_GT(objects, 0);
  // Delete needs a target: without a selected piece, a key that slipped past the field would
  // remove nothing and the test would pass for the wrong reason.
  shell.withController([](SandboxController& c) { c.setSelection({c.physics().pieceIds().front()}); });
  ASSERT_EQ(shell.currentStatus()->selected.size(), 1u);

  // The shell is the field's parent, so Qt deletes the field with it.
  auto* field = new QLineEdit(QStringLiteral("abc"), &shell);
  field->show();
  field->setFocus();
  field->setCursorPosition(0);
  ASSERT_TRUE(waitUntil([&] { return shell.window()->focusWidget() == field; }));
  // An open replay popover and a hidden interface give Escape two states to undo, and one press
  // must undo both.
  shell.commands().action(Command::replay).trigger();
  ASSERT_TRUE(shell.view().replayOpen);
  shell.commands().action(Command::hideUi).trigger();
  ASSERT_TRUE(shell.view().uiHidden);

  // With the cursor at the start, Delete takes the a out of abc. The unchanged number of objects
  // shows that the scene's own Delete did not run as well.
  QTest::keyClick(field, Qt::Key_Delete);
  EXPECT_EQ(field->text(), QStringLiteral("bc"));  // the field took it
  EXPECT_EQ(shell.currentStatus()->objects, objects);
  QTest::keyClick(field, Qt::Key_Space);
  EXPECT_FALSE(shell.currentStatus()->playing);

  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(shell.view().replayOpen);
  EXPECT_FALSE(shell.view().uiHidden);
  w.close();
}

TEST_F(AppShellTest, SpaceOnAFocusedButtonPressesOnlyThatButton) {
  ShellWindow w = start("space");
  AppShell& shell = *w.shell;
  auto* step = named<QAbstractButton>(shell, "stepButton");
  ASSERT_NE(step, nullptr);
  step->setFocus();
  ASSERT_TRUE(waitUntil([&] { return shell.window()->focusWidget() == step; }));
  // The focused button takes Space as a press, which makes exactly one step. If the play shortcut
  // fired too, the scene would be running and the steps would go on past one.
  QTest::keyClick(step, Qt::Key_Space);
  ASSERT_TRUE(waitUntil([&] { return shell.currentStatus()->steps == 1; }));
  EXPECT_FALSE(shell.currentStatus()->playing);

  // Away from buttons, Space toggles play.
  shell.stage().setFocus();
  ASSERT_TRUE(waitUntil([&] { return shell.window()->focusWidget() == &shell.stage(); }));
  QTest::keyClick(&shell.stage(), Qt::Key_Space);
  EXPECT_TRUE(shell.currentStatus()->playing);
  w.close();
}

TEST_F(AppShellTest, ANewToastReplacesTheOneOnShowWithItsOwnFullTime) {
  ShellWindow w = start("toasts");
  AppShell& shell = *w.shell;
  shell.showToast("saved");
  // The test moves the clock itself, so the remaining time can be compared to the millisecond.
  w.clock->advance(400);
  EXPECT_EQ(shell.toasts().remainingMs(), kToastMilliseconds - 400);
  shell.showToast("limit");
  EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("limit"));
  // Its own full time from now, not what was left of the first.
  EXPECT_EQ(shell.toasts().remainingMs(), kToastMilliseconds);
  auto* toast = named<QLabel>(shell, "toast");
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(toast->text(), catalogueText("limit", Language::tr));
  // One millisecond short of the full time the toast still stands, and the next one ends it. A
  // toast that had inherited the first one's timer would be gone 400 ms earlier.
  w.clock->advance(kToastMilliseconds - 1);
  EXPECT_TRUE(shell.toasts().shown());
  w.clock->advance(1);
  EXPECT_FALSE(shell.toasts().shown());
  EXPECT_FALSE(toast->isVisible());

  // A change of language changes the message on show.
  shell.showToast("limit");
  Preferences english = shell.prefs();
  english.language = Language::en;
  shell.setPreferences(english);
  EXPECT_EQ(toast->text(), catalogueText("limit", Language::en));
  w.close();
}

TEST_F(AppShellTest, MutingRemembersTheVolumeAndUnmutingRestoresIt) {
  ShellWindow w = start("mute");
  AppShell& shell = *w.shell;
  Preferences prefs = shell.prefs();
  prefs.master = 0.6;
  shell.setPreferences(prefs);
  // Muting is a master volume of zero, with the level before it remembered for the next toggle.
  // The button's name turns to what a press would do now.
  shell.toggleMute();
  EXPECT_EQ(shell.prefs().master, 0);
  EXPECT_EQ(named<QAbstractButton>(shell, "muteButton")->accessibleName(),
            catalogueText("unmute", Language::tr));
  shell.toggleMute();
  EXPECT_DOUBLE_EQ(shell.prefs().master, 0.6);
  // Every change is stored at once.
  LocalStorage storage{KeyValueStore(folder_)};
  EXPECT_DOUBLE_EQ(storage.loadPreferences().master, 0.6);
  w.close();

  // Started with the volume stored at 0, unmuting gives the default level.
  ShellWindow again = start("mute-zero", [](LocalStorage& s) {
    Preferences silent = defaultPreferences();
    // No level from before the mute is known in this run, so the shell has to fall back on 0.45
    // instead of restoring silence.
    silent.master = 0;
    ASSERT_TRUE(s.storePreferences(silent));
  });
  again.shell->toggleMute();
  EXPECT_DOUBLE_EQ(again.shell->prefs().master, 0.45);
  again.close();
}

TEST_F(AppShellTest, TheInspectorTabFollowsTheSelectionOutsideBuildMode) {
  ShellWindow w = start("tabs");
  AppShell& shell = *w.shell;
  const std::string id = shell.controller()->physics().pieceIds().front();
  // Outside build mode, selecting brings the object tab forward and clearing the selection brings
  // back the scene tab.
  shell.withController([&](SandboxController& c) { c.setSelection({id}); });
  EXPECT_EQ(shell.view().inspectorTab, InspectorTab::object);
  shell.withController([](SandboxController& c) { c.setSelection({}); });
  EXPECT_EQ(shell.view().inspectorTab, InspectorTab::scene);

  shell.changeMode(Mode::build);
  EXPECT_EQ(shell.view().inspectorTab, InspectorTab::build);
  EXPECT_TRUE(named<QAbstractButton>(shell, "tab_build")->isVisible());
  // In build mode the tab stays put through both changes, so that selecting pieces does not take
  // the build actions out of the user's hands.
  shell.withController([&](SandboxController& c) { c.setSelection({id}); });
  EXPECT_EQ(shell.view().inspectorTab, InspectorTab::build);
  shell.withController([](SandboxController& c) { c.setSelection({}); });
  EXPECT_EQ(shell.view().inspectorTab, InspectorTab::build);

  // The gravity tool shows the scene tab and leaves the tool alone.
  shell.changeMode(Mode::sandbox);
  shell.chooseTool("impact");
  // Gravity sits among the tools but is not one the pointer can hold: it only leads to its slider,
  // and impact stays the active tool.
  shell.chooseTool("gravity");
  EXPECT_EQ(shell.view().inspectorTab, InspectorTab::scene);
  EXPECT_EQ(shell.currentStatus()->tool, Tool::impact);
  w.close();
}

TEST_F(AppShellTest, TheClockAndStatusBarReadTheStatus) {
  ShellWindow w = start("clock");
  AppShell& shell = *w.shell;
  auto* clock = named<QLabel>(shell, "clock");
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->text(), QStringLiteral("00:00.00"));
  shell.commands().action(Command::singleStep).trigger();
  // A sixtieth of a second is 0.0167 s, so the clock cuts the hundredths off rather than rounding
  // them; rounded, it would read 00:00.02.
  EXPECT_EQ(clock->text(), QStringLiteral("00:00.01"));  // one step of 1/60 s
  EXPECT_EQ(named<QLabel>(shell, "statusSteps")->text(), QStringLiteral("1 adım"));
  EXPECT_EQ(named<QLabel>(shell, "statusApi")->text(), QStringLiteral("OpenGL"));
  w.close();
}

TEST_F(AppShellTest, RetryAfterAFailedConstructionStartsAfresh) {
  folder_ = testing::freshFolder("retry");
  AppShellOptions options;
  options.storeFolder = folder_;
  int attempts = 0;
  options.controllerFactory = [&attempts](ControllerHost& host, const SceneDocument& doc,
                                          const Preferences& prefs, SandboxController::UpdateUI update,
                                          SandboxController::Alert alert,
                                          std::string& error) -> std::unique_ptr<SandboxController> {
    // The first call fails the way a missing drawing context would, with a null controller and a
    // message, and later calls build a real one. The counter is captured by reference and so has
    // to outlive the window.
    if (++attempts == 1) {
      error = "no drawing context";
      return nullptr;
    }
    return SandboxController::create(host, doc, prefs, std::move(update), std::move(alert), error);
  };
  ShellWindow w = openShell(std::move(options));
  AppShell& shell = *w.shell;
  // waitForStart is no use here because this start is meant to fail, so the test waits for the
  // failure itself.
  ASSERT_TRUE(waitUntil([&] { return shell.view().startFailed; }));
  auto* overlay = named(shell, "startOverlay");
  auto* retry = named<QAbstractButton>(shell, "retryButton");
  ASSERT_TRUE(overlay && retry);
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_TRUE(retry->isVisible());
  EXPECT_EQ(named<QLabel>(shell, "startLine")->text(), catalogueText("unavailable", Language::tr));
  // With no controller there is nothing for a tool to act on, so the toolbox is off until the
  // retry succeeds.
  EXPECT_FALSE(named<QAbstractButton>(shell, "tool_impact")->isEnabled());

  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(waitForStart(shell));
  EXPECT_FALSE(shell.view().startFailed);
  // Exactly two attempts: the failed one and the one asked for. The shell must not retry by
  // itself.
  EXPECT_EQ(attempts, 2);
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_TRUE(named<QAbstractButton>(shell, "tool_impact")->isEnabled());
  w.close();
}

// The window's first composed frame already holds the interface and the loading overlay; the scene is
// made only after it, so a slow start never shows a black window.
TEST_F(AppShellTest, TheInterfaceAndTheLoadingOverlayComeBeforeTheScene) {
  folder_ = testing::freshFolder("first-frame");
  AppShellOptions options;
  options.storeFolder = folder_;
  ShellWindow w = openShell(std::move(options));
  AppShell& shell = *w.shell;
  QWidget* overlay = named(shell, "startOverlay");
  QWidget* header = named(shell, "header");
  auto* line = named<QLabel>(shell, "startLine");
  ASSERT_TRUE(overlay && header && line);
  struct FirstSwap {
    bool seen = false;
    bool overlay = false;
    bool header = false;
    bool controller = false;
    QString line;
  } first;
  // Connected before the wait below runs the start, so that the first composed frame is not
  // missed. The lambda fills local variables by reference and ignores every later frame.
  QObject::connect(&shell.stage(), &QOpenGLWidget::frameSwapped, &shell, [&] {
    if (first.seen) return;
    first = {true, overlay->isVisible(), header->isVisible(), shell.controller() != nullptr, line->text()};
  });
  ASSERT_TRUE(waitForStart(shell));
  ASSERT_TRUE(first.seen);
  EXPECT_TRUE(first.overlay);
  EXPECT_TRUE(first.header);
  // The controller must not exist yet at the first frame. Building it earlier would hold that
  // frame back, and the overlay would come too late to cover the wait.
  EXPECT_FALSE(first.controller);
  EXPECT_EQ(first.line, shell.view().text("loading"));
  EXPECT_FALSE(overlay->isVisible());
  w.close();
}

// Every control the user can reach carries a name that a screen reader reads and test tools find.
TEST_F(AppShellTest, EveryControlHasAnAccessibleName) {
  ShellWindow w = start("names");
  AppShell& shell = *w.shell;
  shell.commands().action(Command::replay).trigger();  // the popover's controls too
  for (const char* language : {"tr", "en"}) {
    SCOPED_TRACE(language);
    Preferences prefs = shell.prefs();
    prefs.language = std::string_view(language) == "tr" ? Language::tr : Language::en;
    shell.setPreferences(prefs);
    int controls = 0;
    for (QWidget* widget : shell.findChildren<QWidget*>()) {
      // The slider is recognised by its class name through the meta-object, which needs no header
      // of its own here.
      const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                           widget->inherits("molvar::widgets::RangeSlider");
      // isVisibleTo asks whether the widget would show if the shell did, so the answer does not
      // depend on the state of the window on the display.
      if (!control || !widget->isVisibleTo(&shell)) continue;
      ++controls;
      EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    }
    // A lower bound, so that a search which finds nothing cannot pass as every control being
    // named.
    EXPECT_GT(controls, 30);
  }
  w.close();
}

// What a screen reader is told, read through Qt's accessibility tree as the AT-SPI bridge reads it.
TEST_F(AppShellTest, ScreenReadersHearLabelsValuesRolesAndTheActiveTool) {
  ShellWindow w = start("screenReader");
  AppShell& shell = *w.shell;
  const auto describe = [&](const char* name) {
    // A missing widget is reported here by name and gives null, which the table below turns into a
    // fatal failure for that row alone.
    QWidget* widget = named(shell, name);
    EXPECT_NE(widget, nullptr) << name;
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  };
  struct Case {
    const char* object;
    QAccessible::Role role;
    const char* name;
    const char* value;  // nullptr: not checked
  };
  // The names and values are Turkish, the language this window starts in, and stand as UTF-8 text.
  // A null name or value leaves that part unchecked.
  const Case cases[] = {
      {"speedChoice", QAccessible::ComboBox, "Zaman hızı", "1.0×"},
      {"cameraChoice", QAccessible::ComboBox, "Kamera", "Yörünge"},
      {"environmentChoice", QAccessible::ComboBox, "Çevre", "Endüstriyel Stüdyo"},
      {"statusBar", QAccessible::StatusBar, nullptr, nullptr},
      {"stageView", QAccessible::Canvas, "3B sahne", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    QAccessibleInterface* described = describe(c.object);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->role(), c.role);
    if (c.name) {
      EXPECT_EQ(described->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
    if (c.value) {
      EXPECT_EQ(described->text(QAccessible::Value), QString::fromUtf8(c.value));
    }
  }
  const QString stage = describe("stageView")->text(QAccessible::Description);
  // The viewport is a single picture to a screen reader, so its description has to carry what the
  // picture holds: the scene's name first and then the number of objects.
  EXPECT_TRUE(stage.startsWith(QString::fromUtf8(shell.currentStatus()->name))) << stage.toStdString();
  EXPECT_TRUE(stage.contains(QStringLiteral("35 Nesne"))) << stage.toStdString();

  // The statistics say their figures, not their labels twice.
  auto* figures = shell.findChild<QWidget*>(QStringLiteral("scenePanel"));
  ASSERT_NE(figures, nullptr);
  QAccessibleInterface* objects = nullptr;
  for (QWidget* figure : figures->findChildren<QWidget*>()) {
    if (figure->inherits("molvar::widgets::StatFigure") &&
        figure->accessibleName() == QStringLiteral("Nesne"))
      objects = QAccessible::queryAccessibleInterface(figure);
  }
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(objects->text(QAccessible::Value), QStringLiteral("35"));
  // The figure is one element with a name and a value. If its inner labels were children in the
  // tree, a reader would speak the same words again.
  EXPECT_EQ(objects->childCount(), 0);

  // Tools and gravity presets are checkable, the active one checked; presets are named as shown.
  const auto checked = [&](QWidget* button) {
    // An unchecked tool must still say that it can be checked; otherwise a listener could not tell
    // an inactive tool from a plain button.
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(button);
    EXPECT_TRUE(described->state().checkable) << button->objectName().toStdString();
    return described->state().checked != 0;
  };
  EXPECT_TRUE(checked(named(shell, "tool_select")));
  EXPECT_FALSE(checked(named(shell, "tool_impact")));
  shell.chooseTool("impact");
  EXPECT_TRUE(checked(named(shell, "tool_impact")));
  EXPECT_FALSE(checked(named(shell, "tool_select")));
  auto* presets = named(shell, "gravityPresets");
  ASSERT_NE(presets, nullptr);
  QStringList presetNames;
  for (QAbstractButton* preset : presets->findChildren<QAbstractButton*>()) {
    presetNames << QAccessible::queryAccessibleInterface(preset)->text(QAccessible::Name);
    // Checked and expected must agree for each preset, so this covers both that 1 G is marked and
    // that the others are not.
    EXPECT_EQ(checked(preset), preset->text() == QStringLiteral("1 G")) << preset->text().toStdString();
  }
  EXPECT_EQ(presetNames.front(), QStringLiteral("0 G"));
  EXPECT_EQ(presetNames.size(), 5);

  // Tooltips name the key as well; the accessible name stays the plain label.
  EXPECT_EQ(named(shell, "tool_impact")->toolTip(), QStringLiteral("Darbe (5)"));
  EXPECT_EQ(named(shell, "tool_impact")->accessibleName(), QStringLiteral("Darbe"));
  // This tool has no key, so its tooltip is the name alone, without empty brackets.
  EXPECT_EQ(named(shell, "tool_build")->toolTip(), named(shell, "tool_build")->accessibleName());
  EXPECT_TRUE(named(shell, "undoButton")->toolTip().endsWith(QStringLiteral(" (Ctrl+Z)")));
  // Pressing the key proves that the shortcuts named in the tooltips act while the viewport has
  // the focus.
  QTest::keyClick(&shell.stage(), Qt::Key_2);
  EXPECT_EQ(shell.currentStatus()->tool, Tool::grab);
  w.close();
}

// Autosave stores the live scene as the draft every 14 s while it is on; switching it off stops it,
// switching it on starts the interval afresh.
TEST_F(AppShellTest, AutosaveFollowsItsSwitch) {
  ShellWindow w = start("autosave");
  AppShell& shell = *w.shell;
  const std::string live = shell.currentStatus()->name;
  // A draft of another name stands in the store until an autosave replaces it.
  const auto mark = [&] { ASSERT_TRUE(shell.storage().storeDraft(makeScene(Scenario::domino, "Eski"))); };
  const auto draftName = [&] {
    const std::optional<SceneDocument> draft = shell.storage().loadDraft();
    return draft ? draft->name : std::string();
  };
  mark();
  w.clock->advance(kAutosaveMilliseconds - 1);
  EXPECT_EQ(draftName(), "Eski");
  w.clock->advance(1);
  EXPECT_EQ(draftName(), live);
  mark();
  // A second full interval shows that the timer repeats and did not fire just once.
  w.clock->advance(kAutosaveMilliseconds);
  EXPECT_EQ(draftName(), live);

  Preferences prefs = shell.prefs();
  prefs.autoSave = false;
  shell.setPreferences(prefs);
  mark();
  // Ten intervals pass with the switch off, enough to catch a timer that was only delayed.
  w.clock->advance(10 * kAutosaveMilliseconds);
  EXPECT_EQ(draftName(), "Eski");

  // Five seconds into what would have been another interval, the switch goes on. A timer that had
  // kept its old rhythm would store after 9 of the 14 seconds; a fresh one must take all 14.
  w.clock->advance(5000);
  prefs.autoSave = true;
  shell.setPreferences(prefs);
  w.clock->advance(kAutosaveMilliseconds - 1);
  EXPECT_EQ(draftName(), "Eski");
  w.clock->advance(1);
  EXPECT_EQ(draftName(), live);
  w.close();
}

// A draft that cannot be stored is said once, autosave keeps trying and says when it works again, and a
// close meanwhile asks first; the data folder is full during work (a failing writer) or read-only from the
// start (its permissions hold for root as well).
TEST_F(AppShellTest, AnUnstoredDraftIsSaidOnceAndAskedAboutBeforeClosing) {
  struct Case {
    const char* name;
    bool readOnlyFromStart;
  };
  for (const Case& c : {Case{"full during work", false}, Case{"read-only from the start", true}}) {
    SCOPED_TRACE(c.name);
    // The callbacks refer to these three variables, which is how the test changes their behaviour
    // while the shell is open. They are declared before the window and so outlive it.
    bool full = false;
    int asked = 0;
    bool closeAnyway = false;
    const auto prepare = [&](LocalStorage& storage) {
      if (c.readOnlyFromStart)
        std::filesystem::permissions(storage.store().folder(), std::filesystem::perms(0555));
    };
    const auto options = [&](AppShellOptions& o) {
      o.storeWriteHook = [&](const std::filesystem::path&, WriteStage stage) {
        // Only the writing of the new file beside the old one is made to fail, as it would on a
        // full disk; the other stages go ahead.
        return full && stage == WriteStage::writeAside ? HookAction::fail : HookAction::proceed;
      };
      o.confirmCloseWithoutDraft = [&] {
        ++asked;
        return closeAnyway;
      };
    };
    ShellWindow w = start(c.readOnlyFromStart ? "draft-read-only" : "draft-full", prepare, options);
    AppShell& shell = *w.shell;
    const auto tick = [&] { w.clock->advance(kAutosaveMilliseconds); };
    // Set after the start, so the shell opens on a working folder and meets the failure only
    // during work. The read-only case has its failure from the permissions and leaves this off.
    full = !c.readOnlyFromStart;

    tick();
    EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("autosaveFailed"));
    EXPECT_TRUE(shell.draftUnstored());
    tick();
    // The first message has run out within the interval, so one on show now could only be a new
    // one for the second failure.
    EXPECT_FALSE(shell.toasts().shown()) << "said once, not at every try";
    EXPECT_TRUE(shell.draftUnstored());

    // A refusal to close leaves the draft unstored, so the next attempt asks again. Agreeing lets
    // the window go without storing anything.
    EXPECT_FALSE(shell.mayClose()) << "the user keeps the window";
    EXPECT_EQ(asked, 1);
    closeAnyway = true;
    EXPECT_TRUE(shell.mayClose());
    EXPECT_EQ(asked, 2);

    // Both causes are lifted, whichever case is running; for the folder that was never read-only
    // the permissions change nothing that matters.
    full = false;
    std::filesystem::permissions(folder_, std::filesystem::perms(0755));
    tick();
    EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("autosaveWorks")) << "autosave kept trying";
    EXPECT_FALSE(shell.draftUnstored());
    // Read through a second storage, so the claim that autosave works again is checked against the
    // folder itself.
    EXPECT_TRUE(LocalStorage(KeyValueStore(folder_)).loadDraft());
    EXPECT_TRUE(shell.mayClose());
    EXPECT_EQ(asked, 2) << "nothing to ask once the draft is stored";
    w.close();
  }
}

SceneDocument dominoDraft() {
  SceneDocument draft = makeScene(Scenario::domino, "Taslak");
  return draft;
}

TEST_F(AppShellTest, TheDraftIsTheFirstSceneOnlyWithAutosaveOn) {
  ShellWindow on = start("draft-on", [](LocalStorage& s) { ASSERT_TRUE(s.storeDraft(dominoDraft())); });
  EXPECT_EQ(on.shell->currentStatus()->name, "Taslak");
  // A draft is the user's own scene, so no entry of the library is marked as the active one.
  EXPECT_FALSE(on.shell->activeScenario());
  on.close();

  ShellWindow off = start("draft-off", [](LocalStorage& s) {
    // The draft is stored here as well, so only the preference can be the reason that the intro
    // scene opens.
    ASSERT_TRUE(s.storeDraft(dominoDraft()));
    Preferences prefs = defaultPreferences();
    prefs.autoSave = false;
    ASSERT_TRUE(s.storePreferences(prefs));
  });
  EXPECT_EQ(off.shell->currentStatus()->name, lookupText("intro", Language::tr));
  EXPECT_EQ(off.shell->activeScenario(), std::optional<std::string>("intro"));
  off.close();
  // With autosave off, closing leaves the stored draft as it was.
  LocalStorage storage{KeyValueStore(folder_)};
  ASSERT_TRUE(storage.loadDraft());
  EXPECT_EQ(storage.loadDraft()->name, "Taslak");
}

TEST_F(AppShellTest, ARefusedDraftIsKeptAsideAndNeverLoaded) {
  const std::string refused = R"({"version":1,"id":"x","name":"Broken","pieces":[],"bonds":[],"speed":0.3})";
  ShellWindow w = start("draft-refused", [&](LocalStorage& s) {
    // A plain key-value store writes the text as it is, under the draft's key. Going through
    // storeDraft would need a valid document and could never produce this one.
    KeyValueStore store(s.store().folder());
    ASSERT_TRUE(store.write(std::string(storageKeyPrefix) + "draft", refused));
  });
  EXPECT_EQ(w.shell->currentStatus()->name, lookupText("intro", Language::tr));
  EXPECT_TRUE(w.shell->draftSetAside());
  std::ifstream aside(folder_ / "molvar-draft.refused.json");
  // The extra brackets make this a variable; without them C++ would read the line as the
  // declaration of a function.
  const std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, refused);
  w.close();
}

TEST_F(AppShellTest, CaptureWritesWhereTheUserChoseAndSaysSoOnlyAfterwards) {
  ShellWindow w = start("capture");
  AppShell& shell = *w.shell;
  // Cancelled: nothing written, nothing shown.
  chosenFile_.reset();
  // The folder has been asked for and refused, which is the user's own choice and so brings
  // neither a success nor a failure message.
  shell.captureImage(1);
  EXPECT_FALSE(shell.toasts().shown());

  chosenFile_ = folder_ / "shot.png";
  shell.captureImage(1);
  EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("captureDone"));
  ASSERT_TRUE(std::filesystem::exists(*chosenFile_));
  // Decoding the file shows that a picture was written and not merely a file created. Its width is
  // the measure for the doubled capture below.
  QImage written(QString::fromStdString(chosenFile_->string()));
  ASSERT_FALSE(written.isNull());

  // The high-resolution capture doubles the frame.
  chosenFile_ = folder_ / "shot-2x.png";
  shell.captureImage(2);
  EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("captureDone"));
  QImage doubled(QString::fromStdString(chosenFile_->string()));
  // The width is capped at 4096 pixels. A frame 1440 wide gives 2880, while one 2500 wide would
  // give 4096 instead of 5000.
  EXPECT_EQ(doubled.width(), std::min(4096, written.width() * 2));

  // A place that cannot hold a file (its folder is a file): the write fails and says so.
  std::ofstream(folder_ / "not-a-folder") << "x";
  chosenFile_ = folder_ / "not-a-folder" / "shot.png";
  shell.captureImage(1);
  EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("captureFailed"));

  // A pipe where the picture would go: refused with its own message, and still a pipe.
  chosenFile_ = folder_ / "pipe.png";
  // Opening a pipe for writing can block until someone reads from it, so the shell has to
  // recognise it before writing. The check afterwards shows that it was not replaced by a file
  // either.
  ASSERT_EQ(::mkfifo(chosenFile_->c_str(), 0600), 0);
  shell.captureImage(1);
  EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("fileRefused"));
  EXPECT_TRUE(std::filesystem::is_fifo(*chosenFile_));
  w.close();
}

// At the smallest window and at the default one, every control of the header and the toolbox is whole
// (no text cut short) and inside the window: a text without room gives way to its icon and becomes its
// tooltip, keeping its accessible name. In build mode the inspector shows several rows of modules.
TEST_F(AppShellTest, HeaderAndToolboxControlsAreWholeAndInsideTheWindow) {
  struct Case {
    QSize size;
    bool fileButtonText;
  };
  for (const Case& c : {Case{{1440, 900}, true}, Case{{780, 560}, false}}) {
    SCOPED_TRACE(c.size.width());
    ShellWindow w = testing::startShell({"shell-whole-controls"});
    w.window->resize(c.size);
    // The window system may apply a new size later, so the geometry is read only once the window
    // reports it.
    ASSERT_TRUE(waitUntil([&] { return w.window->size() == c.size; }, 10000))
        << w.window->width() << "x" << w.window->height();
    AppShell& shell = *w.shell;
    QWidget* header = named(shell, "header");
    auto* scroll = named<QScrollArea>(shell, "toolboxScroll");
    auto* file = named<QToolButton>(shell, "fileButton");
    ASSERT_TRUE(header && scroll && file);
    const QRect window = w.window->rect();
    auto inWindow = [&](QWidget& widget) {
      // Every widget has coordinates relative to its parent; mapping them to the window makes them
      // comparable with one another and with the window's edges.
      return QRect(widget.mapTo(w.window.get(), QPoint()), widget.size());
    };
    std::vector<QWidget*> controls;
    for (QAbstractButton* button : header->findChildren<QAbstractButton*>()) controls.push_back(button);
    for (QLabel* label : header->findChildren<QLabel*>()) controls.push_back(label);
    for (QAbstractButton* button : scroll->findChildren<QAbstractButton*>()) controls.push_back(button);
    int checked = 0;
    for (QWidget* control : controls) {
      if (!control->isVisibleTo(w.window.get())) continue;
      SCOPED_TRACE(control->objectName().toStdString());
      EXPECT_TRUE(window.contains(inWindow(*control)));
      // A control narrower than its size hint would cut its text or icon. Giving way to the icon
      // changes the hint too, which is how the small window can still meet this.
      EXPECT_GE(control->width(), control->sizeHint().width());
      ++checked;
    }
    // Guards against a search that finds too few controls to mean anything.
    EXPECT_GE(checked, 20);
    EXPECT_EQ(file->toolButtonStyle() != Qt::ToolButtonIconOnly, c.fileButtonText);
    EXPECT_EQ(file->accessibleName(), shell.view().text("sceneFile"));
    // The tooltip stands in for the text only while the text is gone; beside a visible text it
    // would repeat it.
    EXPECT_EQ(file->toolTip(), c.fileButtonText ? QString() : shell.view().text("sceneFile"));

    QTest::mouseClick(named<QAbstractButton>(shell, "mode_build"), Qt::LeftButton);
    auto* content = named<QScrollArea>(shell, "inspectorContent");
    ASSERT_NE(content, nullptr);
    auto modulesInSight = [&] {
      // The viewport's rectangle counts, not that of the content, which goes on beyond it when it
      // scrolls. A button cut by the edge is not counted.
      const QRect shown(content->viewport()->mapTo(w.window.get(), QPoint()), content->viewport()->size());
      int whole = 0;
      for (QAbstractButton* button : content->findChildren<QAbstractButton*>()) {
        if (button->objectName().startsWith(QStringLiteral("module_")) &&
            button->isVisibleTo(w.window.get()) && shown.contains(inWindow(*button))) {
          ++whole;
        }
      }
      return whole;
    };
    // The build panel is laid out after the click, so the count is polled until at least six
    // modules are whole in view.
    EXPECT_TRUE(waitUntil([&] { return modulesInSight() >= 6; })) << modulesInSight();
    w.close();
  }
}

}  // namespace
}  // namespace molvar::shell

namespace molvar::shell {
namespace {

TEST(AppShellFiles, ASceneFileNamedFromOutsideOpensOrSaysItIsInvalid) {
  const std::filesystem::path folder = testing::freshFolder("files");
  AppShellOptions options;
  options.storeFolder = folder;
  testing::ShellWindow w = testing::openShell(options);
  ASSERT_TRUE(testing::waitForStart(*w.shell));
  SceneDocument scene = makeScene(Scenario::collision, "Dosyadan");
  ASSERT_TRUE(exportSceneFile(scene, folder / "scene.molvar.json"));
  w.shell->openSceneFile(folder / "scene.molvar.json");
  EXPECT_EQ(w.shell->currentStatus()->name, "Dosyadan");
  // A scene from a file belongs to no library entry, so none stays marked.
  EXPECT_FALSE(w.shell->activeScenario());

  // Valid JSON, but without the pieces and other fields of a scene: it has to be refused by its
  // content and not by the parser.
  std::ofstream(folder / "broken.json") << R"({"version":1})";
  w.shell->openSceneFile(folder / "broken.json");
  EXPECT_EQ(w.shell->toasts().shown(), std::optional<std::string>("invalid"));
  // A file that fails to open leaves the scene on show untouched, and the same holds for the
  // missing file below.
  EXPECT_EQ(w.shell->currentStatus()->name, "Dosyadan");
  w.shell->openSceneFile(folder / "missing.molvar.json");
  EXPECT_EQ(w.shell->toasts().shown(), std::optional<std::string>("fileMissing"))
      << "not there, rather than invalid";
  EXPECT_EQ(w.shell->currentStatus()->name, "Dosyadan");
  w.close();
}

// What the shell reports goes out under the program's categories, which the logging rules filter.
TEST(AppShellFiles, ARefusedFileIsLoggedUnderTheStoreCategory) {
  // Static because a lambda without captures is needed for Qt's plain function pointer, and such a
  // lambda can reach only variables of static storage. It is emptied first in case the test runs
  // more than once in a process.
  static std::vector<std::string> categories;
  categories.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString&) {
        // Qt may pass no category name, and a std::string must not be built from null.
        categories.emplace_back(context.category ? context.category : "");
      });
  const std::filesystem::path folder = testing::freshFolder("logged");
  AppShellOptions options;
  options.storeFolder = folder;
  testing::ShellWindow w = testing::openShell(options);
  ASSERT_TRUE(testing::waitForStart(*w.shell));
  // Drops whatever the start reported, so that a match below comes from the file alone.
  categories.clear();
  w.shell->openSceneFile(folder / "missing.molvar.json");
  EXPECT_NE(std::find(categories.begin(), categories.end(), "molvar.store"), categories.end());

  // The rule turns off only the information level of the category. The same action must then leave
  // no entry, which shows that the message goes through the category and can be filtered.
  QLoggingCategory::setFilterRules(QStringLiteral("molvar.store.info=false"));
  categories.clear();
  w.shell->openSceneFile(folder / "missing.molvar.json");
  EXPECT_EQ(std::find(categories.begin(), categories.end(), "molvar.store"), categories.end());
  QLoggingCategory::setFilterRules(QString());
  // The handler holds for the whole process, so the earlier one is put back for the tests that
  // follow.
  qInstallMessageHandler(previous);
  w.close();
}

// A low window gives the library strip's height to the viewport, so that every tool button is whole and in
// sight without scrolling; the strip comes back once the window is tall again.
TEST_F(AppShellTest, ALowWindowKeepsEveryToolInSightAndTheLibraryComesBack) {
  ShellWindow w = start("shell-low-window");
  QWidget* tiles = named(*w.shell, "libraryTiles");
  auto* scroll = named<QScrollArea>(*w.shell, "toolboxScroll");
  ASSERT_NE(tiles, nullptr);
  ASSERT_NE(scroll, nullptr);
  ASSERT_TRUE(waitUntil([&] { return tiles->isVisible(); }));

  w.window->resize(780, 560);
  // Both the height and the hidden strip are awaited, since the positions read below are right
  // only after the layout has followed the new size.
  ASSERT_TRUE(waitUntil([&] { return w.window->height() == 560 && !tiles->isVisible(); }));
  const QRect window = w.window->rect();
  const QRect shown(scroll->viewport()->mapTo(w.window.get(), QPoint(0, 0)), scroll->viewport()->size());
  int tools = 0;
  for (QAbstractButton* button : scroll->findChildren<QAbstractButton*>()) {
    // Other buttons in the scroll area are not tools, and a hidden tool has no position worth
    // checking.
    if (!button->objectName().startsWith(QStringLiteral("tool_")) || button->isHidden()) continue;
    SCOPED_TRACE(button->objectName().toStdString());
    const QRect inWindow(button->mapTo(w.window.get(), QPoint(0, 0)), button->size());
    // Inside the scroll viewport means reachable without scrolling; inside the window is checked
    // as well, as the viewport itself could reach past the edge.
    EXPECT_TRUE(shown.contains(inWindow));
    EXPECT_TRUE(window.contains(inWindow));
    ++tools;
  }
  EXPECT_GE(tools, 8);

  // The floating inspector, opened in the low window, stays over the viewport: the transport's controls
  // at its right end (speed, camera, replay) are neither covered nor out of reach.
  auto* inspector = w.shell->findChild<InspectorFrame*>();
  ASSERT_NE(inspector, nullptr);
  QTest::mouseClick(named<QAbstractButton>(*w.shell, "inspectorToggle"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return inspector->isVisible(); }));
  // Taken after the inspector has opened, in window coordinates, so it can be compared with
  // controls that live in another part of the widget tree.
  const QRect over(inspector->mapTo(w.window.get(), QPoint(0, 0)), inspector->size());
  int controls = 0;
  for (QWidget* control : named(*w.shell, "transport")->findChildren<QWidget*>()) {
    const bool interactive = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control);
    if (!interactive || !control->isVisible()) continue;
    SCOPED_TRACE(control->objectName().toStdString());
    // Not even a partial overlap is allowed, because a control half under the inspector would lose
    // part of its area to clicks.
    EXPECT_FALSE(over.intersects(QRect(control->mapTo(w.window.get(), QPoint(0, 0)), control->size())));
    ++controls;
  }
  EXPECT_GE(controls, 5);

  w.window->resize(1440, 900);
  // The strip was hidden by the layout and not by the user, so the layout has to bring it back by
  // itself.
  EXPECT_TRUE(waitUntil([&] { return tiles->isVisible(); }));
  w.close();
}

}  // namespace
}  // namespace molvar::shell
