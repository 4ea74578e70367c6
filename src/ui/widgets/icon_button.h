// A button that shows a line icon (and, in a few places, a short text beside it). Its label is its
// tooltip and its accessible name. Pressed or checked it is marked active.
#pragma once

#include <string>
#include <string_view>

#include <QAbstractButton>

#include "ui/theme/colours.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"

namespace molvar::widgets {

// How one kind of icon button looks in each state.
struct IconButtonLook {
  int width = theme::kIconButton.size;
  int height = theme::kIconButton.size;
  int icon = theme::kIconButton.icon;
  theme::Colour background = theme::kTransparent;
  theme::Colour border = theme::kTransparent;
  theme::Colour hoverBackground = theme::state::kIconButtonHoverBackground;
  theme::Colour hoverBorder = theme::state::kIconButtonHoverBorder;
  theme::Colour activeBackground = theme::state::kIconButtonActiveBackground;
  theme::Colour activeBorder = theme::state::kIconButtonActiveBorder;
  theme::IconColours colours = theme::icons::kIconButton;
};

namespace looks {
// Header tools, panel headers, dialog close buttons: no frame until hovered.
IconButtonLook plain();
// The stage actions and the transport: framed by a line.
IconButtonLook framed();
// Icon strips of the panels.
IconButtonLook strip();
// The toolbox at the viewport's left edge, 35 × 33 (or its compact size).
IconButtonLook toolbox(int width, int height, int icon);
// The transport's play button: a dark glyph on the accent, 38 × 35.
IconButtonLook play();
}  // namespace looks

class IconButton : public QAbstractButton {
  Q_OBJECT

 public:
  IconButton(const QString& label, std::string_view icon, QWidget* parent = nullptr);

  void setLabel(const QString& label);  // tooltip and accessible name
  void setIconName(std::string_view icon);
  const std::string& iconName() const { return icon_; }
  void setLook(const IconButtonLook& look);
  const IconButtonLook& look() const { return look_; }

  // A short text shown after the icon ("15°"); the button grows to fit it.
  void setCaption(const QString& caption);

  // Marked active without being checkable (the tool in use, the open popover).
  void setActive(bool active);
  bool isActive() const { return active_ || isChecked() || isDown(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  theme::IconState iconState() const;

  std::string icon_;
  IconButtonLook look_;
  QString caption_;
  bool active_ = false;
};

}  // namespace molvar::widgets
