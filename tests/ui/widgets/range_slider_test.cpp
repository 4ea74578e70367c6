// The RangeSlider's read-out, fill and movement by key and pointer.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include "theme_app.h"
#include "ui/widgets/range_slider.h"

namespace molvar::widgets {
namespace {

// A QWidget cannot be built before a QApplication exists, so SetUp() asks for the themed
// application ahead of each test body.
class RangeSliderTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::themedApplication(); }
};

// Fill is (value - minimum) / (maximum - minimum) after the value is held and snapped: 5321 with a
// step of 50 from 2400 becomes 5300, which gives 2900 / 8600. The percent read-out shows the value
// itself, not the fill, so 0.8 between 0.2 and 2 reads 80% at a third of the track.
TEST_F(RangeSliderTest, ReadOutsFollowTheValue) {
  struct Case {
    const char* name;
    double minimum, maximum, step, value;
    RangeSlider::Readout readout;
    const char* shown;
    double fill;
  };
  const Case cases[] = {
      {"percent by default", 0, 1, 0.01, 0.74, nullptr, "74%", 0.74},
      {"sensitivity in percent", 0.2, 2, 0.01, 0.8, nullptr, "80%", 0.6 / 1.8},
      {"one decimal", 0, 9, 0.01, 3.15, readouts::decimals(1), "3.1", 3.15 / 9},
      {"gravity", -24, 30, 0.01, 9.81, readouts::decimals(2, QStringLiteral(" m/s²")), "9.81 m/s²",
       33.81 / 54},
      {"temperature", 2400, 11000, 50, 5300, readouts::decimals(0, QStringLiteral(" K")), "5300 K",
       2900.0 / 8600},
      {"held to the range", 0, 1, 0.01, 1.7, nullptr, "100%", 1},
      {"snapped to the step", 2400, 11000, 50, 5321, readouts::decimals(0, QStringLiteral(" K")), "5300 K",
       2900.0 / 8600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RangeSlider slider(QStringLiteral("Işık"), c.minimum, c.maximum, c.step);
    // A null read-out keeps the slider's default, which the percent cases rely on.
    if (c.readout) slider.setReadout(c.readout);
    // The spy is attached before setValue(), so a report caused by that call would be counted.
    QSignalSpy moved(&slider, &RangeSlider::valueChanged);
    slider.setValue(c.value);
    EXPECT_EQ(slider.readoutText(), QString::fromUtf8(c.shown));
    EXPECT_NEAR(slider.fill(), c.fill, 1e-9);
    EXPECT_EQ(moved.count(), 0) << "a value set from outside is not reported";
  }
}

// From 9.81 the keys go to 9.82, 9.72, 30 and -24: PageDown is worth ten steps of 0.01. Five keys
// are pressed, but the second Right cannot move, so four reports are expected.
TEST_F(RangeSliderTest, KeysMoveByStepsAndReportEachMovement) {
  RangeSlider slider(QStringLiteral("Yerçekimi"), -24, 30, 0.01);
  slider.setValue(9.81);
  QSignalSpy moved(&slider, &RangeSlider::valueChanged);
  QTest::keyClick(&slider, Qt::Key_Right);
  EXPECT_NEAR(slider.value(), 9.82, 1e-9);
  QTest::keyClick(&slider, Qt::Key_PageDown);
  EXPECT_NEAR(slider.value(), 9.72, 1e-9);
  QTest::keyClick(&slider, Qt::Key_End);
  EXPECT_DOUBLE_EQ(slider.value(), 30);
  QTest::keyClick(&slider, Qt::Key_Right);  // already at the end: no movement, no report
  QTest::keyClick(&slider, Qt::Key_Home);
  EXPECT_DOUBLE_EQ(slider.value(), -24);
  ASSERT_EQ(moved.count(), 4);
  EXPECT_DOUBLE_EQ(moved.last().at(0).toDouble(), -24);
}

TEST_F(RangeSliderTest, APressOnTheTrackMovesTheThumbThere) {
  // Declared before the slider so that it is destroyed after it; a parent destroyed first would
  // try to delete a child that lives on the stack.
  QWidget window;
  RangeSlider slider(QStringLiteral("Toz"), 0, 1, 0.01, &window);
  slider.setGeometry(0, 0, 220, slider.sizeHint().height());
  window.resize(240, 60);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy moved(&slider, &RangeSlider::valueChanged);
  QSignalSpy settled(&slider, &RangeSlider::valueSettled);
  const int trackY = slider.height() - 5;
  QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(slider.width() / 2, trackY));
  // The tolerance is just over one step of 0.01, since the middle pixel need not map to exactly
  // 0.5.
  EXPECT_NEAR(slider.value(), 0.5, 0.011);
  // At x = 260 the click is past the slider's right edge at 220, and the value must stop at the
  // maximum.
  QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(slider.width() + 40, trackY));
  EXPECT_DOUBLE_EQ(slider.value(), 1);
  QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(0, trackY));
  EXPECT_DOUBLE_EQ(slider.value(), 0);
  EXPECT_EQ(moved.count(), 3);
  EXPECT_EQ(settled.count(), 3);
  EXPECT_EQ(slider.readoutText(), QStringLiteral("0%"));
  // A drag reports every move, but settles once, where it is let go.
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(slider.width() / 4, trackY));
  QTest::mouseMove(&slider, QPoint(slider.width() / 2, trackY));
  EXPECT_TRUE(slider.dragging());
  EXPECT_EQ(settled.count(), 3);
  // No move event precedes this position, so the release itself has to take the value there.
  // Press, move and release make three more changes, 3 + 3 = 6, and only the release adds a
  // settled report.
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(slider.width() * 3 / 4, trackY));
  EXPECT_FALSE(slider.dragging());
  EXPECT_EQ(moved.count(), 6);
  ASSERT_EQ(settled.count(), 4);
  EXPECT_DOUBLE_EQ(settled.last().at(0).toDouble(), slider.value());
}

TEST_F(RangeSliderTest, AssistiveTechnologySeesASliderWithItsValue) {
  RangeSlider slider(QStringLiteral("Ana ses"), 0, 1, 0.01);
  slider.setValue(0.45);
  QAccessibleInterface* described = QAccessible::queryAccessibleInterface(&slider);
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(described->role(), QAccessible::Slider);
  EXPECT_EQ(described->text(QAccessible::Name), QStringLiteral("Ana ses"));
  EXPECT_EQ(described->text(QAccessible::Value), QStringLiteral("45%"));
  // Checked fatally because the next lines dereference it. They expect the raw number 0.45, where
  // the Value text above carries the formatted read-out.
  ASSERT_NE(described->valueInterface(), nullptr);
  EXPECT_DOUBLE_EQ(described->valueInterface()->currentValue().toDouble(), 0.45);
  EXPECT_DOUBLE_EQ(described->valueInterface()->maximumValue().toDouble(), 1);
}

}  // namespace
}  // namespace molvar::widgets
