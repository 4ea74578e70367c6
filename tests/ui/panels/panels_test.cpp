// The inspector's panels in the real shell: what a user sees in them and what the controller receives.
#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "render/logic/lighting.h"
#include "scene/builders/scenarios.h"
#include "scene/pieces.h"
#include "support/shell_fixture.h"
#include "ui/panels/build_panel.h"
#include "ui/panels/object_panel.h"
#include "ui/panels/scene_panel.h"
#include "ui/shell/inspector_frame.h"
#include "ui/text/text_catalogue.h"
#include "ui/widgets/choice_box.h"
#include "ui/widgets/disclosure_button.h"
#include "ui/widgets/form_row.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/range_slider.h"
#include "ui/widgets/segment_buttons.h"
#include "ui/widgets/toggle_switch.h"
#include "ui/widgets/vector_field.h"

namespace molvar::testing {
namespace {

using shell::AppShell;
using shell::InspectorTab;

// The catalogue hands out a string_view, which need not end in a zero, so its length is passed
// along. The expected texts are Turkish because the windows of these tests speak Turkish until a
// test changes the preference.
QString tr(std::string_view key) {
  const std::string_view text = lookupText(key, Language::tr);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each test runs in a shell of its own, opened in SetUp and closed in TearDown. Tests change the
// scene through act() or through the widgets themselves, and read the outcome from status(),
// controller() and the widgets, so both directions between panel and controller are covered.
class PanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::AppShellOptions options;
    // Every status the controller publishes passes here, so a test can tell that none was published.
    options.controllerFactory = [this](ControllerHost& host, const SceneDocument& doc,
                                       const Preferences& prefs, SandboxController::UpdateUI update,
                                       SandboxController::Alert alert, std::string& error) {
      // The callback is copied into the wrapper because the factory's parameter is gone once it
      // returns, while the controller goes on publishing through it. Each status is counted and
      // then passed on, so the shell still receives all of them.
      return SandboxController::create(
          host, doc, prefs,
          [this, update](const SandboxStatus& status) {
            ++published_;
            update(status);
          },
          std::move(alert), error);
    };
    // The tests share one display with other tests' windows, whose pointer and keys must still reach
    // them: a quiet window, whose widgets the tests drive directly.
    window_ =
        startShell({.folder = ::testing::UnitTest::GetInstance()->current_test_info()->name(), .quiet = true},
                   std::move(options));
    // controller() and status() dereference without a check, so a shell that failed to start must
    // stop here. A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(window_.shell->controller() && !window_.shell->view().startFailed);
  }
  void TearDown() override { window_.close(); }

  AppShell& shell() { return *window_.shell; }
  SandboxController& controller() { return *shell().controller(); }
  void act(const std::function<void(SandboxController&)>& work) { shell().withController(work); }
  const SandboxStatus& status() { return *shell().currentStatus(); }

  QWidget& panel(InspectorTab tab) { return *shell().findChild<shell::InspectorFrame*>()->panel(tab); }
  // Finds a widget below the tab's panel by both its type and its object name; hidden widgets are
  // found as well, so a test can ask whether one is visible. EXPECT is used because ASSERT cannot
  // stand in a function that returns a value.
  template <typename T>
  T& in(InspectorTab tab, const char* name) {
    T* found = panel(tab).findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  void showTab(InspectorTab tab) {
    // The names stand in the order of the InspectorTab values, which index them: scene, object,
    // build. A tab added or moved in the enum has to be matched here.
    const char* names[] = {"tab_scene", "tab_object", "tab_build"};
    QTest::mouseClick(shell().findChild<QAbstractButton*>(QString::fromLatin1(names[static_cast<int>(tab)])),
                      Qt::LeftButton);
    // A fatal failure in a helper leaves only the helper, so the calling test goes on and reports
    // its own expectations too.
    ASSERT_TRUE(waitUntil([&] { return panel(tab).isVisible(); }));
  }

  // The first whole (unbroken) piece of the scene.
  std::string firstBlock() {
    for (const Piece& piece : controller().live().pieces) {
      // Bodies that are not dynamic are passed over along with fragments, so the tests get a piece
      // that can be moved, sized and renamed. When nothing fits, the id returned is empty.
      if (!piece.fragment && piece.kind == BodyKind::dynamic) return piece.id;
    }
    return {};
  }
  // Pauses before selecting, so that the piece keeps the position and rotation a test reads while
  // the test types into the panel.
  void select(const std::vector<std::string>& ids) {
    act([&](SandboxController& c) {
      c.play(false);
      c.setSelection(ids);
    });
  }
  // Loads a scene of one block and one shard broken from another, and selects the shard.
  std::string loadShard() {
    SceneDocument doc = makeScene(Scenario::empty, "shards");
    doc.pieces.push_back(makePiece(Shape::block, {-2, 0.5, 0}));
    PieceOverrides shard;
    shard.fragment = Fragment{"broken", 0, Shape::cube, {1, 1, 1}};
    shard.size = Vec3{0.4, 0.4, 0.4};
    doc.pieces.push_back(makePiece(Shape::cube, {2, 0.3, 0}, shard));
    const std::string id = doc.pieces.back().id;
    act([&](SandboxController& c) {
      // Loading comes first because the shard's id exists in the live scene only afterwards;
      // pausing then keeps both pieces where the document put them.
      c.load(doc);
      c.play(false);
      c.setSelection({id});
    });
    return id;
  }

  // Types into an input and leaves it with Enter, as a user does.
  void typeAndEnter(QLineEdit& input, const QString& text) {
    input.setFocus(Qt::MouseFocusReason);
    input.selectAll();
    QTest::keyClicks(&input, text);
    pressEnter(input);
  }
  // Enter leaves the input. The tests share one display, where another test's window may hold the
  // keyboard; the input is then told of the focus leaving as the window system would tell it. Leaving
  // twice must commit once, which the tests' counts check.
  static void pressEnter(QLineEdit& input) {
    // On a display where the window does hold the keyboard, Enter has already taken the focus away
    // and the event sent below is a second leaving. sendEvent runs its handlers before returning,
    // so any commit is done when the caller looks.
    QTest::keyClick(&input, Qt::Key_Return);
    QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&input, &leaving);
  }

