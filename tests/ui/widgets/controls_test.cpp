// The switch, segments, choice, icon, disclosure and tab buttons, form rows and key caps, driven by
// pointer and keyboard: what each reports, what it does not, and what assistive technology is told.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "theme_app.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/theme.h"
#include "ui/widgets/choice_box.h"
#include "ui/widgets/disclosure_button.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/form_row.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/key_cap.h"
#include "ui/widgets/segment_buttons.h"
#include "ui/widgets/stat_figure.h"
#include "ui/widgets/tab_button.h"
#include "ui/widgets/toggle_switch.h"
#include "ui/widgets/type_label.h"

namespace molvar::widgets {
namespace {

// Gives each test its own active window to put widgets in. The window owns what shown() hands it,
// so tests create widgets with plain new and never delete them, except where one must go before
// the next is made.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::themedApplication();
    window_ = std::make_unique<QWidget>();
    window_->resize(400, 300);
    window_->show();
    window_->activateWindow();
    // Key and focus handling need an active window. A fatal failure in SetUp keeps the test body
    // from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  // Setting a parent hides a widget, so it is shown again afterwards. The width is at least 200
  // and the height is the widget's own. Widgets placed this way lie on top of each other at the
  // window's corner, which does no harm because QTest sends its events to the widget named in the
  // call.
  template <typename T>
  T* shown(T* widget) {
    widget->setParent(window_.get());
    widget->resize(widget->sizeHint().expandedTo(QSize(200, 0)));
    widget->show();
    return widget;
  }
  std::unique_ptr<QWidget> window_;
};

TEST_F(Controls, ASwitchFlipsByPointerAndKeyAndReportsOnlyTheUsersFlips) {
  auto* toggle = shown(new ToggleSwitch(QStringLiteral("Kamera sarsıntısı")));
  QSignalSpy switched(toggle, &ToggleSwitch::switched);
  // Setting the state from code must stay silent: a program that copies its own state into the
  // switch would otherwise hear it back as a user's action.
  toggle->setOn(true);
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(switched.count(), 0);
  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(4, toggle->height() / 2));  // on the label
  EXPECT_FALSE(toggle->isChecked());
  toggle->setFocus(Qt::TabFocusReason);
  QTest::keyClick(toggle, Qt::Key_Space);
  QTest::keyClick(toggle, Qt::Key_Return);
  // The switch starts on, so the click, Space and Return turn it off, on and off. Fatal because
  // the three reports are read by index below.
  ASSERT_EQ(switched.count(), 3);
  EXPECT_EQ(switched.at(0).at(0).toBool(), false);
  EXPECT_EQ(switched.at(1).at(0).toBool(), true);
  EXPECT_EQ(switched.at(2).at(0).toBool(), false);
  QAccessibleInterface* described = QAccessible::queryAccessibleInterface(toggle);
  EXPECT_EQ(described->role(), QAccessible::CheckBox);
  EXPECT_EQ(described->text(QAccessible::Name), QStringLiteral("Kamera sarsıntısı"));
  EXPECT_FALSE(described->state().checked);
}

