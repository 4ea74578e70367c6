// The scene tab: the stage environment and its lighting, gravity, the strength of the interaction tools,
// and the simulation's statistics with the debris clean-up.
#pragma once

#include <array>

#include "ui/panels/inspector_panel.h"

class QPushButton;

namespace molvar::widgets {
class ChoiceBox;
class DisclosureButton;
class RangeSlider;
class SegmentButtons;
class StatFigure;
}  // namespace molvar::widgets

namespace molvar::panels {

class ScenePanel : public InspectorPanel {
  Q_OBJECT

 public:
  explicit ScenePanel(PanelHost host, QWidget* parent = nullptr);

  // The slider the toolbox's gravity button brings the keyboard to.
  widgets::RangeSlider* gravitySlider() const { return gravity_; }

 protected:
  void show(const SandboxStatus& status, SandboxController& controller) override;
  void retranslate() override;
  void restart() override;

 private:
  void buildEnvironment();
  void buildPhysics();
  void buildStatistics();
  void changeLight(double SceneLight::*field, double value);
  void choosePreset(int index);

  PanelSection* environmentSection_ = nullptr;
  PanelSection* physicsSection_ = nullptr;
  PanelSection* statisticsSection_ = nullptr;
  widgets::ChoiceBox* environment_ = nullptr;
  widgets::DisclosureButton* lightingToggle_ = nullptr;
  QWidget* lighting_ = nullptr;
  widgets::ChoiceBox* preset_ = nullptr;
  widgets::RangeSlider* keyLight_ = nullptr;
  widgets::RangeSlider* ambient_ = nullptr;
  widgets::RangeSlider* temperature_ = nullptr;
  widgets::RangeSlider* angle_ = nullptr;
  widgets::RangeSlider* gravity_ = nullptr;
  widgets::SegmentButtons* gravityPresets_ = nullptr;
  widgets::RangeSlider* intensity_ = nullptr;
  std::array<widgets::StatFigure*, 3> figures_{};
  QPushButton* clear_ = nullptr;

  // The panel's own state: the strength the slider shows, taken from the controller when shown afresh.
};

}  // namespace molvar::panels
