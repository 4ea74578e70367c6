/*
 * Operates the settings dialog's controls as a user would and checks that each change arrives in
 * the preferences. The central piece is a table of cases, each naming a tab, a control, an action
 * and a condition on the resulting preferences. One parameterized test runs the table for one tab
 * at a time and checks the condition in the shell, the controller and the store. Further tests
 * cover the steady layout, the slider readout, the always-on-top switch and the shortcut list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dialog_fixture.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/dialogs/shortcut_grid.h"
#include "ui/text/qt_text.h"
#include "ui/text/text_catalogue.h"
#include "ui/widgets/choice_box.h"
#include "ui/widgets/key_cap.h"
#include "ui/widgets/range_slider.h"
#include "ui/widgets/toggle_switch.h"

namespace molvar::dialogs {
namespace {

using testing::waitUntil;

class SettingsDialogTest : public testing::DialogTest {
 protected:
  // The settings dialog must be the host's current one, as the cast gives null for other types.
  SettingsDialog& settingsDialog() {
    auto* dialog = qobject_cast<SettingsDialog*>(host().current());
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }
  void showTab(const char* tab) {
    click(part(("tab_" + std::string(tab)).c_str()));
    // A failed assertion leaves just this helper, so the caller continues on whatever tab is
    // showing.
    ASSERT_EQ(settingsDialog().tab(), tab);
  }
  // The record three ways: what the shell holds, what the controller was handed and what the store keeps.
  void expectEverywhere(const std::function<bool(const Preferences&)>& holds) {
    // The caller passes a condition, not an expected value, so one check fits choices, switches
    // and sliders alike.
    EXPECT_TRUE(holds(shell().prefs())) << "shell";
    ASSERT_NE(shell().controller(), nullptr);
    EXPECT_TRUE(holds(shell().controller()->prefs())) << "controller";
    // A new storage object over the test's folder reads the preferences back from disk, so a
    // change held only in memory fails here.
    EXPECT_TRUE(holds(LocalStorage(KeyValueStore(folder_)).loadPreferences())) << "store";
  }
};

// Picks the entry of the value with the keyboard, as a user would without opening the list.
void choose(widgets::ChoiceBox& box, const QVariant& value) {
  box.setFocus();
  // Each press moves one entry towards the value: from index 0 to a value at index 2 takes two
  // Downs. The guard allows as many presses as there are entries, so a value that is not in the
  // box ends in the failed assertion below and not in an endless loop.
  for (int guard = 0; guard < box.count() && box.value() != value; ++guard) {
    QTest::keyClick(&box, box.findData(value) > box.currentIndex() ? Qt::Key_Down : Qt::Key_Up);
  }
  ASSERT_EQ(box.value(), value);
}

// Slider values come from adding small steps in floating point, so 0.04 less than the default may
// differ in the last digits and cannot be compared exactly.
bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

// One change to make and the proof that it arrived: where the control is, what to do with it, and
// what must then hold.
struct PatchCase {
  const char* tab;
  const char* control;
  std::function<void(QWidget&)> act;
  std::function<bool(const Preferences&)> holds;
};

// Meant for choice boxes only, as the cast result is used directly. The value is captured by copy
// because the function runs long after pick has returned.
std::function<void(QWidget&)> pick(QVariant value) {
  return [value](QWidget& w) { choose(*qobject_cast<widgets::ChoiceBox*>(&w), value); };
}

// Focus is set first so that the control is the one taking the keys; the number of presses then
// gives the distance moved.
std::function<void(QWidget&)> keys(Qt::Key key, int times) {
  return [key, times](QWidget& w) {
    w.setFocus();
    for (int i = 0; i < times; ++i) QTest::keyClick(&w, key);
  };
}

// The click lands 16 pixels from the right edge at mid-height, because the row's switch sits at
// its right end and the middle of the row may be plain text.
void flip(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(w.width() - 16, w.height() / 2)); }

// Every control of the dialog, tab by tab; the language comes last, since it changes the dialog's texts.
std::vector<PatchCase> patchCases() {
  // The slider conditions are relative to these defaults: four steps left on dust mean 0.04 less.
  // Those lambdas capture by copy, since this local is gone by the time they run. The switch
  // conditions also rely on the defaults, as one flip must turn shake on but autosave off.
  const Preferences defaults;
  return {
      {"graphics", "quality", pick(QStringLiteral("economy")),
       [](const Preferences& p) { return p.quality == Quality::economy; }},
      {"graphics", "fpsCap", pick(0), [](const Preferences& p) { return p.fps == 0; }},
      {"graphics", "fpsCap", pick(30), [](const Preferences& p) { return p.fps == 30; }},
      {"graphics", "shadows", pick(0), [](const Preferences& p) { return p.shadows == 0; }},
      {"graphics", "shadows", pick(2), [](const Preferences& p) { return p.shadows == 2; }},
      {"graphics", "dust", keys(Qt::Key_Left, 4),
       [=](const Preferences& p) { return near(p.dust, defaults.dust - 0.04); }},
      {"graphics", "particles", keys(Qt::Key_End, 1), [](const Preferences& p) { return p.particles == 1; }},
      {"sound", "master", keys(Qt::Key_Home, 1), [](const Preferences& p) { return p.master == 0; }},
      {"sound", "physicsSound", keys(Qt::Key_Right, 3),
       [=](const Preferences& p) { return near(p.physics, defaults.physics + 0.03); }},
      {"sound", "ambientSound", keys(Qt::Key_Left, 1),
       [=](const Preferences& p) { return near(p.ambient, defaults.ambient - 0.01); }},
      {"sound", "uiSound", keys(Qt::Key_End, 1), [](const Preferences& p) { return p.ui == 1; }},
      {"camera", "sensitivity", keys(Qt::Key_Home, 1),
       [](const Preferences& p) { return near(p.sensitivity, 0.2); }},
      {"camera", "shake", flip, [](const Preferences& p) { return p.shake; }},
      {"camera", "reduced", flip, [](const Preferences& p) { return p.reduced; }},
      {"camera", "autosl", flip, [](const Preferences& p) { return p.autoSlow; }},
      {"camera", "defaultSlow", pick(0.5), [](const Preferences& p) { return p.slow == 0.5; }},
      {"settings", "autosave", flip, [](const Preferences& p) { return !p.autoSave; }},
      {"settings", "language", pick(QStringLiteral("en")),
       [](const Preferences& p) { return p.language == Language::en; }},
  };
}

// One tab per case, so that each stays short.
class SettingsDialogPatch : public SettingsDialogTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsDialogPatch, EachControlPatchesItsFieldAndThePatchReachesTheControllerAndTheStore) {
  // A std::string makes the comparison with the tab of each case go by content; two char pointers
  // would compare addresses.
  const std::string tab = GetParam();
  // The program starts once for the whole tab, so each case builds on the changes before it. That
  // is why the frame cap is first set to 0 and then to 30.
  start({"patch"});
  open("settings");
  int patched = 0;
  for (const PatchCase& c : patchCases()) {
    if (c.tab != tab) continue;
    SCOPED_TRACE(std::string(c.tab) + " " + c.control);
    showTab(c.tab);
    QWidget* control = part(c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->accessibleName().isEmpty());
    c.act(*control);
    settle();
    expectEverywhere(c.holds);
    ++patched;
  }
  // A tab name that matches no case would otherwise pass without having tested anything.
  EXPECT_GT(patched, 0);
  if (tab == "settings") {
    // The language switch shows the dialog in the new language at once.
    settle();
    EXPECT_EQ(host().current()->title(), catalogueText("settings", Language::en));
  }
}

// The parameter itself becomes the suffix of the test name, so a failure shows its tab; such
// suffixes must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryTab, SettingsDialogPatch,
                         ::testing::Values("graphics", "sound", "camera", "settings"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST_F(SettingsDialogTest, ATabChangeKeepsThePanelAndItsTabRowWhereTheyAre) {
  start({"steady"});
  ModalDialog& dialog = open("settings");
  settle();
  const QRect panel = dialog.panel()->geometry();
  QWidget* soundTab = part("tab_sound");
  ASSERT_NE(soundTab, nullptr);
  // The tab's own corner is mapped into the dialog's coordinates, so movement of any container in
  // between is noticed as well.
  const QPoint tabRow = soundTab->mapTo(&dialog, QPoint());
  // The order goes forwards, back to the first tab and on to one visited before, so tabs shown for
  // the first time and tabs shown again are both covered.
  for (const char* tab : {"sound", "camera", "settings", "graphics", "camera"}) {
    SCOPED_TRACE(tab);
    showTab(tab);
    settle();
    EXPECT_EQ(dialog.panel()->geometry().topLeft(), panel.topLeft());
    // The panel may grow for a longer tab but must not become shorter than it was at the start.
    EXPECT_GE(dialog.panel()->height(), panel.height());
    EXPECT_EQ(soundTab->mapTo(&dialog, QPoint()), tabRow) << "the next click lands where it was aimed";
  }
}

TEST_F(SettingsDialogTest, SlidersReadOutThePreferenceAsAPercentage) {
  start({"readout"});
  open("settings");
  showTab("camera");
  auto* sensitivity = part<widgets::RangeSlider>("sensitivity");
  ASSERT_NE(sensitivity, nullptr);
  EXPECT_EQ(sensitivity->readoutText(), QStringLiteral("80%"));
  EXPECT_EQ(sensitivity->minimum(), 0.2);
  EXPECT_EQ(sensitivity->maximum(), 2);
}

TEST_F(SettingsDialogTest, TheAlwaysOnTopRowFollowsTheWindowControlsAndShowsWhatItDid) {
  start({"pin"});
  open("settings");
  showTab("settings");
  auto* pin = part<widgets::ToggleSwitch>("pin");
  ASSERT_NE(pin, nullptr);
  // As with the other switches, the click aims at the right end of the row.
  QTest::mouseClick(pin, Qt::LeftButton, {}, QPoint(pin->width() - 16, pin->height() / 2));
  settle();
  EXPECT_TRUE(windowControls_.onTop);
  EXPECT_TRUE(shell().pinned());
  EXPECT_TRUE(pin->isChecked());

  windowControls_.refuse = true;  // a refused change leaves the window and the switch as they were
  QTest::mouseClick(pin, Qt::LeftButton, {}, QPoint(pin->width() - 16, pin->height() / 2));
  settle();
  // The switch was on before the refused click, so it must still be on, in step with the window
  // and not with the click.
  EXPECT_TRUE(shell().pinned());
  EXPECT_TRUE(pin->isChecked());
}

TEST_F(SettingsDialogTest, WithoutWindowControlsThereIsNoAlwaysOnTopRow) {
  // The empty second entry means that nothing is stored beforehand, and false starts the shell
  // without window controls.
  start({"nopin", {}, false});
  open("settings");
  showTab("settings");
  EXPECT_EQ(part("pin"), nullptr);
  // The autosave row proves that the tab was really built, so the missing pin row is not just an
  // empty page.
  EXPECT_NE(part("autosave"), nullptr);
}

// Every key the window answers to, the number keys of the tools among them, with its text in the language
// of the interface.
TEST_F(SettingsDialogTest, TheShortcutReferenceListsEveryKeyInOrder) {
  start({"shortcuts"});
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Space", "play"},       {"F11", "full"},    {"H", "hideUi"},         {"R", "resetCamera"},
      {"F", "focus"},          {"Ctrl+S", "save"}, {"Ctrl+Z", "back"},      {"Ctrl+Shift+Z", "redo"},
      {"Ctrl+D", "duplicate"}, {"Del", "delete"},  {"Ctrl+O", "sceneFile"}, {"F1", "shortcuts"},
      {"Ctrl+Q", "quit"},      {"1", "select"},    {"2", "grab"},           {"3", "push"},
      {"4", "drop"},           {"5", "impact"},    {"6", "wind"},           {"7", "gravity"},
      {"Esc", "close"}};
  for (const Language language : {Language::tr, Language::en}) {
    SCOPED_TRACE(std::string(keyOf(language)));
    Preferences prefs = shell().prefs();
    prefs.language = language;
    // The language is set while no dialog is open, so the grid is built in it from the start.
    shell().setPreferences(prefs);
    open("settings");
    showTab("settings");
    QWidget* grid = part("shortcutGrid");
    ASSERT_NE(grid, nullptr);
    const QList<widgets::KeyCap*> caps = grid->findChildren<widgets::KeyCap*>();
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(caps.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& [cap, label] = expected[i];
      SCOPED_TRACE(cap);
      const widgets::KeyCap& shown = *caps[static_cast<qsizetype>(i)];
      EXPECT_EQ(shown.key().toStdString(), cap);
      // The row around the key cap carries the spoken text, label first and key after it, such as
      // the text for "play" followed by ": Space".
      EXPECT_EQ(shown.parentWidget()->accessibleName().toStdString(),
                std::string(lookupText(label, language)) + ": " + cap);
    }
    host().close();
    settle();
  }
}

}  // namespace
}  // namespace molvar::dialogs
