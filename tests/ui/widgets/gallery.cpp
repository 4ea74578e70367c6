/*
 * Builds live widgets in a shown window, puts them into their states, grabs them as images and
 * lays those images out as one labelled picture. A table of samples supplies a factory, a size and
 * an optional activation for each control, and galleryRows() runs the factory once per state. The
 * host window owns the widgets, so the images and flags are what outlive the call. Columns follow
 * kGalleryStates throughout, and several places rely on that order by index. composeGallery()
 * works from the finished rows alone and touches no widget.
 */
#include "gallery.h"

#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTest>

#include "theme_app.h"
#include "ui/theme/colours.h"
#include "ui/theme/icons.h"
#include "ui/theme/theme.h"
#include "ui/theme/typography.h"
#include "ui/widgets/choice_box.h"
#include "ui/widgets/disclosure_button.h"
#include "ui/widgets/form_row.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/key_cap.h"
#include "ui/widgets/painting.h"
#include "ui/widgets/range_slider.h"
#include "ui/widgets/segment_buttons.h"
#include "ui/widgets/stat_figure.h"
#include "ui/widgets/tab_button.h"
#include "ui/widgets/toggle_switch.h"
#include "ui/widgets/vector_field.h"
#include "ui/widgets/viewport_decoration.h"

namespace molvar::testing {

namespace {

using namespace molvar::theme;
using namespace molvar::widgets;

// Used twice: as the gap between widgets in the host window, and as the space around a cell in the
// composed picture.
constexpr int kCellPadding = 14;
constexpr int kNameColumn = 150;
constexpr int kMargin = 28;
constexpr int kTitleHeight = 74;
constexpr int kHeaderHeight = 30;

// The entries in samples() are filled by position, so the order of these fields matters. Trailing
// flags left out stay true: the key cap gives two false values, which turns off hovers and focuses
// but leaves disables on.
struct Sample {
  QString name;
  QSize size;
  // Called once per state, so it must return a new widget without a parent each time;
  // galleryRows() then gives it to the host.
  std::function<QWidget*()> make;
  std::function<void(QWidget*)> activate;  // absent: no active look of its own
  // These flags are copied to the GalleryRow to tell which cells should differ from the normal
  // one. They do not steer the grabbing: the pointer, the focus and the disabling are applied to a
  // sample whatever its flags say.
  bool hovers = true;
  bool focuses = true;
  bool disables = true;
};

QPushButton* textButton(const QString& text, std::string_view iconName, const IconColours& colours,
                        Role role) {
  auto* button = new QPushButton(text);
  button->setIcon(IconLibrary::instance().icon(iconName, colours));
  button->setIconSize(QSize(kButton.icon, kButton.icon));
  button->setAccessibleName(text);
  setRole(*button, role);
  return button;
}

// The widget inside a composite that shows hover and focus: the first segment, the first input.
QWidget* focusTarget(QWidget* widget) {
  // Looks one level deep: the content of a FormRow is returned as it is, even if it were a
  // composite itself. A widget of any other type stands for itself.
  if (auto* segments = qobject_cast<SegmentButtons*>(widget)) return segments->segment(0);
  if (auto* vector = qobject_cast<VectorField*>(widget)) return vector->input(0);
  if (auto* row = qobject_cast<FormRow*>(widget)) return row->content();
  return widget;
}

// The pointer moved onto the control, as the window system reports it.
void hover(QWidget* widget) {
  // The point is the centre in the target's own coordinates, so for composites it falls on the
  // inner control. The wait lasts up to 500 ms; if the pointer still has not arrived, pending
  // events are handled once and the grab goes ahead without an error.
  QWidget* target = focusTarget(widget);
  QTest::mouseMove(target, QPoint(target->width() / 2, target->height() / 2));
  // On a real display the pointer's move comes back from the server a moment later.
  if (!QTest::qWaitFor([target] { return target->underMouse(); }, 500)) QApplication::processEvents();
}

QWidget* viewportSample() {
  // The vignette and corner marks over the viewport's own background, with both run dots.
  class Viewport : public QWidget {
   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      QPainterPath top;
      // The half-pixel inset puts the one-pixel border on pixel centres, so it stays sharp and
      // inside the widget. At 200×80 the path runs from 0.5 to 199.5 across and from 0.5 to 79.5
      // down.
      top.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kViewport.radius, kViewport.radius);
      painter.fillPath(top, qcolor(state::kViewportBackground));
      paintVignette(painter, rect());
      paintCornerMarks(painter, rect(), kViewport.cornerMarkInset);
      // The border is stroked after the vignette and the corner marks so that they cannot cover
      // it. It reuses the path of the fill, so both share the same rounded corners.
      painter.setPen(QPen(qcolor(state::kViewportBorder), 1));
      painter.drawPath(top);
      paintRunDot(painter, QPointF(40, height() / 2.0), false);
      paintRunDot(painter, QPointF(70, height() / 2.0), true);
    }
  };
  return new Viewport;
}

