// What a dialog may ask of the shell, and nothing more: the preferences, the scenarios and local saves,
// the live scene and its controller, a capture, a toast and the window's pin. The shell implements it;
// the dialogs never see the shell itself.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controller/controller_records.h"
#include "scene/document.h"

namespace molvar {
class LocalStorage;
class SandboxController;
}  // namespace molvar

namespace molvar::shell {

class DialogServices {
 public:
  virtual ~DialogServices() = default;

  virtual const Preferences& prefs() const = 0;
  virtual void setPreferences(const Preferences& prefs) = 0;
  // Why the quality preset was chosen for the user (a text-catalogue key) while they have chosen none.
  virtual std::optional<std::string> qualityReason() const { return std::nullopt; }

  virtual const std::optional<std::string>& activeScenario() const = 0;
  virtual void chooseScenario(const std::string& key) = 0;
  virtual void insertStructure(const std::string& key) = 0;

  virtual void openDocument(const SceneDocument& document) = 0;
  virtual void openSceneFile(const std::filesystem::path& file) = 0;
  virtual void saveScene(bool asNew) = 0;
  virtual const std::vector<SceneDocument>& saves() const = 0;
  virtual void refreshSaves() = 0;
  virtual LocalStorage& storage() = 0;

  virtual SandboxController* controller() const = 0;
  virtual const std::optional<SandboxStatus>& currentStatus() const = 0;
  virtual void withController(const std::function<void(SandboxController&)>& work) = 0;

  virtual void captureImage(int scale) = 0;
  virtual void showToast(std::string_view key) = 0;

  // Whether the window's controls are there (the always-on-top switch exists only then).
  virtual bool hasWindowControls() const = 0;
  virtual bool pinned() const = 0;
  virtual void togglePin() = 0;
};

}  // namespace molvar::shell
