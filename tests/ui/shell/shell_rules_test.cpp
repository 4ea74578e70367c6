/*
 * Checks the shell's small decision functions as plain calls, with no window or event loop:
 * labels, hint and run-state keys, the inspector tab, and what a key press does. Most tests walk a
 * table of inputs and expected results, and name the current row with SCOPED_TRACE so that a
 * failure points to it. Where several rules could match, the rows are built so that more than one
 * applies, which fixes their order. The tests share nothing with one another, but the inspector
 * test carries one string from call to call.
 */
#include <gtest/gtest.h>

#include "ui/shell/physical_keys.h"
#include "ui/shell/shell_keyboard.h"
#include "ui/shell/shell_rules.h"

namespace molvar::shell {
namespace {

TEST(ShellRules, ClockShowsMinutesSecondsAndHundredths) {
  struct Case {
    double seconds;
    const char* shown;
  };
  // Fractions are cut, not rounded: 75.258 shows .25, and 59.999 stays at 59.99 instead of turning
  // into a minute. 0.29 guards against cutting too early, since 0.29 * 100 is slightly below 29 in
  // a double and would show .28. Minutes never roll over into hours, so 60000 s is 1,000 minutes
  // with a thousands comma, and a negative time shows as zero.
  const Case cases[] = {{0, "00:00.00"},      {75.258, "01:15.25"},     {125.5, "02:05.50"},
                        {1000, "16:40.00"},   {60000, "1,000:00.00"},   {0.29, "00:00.29"},
                        {59.999, "00:59.99"}, {6e7, "1,000,000:00.00"}, {-3, "00:00.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(formatClock(c.seconds), c.shown);
  }
}

TEST(ShellRules, RunStateTakesTheFirstThatApplies) {
  EXPECT_EQ(runStateKey(std::nullopt), "ready");
  // A first field of -1 means no replay. With nothing playing, the step count decides: 0 steps is
  // ready, 12 is paused.
  EXPECT_EQ(runStateKey(RunState{-1, false, 0}), "ready");
  EXPECT_EQ(runStateKey(RunState{-1, false, 12}), "paused");
  EXPECT_EQ(runStateKey(RunState{-1, true, 12}), "running");
  // Any replay position outranks playing, so this row differs from the one above only in its first
  // field.
  EXPECT_EQ(runStateKey(RunState{3, true, 12}), "replay");
}

TEST(ShellRules, HintTakesTheFirstThatApplies) {
  struct Case {
    HintInputs inputs;
    std::string_view key;
  };
  // From the top, each group drops the input that won before it: placing beats the free camera,
  // which beats an empty scene, then the wind tool, then build mode, then the select tool. The
  // last flag marks the empty scene, and rows that leave it out reach the later hints.
  const Case cases[] = {
      {{true, CameraMode::free, "wind", "build"}, "placeHint"},
      {{false, CameraMode::free, "wind", "build"}, "freeHint"},
      {{true, CameraMode::orbit, "select", "build", true}, "placeHint"},
      {{false, CameraMode::free, "select", "build", true}, "freeHint"},
      {{false, CameraMode::orbit, "impact", "sandbox", true}, "emptyHint"},
      {{false, CameraMode::orbit, "select", "build", true}, "emptyHint"},
      {{false, CameraMode::orbit, "wind", "build"}, "windHint"},
      {{false, CameraMode::orbit, "select", "build"}, "buildHint"},
      {{false, CameraMode::orbit, "impact", "sandbox"}, "toolHint"},
      {{false, CameraMode::debris, "select", "sandbox"}, "selectHint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(hintKey(c.inputs), c.key);
  }
}

TEST(ShellRules, InspectorTabFollowsTheSelectionOutsideBuildMode) {
  // Holds the selection key seen by the previous call; followSelection updates it, so the order of
  // the calls below matters. Only a change of selection moves the tab, which lets a user go back
  // to the scene tab while "a" stays selected.
  std::string last;
  InspectorTab tab = InspectorTab::scene;
  tab = followSelection(tab, "a", "sandbox", last);
  EXPECT_EQ(tab, InspectorTab::object);
  tab = followSelection(InspectorTab::scene, "a", "sandbox", last);  // the same selection again
  EXPECT_EQ(tab, InspectorTab::scene);
  tab = followSelection(InspectorTab::object, "", "sandbox", last);
  EXPECT_EQ(tab, InspectorTab::scene);
  // In build mode neither a new selection nor a cleared one takes the user off the build tab.
  tab = followSelection(InspectorTab::build, "a|b", "build", last);
  EXPECT_EQ(tab, InspectorTab::build);
  tab = followSelection(InspectorTab::build, "", "build", last);
  EXPECT_EQ(tab, InspectorTab::build);
  EXPECT_EQ(selectionKey({"a", "b"}), "a|b");
}

TEST(ShellRules, SpeedAndRateLabels) {
  // One label for each entry of kSpeedChoices, in its order, as the loop below indexes both by i.
  // These labels keep at least one decimal (1.0), while plainRate drops it (1).
  const char* labels[] = {"0.1\u00d7", "0.25\u00d7", "0.5\u00d7", "1.0\u00d7", "2.0\u00d7", "4.0\u00d7"};
  for (std::size_t i = 0; i < kSpeedChoices.size(); ++i) EXPECT_EQ(speedLabel(kSpeedChoices[i]), labels[i]);
  EXPECT_EQ(plainRate(0.25), "0.25\u00d7");
  EXPECT_EQ(plainRate(1), "1\u00d7");
  // The measured rate is added only when the flag is true, so 0.4 leaves no trace here; below,
  // 0.6234 is shortened to 0.62.
  EXPECT_EQ(rateItem(1, false, 0.4, "behind"), "1\u00d7");
  EXPECT_EQ(rateItem(2, true, 0.6234, "behind"), "2\u00d7  \u00b7  behind 0.62\u00d7");
}

TEST(ShellKeys, TheTableActsByKeyModifierAndFocus) {
  // The fields are, in order: a controller exists, a dialog is open, a text field has the focus, a
  // button has the focus.
  const KeyContext free{true, false, false, false};
  const KeyContext typing{true, false, true, false};
  const KeyContext onButton{true, false, false, true};
  const KeyContext dialog{true, true, false, false};
  const KeyContext noController{false, false, false, false};
  struct Case {
    const char* name;
    // Built as key code, Ctrl, auto-repeat, Shift; rows without Shift leave the fourth out.
    KeyPress press;
    KeyContext context;
    KeyAction action;
    // Kept apart from the action, because a key can act without being withheld, as Delete does,
    // and a key with no action is left to the focused widget, as Space on a button.
    bool withhold;
  };
  const Case cases[] = {
      {"Space plays", {"Space", false, false}, free, KeyAction::togglePlay, true},
      {"Ctrl+Space plays", {"Space", true, false}, free, KeyAction::togglePlay, true},
      {"held Space toggles once", {"Space", false, true}, free, KeyAction::none, false},
      {"Space on a button is the button's", {"Space", false, false}, onButton, KeyAction::none, false},
      {"Delete deletes", {"Delete", false, false}, free, KeyAction::deleteSelection, false},
      {"Ctrl+Delete deletes", {"Delete", true, false}, free, KeyAction::deleteSelection, false},
      {"Delete in a field edits the text", {"Delete", false, false}, typing, KeyAction::none, false},
      {"Escape in a field still escapes", {"Escape", false, false}, typing, KeyAction::escape, false},
      {"Escape with a dialog closes it", {"Escape", false, false}, dialog, KeyAction::closeDialog, true},
      {"F11 with a dialog does nothing", {"F11", false, false}, dialog, KeyAction::none, false},
      {"F11 with modifiers", {"F11", true, false}, free, KeyAction::fullscreen, true},
      {"H hides", {"KeyH", false, false}, free, KeyAction::toggleUi, false},
      {"Ctrl+H nothing", {"KeyH", true, false}, free, KeyAction::none, false},
      {"Ctrl+R nothing", {"KeyR", true, false}, free, KeyAction::none, false},
      {"R resets the camera", {"KeyR", false, false}, free, KeyAction::cameraReset, false},
      {"F focuses", {"KeyF", false, false}, free, KeyAction::focus, false},
      {"S alone nothing", {"KeyS", false, false}, free, KeyAction::none, false},
      {"Ctrl+S saves", {"KeyS", true, false}, free, KeyAction::save, true},
      {"Ctrl+Z undoes", {"KeyZ", true, false}, free, KeyAction::undo, true},
      {"Ctrl+Shift+Z redoes", {"KeyZ", true, false, true}, free, KeyAction::redo, true},
      {"Shift+Z alone nothing", {"KeyZ", false, false, true}, free, KeyAction::none, false},
      {"Ctrl+Y redoes", {"KeyY", true, false}, free, KeyAction::redo, true},
      {"Ctrl+Shift+Z in a field is the field's", {"KeyZ", true, false, true}, typing, KeyAction::none, false},
      {"Ctrl+Q quits", {"KeyQ", true, false}, free, KeyAction::quit, true},
      {"Q alone nothing", {"KeyQ", false, false}, free, KeyAction::none, false},
      {"Ctrl+O opens the scene files", {"KeyO", true, false}, free, KeyAction::openFiles, true},
      {"F1 shows the shortcuts", {"F1", false, false}, free, KeyAction::shortcuts, true},
      {"F1 with a dialog does nothing", {"F1", false, false}, dialog, KeyAction::none, false},
      {"Ctrl+D duplicates", {"KeyD", true, false}, free, KeyAction::duplicate, true},
      {"nothing before start", {"Space", false, false}, noController, KeyAction::none, false},
      {"5 picks a tool", {"Digit5", false, false}, free, KeyAction::chooseTool, false},
      {"Ctrl+5 nothing", {"Digit5", true, false}, free, KeyAction::none, false},
      {"5 in a field is typed", {"Digit5", false, false}, typing, KeyAction::none, false},
      {"8 nothing", {"Digit8", false, false}, free, KeyAction::none, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyDecision decision = decideKey(c.press, c.context);
    EXPECT_EQ(decision.action, c.action);
    EXPECT_EQ(decision.withhold, c.withhold);
  }
  // The number keys follow the toolbox's order, and its tooltips show them.
  const std::string_view tools[] = {"select", "grab", "push", "drop", "impact", "wind", "gravity"};
  // Tool i sits on key i + 1, so "select" is Digit1 and "gravity" Digit7. Reordering the toolbox
  // has to change the keys and the key caps with it, or this loop fails.
  for (std::size_t i = 0; i < std::size(tools); ++i) {
    SCOPED_TRACE(tools[i]);
    const std::string code = "Digit" + std::to_string(i + 1);
    EXPECT_EQ(decideKey({code, false, false}, free).tool, tools[i]);
    EXPECT_EQ(kToolButtons[i].key, tools[i]);
    EXPECT_EQ(toolKeyCap(tools[i]), std::to_string(i + 1));
  }
  EXPECT_EQ(toolKeyCap("build"), "");
}

TEST(ShellKeys, PhysicalPlacesComeFromTheScanCode) {
#if !defined(_WIN32) && !defined(__APPLE__)
  // Scan codes are numbered differently on each platform; these are the X11 and Wayland values,
  // hence the guard around them.
  EXPECT_EQ(keyCodeForScanCode(25), "KeyW");  // evdev 17 + 8, whatever the layout types there
  EXPECT_EQ(keyCodeForScanCode(65), "Space");
  EXPECT_EQ(keyCodeForScanCode(119), "Delete");
  EXPECT_EQ(keyCodeForScanCode(95), "F11");
#endif
  // Qt reports 0 when an event carries no scan code, so it must not map to a key. The lookup by Qt
  // key below goes by the letter instead of the place.
  EXPECT_EQ(keyCodeForScanCode(0), "");
  EXPECT_EQ(keyCodeForQtKey(Qt::Key_Z), "KeyZ");
}

}  // namespace
}  // namespace molvar::shell
