// The frame of every dialog: a panel over the dimmed, blurred window.
//
// It lies over the whole window as a child of it, so a click on the dimmed area reaches it, and it
// disables the window's other content while it is there, so nothing behind takes input. Closing is the
// owner's business: every way out (the cross, Escape, a click on the dimmed area) only asks, and the owner
// removes the dialog.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "controller/controller_records.h"

class QLabel;
class QScrollArea;

namespace molvar::widgets {
class IconButton;
class TypeLabel;
}  // namespace molvar::widgets

namespace molvar::dialogs {

class DialogPanel;

enum class DialogWidth { standard, wide };

class ModalDialog : public QWidget {
  Q_OBJECT

 public:
  ModalDialog(QWidget& window, DialogWidth width = DialogWidth::standard);
  ~ModalDialog() override;

  void setTitle(const QString& title);
  void setCloseLabel(const QString& label);
  // The body below the header; the dialog takes it over and scrolls it when it is too tall.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  QWidget* panel() const;
  QScrollArea* scrollArea() const { return scroll_; }
  QString title() const;

  // Shows the dialog over the window and puts the focus in it.
  void open();
  // Lays the panel out again after its content changed size.
  void relayout();
  // A dialog that shows some of the live scene follows each new status here.
  virtual void showStatus(const SandboxStatus&) {}

 signals:
  void closeRequested();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void grabBackdrop();
  void blockWindow();
  void releaseWindow();
  int panelWidth() const;
  int maximumPanelHeight() const;

  QWidget& window_;
  DialogWidth width_;
  DialogPanel* panel_ = nullptr;
  widgets::TypeLabel* title_ = nullptr;
  widgets::IconButton* close_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QImage backdrop_;
  QImage shadow_;
  std::vector<QPointer<QWidget>> blocked_;  // the window's content that this dialog disabled
  bool pressOutside_ = false;
  bool placed_ = false;  // the open panel has its place; content changes keep it
};

}  // namespace molvar::dialogs
