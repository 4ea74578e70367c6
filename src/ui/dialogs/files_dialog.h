// The scene file dialog: the live scene's name, save and save as new, a new scene, import and export of
// scene files, and the local saves, newest first, each with open, duplicate and delete (after asking).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "scene/document.h"
#include "ui/dialogs/modal_dialog.h"
#include "ui/shell/dialog_services.h"
#include "ui/shell/file_exports.h"

class QLineEdit;
class QVBoxLayout;

namespace molvar::dialogs {

// The scene file the user picks to import, or nothing when they cancelled. The program asks with an open
// dialog; tests answer directly.
using OpenFileChooser = std::function<std::optional<std::filesystem::path>(const QString& filter)>;

struct FileChoosers {
  OpenFileChooser chooseOpenFile;         // empty: a native open dialog
  shell::SaveFileChooser chooseSaveFile;  // empty: a native save dialog
};

class FilesDialog : public ModalDialog {
  Q_OBJECT

 public:
  FilesDialog(QWidget& window, shell::DialogServices& shell, FileChoosers choosers);

  // The save awaiting its delete confirmation, if any.
  const std::optional<std::string>& confirming() const { return confirming_; }

  // The file commands, as the dialog's buttons run them.
  void importScene();
  void exportScene();

  void showStatus(const SandboxStatus& status) override;

 private:
  QWidget* buildNameField(QWidget* parent);
  QWidget* buildActions(QWidget* parent);
  void renderSaves();
  QWidget* saveRow(const SceneDocument& save, QWidget* parent);
  QWidget* confirmRow(const SceneDocument& save, QWidget* parent);
  void renameSave(const SceneDocument& save, const QString& typed);
  void duplicateSave(const SceneDocument& save);
  void removeSave(const std::string& id);
  void askToDelete(std::optional<std::string> id);
  void savesChanged();
  QString text(std::string_view key) const;
  std::optional<std::filesystem::path> chooseImport();
  std::optional<std::filesystem::path> chooseExport(const QString& suggested);

  shell::DialogServices& shell_;
  FileChoosers choosers_;
  QLineEdit* name_ = nullptr;
  QWidget* savesHolder_ = nullptr;
  QVBoxLayout* savesList_ = nullptr;
  std::optional<std::string> confirming_;
};

}  // namespace molvar::dialogs