TEST_F(Controls, SegmentsReportTheirIndexAndMarkOneActive) {
  const std::vector<Segment> presets = {{QStringLiteral("0 G"), QStringLiteral("Yerçekimi 0")},
                                        {QStringLiteral("1 G"), QStringLiteral("Yerçekimi 9.81")},
                                        {QStringLiteral("−1 G"), {}}};
  auto* segments = shown(new SegmentButtons(presets));
  QSignalSpy pressed(segments, &SegmentButtons::pressed);
  // A press sends the index and leaves the marking alone; the owner calls setActive once the state
  // has really changed.
  QTest::mouseClick(segments->segment(1), Qt::LeftButton);
  segments->segment(2)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(segments->segment(2), Qt::Key_Space);
  ASSERT_EQ(pressed.count(), 2);
  EXPECT_EQ(pressed.at(0).at(0).toInt(), 1);
  EXPECT_EQ(pressed.at(1).at(0).toInt(), 2);
  EXPECT_EQ(segments->active(), -1) << "pressing reports; the status marks";
  segments->setActive(1);
  EXPECT_EQ(segments->active(), 1);
  // There are three segments, so 7 is out of range and clears the mark instead of keeping the old
  // one.
  segments->setActive(7);
  EXPECT_EQ(segments->active(), -1);
  EXPECT_EQ(segments->segment(1)->accessibleName(), QStringLiteral("Yerçekimi 9.81"));
  // This preset has no description, so its caption serves as the accessible name.
  EXPECT_EQ(segments->segment(2)->accessibleName(), QStringLiteral("−1 G"));
  // Equal widths.
  EXPECT_LE(std::abs(segments->segment(0)->width() - segments->segment(2)->width()), 1);
  segments->setEnabled(false);
  // Disabling the group reaches each segment, so this click must leave the count at 2.
  QTest::mouseClick(segments->segment(0), Qt::LeftButton);
  EXPECT_EQ(pressed.count(), 2);
}

TEST_F(Controls, AChoiceReportsTheUsersChoiceAndShowsValuesQuietly) {
  auto* choice = shown(new ChoiceBox(QStringLiteral("Mod")));
  // The placeholder has an empty value and is disabled: code can show it with showIndex, but the
  // user cannot pick it.
  choice->addEntry(QStringLiteral("···"), QString(), false);
  choice->addEntry(QStringLiteral("Laboratuvar"), QStringLiteral("lab"));
  choice->addEntry(QStringLiteral("Serbest"), QStringLiteral("free"));
  QSignalSpy chosen(choice, &ChoiceBox::chosen);
  choice->showIndex(0);
  EXPECT_EQ(choice->currentText(), QStringLiteral("···"));
  EXPECT_FALSE(choice->isEntryEnabled(0));
  EXPECT_TRUE(choice->showValue(QStringLiteral("free")));
  // An unknown value is refused and the entry shown before stays, as the next line confirms.
  EXPECT_FALSE(choice->showValue(QStringLiteral("cinema")));
  EXPECT_EQ(choice->value().toString(), QStringLiteral("free"));
  EXPECT_EQ(chosen.count(), 0);
  choice->setFocus(Qt::TabFocusReason);
  // Moves from "free" at index 2 to "lab" at index 1. The calls from code above reported nothing,
  // so this is the first report.
  QTest::keyClick(choice, Qt::Key_Up);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("lab"));
  QTest::keyClick(choice, Qt::Key_Up);  // the disabled placeholder cannot be chosen
  EXPECT_EQ(choice->value().toString(), QStringLiteral("lab"));
  EXPECT_EQ(choice->accessibleName(), QStringLiteral("Mod"));
}

TEST_F(Controls, AnIconButtonIsNamedByItsLabelAndMarksItselfActive) {
  auto* button = shown(new IconButton(QStringLiteral("Kaydet"), theme::icon::kDisk));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Kaydet"));
  EXPECT_EQ(button->accessibleName(), QStringLiteral("Kaydet"));
  EXPECT_EQ(button->sizeHint(), QSize(34, 34));
  QSignalSpy clicked(button, &QAbstractButton::clicked);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_FALSE(button->isActive());
  button->setActive(true);
  EXPECT_TRUE(button->isActive());
  button->setEnabled(false);
  // The click goes to a disabled button, so the count stays at 1.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor) << "no pointer cursor while disabled";
  // A caption is drawn beside the picture, so the button may no longer keep its square width of
  // 34.
  button->setCaption(QStringLiteral("15°"));
  EXPECT_GT(button->sizeHint().width(), 34);
  button->setLook(looks::toolbox(29, 26, 15));
  EXPECT_EQ(button->sizeHint().height(), 26);
}