  ShellWindow window_;
  // Counts the statuses of the frame loop as well as those of operations, so tests may only
  // compare it with a lower bound.
  int published_ = 0;
};

TEST_F(PanelsTest, LightingPresetSetsAllFourValuesAndTheSlidersFollow) {
  auto& toggle = in<widgets::DisclosureButton>(InspectorTab::scene, "lightingToggle");
  // The lighting section starts closed, and its sliders can be driven only once it is open.
  QTest::mouseClick(&toggle, Qt::LeftButton);
  auto& lighting = in<QWidget>(InspectorTab::scene, "lightingSection");
  ASSERT_TRUE(lighting.isVisible());
  auto& preset = in<widgets::ChoiceBox>(InspectorTab::scene, "lightPreset");
  // The scene's light is a preset, and the choice names it rather than showing its own title.
  EXPECT_EQ(controller().light(), lightPresets().front().light);
  EXPECT_EQ(preset.currentText(), tr("natural"));

  // Down through the presets to the last, `dramatic`: each step chooses one.
  preset.setFocus(Qt::TabFocusReason);
  // As many presses as there are presets suffice from any row of the list; a press at the end must
  // leave the last one chosen.
  for (std::size_t i = 0; i < lightPresets().size(); ++i) QTest::keyClick(&preset, Qt::Key_Down);
  const SceneLight& dramatic = lightPresets().back().light;
  EXPECT_EQ(controller().light(), dramatic);
  EXPECT_EQ(preset.currentText(), tr("dramatic"));
  // The indexes below rely on the order in which the sliders were added to the section: key,
  // ambient, temperature, angle. Rearranging the section means rearranging these expectations.
  const auto sliders = lighting.findChildren<widgets::RangeSlider*>();
  ASSERT_EQ(sliders.size(), 4);
  EXPECT_DOUBLE_EQ(sliders[0]->value(), dramatic.key);
  EXPECT_DOUBLE_EQ(sliders[1]->value(), dramatic.ambient);
  EXPECT_DOUBLE_EQ(sliders[2]->value(), dramatic.temperature);
  EXPECT_DOUBLE_EQ(sliders[3]->value(), dramatic.angle);
  EXPECT_EQ(sliders[2]->readoutText(), QStringLiteral("6600 K"));

  // A slider replaces only its own field.
  sliders[3]->setFocus(Qt::TabFocusReason);
  QTest::keyClick(sliders[3], Qt::Key_Right);
  // One key press moves the angle by one unit. The key light is checked as well, since a slider
  // that wrote a whole light from stale values would change it.
  EXPECT_DOUBLE_EQ(controller().light().angle, dramatic.angle + 1);
  EXPECT_DOUBLE_EQ(controller().light().key, dramatic.key);
  // The light no longer equals the preset, yet the choice keeps the name while the panel stays
  // open. It is matched with the presets again when the panel is shown afresh, as the end of the
  // test checks.
  EXPECT_EQ(preset.currentText(), tr("dramatic"));

  // Shown afresh after another tab, the section is closed; opened again, a light that is no preset
  // reads as custom.
  showTab(InspectorTab::object);
  showTab(InspectorTab::scene);
  EXPECT_FALSE(lighting.isVisible());
  EXPECT_FALSE(toggle.isOpen());
  QTest::mouseClick(&toggle, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return lighting.isVisible(); }));
  EXPECT_EQ(preset.currentText(), tr("customLight"));
}

