// One scenario tile: its preview image over its name; pressing it chooses the scenario.
#pragma once

#include <QAbstractButton>
#include <QImage>

namespace molvar::shell {

class SceneTile : public QAbstractButton {
  Q_OBJECT

 public:
  // `anchor` is the share of the image's height kept at the thumbnail's middle when the image is cropped.
  SceneTile(QImage preview, double anchor, QWidget* parent = nullptr);
  void setThumbnailHeight(int height);
  void setActive(bool active);
  bool active() const { return active_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int nameHeight() const;

  QImage preview_;
  double anchor_ = 0.5;
  int thumbnailHeight_ = 60;
  bool active_ = false;
  bool hovered_ = false;
};

}  // namespace molvar::shell
