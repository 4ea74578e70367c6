// A drop-down choice: the chosen entry's text (cut with an ellipsis) and a chevron at the right. Entries
// carry a value; an entry may be disabled (a placeholder such as "···" that is shown but cannot be
// chosen). Choosing reports the entry's value; showing a value from outside reports nothing.
#pragma once

#include <QComboBox>
#include <QVariant>

namespace molvar::widgets {

class ChoiceBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ChoiceBox(const QString& accessibleLabel, QWidget* parent = nullptr);

  void addEntry(const QString& text, const QVariant& value, bool enabled = true);
  void setEntryEnabled(int index, bool enabled);
  bool isEntryEnabled(int index) const;

  // Shows the entry of this value without reporting it; a value that no entry has leaves the choice as
  // it is and returns false.
  bool showValue(const QVariant& value);
  // Shows an entry by its index, disabled ones included (a placeholder), without reporting it.
  void showIndex(int index);
  QVariant value() const { return currentData(); }

  // The header's mode choice: no frame and the whole text, as wide as the entry it shows.
  void setBorderless(bool borderless);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void chosen(const QVariant& value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int borderlessWidth() const;

  bool borderless_ = false;
};

}  // namespace molvar::widgets