// The active segment is found by comparing the gravity with each preset, so a value that came from
// the slider or a loaded scene marks a preset too. An index of -1 means that none is marked.
TEST_F(PanelsTest, GravityPresetsMarkTheActiveOneWithinTolerance) {
  auto& presets = in<widgets::SegmentButtons>(InspectorTab::scene, "gravityPresets");
  auto& gravity = in<widgets::RangeSlider>(InspectorTab::scene, "gravitySlider");
  EXPECT_EQ(presets.segment(2)->accessibleName(), QStringLiteral("1 G"));  // named as shown
  struct Case {
    double gravity;
    int active;
  };
  // 9.80 and 9.82 both mark the third segment, 1 G, while 9.79 marks nothing: a hundredth of
  // difference is accepted and two are not. -9.81 shows that the sign counts, and 17.995 that a
  // value between hundredths still finds its preset.
  for (const Case& c : {Case{9.80, 2}, Case{9.82, 2}, Case{9.79, -1}, Case{-9.81, 4}, Case{17.995, 3}}) {
    SCOPED_TRACE(c.gravity);
    act([&](SandboxController& s) { s.setGravity(c.gravity); });
    EXPECT_EQ(presets.active(), c.active);
    // The slider may hold a value rounded to hundredths. 17.995 lies 0.005 from the nearest one,
    // which the tolerance of 0.006 just lets through.
    EXPECT_NEAR(gravity.value(), c.gravity, 0.006);
  }
  QTest::mouseClick(presets.segment(0), Qt::LeftButton);
  // Compared exactly: the preset must give a true zero, not a small remainder that would still let
  // things drift.
  EXPECT_EQ(status().gravity, 0);
  EXPECT_EQ(presets.active(), 0);
  EXPECT_EQ(gravity.readoutText(), QStringLiteral("0.00 m/s²"));
}

TEST_F(PanelsTest, ToolboxGravityButtonFocusesTheGravitySlider) {
  // Starting from another tab makes the tool do both parts of its work, bringing the scene tab
  // forward and then moving the focus.
  showTab(InspectorTab::object);
  shell().chooseTool("gravity");
  auto& gravity = in<widgets::RangeSlider>(InspectorTab::scene, "gravitySlider");
  // The window's focus widget: on the shared test display the window itself may not hold the keyboard.
  EXPECT_TRUE(waitUntil([&] { return gravity.window()->focusWidget() == &gravity; }));
  EXPECT_EQ(shell().view().inspectorTab, InspectorTab::scene);
}

TEST_F(PanelsTest, StrengthSliderSetsTheIntensityAndEachStepIsPublished) {
  auto& strength = in<widgets::RangeSlider>(InspectorTab::scene, "intensitySlider");
  EXPECT_DOUBLE_EQ(strength.value(), 0.74);
  EXPECT_EQ(strength.readoutText(), QStringLiteral("74%"));
  // The focus is given before the count is read, so a status published because of it cannot pass
  // for one of the two steps.
  strength.setFocus(Qt::TabFocusReason);
  // Each step is an operation that publishes its status (the frame loop may publish more of its own).
  const int before = published_;
  QTest::keyClick(&strength, Qt::Key_Right);
  QTest::keyClick(&strength, Qt::Key_Right);
  // Two presses must bring at least two statuses; a slider that held its changes back until the
  // focus left would bring none of its own.
  EXPECT_GE(published_, before + 2);
  // Two steps of 0.01 on 0.74 give 0.76, compared with a tolerance because sums of such fractions
  // are not exact in binary.
  EXPECT_NEAR(status().intensity, 0.76, 1e-9);
  EXPECT_EQ(strength.readoutText(), QStringLiteral("76%"));
}