TEST_F(Controls, ADisabledButtonKeepsItsColoursUnderThePointer) {
  // Events are processed at once so that hover has taken effect before the next grab.
  const auto pointAt = [](QWidget* widget, QPoint at) {
    QTest::mouseMove(widget, at);
    QApplication::processEvents();
  };
  // Makers rather than finished widgets, so that each button is created after the pointer has been
  // moved away and never starts out hovered.
  const std::function<QWidget*()> makers[] = {
      [] { return new QPushButton(QStringLiteral("Kaydet")); },
      [] {
        auto* primary = new QPushButton(QStringLiteral("Kaydet"));
        theme::setRole(*primary, theme::Role::primary);
        return primary;
      },
      [] { return new IconButton(QStringLiteral("Kaydet"), theme::icon::kDisk); },
  };
  for (const auto& make : makers) {
    // This corner lies outside the button's area, which runs from (10, 10) over 120 × 34, so the
    // first picture is taken without hover.
    pointAt(window_.get(), QPoint(390, 290));
    QWidget* button = make();
    button->setParent(window_.get());
    button->setGeometry(10, 10, 120, 34);
    button->show();
    SCOPED_TRACE(button->metaObject()->className());
    const QPoint middle(button->width() / 2, button->height() / 2);
    const QImage enabled = button->grab().toImage();
    pointAt(button, middle);
    // Without this check the comparison for the disabled button could pass simply because hover
    // never arrived.
    EXPECT_NE(button->grab().toImage(), enabled) << "an enabled button answers the pointer";
    pointAt(window_.get(), QPoint(390, 290));
    button->setEnabled(false);
    const QImage disabled = button->grab().toImage();
    // The pointer was moved off before disabling, so this is a fresh entry onto a button that is
    // already disabled.
    pointAt(button, middle);
    EXPECT_EQ(button->grab().toImage(), disabled);
    EXPECT_NE(disabled, enabled);
    // Each button takes the same place in the window, so the old one goes before the next is made.
    // Deleting it also removes it from its parent.
    delete button;
  }
}

TEST_F(Controls, ADisclosureButtonTellsWhetherItIsOpen) {
  auto* disclosure = shown(new DisclosureButton(QStringLiteral("Aydınlatma")));
  QSignalSpy changed(disclosure, &DisclosureButton::openChanged);
  // Fetched once and read again after the click, so its state must follow the button and not be a
  // copy from the time of the query.
  QAccessibleInterface* described = QAccessible::queryAccessibleInterface(disclosure);
  EXPECT_TRUE(described->state().expandable);
  EXPECT_FALSE(described->state().expanded);
  QTest::mouseClick(disclosure, Qt::LeftButton);
  EXPECT_TRUE(disclosure->isOpen());
  EXPECT_TRUE(described->state().expanded);
  disclosure->setOpen(false);
  // The click opened it and reported once; closing it from code adds no report.
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(Controls, TabsAndNavigationShowTheirActiveState) {
  auto* tab = shown(new TabButton(QStringLiteral("Nesne"), TabButton::Kind::tab));
  auto* nav = shown(new TabButton(QStringLiteral("Sandbox"), TabButton::Kind::navigation));
  EXPECT_GE(tab->sizeHint().width(), 68);
  EXPECT_GE(nav->sizeHint().width(), 95);
  // Pictures are compared because the active state has to be visible, not just stored.
  const QImage before = tab->grab().toImage();
  tab->setActive(true);
  EXPECT_NE(tab->grab().toImage(), before);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(tab)->role(), QAccessible::PageTab);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(tab)->state().checked);
  // The kind decides the role: the same class is announced as a page tab or as a plain button.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(nav)->role(), QAccessible::Button);
}

