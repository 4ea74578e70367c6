// The focus ring of buttons, inputs and choices: 2 px of the accent drawn 2 px inside the control's edge.
// Inputs and choices show it whenever they have the focus; buttons only when the focus came from the
// keyboard, so a click does not leave a ring behind. A widget that draws its own ring sets the property
// `molvarOwnFocusRing` to true (on itself or on its parent).
#pragma once

#include <QObject>
#include <QPointer>

#include <QWidget>

namespace molvar::theme {

class FocusRings : public QObject {
  Q_OBJECT

 public:
  explicit FocusRings(QObject* parent = nullptr);

  // The widget that shows the ring now, if any.
  QWidget* ringedWidget() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show(QWidget* widget);
  void hide();

  QPointer<QWidget> ring_;
};

// Whether the ring belongs on this widget for a focus of this reason.
bool wantsFocusRing(const QWidget& widget, Qt::FocusReason reason);

}  // namespace molvar::theme
