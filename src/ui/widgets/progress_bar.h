// A thin progress track in the slider's colours, for work that runs while the interface stays usable
// (a clip being written). Its accessible description reads the share done in per cent.
#pragma once

#include <QWidget>

namespace molvar::widgets {

class ProgressBar : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressBar(QWidget* parent = nullptr);
  // 0 to 1; values outside are clamped.
  void setProgress(double share);
  double progress() const { return share_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double share_ = 0;
};

}  // namespace molvar::widgets
