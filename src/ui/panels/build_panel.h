// The build tab: the module buttons that arm a placement (with the material chosen for new modules), the
// transform modes and snapping of the gizmo, the editing of the selection, and the ready-made structures.
#pragma once

#include <array>
#include <vector>

#include "ui/panels/inspector_panel.h"

class QPushButton;

namespace molvar::widgets {
class ChoiceBox;
class IconButton;
class SegmentButtons;
class ToggleSwitch;
class FormRow;
}  // namespace molvar::widgets

namespace molvar::panels {

class BuildPanel : public InspectorPanel {
  Q_OBJECT

 public:
  explicit BuildPanel(PanelHost host, QWidget* parent = nullptr);

 protected:
  void show(const SandboxStatus& status, SandboxController& controller) override;
  void retranslate() override;
  void restart() override;

 private:
  void link();
  void buildModules();
  void buildEditing();
  void buildStructures();
  // The material new modules are made of; none: each shape keeps its own.
  std::optional<Material> chosenMaterial() const;

  PanelSection* modulesSection_ = nullptr;
  widgets::ChoiceBox* material_ = nullptr;
  widgets::FormRow* materialRow_ = nullptr;
  std::vector<QPushButton*> modules_;

  PanelSection* editingSection_ = nullptr;
  std::array<widgets::IconButton*, 3> modes_{};
  widgets::IconButton* rotateBy_ = nullptr;
  widgets::ToggleSwitch* snap_ = nullptr;
  widgets::ToggleSwitch* surface_ = nullptr;
  widgets::SegmentButtons* align_ = nullptr;
  widgets::FormRow* alignRow_ = nullptr;
  std::array<widgets::IconButton*, 4> actions_{};

  PanelSection* structuresSection_ = nullptr;
  std::vector<QPushButton*> structures_;
};

}  // namespace molvar::panels
