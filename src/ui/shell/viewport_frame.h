// The viewport region, layered from the back: the GL drawing surface, the vignette and corner marks, the
// view chip, the toolbox and the view hint (or, with the interface hidden, the button that brings it
// back), the start overlay, and the toast above everything.
#pragma once

#include <QFrame>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QLabel;
class QPushButton;

namespace molvar {
class AssetTable;
}
namespace molvar::widgets {
class ViewportDecoration;
}

namespace molvar::shell {

class StageView;
class StartOverlay;
class Toast;
class Toolbox;

class ViewportFrame : public QFrame {
  Q_OBJECT

 public:
  ViewportFrame(const AssetTable& assets, ShellCommands& commands, QWidget* parent = nullptr);
  ~ViewportFrame() override;
  void render(const ShellView& view);

  // The drawing surface exists from the start but joins the window only once mounted: without a usable
  // OpenGL it is never shown, so the window stays a plain one that Qt can always draw.
  StageView& stage() const { return *stage_; }
  bool stageMounted() const { return stageMounted_; }
  void mountStage();
  Toolbox& toolbox() const { return *toolbox_; }
  Toast& toast() const { return *toast_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeLayers();
  void describeStage(const ShellView& view);

  StageView* stage_ = nullptr;
  widgets::ViewportDecoration* decor_ = nullptr;
  QWidget* viewChip_ = nullptr;
  QLabel* viewChipText_ = nullptr;
  Toolbox* toolbox_ = nullptr;
  QLabel* hint_ = nullptr;
  QPushButton* restore_ = nullptr;
  StartOverlay* overlay_ = nullptr;
  Toast* toast_ = nullptr;
  bool uiHidden_ = false;
  bool stageMounted_ = false;
};

}  // namespace molvar::shell
