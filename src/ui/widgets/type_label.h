// One line of text in a type style of the theme, set the way the design sets it: the line is exactly the
// style's line height tall (28 × 0.91 for the brand name, 3.2 % of the window for the scene title), with
// the face's glyph box centred on it, and a text too long for the width ends in an ellipsis. A plain
// QLabel would make the line the face's own (taller) spacing and cut condensed display type.
#pragma once

#include <QLabel>

#include "ui/theme/typography.h"

namespace molvar::widgets {

class TypeLabel : public QLabel {
  Q_OBJECT

 public:
  TypeLabel(const theme::TypeStyle& style, const QString& text, QWidget* parent = nullptr);

  void setStyle(const theme::TypeStyle& style);
  // The scene title's size follows the window; every other style keeps its own.
  void setPixelSize(double pixelSize);
  const theme::TypeStyle& typeStyle() const { return style_; }

  // The text as drawn, after the ellipsis (for tests and tooltips); in capitals when the style asks.
  QString shownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void restyle();
  int lineBox() const;
  QString drawnText() const;

  theme::TypeStyle style_;
};

}  // namespace molvar::widgets