TEST_F(PanelsTest, ClearIsDisabledWithoutDebris) {
  auto& clear = in<QPushButton>(InspectorTab::scene, "clearDebris");
  ASSERT_EQ(status().debris, 0);
  EXPECT_FALSE(clear.isEnabled());
  EXPECT_EQ(clear.accessibleName(), tr("clear"));
  loadShard();
  // Selecting the shard moved the inspector to the object tab, so the scene tab has to come back
  // before its button can be clicked.
  showTab(InspectorTab::scene);
  EXPECT_EQ(status().debris, 1);
  EXPECT_TRUE(clear.isEnabled());
  QTest::mouseClick(&clear, Qt::LeftButton);
  EXPECT_EQ(status().debris, 0);
  EXPECT_FALSE(clear.isEnabled());
  // A scene without debris opened while a dialog holds the window disabled: the button stays off after.
  loadShard();
  showTab(InspectorTab::scene);
  ASSERT_TRUE(clear.isEnabled());
  // Disabling the shell disables every widget in it, so isEnabled() on the button says false for a
  // reason of its parent's. The panel must still record that the button itself is off; otherwise
  // enabling the shell would bring it back on with no debris to clear.
  shell().setEnabled(false);
  act([](SandboxController& c) { c.load(makeScene(Scenario::domino, "domino")); });
  // The status has to show the new scene while the window is still disabled, or the case under
  // test would not arise.
  ASSERT_TRUE(waitUntil([&] { return status().debris == 0; }));
  shell().setEnabled(true);
  EXPECT_FALSE(clear.isEnabled());
}

TEST_F(PanelsTest, ObjectPanelWithoutSelectionShowsItsEmptyState) {
  showTab(InspectorTab::object);
  EXPECT_TRUE(in<QWidget>(InspectorTab::object, "noSelection").isVisible());
  EXPECT_FALSE(in<QLineEdit>(InspectorTab::object, "objectName").isVisible());
}

TEST_F(PanelsTest, TypedPositionCommitsOneEditAndAnInvalidEntryNone) {
  const std::string id = firstBlock();
  select({id});
  // Nobody clicked the tab: the selection alone brought the object panel forward.
  ASSERT_EQ(shell().view().inspectorTab, InspectorTab::object);
  auto& position = in<widgets::VectorField>(InspectorTab::object, "positionField");
  QLineEdit& x = *position.input(0);
  EXPECT_EQ(x.accessibleName(), tr("position") + QStringLiteral(" X"));

  const std::size_t before = controller().history().undoable().size();
  // 150 lies beyond the limit of 100, so the entry is held to 100 and stored as one edit. The
  // input then shows the stored value and not what was typed.
  typeAndEnter(x, QStringLiteral("150"));
  EXPECT_EQ(controller().history().undoable().size(), before + 1);
  EXPECT_DOUBLE_EQ(status().piece->position.x, 100);
  EXPECT_EQ(x.text(), QStringLiteral("100.00"));

  // An unreadable entry and an emptied input commit nothing and show the stored value again.
  typeAndEnter(x, QStringLiteral("abc"));
  EXPECT_EQ(controller().history().undoable().size(), before + 1);
  EXPECT_EQ(x.text(), QStringLiteral("100.00"));
  // Emptied by hand rather than through typeAndEnter, since typing an empty text sends no key and
  // would leave the old value selected but in place.
  x.setFocus(Qt::MouseFocusReason);
  x.selectAll();
  QTest::keyClick(&x, Qt::Key_Backspace);
  EXPECT_EQ(x.text(), QString());
  pressEnter(x);
  EXPECT_EQ(controller().history().undoable().size(), before + 1);
  EXPECT_EQ(x.text(), QStringLiteral("100.00"));

  // Leaving an input only focused commits nothing.
  x.setFocus(Qt::MouseFocusReason);
  // The input still holds 100.00, so a panel that committed whatever text it finds on leaving
  // would add a needless step to the undo history here.
  pressEnter(x);
  EXPECT_EQ(controller().history().undoable().size(), before + 1);

  // Size keeps its own limits.
  auto& size = in<widgets::VectorField>(InspectorTab::object, "sizeField");
  // A size of nothing is raised to 0.04, the least a piece may have along an axis, where a
  // position would have taken 0 as it is.
  typeAndEnter(*size.input(0), QStringLiteral("0"));
  EXPECT_DOUBLE_EQ(status().piece->size.x, 0.04);
}