// The order of the list is the order of the rows in the picture. The activations cast with
// static_cast and no check, so each must be paired with a factory that returns the matching type.
std::vector<Sample> samples() {
  // Has an effect only on a checkable button, as QAbstractButton ignores setChecked() otherwise.
  const auto check = [](QWidget* w) { static_cast<QAbstractButton*>(w)->setChecked(true); };
  // Shows the pressed look without emitting pressed() or clicked(), and it stays down until the
  // image is grabbed.
  const auto press = [](QWidget* w) { static_cast<QAbstractButton*>(w)->setDown(true); };
  const auto activeIcon = [](QWidget* w) { static_cast<IconButton*>(w)->setActive(true); };
  std::vector<Sample> list;
  list.push_back({QStringLiteral("Standard button"),
                  {130, 33},
                  [] {
                    return textButton(QStringLiteral("Farklı kaydet"), icon::kSheets, icons::kButton,
                                      Role::standard);
                  },
                  press});
  list.push_back(
      {QStringLiteral("Primary button"),
       {110, 33},
       [] { return textButton(QStringLiteral("Kaydet"), icon::kDisk, icons::kPrimary, Role::primary); },
       press});
  list.push_back({QStringLiteral("Text button"),
                  {120, 20},
                  [] {
                    return textButton(QStringLiteral("Tüm senaryolar"), icon::kArrowUpRight, icons::kLink,
                                      Role::text);
                  },
                  press});
  list.push_back({QStringLiteral("Icon button"),
                  {34, 34},
                  [] { return new IconButton(QStringLiteral("Ayarlar"), icon::kSliders); },
                  activeIcon});
  list.push_back({QStringLiteral("Stage action"),
                  {34, 34},
                  [] {
                    auto* b = new IconButton(QStringLiteral("Ekran görüntüsü"), icon::kCamera);
                    b->setLook(looks::framed());
                    return b;
                  },
                  activeIcon});
  list.push_back({QStringLiteral("Icon strip"),
                  {52, 34},
                  [] {
                    auto* b = new IconButton(QStringLiteral("Döndür 15°"), icon::kClockwise);
                    b->setLook(looks::strip());
                    b->setCaption(QStringLiteral("15°"));
                    return b;
                  },
                  activeIcon});
  list.push_back({QStringLiteral("Toolbox tool"),
                  {35, 33},
                  [] {
                    auto* b = new IconButton(QStringLiteral("Darbe"), icon::kBolt);
                    // The first two numbers repeat the sample's size above; keep them equal when
                    // changing either.
                    b->setLook(looks::toolbox(35, 33, 18));
                    return b;
                  },
                  activeIcon});
  // Its active look is a different icon, so the activation swaps kPlay for kPause where the other
  // icon buttons call setActive().
  list.push_back({QStringLiteral("Play button"),
                  {38, 35},
                  [] {
                    auto* b = new IconButton(QStringLiteral("Oynat"), icon::kPlay);
                    b->setLook(looks::play());
                    return b;
                  },
                  [](QWidget* w) { static_cast<IconButton*>(w)->setIconName(icon::kPause); }});
  list.push_back({QStringLiteral("Module button"),
                  {120, 35},
                  [] {
                    auto* b =
                        textButton(QStringLiteral("Cam panel"), icon::kSquare, icons::kModule, Role::module);
                    // Without this the shared check activation would do nothing, and the active
                    // cell would match the normal one.
                    b->setCheckable(true);
                    return b;
                  },
                  check});
  list.push_back({QStringLiteral("Navigation"),
                  {100, 61},
                  [] { return new TabButton(QStringLiteral("Sandbox"), TabButton::Kind::navigation); },
                  [](QWidget* w) { static_cast<TabButton*>(w)->setActive(true); }});
  list.push_back({QStringLiteral("Tab"),
                  {72, 36},
                  [] { return new TabButton(QStringLiteral("Nesne"), TabButton::Kind::tab); },
                  [](QWidget* w) { static_cast<TabButton*>(w)->setActive(true); }});
  list.push_back({QStringLiteral("Choice"),
                  {148, 32},
                  [] {
                    auto* c = new ChoiceBox(QStringLiteral("Ortam"));
                    // The loop variable is a plain char pointer, which QStringLiteral cannot take,
                    // and the texts hold letters outside ASCII, hence fromUtf8().
                    for (const char* text : {"Endüstriyel hangar", "Gece", "Açık alan", "Stüdyo"}) {
                      c->addEntry(QString::fromUtf8(text), QString::fromUtf8(text));
                    }
                    return c;
                  },
                  [](QWidget* w) { static_cast<ChoiceBox*>(w)->showIndex(2); },
                  false});
  list.push_back({QStringLiteral("Qt's own drop-down"),
                  {64, 32},
                  [] {
                    // A filled QComboBox starts at index 0, so the normal cell reads 1.0× and the
                    // active one, moved to index 1, reads 0.25×.
                    auto* c = new QComboBox;
                    c->addItems({QStringLiteral("1.0×"), QStringLiteral("0.25×")});
                    c->setAccessibleName(QStringLiteral("Hız"));
                    return c;
                  },
                  [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(1); },
                  false});
  list.push_back({QStringLiteral("Text field"),
                  {170, 33},
                  [] {
                    // The active look is the selected text and not the keyboard focus, which has a
                    // column of its own.
                    auto* field = new QLineEdit(QStringLiteral("Tuğla kule"));
                    field->setAccessibleName(QStringLiteral("Sahne adı"));
                    return field;
                  },
                  [](QWidget* w) { static_cast<QLineEdit*>(w)->selectAll(); },
                  false});
  list.push_back({QStringLiteral("Range slider"),
                  {190, 34},
                  [] {
                    auto* s = new RangeSlider(QStringLiteral("Etkileşim gücü"));
                    // The starting value must differ from the 0.25 set by the activation, or the
                    // active cell would look like the normal one.
                    s->setValue(0.74);
                    return s;
                  },
                  [](QWidget* w) { static_cast<RangeSlider*>(w)->setValue(0.25); },
                  false});
  list.push_back({QStringLiteral("Toggle switch"),
                  {190, 23},
                  [] { return new ToggleSwitch(QStringLiteral("Kamera sarsıntısı")); },
                  [](QWidget* w) { static_cast<ToggleSwitch*>(w)->setOn(true); }});
  list.push_back({QStringLiteral("Segment buttons"),
                  {240, 26},
                  [] {
                    return new SegmentButtons({{QStringLiteral("0 G"), {}},
                                               {QStringLiteral("0.25 G"), {}},
                                               {QStringLiteral("1 G"), {}},
                                               {QStringLiteral("1.8 G"), {}},
                                               {QStringLiteral("−1 G"), {}}});
                  },
                  [](QWidget* w) { static_cast<SegmentButtons*>(w)->setActive(2); }});
  // The activation types 150 into the first input, a number beyond the −100 and 100 handed to the
  // constructor.
  list.push_back({QStringLiteral("Vector field"),
                  {220, 46},
                  [] {
                    return new VectorField(QStringLiteral("Konum"), {1.2, 0.5, -3.0}, -100, 100);
                  },
                  [](QWidget* w) { static_cast<VectorField*>(w)->input(0)->setText(QStringLiteral("150")); },
                  false});
  list.push_back({QStringLiteral("Disclosure"),
                  {200, 31},
                  [] { return new DisclosureButton(QStringLiteral("Aydınlatma")); },
                  [](QWidget* w) { static_cast<DisclosureButton*>(w)->setOpen(true); }});
  // Has no activation, so its active cell is grabbed in the normal look and the row is marked as
  // having no active state.
  list.push_back({QStringLiteral("Form row"),
                  {220, 32},
                  [] {
                    auto* choice = new ChoiceBox(QStringLiteral("Malzeme"));
                    choice->addEntry(QStringLiteral("Beton"), QStringLiteral("concrete"));
                    choice->addEntry(QStringLiteral("Seramik"), QStringLiteral("ceramic"));
                    return new FormRow(QStringLiteral("Malzeme"), choice);
                  },
                  {},
                  false});
  list.push_back({QStringLiteral("Headings"),
                  {220, 26},
                  [] {
                    // A bare container puts both kinds of heading into one cell. Zero margins
                    // leave them the whole sample size, and all three flags are off because
                    // nothing here is expected to react.
                    auto* both = new QWidget;
                    auto* row = new QHBoxLayout(both);
                    row->setContentsMargins(0, 0, 0, 0);
                    row->addWidget(new Heading(Heading::Kind::panel, icon::kLayers, QStringLiteral("Sahne")));
                    row->addWidget(new Heading(Heading::Kind::section, icon::kMove, QStringLiteral("Fizik")));
                    return both;
                  },
                  {},
                  false,
                  false,
                  false});
  list.push_back({QStringLiteral("Statistics"),
                  {200, 50},
                  [] {
                    auto* figures = new QWidget;
                    auto* row = new QHBoxLayout(figures);
                    row->setContentsMargins(0, 0, 0, 0);
                    // Gives the figures different numbers: integer division turns 35 into 70 / 3 =
                    // 23, and 23 into 46 / 3 = 15.
                    int value = 35;
                    for (const char* label : {"Nesne", "Gövde", "Enkaz"}) {
                      auto* figure = new StatFigure(QString::fromUtf8(label));
                      figure->setValue(value);
                      value = value * 2 / 3;
                      row->addWidget(figure);
                    }
                    return figures;
                  },
                  {},
                  false,
                  false,
                  false});
  // The disables flag keeps its default, so of the four changed states only the disabled one is
  // expected to look different.
  list.push_back({QStringLiteral("Key cap"),
                  {60, 22},
                  [] { return new KeyCap(QStringLiteral("Ctrl+S")); },
                  {},
                  false,
                  false});
  list.push_back({QStringLiteral("Viewport, run dot"), {200, 80}, viewportSample, {}, false, false, false});
  return list;
}

