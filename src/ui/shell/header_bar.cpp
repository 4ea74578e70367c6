/*
 * Lays out the header as three columns, brand, navigation and tools, and turns clicks into either
 * a triggered command or the modeChosen signal. The constructor builds widgets with mostly empty
 * labels; render then fills in texts and the current mode from a ShellView, so it has to run
 * before the header reads properly. The shared concern is width: fitFileButton weighs the
 * navigation against the wider side column and picks the file button's face, and it runs again
 * after a render, a resize or a change of side inset.
 */
#include "ui/shell/header_bar.h"

#include <algorithm>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/shell/shell_icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/choice_box.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/tab_button.h"

namespace molvar::shell {

namespace {

// Row of the mode choice that stands for no secondary mode. The constructor adds it first, with an
// empty value, and render's loops start at 1 to skip it.
constexpr int kPlaceholderIndex = 0;

// fitFileButton runs on each resize, so a width that has not changed is left alone rather than
// asking for another layout pass.
void setMinimumWidthIfChanged(QWidget& widget, int width) {
  if (widget.minimumWidth() != width) widget.setMinimumWidth(width);
}
const QString kPlaceholderText = QStringLiteral("\u00b7\u00b7\u00b7");

// Text and icon start empty here; the caller hands the button to bindButton with its command's
// action.
widgets::IconButton* headerIconButton(QWidget* parent, const char* name) {
  auto* button = new widgets::IconButton(QString(), {}, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setLook(widgets::looks::plain());
  return button;
}

}  // namespace

HeaderBar::HeaderBar(ShellCommands& commands, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("header"));
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(theme::kWindow.header);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(24, 0, 24, 0);
  row->setSpacing(0);

  // Brand: logo, name and subtitle; it opens the about dialog.
  brand_ = new QPushButton(this);
  brand_->setObjectName(QStringLiteral("brand"));
  brand_->setFlat(true);
  brand_->setCursor(Qt::PointingHandCursor);
  auto* brandRow = new QHBoxLayout(brand_);
  brandRow->setContentsMargins(0, 0, 0, 0);
  brandRow->setSpacing(theme::kHeader.brandGap);
  auto* logo = new QLabel(brand_);
  logo->setObjectName(QStringLiteral("brandLogo"));
  logo->setPixmap(logoPixmap(theme::kHeader.logo, devicePixelRatioF()));
  logo->setFixedSize(theme::kHeader.logo, theme::kHeader.logo);
  auto* words = new QVBoxLayout;
  words->setContentsMargins(0, 0, 0, 0);
  words->setSpacing(theme::kHeader.brandSubtitleGap);
  brandName_ = new QLabel(QStringLiteral("MOLVAR"), brand_);
  brandName_->setObjectName(QStringLiteral("brandName"));
  brandName_->setFont(theme::font(theme::type::kBrandName));
  // Capitals only: the line ends at the baseline, so the subtitle sits its gap below the letters.
  brandName_->setFixedHeight(QFontMetrics(brandName_->font()).ascent() + 1);
  brandName_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  brandSubtitle_ = new QLabel(brand_);
  brandSubtitle_->setObjectName(QStringLiteral("brandSubtitle"));
  brandSubtitle_->setFont(theme::font(theme::type::kBrandSubtitle));
  // Equal stretches above and below keep the two lines vertically centred beside the logo.
  words->addStretch();
  words->addWidget(brandName_);
  words->addWidget(brandSubtitle_);
  words->addStretch();
  brandRow->addWidget(logo);
  brandRow->addLayout(words);
  // The labels lie on top of the button, so they let mouse events through; otherwise a click on
  // the logo or the words would not reach it.
  for (QLabel* label : {logo, brandName_, brandSubtitle_})
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The brand and the tools share what the navigation leaves equally (so it stays centred), each never
  // narrower than its content.
  brand_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  connect(brand_, &QPushButton::clicked, &commands.action(Command::about), &QAction::trigger);