TEST_F(Controls, FormRowsAndKeyCaps) {
  auto* row = shown(new FormRow(QStringLiteral("Kütle"), QStringLiteral("1.50")));
  EXPECT_EQ(row->valueText(), QStringLiteral("1.50"));
  row->setValueText(QStringLiteral("2.00"));
  EXPECT_EQ(row->valueText(), QStringLiteral("2.00"));
  auto* choice = new ChoiceBox(QStringLiteral("Malzeme"));
  auto* withChoice = shown(new FormRow(QStringLiteral("Malzeme"), choice));
  EXPECT_EQ(withChoice->content(), choice);
  EXPECT_EQ(choice->maximumWidth(), 148);
  auto* key = shown(new KeyCap(QStringLiteral("Ctrl+S")));
  EXPECT_EQ(key->accessibleName(), QStringLiteral("Ctrl+S"));
  // The cap needs room around its text, so a hint equal to the text's width would be too small.
  EXPECT_GT(key->sizeHint().width(), key->fontMetrics().horizontalAdvance(QStringLiteral("Ctrl+S")));
}

// A read-only row keeps its label and value whole: side by side while both fit, the value under the label
// when they do not, and beside it again when a shorter value comes.
TEST_F(Controls, AReadOnlyRowPutsAValueThatDoesNotFitUnderItsLabel) {
  const QString widest = QStringLiteral("-400.0 / -400.0 / -400.0");
  auto* row = shown(new FormRow(QStringLiteral("Angular velocity"), QStringLiteral("0.0 / 0.0 / 0.0")));
  // The content of a row made from a text is a label, which this cast relies on; a row made around
  // a control returns that control instead.
  auto* value = static_cast<QLabel*>(row->content());
  // True when the text's full width fits inside the label, so nothing is cut off.
  const auto whole = [](const QLabel& label) {
    return label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
  };
  // The least width at which the widest value still fits beside the label: label, gap and value
  // added up. The cases lie 40 below and 40 above it, which keeps them clear of rounding at the
  // limit.
  const int sideBySide = row->labelWidget()->sizeHint().width() + theme::kFormRow.gap +
                         value->fontMetrics().horizontalAdvance(widest);
  struct Case {
    const char* name;
    QString value;
    int width;
    bool stacked;
  };
  // One row is reused, so the order tests the changes too: beside, then under, beside again once
  // the row is wide enough, and under again. In the first two cases the width is equal and just
  // the value decides.
  const Case cases[] = {
      {"short value, narrow row", QStringLiteral("0.0 / -0.4 / 0.0"), sideBySide - 40, false},
      {"widest value, narrow row", widest, sideBySide - 40, true},
      {"widest value, wide row", widest, sideBySide + 40, false},
      {"widest value, row a little wider than the value", widest,
       value->fontMetrics().horizontalAdvance(widest) + 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    row->setValueText(c.value);
    // Once for the arrangement, once more for the height it asks for.
    row->resize(c.width, row->sizeHint().height());
    row->resize(c.width, row->sizeHint().height());
    // Whichever way the row is arranged, both texts must be whole; that is checked after the
    // arrangement itself.
    EXPECT_EQ(row->stacked(), c.stacked);
    EXPECT_TRUE(whole(*row->labelWidget()));
    EXPECT_TRUE(whole(*value));
  }
}

TEST_F(Controls, HeadingsFiguresAndEmptyStatesShowTheirTexts) {
  auto* panel = shown(new Heading(Heading::Kind::panel, theme::icon::kLayers, QStringLiteral("Sahne")));
  auto* section = shown(new Heading(Heading::Kind::section, theme::icon::kMove, QStringLiteral("Fizik")));
  EXPECT_EQ(panel->accessibleName(), QStringLiteral("Sahne"));
  EXPECT_GT(panel->sizeHint().height(), section->sizeHint().height());
  section->setText(QStringLiteral("Konum"));
  EXPECT_EQ(section->text(), QStringLiteral("Konum"));
  auto* figure = shown(new StatFigure(QStringLiteral("Enkaz")));
  figure->setValue(1280);
  // The figure is written without a thousands separator.
  EXPECT_EQ(figure->valueText(), QStringLiteral("1280"));
  auto* empty = shown(new EmptyState(theme::icon::kCrosshair, QStringLiteral("Seçim yok <b>")));
  EXPECT_EQ(empty->text(), QStringLiteral("Seçim yok <b>"));
  // The label may read its text as markup, so the angle brackets are escaped on the way in, while
  // text() still returns what was given.
  EXPECT_TRUE(empty->findChild<QLabel*>()->text().contains(QStringLiteral("&lt;b&gt;"))) << "shown as typed";
}

// Section headings are set in capitals by the language of the interface: the Turkish "i" keeps its dot.
TEST_F(Controls, SectionHeadingsAreInCapitalsOfTheInterfacesLanguage) {
  struct Case {
    const char* key;
    Language language;
    QLocale locale;
  };
  const Case cases[] = {
      {"physics", Language::tr, QLocale(QLocale::Turkish)},
      {"stats", Language::tr, QLocale(QLocale::Turkish)},
      {"physics", Language::en, QLocale(QLocale::English)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.language == Language::tr ? " tr" : " en"));
    // Goes through std::string because a string_view need not end in a zero, which c_str()
    // guarantees.
    const QString text = QString::fromUtf8(std::string(lookupText(c.key, c.language)).c_str());
    auto* holder = shown(new QWidget);
    // The locale is set on the parent and inherited by the heading, which is how the heading
    // learns the language for its capitals.
    holder->setLocale(c.locale);
    auto* heading = new Heading(Heading::Kind::section, theme::icon::kMove, text, holder);
    holder->resize(400, 40);
    heading->resize(400, heading->sizeHint().height());
    auto* label = heading->findChild<TypeLabel*>();
    ASSERT_NE(label, nullptr);
    // Wide enough for the whole text, since a label that is too narrow would show a shortened one
    // and the comparison would fail.
    label->resize(400, label->height());
    EXPECT_EQ(label->shownText(), c.locale.toUpper(text));
    // Capitals belong to the drawing: the text and the name given to assistive technology keep
    // their original case.
    EXPECT_EQ(heading->text(), text);
    EXPECT_EQ(heading->accessibleName(), text);
    if (c.language == Language::tr) {
      // This holds for texts without the dotless ı, whose Turkish capital is a plain I; a key
      // whose text contains one cannot be added to the cases.
      EXPECT_FALSE(label->shownText().contains(QLatin1Char('I'))) << "a dotted capital İ, never I";
    }
  }
}

