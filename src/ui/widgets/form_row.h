// A row of a panel: the label at the left taking the free width, a control or a value at the right. A
// read-only row whose label and value do not fit side by side puts the value on a line of its own under
// the label, so that neither is cut (a piece's spin reads "-338.1 / -327.5 / -333.9").
#pragma once

#include <QString>
#include <QWidget>

class QBoxLayout;
class QLabel;

namespace molvar::widgets {

class FormRow : public QWidget {
  Q_OBJECT

 public:
  // A row around a control; a ChoiceBox takes 148 and may shrink, SegmentButtons take 100.
  FormRow(const QString& label, QWidget* content, QWidget* parent = nullptr);
  // A read-only row that shows a value in the fact-list type.
  FormRow(const QString& label, const QString& value, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setValueText(const QString& value);  // a read-only row's value
  QString valueText() const;
  QWidget* content() const { return content_; }
  QLabel* labelWidget() const { return label_; }
  // Whether the value is on its own line under the label.
  bool stacked() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build(const QString& label, QWidget* content);
  void arrange(int width);

  QBoxLayout* row_ = nullptr;
  QLabel* label_ = nullptr;
  QWidget* content_ = nullptr;
  QLabel* value_ = nullptr;
};

}  // namespace molvar::widgets