  // Main navigation, then the secondary mode choice.
  navigation_ = new QWidget(this);
  navigation_->setObjectName(QStringLiteral("navigation"));
  auto* nav = new QHBoxLayout(navigation_);
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setSpacing(theme::kHeader.navGap);
  // Slot i of modeButtons_ belongs to kMainModes[i], and render relies on that pairing. The array
  // has three slots, so a longer list of modes needs a wider array too.
  for (std::size_t i = 0; i < kMainModes.size(); ++i) {
    auto* button = new widgets::TabButton(QString(), widgets::TabButton::Kind::navigation, navigation_);
    button->setObjectName(QStringLiteral("mode_") + fromUtf8(kMainModes[i]));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The lambda keeps its own std::string, which is also the type the signal carries.
    const std::string mode(kMainModes[i]);
    connect(button, &QAbstractButton::clicked, this, [this, mode] { emit modeChosen(mode); });
    nav->addWidget(button);
    modeButtons_[i] = button;
  }
  modeChoice_ = new widgets::ChoiceBox(QString(), navigation_);
  modeChoice_->setObjectName(QStringLiteral("modeChoice"));
  modeChoice_->setBorderless(true);
  modeChoice_->setMinimumWidth(theme::kHeader.modeChoiceWidth);
  modeChoice_->addEntry(kPlaceholderText, QString(), false);
  // Entries get their key as value and no label yet; render looks the label up from that value.
  for (std::string_view mode : kSecondaryModes) modeChoice_->addEntry(QString(), fromUtf8(mode));
  // Two cases stay silent: a choice made by render itself, marked by rendering_, and the
  // placeholder, whose value is empty.
  connect(modeChoice_, &widgets::ChoiceBox::chosen, this, [this](const QVariant& value) {
    if (!rendering_ && !value.toString().isEmpty()) emit modeChosen(value.toString().toStdString());
  });
  nav->addWidget(modeChoice_, 0, Qt::AlignVCenter);

  // Header tools, pushed to the right.
  auto* tools = new QWidget(this);
  tools_ = tools;
  tools->setObjectName(QStringLiteral("headerTools"));
  // With an ignored width policy the layout also disregards the widget's own minimum hint, here as
  // for the brand. The floor for both comes from the minimum widths that fitFileButton sets.
  tools->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* toolRow = new QHBoxLayout(tools);
  toolRow->setContentsMargins(0, 0, 0, 0);
  toolRow->setSpacing(theme::kHeader.toolsGap);
  toolRow->addStretch();
  fileButton_ = new QToolButton(tools);
  fileButton_->setObjectName(QStringLiteral("fileButton"));
  fileButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  fileButton_->setMinimumHeight(theme::kButton.minHeight);
  fileButton_->setIconSize({theme::kButton.icon, theme::kButton.icon});
  bindButton(*fileButton_, commands.action(Command::files), ButtonFace::iconAndText);
  toolRow->addWidget(fileButton_);
  toolRow->addSpacing(theme::kHeader.fileButtonGap);
  muteButton_ = headerIconButton(tools, "muteButton");
  bindButton(*muteButton_, commands.action(Command::mute), ButtonFace::iconOnly);
  settingsButton_ = headerIconButton(tools, "settingsButton");
  bindButton(*settingsButton_, commands.action(Command::settings), ButtonFace::iconOnly);
  fullscreenButton_ = headerIconButton(tools, "fullscreenButton");
  bindButton(*fullscreenButton_, commands.action(Command::fullscreen), ButtonFace::iconOnly);
  for (widgets::IconButton* button : {muteButton_, settingsButton_, fullscreenButton_})
    toolRow->addWidget(button);

  row->addWidget(brand_, 1, Qt::AlignLeft);
  row->addWidget(navigation_, 0);
  row->addWidget(tools, 1);
}

// New margins change the room for the columns without resizing the header, so no resize event
// would trigger the fit; it is called directly.
void HeaderBar::setSideInset(int inset) {
  const QMargins margins(inset, 0, inset, 0);
  if (layout()->contentsMargins() != margins) layout()->setContentsMargins(margins);
  fitFileButton();
}

void HeaderBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitFileButton();
}