TEST_F(Controls, ATypeLabelIsAsTallAsItsLineAndEndsLongTextInAnEllipsis) {
  struct Case {
    const char* name;
    theme::TypeStyle style;
    double pixelSize;
    int lineBox;
  };
  // The height comes from the type style's line box and not from the font's own measures: at 46.08
  // px the scene title takes a line of 45, less than its letter size.
  const Case cases[] = {
      {"brand name", theme::type::kBrandName, 28, 26},
      {"scene title at 1440", theme::type::kSceneTitle, theme::sceneTitlePixelSize(1440), 45},
      {"scene title at the minimum", theme::type::kSceneTitle, theme::sceneTitlePixelSize(780), 32},
      {"kicker", theme::type::kSceneKicker, 9, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* label = shown(new TypeLabel(c.style, QStringLiteral("İlk Molvar")));
    label->setPixelSize(c.pixelSize);
    EXPECT_EQ(label->sizeHint().height(), c.lineBox);
    // QFont keeps whole pixels, so 46.08 becomes 46, while the line height is checked separately
    // above.
    EXPECT_EQ(label->font().pixelSize(), std::lround(c.pixelSize));
  }
  auto* title =
      shown(new TypeLabel(theme::type::kSceneTitle, QStringLiteral("Çok uzun bir sahne adı, ekrana sığmaz")));
  // Far too narrow for this title. shownText() gives what is drawn, so the ellipsis, U+2026, is
  // looked for there.
  title->resize(120, title->sizeHint().height());
  EXPECT_TRUE(title->shownText().endsWith(QChar(0x2026)));
  EXPECT_EQ(title->palette().color(QPalette::WindowText), theme::qcolor(theme::state::kSceneTitle));
}

}  // namespace
}  // namespace molvar::widgets
