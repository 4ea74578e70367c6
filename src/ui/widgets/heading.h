// A heading with its icon: a panel's (the inspector's and the library's, large condensed type with the
// icon in the accent) or a section's (small spaced capitals in mono, the icon in a muted copper).
#pragma once

#include <string>
#include <string_view>

#include <QWidget>

namespace molvar::widgets {

class TypeLabel;

class Heading : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { panel, section };

  Heading(Kind kind, std::string_view icon, const QString& text, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const;
  Kind kind() const { return kind_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int iconSize() const;
  int gap() const;

  Kind kind_;
  std::string icon_;
  TypeLabel* label_ = nullptr;
};

}  // namespace molvar::widgets
