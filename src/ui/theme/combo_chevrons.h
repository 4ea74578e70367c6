// The chevron of Qt's own drop-down lists (a plain QComboBox, those inside file dialogs), which the style
// sheet cannot draw without an image file: after the list paints itself, the theme's chevron icon is drawn
// over its arrow area. The interface's own ChoiceBox draws its chevron itself and sets the property
// `molvarOwnChevron`.
#pragma once

#include <QObject>

namespace molvar::theme {

class ComboChevrons : public QObject {
  Q_OBJECT

 public:
  explicit ComboChevrons(QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace molvar::theme