TEST_F(PanelsTest, RotationIsTypedInDegreesAndShownBackFromTheQuaternion) {
  // The lone block of the shard scene, with room to turn.
  loadShard();
  // loadShard selects the shard, whose rotation cannot be typed, so the selection moves on to the
  // whole block.
  select({firstBlock()});
  auto& rotation = in<widgets::VectorField>(InspectorTab::object, "rotationField");
  // X and Z are set to zero before Y, so that the last entry leaves a turn about the Y axis alone,
  // whatever rotation the block had before.
  typeAndEnter(*rotation.input(0), QStringLiteral("0"));
  typeAndEnter(*rotation.input(2), QStringLiteral("0"));
  typeAndEnter(*rotation.input(1), QStringLiteral("90"));
  const Quat q = status().piece->rotation;
  // A turn by 90 degrees about Y has the quaternion parts y = sin 45° and w = cos 45°, both the
  // square root of one half, about 0.7071.
  EXPECT_NEAR(q.y, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(q.w, std::sqrt(0.5), 1e-6);
  // At 90 degrees about the middle axis several triples of angles describe the same rotation. The
  // panel must read back the plain one the user typed, with X and Z at zero.
  EXPECT_EQ(rotation.input(0)->text(), QStringLiteral("0.00"));
  EXPECT_EQ(rotation.input(1)->text(), QStringLiteral("90.00"));
  EXPECT_EQ(rotation.input(2)->text(), QStringLiteral("0.00"));
}

TEST_F(PanelsTest, PanelsSpeakTheChosenLanguage) {
  // The preferences are copied, changed in one field and handed back whole, so the other settings
  // stay as they were. Widgets are found by object names, which do not change with the language.
  Preferences prefs = shell().prefs();
  prefs.language = Language::en;
  shell().setPreferences(prefs);
  auto& clear = in<QPushButton>(InspectorTab::scene, "clearDebris");
  const std::string_view english = lookupText("clear", Language::en);
  EXPECT_EQ(clear.text().toStdString(), english);
  EXPECT_EQ(in<widgets::RangeSlider>(InspectorTab::scene, "gravitySlider").label().toStdString(),
            lookupText("gravity", Language::en));
  // The object panel is filled only now, after the change, so this checks that it takes the new
  // language as well as the panel already on show.
  select({firstBlock()});
  EXPECT_EQ(in<QLineEdit>(InspectorTab::object, "objectName").accessibleName().toStdString(),
            lookupText("objectName", Language::en));
}

TEST_F(PanelsTest, RefusedEditShowsItsAlertAndThePieceAsItIs) {
  select({firstBlock()});
  auto& position = in<widgets::VectorField>(InspectorTab::object, "positionField");
  // The height is read before the refused entry, because the panel must return to exactly this
  // value.
  const double y = status().piece->position.y;
  const std::size_t before = controller().history().undoable().size();
  // Into the ground.
  typeAndEnter(*position.input(1), QStringLiteral("-3"));
  EXPECT_EQ(shell().toasts().shown(), std::optional<std::string>("overlap"));
  // The refusal must leave no undo step behind, or undoing would appear to do nothing. Then the
  // field's values and its text are both checked, since the text alone could hide a value that was
  // kept.
  EXPECT_EQ(controller().history().undoable().size(), before);
  EXPECT_EQ(position.values()[1], y);
  EXPECT_EQ(position.input(1)->text(), widgets::VectorField::shown(y));
}

TEST_F(PanelsTest, NameKeepsAtMostAHundredCharacters) {
  select({firstBlock()});
  auto& name = in<QLineEdit>(InspectorTab::object, "objectName");
  EXPECT_EQ(name.accessibleName(), tr("objectName"));
  // 120 letters are typed and 100 are kept. They are plain ASCII, so characters and bytes count
  // the same in the stored string.
  typeAndEnter(name, QString(120, QLatin1Char('n')));
  EXPECT_EQ(status().piece->name, std::string(100, 'n'));
  // An empty name is a name too; the placeholder then names the shape.
  name.setFocus(Qt::MouseFocusReason);
  name.selectAll();
  QTest::keyClick(&name, Qt::Key_Backspace);
  pressEnter(name);
  EXPECT_EQ(status().piece->name, "");
  EXPECT_FALSE(name.placeholderText().isEmpty());
}

TEST_F(PanelsTest, FragmentShowsReadOnlyRows) {
  loadShard();
  showTab(InspectorTab::object);
  ASSERT_TRUE(status().piece && status().piece->fragment);
  // Material and kind stay in view but cannot be changed, whereas the breakable switch and the
  // position field give way altogether, the latter to a row of plain text.
  EXPECT_FALSE(in<widgets::ChoiceBox>(InspectorTab::object, "materialChoice").isEnabled());
  EXPECT_FALSE(in<widgets::ChoiceBox>(InspectorTab::object, "kindChoice").isEnabled());
  EXPECT_FALSE(in<widgets::ToggleSwitch>(InspectorTab::object, "breakableSwitch").isVisible());
  EXPECT_FALSE(in<widgets::VectorField>(InspectorTab::object, "positionField").isVisible());
  auto& name = in<QLineEdit>(InspectorTab::object, "objectName");
  EXPECT_EQ(name.placeholderText(), tr("debris"));
  // Position, size and rotation read as one-decimal read-outs.
  int readOnly = 0;
  for (widgets::FormRow* row : panel(InspectorTab::object).findChildren<widgets::FormRow*>()) {
    // A row of three components holds the separator exactly twice, as in a / b / c, which tells
    // these read-outs from the rows with a single value.
    if (row->isVisible() && row->valueText().count(QStringLiteral(" / ")) == 2) ++readOnly;
  }
  EXPECT_EQ(readOnly, 5);  // position, size, rotation, velocity, angular
  // The name is still the user's.
  typeAndEnter(name, QStringLiteral("Shard"));
  EXPECT_EQ(status().piece->name, "Shard");
}

TEST_F(PanelsTest, ThreeSelectedPiecesHeadTheObjectPanelAndGateTheBuildActions) {
  std::vector<std::string> ids;
  for (const Piece& piece : controller().live().pieces) {
    // Any kind of body will do here, as only the number of selected pieces matters.
    if (!piece.fragment && ids.size() < 3) ids.push_back(piece.id);
  }
  ASSERT_EQ(ids.size(), 3u);
  select(ids);
  const auto headings = panel(InspectorTab::object).findChildren<widgets::Heading*>();
  ASSERT_FALSE(headings.empty());
  EXPECT_EQ(headings.front()->text(), QStringLiteral("3 × ") + tr("object"));
  shell().changeMode(Mode::build);
  ASSERT_TRUE(waitUntil([&] { return panel(InspectorTab::build).isVisible(); }));
  // Selected again so that the checks below do not hang on what the change of mode does to the
  // selection.
  select(ids);
  showTab(InspectorTab::build);
  // A bond joins exactly two pieces: with three selected linking is off while aligning and
  // deleting stay on, and with two it comes on.
  EXPECT_FALSE(in<QAbstractButton>(InspectorTab::build, "action_link").isEnabled());
  EXPECT_TRUE(in<QWidget>(InspectorTab::build, "alignAxes").isEnabled());
  EXPECT_TRUE(in<QAbstractButton>(InspectorTab::build, "action_delete").isEnabled());
  select({ids[0], ids[1]});
  EXPECT_TRUE(in<QAbstractButton>(InspectorTab::build, "action_link").isEnabled());
  select({});
  // With nothing selected, actions that work on pieces are off too, rather than accepting a click
  // that has no target.
  EXPECT_FALSE(in<QAbstractButton>(InspectorTab::build, "rotateBy").isEnabled());
  EXPECT_FALSE(in<QAbstractButton>(InspectorTab::build, "action_unlink").isEnabled());
}

TEST_F(PanelsTest, LinkingSaysWhichPiecesTheBondJoins) {
  SceneDocument doc = makeScene(Scenario::empty, "pair");
  PieceOverrides named;
  // Only one cube is given a name, so the message shows both ways of naming a piece: by its own
  // name and, lacking one, by its shape.
  named.name = "Sol";
  doc.pieces.push_back(makePiece(Shape::cube, {-0.5, 0.5, 0}, named));
  doc.pieces.push_back(makePiece(Shape::cube, {0.5, 0.5, 0}));
  // The ids are taken from the document and keep their meaning after loading, so the pieces can be
  // selected by them in the live scene.
  const std::vector<std::string> ids{doc.pieces[0].id, doc.pieces[1].id};
  act([&](SandboxController& c) { c.load(doc); });
  shell().changeMode(Mode::build);
  ASSERT_TRUE(waitUntil([&] { return panel(InspectorTab::build).isVisible(); }));
  select(ids);
  showTab(InspectorTab::build);
  QTest::mouseClick(&in<QAbstractButton>(InspectorTab::build, "action_link"), Qt::LeftButton);
  ASSERT_EQ(controller().live().bonds.size(), 1u);
  EXPECT_EQ(shell().toasts().shown(), std::optional<std::string>("linked"));
  // The message key alone would not tell the user which pair was joined, so the two names travel
  // beside it, in the order of the selection.
  EXPECT_EQ(shell().view().toastSubject, QStringLiteral("Sol \u2194 ") + tr("cube"));
}

TEST_F(PanelsTest, ModuleButtonsArmAPlacementWithTheChosenMaterial) {
  shell().changeMode(Mode::build);
  ASSERT_TRUE(waitUntil([&] { return panel(InspectorTab::build).isVisible(); }));
  auto& material = in<widgets::ChoiceBox>(InspectorTab::build, "moduleMaterial");
  EXPECT_EQ(material.currentText(), tr("default"));
  material.setFocus(Qt::TabFocusReason);
  // The list starts at the default entry, so three presses lead past concrete and brick to wood.
  QTest::keyClick(&material, Qt::Key_Down);
  QTest::keyClick(&material, Qt::Key_Down);
  QTest::keyClick(&material, Qt::Key_Down);  // concrete, brick, wood
  EXPECT_EQ(material.currentText(), tr("wood"));

  // The buttons follow the shape catalogue.
  for (Shape shape : shapeCatalogue()) {
    // The temporary string lives until the end of the whole statement, long enough for the lookup
    // to turn its characters into a QString.
    auto& button = in<QPushButton>(InspectorTab::build, ("module_" + std::string(keyOf(shape))).c_str());
    EXPECT_EQ(button.text(), tr(shapeNameKey(shape)));
  }
  auto& cube = in<QPushButton>(InspectorTab::build, "module_cube");
  QTest::mouseClick(&cube, Qt::LeftButton);
  EXPECT_EQ(controller().buildSession().placement(), std::optional<Shape>(Shape::cube));
  EXPECT_TRUE(cube.isChecked());
  ASSERT_TRUE(controller().buildSession().ghost());
  // The ghost is the preview of the piece about to be placed, so it must already carry the
  // material chosen before the module was pressed.
  EXPECT_EQ(controller().buildSession().ghost()->material, Material::wood);

  // Another module moves the mark; the choice of material stays until the panel is shown afresh.
  auto& sphere = in<QPushButton>(InspectorTab::build, "module_sphere");
  QTest::mouseClick(&sphere, Qt::LeftButton);
  EXPECT_TRUE(sphere.isChecked());
  EXPECT_FALSE(cube.isChecked());
  EXPECT_EQ(controller().buildSession().ghost()->material, Material::wood);
  showTab(InspectorTab::scene);
  // Leaving the tab and coming back is what counts as showing the panel afresh, and that sets the
  // material back to the default.
  showTab(InspectorTab::build);
  EXPECT_EQ(material.currentText(), tr("default"));
}

TEST_F(PanelsTest, TransformModesAndSnapSwitchesDriveTheBuildSettings) {
  shell().changeMode(Mode::build);
  ASSERT_TRUE(waitUntil([&] { return panel(InspectorTab::build).isVisible(); }));
  auto& rotate = in<QAbstractButton>(InspectorTab::build, "mode_rotate");
  QTest::mouseClick(&rotate, Qt::LeftButton);
  EXPECT_EQ(controller().buildSession().transformMode(), GizmoMode::rotate);
  auto& snap = in<widgets::ToggleSwitch>(InspectorTab::build, "snapSwitch");
  // Asserted before the click, because the click toggles: only from on does it prove that the
  // switch turns snapping off.
  ASSERT_TRUE(snap.isChecked());
  QTest::mouseClick(&snap, Qt::LeftButton);
  EXPECT_FALSE(controller().buildSession().snap());
  EXPECT_FALSE(snap.isChecked());
  const std::size_t before = controller().live().pieces.size();
  QTest::mouseClick(&in<QPushButton>(InspectorTab::build, "structure_tower"), Qt::LeftButton);
  // The test asks only for more pieces than before, so the tower can be redesigned without
  // touching it.
  EXPECT_GT(controller().live().pieces.size(), before);
}

TEST_F(PanelsTest, AnotherMaterialTakesAStyledPieceOutOfItsTint) {
  std::string styled;
  // The piece has to be concrete as well as accented, since one press of Down is then known to
  // lead to brick. The loop keeps the last match.
  for (const Piece& piece : controller().live().pieces) {
    if (piece.style == Style::accent && piece.material == Material::concrete && !piece.fragment)
      styled = piece.id;
  }
  ASSERT_FALSE(styled.empty());
  select({styled});
  auto& material = in<widgets::ChoiceBox>(InspectorTab::object, "materialChoice");
  EXPECT_EQ(material.currentText(), tr("concrete"));
  material.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&material, Qt::Key_Down);
  EXPECT_EQ(status().piece->material, Material::brick);
  // The style would go on tinting the piece over its new material, so choosing a material removes
  // it rather than leaving it unseen in the document.
  EXPECT_FALSE(status().piece->style.has_value());
  EXPECT_EQ(material.currentText(), tr("brick"));
}

