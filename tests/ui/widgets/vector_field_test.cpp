// The VectorField as a user types into it: limits, empty and unreadable entries, focus without typing,
// and the precision of the components that were not edited.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "theme_app.h"
#include "ui/widgets/vector_field.h"

namespace molvar::widgets {
namespace {

// Keeps one active window per test, because keyboard focus, on which the commits depend, needs an
// active window. The window owns each field made in it, so a test that makes several deletes each
// one before making the next.
class VectorFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::themedApplication();
    window_ = std::make_unique<QWidget>();
    window_->resize(320, 80);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // Replaces field_ without deleting the field it pointed to. The returned reference is valid
  // until that field is deleted or the window goes.
  VectorField& make(const VectorValues& values, double minimum, double maximum) {
    field_ = new VectorField(QStringLiteral("Konum"), values, minimum, maximum, window_.get());
    field_->resize(300, 60);
    // A child added to a window that is already visible stays hidden until it is shown, and a
    // hidden input cannot take focus.
    field_->show();
    return *field_;
  }

  // Focus the input, type the text over what it shows, then leave it the way the case says.
  void type(int axis, const QString& text, bool byEnter = true) {
    QLineEdit* input = field_->input(axis);
    input->setFocus(Qt::MouseFocusReason);
    input->selectAll();
    // There are no keys to send for an empty text, so Backspace removes the selected content
    // instead.
    if (text.isEmpty()) {
      QTest::keyClick(input, Qt::Key_Backspace);
    } else {
      QTest::keyClicks(input, text);
    }
    if (byEnter) {
      QTest::keyClick(input, Qt::Key_Return);
    } else {
      // Moving focus to the next axis, with Z wrapping round to X, makes the input lose focus,
      // which is the other way to commit.
      field_->input((axis + 1) % 3)->setFocus(Qt::TabFocusReason);
    }
  }

