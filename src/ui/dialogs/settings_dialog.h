// The settings: graphics, sound, camera and the program's own settings, each control patching one field
// of the shell's Preferences, which the shell applies and stores at once.
#pragma once

#include <functional>
#include <string>

#include "ui/dialogs/modal_dialog.h"

namespace molvar {
struct Preferences;
}

namespace molvar::shell {
class DialogServices;
}

class QVBoxLayout;

namespace molvar::dialogs {

class TabRow;

inline constexpr const char* kSettingsTabs[] = {"graphics", "sound", "camera", "settings"};

class SettingsDialog : public ModalDialog {
  Q_OBJECT

 public:
  SettingsDialog(QWidget& window, shell::DialogServices& shell);

  void showTab(const std::string& key);
  const std::string& tab() const;
  // Shows the language's texts again (the language switch is one of the controls).
  void retranslate();

 private:
  void buildPage();
  void buildGraphics(QVBoxLayout& rows);
  void buildSound(QVBoxLayout& rows);
  void buildCamera(QVBoxLayout& rows);
  void buildSettings(QVBoxLayout& rows);
  // One labelled slider row that shows the Preferences field and patches it as it moves.
  void addSlider(QVBoxLayout& rows, std::string_view key, double Preferences::*field, double lowest = 0,
                 double highest = 1);
  void patch(const std::function<void(Preferences&)>& change);
  QString text(std::string_view key) const;

  shell::DialogServices& shell_;
  TabRow* tabs_ = nullptr;
  QWidget* page_ = nullptr;
  QVBoxLayout* body_ = nullptr;
};

}  // namespace molvar::dialogs