// The control as it sits on the panel: its own painting and its children over the panel's colour.
QImage cellImage(QWidget* widget) {
  // The image is sized in device pixels but tagged with the ratio, so painting stays in logical
  // units. At a ratio of 2 a 130×33 widget gives a 260×66 image.
  const qreal ratio = widget->devicePixelRatioF();
  QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  // The fill has to come before the rendering: DrawChildren without DrawWindowBackground leaves
  // out the widget's own background, and a new QImage holds undefined pixels.
  image.fill(qcolor(token::kPanel));
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

}  // namespace

std::vector<GalleryRow> galleryRows() {
  // Must come first, since Qt cannot create a widget before the application object exists.
  themedApplication();
  QWidget host;
  host.setAttribute(Qt::WA_StyledBackground);
  QPalette palette = host.palette();
  palette.setColor(QPalette::Window, qcolor(token::kPanel));
  host.setPalette(palette);
  host.setAutoFillBackground(true);

  const std::vector<Sample> list = samples();
  // Runs parallel to the sample list: made[r][s] is sample r in state s.
  std::vector<std::vector<QWidget*>> made;
  int y = 0, widest = 0;
  for (const Sample& sample : list) {
    std::vector<QWidget*> row;
    int x = 0;
    for (std::size_t s = 0; s < std::size(kGalleryStates); ++s) {
      // A separate widget for each state keeps one state's changes out of the others. They are all
      // parented before the host is shown, because a child added to a visible window would stay
      // hidden until shown itself.
      QWidget* widget = sample.make();
      widget->setParent(&host);
      widget->setGeometry(x, y, sample.size.width(), sample.size.height());
      row.push_back(widget);
      // The step includes the gap, also after the last widget. The 130-wide standard button sits
      // at 0, 144, 288, 432 and 576, and x ends at 720.
      x += sample.size.width() + kCellPadding;
    }
    widest = std::max(widest, x);
    y += sample.size.height() + kCellPadding;
    made.push_back(row);
  }
  host.resize(widest, y);
  host.show();
  host.activateWindow();
  // Keyboard focus takes effect only in an active window. A failure here is just a warning, so the
  // focus cells may then come out without their focus look.
  if (!QTest::qWaitForWindowActive(&host)) qWarning("the gallery's window never became active");

  std::vector<GalleryRow> rows;
  for (std::size_t r = 0; r < list.size(); ++r) {
    const Sample& sample = list[r];
    std::vector<QWidget*>& row = made[r];
    // Indexes 2 and 3 are active and disabled in kGalleryStates, and must change if that order
    // does. The test is needed because calling an empty std::function throws.
    if (sample.activate) sample.activate(row[2]);
    row[3]->setEnabled(false);
    // Filled by position in the field order of GalleryRow. There activates sits between focuses
    // and disables, and it is derived from whether the sample has an activation.
    GalleryRow shown{sample.name,    {}, sample.hovers, sample.focuses, static_cast<bool>(sample.activate),
                     sample.disables};
    // Each widget is grabbed right after its state is set, as there is one pointer and one
    // keyboard focus to share. When the active cell is grabbed, the pointer still rests on the
    // hover cell, so the two looks do not mix.
    for (std::size_t s = 0; s < row.size(); ++s) {
      // A disabled control is shown under the pointer too: it must not answer it.
      if (kGalleryStates[s] == GalleryState::hover || kGalleryStates[s] == GalleryState::disabled)
        hover(row[s]);
      if (kGalleryStates[s] == GalleryState::focus) {
        // The Tab reason makes the focus arrive as it would from the keyboard, and the events are
        // handled before the grab so that the widget has reacted.
        focusTarget(row[s])->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
      }
      shown.cells.push_back(cellImage(row[s]));
    }
    rows.push_back(std::move(shown));
  }
  return rows;
}