void HeaderBar::fitFileButton() {
  const QString text = fileButton_->text();
  if (text != measuredText_) {
    // Both faces are measured once per text (the style sheet decides the paddings).
    const Qt::ToolButtonStyle shown = fileButton_->toolButtonStyle();
    // The size hint depends on the style in force, so each face is applied in turn to be measured,
    // and the one on show is put back afterwards.
    fileButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fileWithText_ = fileButton_->sizeHint().width();
    fileButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    fileIconOnly_ = fileButton_->sizeHint().width();
    fileButton_->setToolButtonStyle(shown);
    // Its text never holds the window wider: without room the button gives way to its icon.
    fileButton_->setMinimumWidth(fileIconOnly_);
    measuredText_ = text;
  }
  // The layout's hint counts the face now on show. Taking that out and adding the text face gives
  // the same sum in either state, so the choice does not flip back and forth. With faces of 40 and
  // 110, tools of 190 showing the icon give 190 - 40 + 110 = 260, and tools of 260 showing the
  // text also give 260.
  const int fileNow =
      fileButton_->toolButtonStyle() == Qt::ToolButtonIconOnly ? fileIconOnly_ : fileWithText_;
  const int toolsWithText = tools_->layout()->sizeHint().width() - fileNow + fileWithText_;
  const int brandWidth = brand_->layout()->minimumSize().width();
  setMinimumWidthIfChanged(*brand_, brandWidth);
  // The tools may shrink to their width with the icon face: in the same example 260 - 110 + 40 =
  // 190.
  setMinimumWidthIfChanged(*tools_, toolsWithText - fileWithText_ + fileIconOnly_);
  // Each side column gets half of what the navigation leaves; the text shows when it fits in that half.
  const QMargins margins = layout()->contentsMargins();
  // For a width of 1000, margins of 24 and a navigation of 500, each side gets (1000 - 48 - 500) /
  // 2 = 226, so tools of 260 lose the file text. At 1080 each side gets 266 and the text returns.
  // The wider of brand and tools decides, because both sides are given the same half.
  const int side = (width() - margins.left() - margins.right() - navigation_->sizeHint().width()) / 2;
  const bool iconOnly = std::max(brandWidth, toolsWithText) > side;
  const Qt::ToolButtonStyle style = iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon;
  if (fileButton_->toolButtonStyle() != style) fileButton_->setToolButtonStyle(style);
  setToolTipIfChanged(*fileButton_, iconOnly ? text : QString());
}

void HeaderBar::render(const ShellView& view) {
  // Stays set until the end, so that updating the mode choice below is not reported as a choice by
  // the user.
  rendering_ = true;
  setAccessibleNameIfChanged(*brand_, view.text("about"));
  const QString subtitle = upperText(view.text("aboutSubtitle"), view.language);
  if (brandSubtitle_->text() != subtitle) brandSubtitle_->setText(subtitle);
  setToolTipIfChanged(*brand_, view.text("about"));
  setAccessibleNameIfChanged(*navigation_, view.text("mode"));
  const std::string_view mode = view.mode();
  for (std::size_t i = 0; i < kMainModes.size(); ++i) {
    widgets::TabButton& button = *modeButtons_[i];
    const QString label = view.text(kMainModes[i]);
    setTextIfChanged(button, label);
    setAccessibleNameIfChanged(button, label);
    // Without a status no navigation button is marked active, whatever mode the view gives.
    button.setActive(view.status && mode == kMainModes[i]);
  }
  setAccessibleNameIfChanged(*modeChoice_, view.text("mode"));
  setToolTipIfChanged(*modeChoice_, view.text("mode"));
  for (int i = 1; i < modeChoice_->count(); ++i) {
    const QString label = view.text(modeChoice_->itemData(i).toString().toStdString());
    if (modeChoice_->itemText(i) != label) modeChoice_->setItemText(i, label);
  }
  // When the mode is not among the listed entries, as with one that has its own navigation button,
  // the choice falls back to the placeholder.
  int current = kPlaceholderIndex;
  for (int i = 1; i < modeChoice_->count(); ++i) {
    if (modeChoice_->itemData(i).toString() == fromUtf8(mode)) current = i;
  }
  if (modeChoice_->currentIndex() != current) modeChoice_->showIndex(current);
  // Comes after the labels are written, since the navigation's width enters the calculation and
  // changes with the language.
  fitFileButton();
  rendering_ = false;
}

}  // namespace molvar::shell
