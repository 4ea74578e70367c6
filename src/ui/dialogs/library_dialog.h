// The scenario library: every scenario as a tile, and the ready-made structures to insert into the scene.
#pragma once

#include <string>

#include "ui/dialogs/modal_dialog.h"

namespace molvar {
class AssetTable;
}

namespace molvar::shell {
class DialogServices;
}

namespace molvar::dialogs {

class SceneTiles;
class TabRow;

class LibraryDialog : public ModalDialog {
  Q_OBJECT

 public:
  LibraryDialog(QWidget& window, shell::DialogServices& shell, const AssetTable& assets);

  void showTab(const std::string& key);
  const std::string& tab() const;
  SceneTiles* tiles() const { return tiles_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildStructures(QWidget* parent);
  QString text(std::string_view key) const;

  shell::DialogServices& shell_;
  TabRow* tabs_ = nullptr;
  SceneTiles* tiles_ = nullptr;
  QWidget* structures_ = nullptr;
};

}  // namespace molvar::dialogs