// Measures first and draws second. All columns share the width of the widest cell, while each row
// keeps its own height. Fonts and pixmaps still need a running application. With no rows it
// returns just the title and an empty table.
QImage composeGallery(const std::vector<GalleryRow>& rows) {
  int cellWidth = 0;
  std::vector<int> heights;
  for (const GalleryRow& row : rows) {
    int tallest = 0;
    for (const QImage& cell : row.cells) {
      // Back to logical units: a 260×66 image at a ratio of 2 counts as 130×33.
      const QSizeF logical = QSizeF(cell.size()) / cell.devicePixelRatio();
      cellWidth = std::max(cellWidth, static_cast<int>(logical.width()));
      tallest = std::max(tallest, static_cast<int>(logical.height()));
    }
    heights.push_back(tallest + 2 * kCellPadding);
  }
  cellWidth += 2 * kCellPadding;
  const int columns = static_cast<int>(std::size(kGalleryStates));
  int height = kMargin + kTitleHeight + kHeaderHeight;
  for (const int h : heights) height += h;
  height += kMargin;
  // With a widest cell of 240, cellWidth is 268 and the picture is 56 + 150 + 5 × 268 = 1546
  // logical pixels wide.
  const int width = 2 * kMargin + kNameColumn + columns * cellWidth;
  // The first cell's ratio serves for the whole picture; the guard avoids indexing an empty list.
  const qreal ratio = rows.empty() || rows[0].cells.empty() ? 1.0 : rows[0].cells[0].devicePixelRatio();

  QImage image(QSize(width, height) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(qcolor(token::kPageBackground));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  const QPixmap logo = IconLibrary::instance().logo(kHeader.logo, ratio);
  painter.drawPixmap(kMargin, kMargin, logo);
  painter.setFont(theme::font(type::kBrandName));
  painter.setPen(qcolor(state::kBrandName));
  // drawText() with a point places the baseline there, not the top of the text, so the two title
  // lines rest at 25 and 42 below the margin.
  painter.drawText(QPoint(kMargin + kHeader.logo + kHeader.brandGap, kMargin + 25), QStringLiteral("MOLVAR"));
  painter.setFont(theme::font(type::kSceneKicker));
  painter.setPen(qcolor(state::kSceneKicker));
  painter.drawText(QPoint(kMargin + kHeader.logo + kHeader.brandGap, kMargin + 42),
                   QStringLiteral("Controls of the theme, in every state"));

  const int tableTop = kMargin + kTitleHeight;
  // The height works out to the header plus the sum of the row heights. The box is painted before
  // the labels, lines and cells, which lie on top of it.
  const QRect table(kMargin, tableTop, kNameColumn + columns * cellWidth, height - tableTop - kMargin);
  paintBox(painter, table, kInspector.radius, token::kPanel, token::kLine);
  // Must keep the order of kGalleryStates and hold a name for each entry, because the loop below
  // counts those states and not this array.
  const char* const names[] = {"Normal", "Hover", "Active", "Disabled", "Focus"};
  painter.setFont(theme::font(type::kSectionHeading));
  painter.setPen(qcolor(state::kSectionHeading));
  for (int c = 0; c < columns; ++c) {
    painter.drawText(QRect(kMargin + kNameColumn + c * cellWidth, tableTop, cellWidth, kHeaderHeight),
                     Qt::AlignCenter, QString::fromLatin1(names[c]));
  }
  int y = tableTop + kHeaderHeight;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Starts one pixel in and is two pixels shorter than the table, so the line does not cross the
    // border at either side.
    painter.fillRect(QRect(kMargin + 1, y, table.width() - 2, 1), qcolor(token::kLineSoft));
    painter.setFont(theme::font(type::kSmallLabel));
    painter.setPen(qcolor(token::kMuted));
    painter.drawText(QRect(kMargin + kCellPadding, y, kNameColumn - kCellPadding, heights[r]),
                     Qt::AlignLeft | Qt::AlignVCenter, rows[r].name);
    // The second bound lets a row with fewer cells than states leave its last columns blank.
    for (int c = 0; c < columns && c < static_cast<int>(rows[r].cells.size()); ++c) {
      const QImage& cell = rows[r].cells[static_cast<std::size_t>(c)];
      const QSizeF logical = QSizeF(cell.size()) / cell.devicePixelRatio();
      // Centres the cell both ways: a 130-wide image in a 268-wide column starts 69 from its left
      // edge. The image carries its own ratio, so it is drawn at its logical size.
      const QPointF at(kMargin + kNameColumn + c * cellWidth + (cellWidth - logical.width()) / 2,
                       y + (heights[r] - logical.height()) / 2);
      painter.drawImage(at, cell);
    }
    y += heights[r];
  }
  return image;
}

}  // namespace molvar::testing