TEST_F(PanelsTest, EveryControlHasAnAccessibleName) {
  // A selected piece gives the object panel its full set of controls, and build mode makes the
  // third tab available. Each tab is then shown once so that it has filled its panel before the
  // names are read.
  select({firstBlock()});
  shell().changeMode(Mode::build);
  ASSERT_TRUE(waitUntil([&] { return panel(InspectorTab::build).isVisible(); }));
  showTab(InspectorTab::object);
  showTab(InspectorTab::scene);
  for (InspectorTab tab : {InspectorTab::scene, InspectorTab::object, InspectorTab::build}) {
    for (QWidget* control : panel(tab).findChildren<QWidget*>()) {
      // Hidden controls are checked too, as they may come into view later. The names in the trace
      // tell which widget lacks one when the expectation fails.
      const bool interactive = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
                               qobject_cast<QLineEdit*>(control) ||
                               qobject_cast<widgets::RangeSlider*>(control);
      if (!interactive) continue;
      SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
      EXPECT_FALSE(control->accessibleName().isEmpty());
    }
  }
}

// The widest read-outs a piece can have (every component at its limit, negative) show whole, beside their
// label or under it, in both languages, in the narrowest inspector (a narrow window's) and in the floating
// one of the smallest window.
TEST_F(PanelsTest, ReadOutsShowWholeAtTheirWidestValues) {
  SceneDocument doc = makeScene(Scenario::empty, "readouts");
  // A shard is used because its position, size and rotation are shown as text rows as well, which
  // makes five rows of three components instead of only the two velocities.
  PieceOverrides shard;
  shard.fragment = Fragment{"broken", 0, Shape::cube, {1, 1, 1}};
  shard.size = Vec3{0.4, 0.4, 0.4};
  shard.linear = Vec3{-kLinearLimit, -kLinearLimit, -kLinearLimit};
  shard.angular = Vec3{-kAngularLimit, -kAngularLimit, -kAngularLimit};
  shard.rotation = Quat{0.3, -0.5, 0.1, 0.8};
  doc.pieces.push_back(makePiece(Shape::cube, {-99.5, 20.3, -99.5}, shard));
  const std::string id = doc.pieces.back().id;
  act([&](SandboxController& c) {
    c.load(doc);
    c.play(false);
    c.setSelection({id});
  });
  ASSERT_TRUE(status().piece);
  // The velocities must still stand at their limits after loading; a scene that ran on or held
  // them lower would make the texts shorter and the test too easy.
  ASSERT_EQ(status().piece->linear.x, -kLinearLimit);
  showTab(InspectorTab::object);
  // A label cuts its text without any sign that could be asked for, so the width the text needs in
  // the label's own font is compared with the width it has inside its margins.
  const auto whole = [](const QLabel& label) {
    return label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
  };
  struct Case {
    Language language;
    QSize window;
  };
  for (const Case& c : {Case{Language::tr, {1100, 800}}, Case{Language::en, {1100, 800}},
                        Case{Language::tr, {780, 560}}, Case{Language::en, {780, 560}}}) {
    SCOPED_TRACE(std::string(keyOf(c.language)) + " " + std::to_string(c.window.width()));
    Preferences prefs = shell().prefs();
    prefs.language = c.language;
    shell().setPreferences(prefs);
    window_.window->resize(c.window);
    // The button toggles, so it is pressed only while the panel is out of sight. In the second
    // small case the inspector is still open from the first, and another press would close it.
    if (c.window.width() < 900 && !panel(InspectorTab::object).isVisible())
      QTest::mouseClick(shell().findChild<QAbstractButton*>(QStringLiteral("inspectorToggle")),
                        Qt::LeftButton);
    const auto readouts = [&] {
      std::vector<widgets::FormRow*> rows;
      for (widgets::FormRow* row : panel(InspectorTab::object).findChildren<widgets::FormRow*>()) {
        if (row->isVisible() && row->valueText().count(QStringLiteral(" / ")) == 2) rows.push_back(row);
      }
      return rows;
    };
    const auto allWhole = [&] {
      const std::vector<widgets::FormRow*> rows = readouts();
      // The cast holds because the rows picked above carry their text in a label. Five rows are
      // required as well, since all_of is true for an empty list and would end the wait before the
      // layout is ready.
      return rows.size() == 5 && std::all_of(rows.begin(), rows.end(), [&](widgets::FormRow* row) {
               return whole(*row->labelWidget()) && whole(*static_cast<QLabel*>(row->content()));
             });
    };
    // The outcome is not asserted here: the loop below repeats the measurement row by row, and so
    // a failure names the row that is cut short.
    waitUntil(allWhole, 20000);
    ASSERT_EQ(readouts().size(), 5u);  // position, size, rotation, velocity, spin
    for (widgets::FormRow* row : readouts()) {
      SCOPED_TRACE(row->labelWidget()->text().toStdString() + ": " + row->valueText().toStdString());
      EXPECT_TRUE(whole(*row->labelWidget()));
      EXPECT_TRUE(whole(*static_cast<QLabel*>(row->content())));
    }
  }
}

}  // namespace
}  // namespace molvar::testing