  std::unique_ptr<QWidget> window_;
  VectorField* field_ = nullptr;
};

// Each case commits with Return and expects one report. 150 against a limit of 100 commits 100,
// and "1,25" is read as 1.25.
TEST_F(VectorFieldTest, TypedNumbersAreHeldToTheLimitsAndCommitted) {
  struct Case {
    const char* name;
    double minimum, maximum;
    int axis;
    const char* typed;
    double committed;
  };
  const Case cases[] = {
      {"position above its limit", -100, 100, 0, "150", 100},
      {"size below its limit", 0.04, 12, 1, "0", 0.04},
      {"rotation above its limit", -360, 360, 2, "400", 360},
      {"a negative number", -100, 100, 1, "-2.5", -2.5},
      {"a decimal comma", -100, 100, 0, "1,25", 1.25},
      {"an exponent", -100, 100, 2, "1e1", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VectorField& field = make({1.23456, 2.5, -3.0}, c.minimum, c.maximum);
    QSignalSpy changed(&field, &VectorField::changed);
    type(c.axis, QString::fromLatin1(c.typed));
    // Fatal, because the next line reads the first report and there must be one.
    ASSERT_EQ(changed.count(), 1);
    const auto values = changed.at(0).at(0).value<VectorValues>();
    EXPECT_DOUBLE_EQ(values[static_cast<std::size_t>(c.axis)], c.committed);
    EXPECT_EQ(field.input(c.axis)->text(), VectorField::shown(c.committed));
    EXPECT_EQ(field.editedAxis(), -1);
    // Deleting the child also takes it out of the window's list of children, so the window will
    // not delete it again.
    delete field_;
  }
}

// X holds 1.23456 but shows 1.23. Editing Y must report X from the stored value; reading it back
// from its text would lose the last digits. This entry is committed by loss of focus, not by
// Return.
TEST_F(VectorFieldTest, OtherComponentsKeepTheirFullPrecision) {
  VectorField& field = make({1.23456, 2.5, -3.0}, -100, 100);
  EXPECT_EQ(field.input(0)->text(), QStringLiteral("1.23"));
  QSignalSpy changed(&field, &VectorField::changed);
  type(1, QStringLiteral("7"), false);
  ASSERT_EQ(changed.count(), 1);
  const auto values = changed.at(0).at(0).value<VectorValues>();
  EXPECT_DOUBLE_EQ(values[0], 1.23456);
  EXPECT_DOUBLE_EQ(values[1], 7);
  EXPECT_DOUBLE_EQ(values[2], -3.0);
}

// "inf" and "nan" are in the list because common number parsers accept them, yet neither may
// become a component. A refused entry reports nothing and puts 0.50 back.
TEST_F(VectorFieldTest, EmptyOrUnreadableEntriesRestoreTheShownValue) {
  for (const char* typed : {"", "abc", "1.2.3", "inf", "nan", "--1"}) {
    SCOPED_TRACE(typed);
    VectorField& field = make({0.5, 1.0, 1.5}, -100, 100);
    QSignalSpy changed(&field, &VectorField::changed);
    type(0, QString::fromLatin1(typed));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(field.input(0)->text(), QStringLiteral("0.50"));
    delete field_;
  }
}

// Goes through both ways to commit, Return and loss of focus, with no text changed in between.
TEST_F(VectorFieldTest, LeavingAnInputThatWasOnlyFocusedCommitsNothing) {
  VectorField& field = make({0.5, 1.0, 1.5}, -100, 100);
  QSignalSpy changed(&field, &VectorField::changed);
  field.input(0)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(field.input(0), Qt::Key_Return);
  field.input(1)->setFocus(Qt::TabFocusReason);
  field.input(2)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(VectorFieldTest, ANewStoredValueLeavesTheTypedTextAlone) {
  VectorField& field = make({0.5, 1.0, 1.5}, -100, 100);
  QLineEdit* input = field.input(0);
  input->setFocus(Qt::MouseFocusReason);
  input->selectAll();
  QTest::keyClicks(input, QStringLiteral("4"));
  field.setValues({9.0, 8.0, 7.0});
  EXPECT_EQ(input->text(), QStringLiteral("4")) << "the text being typed stays";
  EXPECT_EQ(field.input(1)->text(), QStringLiteral("8.00"));
  // Attached after setValues(), so the count covers the Return key alone.
  QSignalSpy changed(&field, &VectorField::changed);
  QTest::keyClick(input, Qt::Key_Return);
  ASSERT_EQ(changed.count(), 1);
  // The typed 4 wins over the new 9, while 8 and 7 come from setValues(). The extra parentheses
  // keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(changed.at(0).at(0).value<VectorValues>(), (VectorValues{4.0, 8.0, 7.0}));
}

// Up from 11.98 is held at 12, and two Downs reach 11.90, so one step is 0.05. The three arrow
// presses report nothing by themselves; Return commits the result once.
TEST_F(VectorFieldTest, ArrowsStepBySpinStepWithinTheLimits) {
  VectorField& field = make({11.98, 1.0, 1.5}, 0.04, 12);
  QSignalSpy changed(&field, &VectorField::changed);
  QLineEdit* input = field.input(0);
  input->setFocus(Qt::TabFocusReason);
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->text(), QStringLiteral("12.00"));
  QTest::keyClick(input, Qt::Key_Down);
  QTest::keyClick(input, Qt::Key_Down);
  EXPECT_EQ(input->text(), QStringLiteral("11.90"));
  QTest::keyClick(input, Qt::Key_Return);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_DOUBLE_EQ(changed.at(0).at(0).value<VectorValues>()[0], 11.9);
}

TEST_F(VectorFieldTest, EachInputIsNamedByTheLabelAndItsAxis) {
  VectorField& field = make({0, 0, 0}, -1, 1);
  EXPECT_EQ(field.input(0)->accessibleName(), QStringLiteral("Konum X"));
  EXPECT_EQ(field.input(2)->accessibleName(), QStringLiteral("Konum Z"));
  // A small negative number that rounds to zero must not be shown as "-0.00".
  EXPECT_EQ(VectorField::shown(-0.001), QStringLiteral("0.00"));
}

}  // namespace
}  // namespace molvar::widgets
