/*
 * Lets the user set the environment, light, gravity and tool strength, and shows counts from the
 * simulation. The constructor builds the three sections once and leaves the translated labels
 * empty; retranslate fills them in, list entries by position. Changes travel from a control's
 * signal through run to the controller. The way back is show, which writes the status and the
 * controller's light into the controls. Retranslate and show rely on the entry order set by the
 * builders, so these places must change together.
 */
#include "ui/panels/scene_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "render/logic/lighting.h"
#include "ui/panels/panel_rules.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"
#include "ui/widgets/choice_box.h"
#include "ui/widgets/disclosure_button.h"
#include "ui/widgets/range_slider.h"
#include "ui/widgets/segment_buttons.h"
#include "ui/widgets/stat_figure.h"

namespace molvar::panels {

namespace {

using widgets::RangeSlider;

struct SliderRange {
  double minimum;
  double maximum;
  double step;
};
constexpr SliderRange kKeyRange{0, 9, 0.01};
constexpr SliderRange kAmbientRange{0, 3, 0.01};
constexpr SliderRange kTemperatureRange{2400, 11000, 50};
constexpr SliderRange kAngleRange{-180, 180, 1};
// Reaches past every gravity preset, which run from -9.81 to 18, so the slider can show each of
// them.
constexpr SliderRange kGravityRange{-24, 30, 0.01};
constexpr SliderRange kStrengthRange{0, 1, 0.01};

// The preset choice's first entry: its placeholder, shown until a preset is chosen.
constexpr int kPresetPlaceholder = 0;

RangeSlider* slider(const SliderRange& range, RangeSlider::Readout readout, QWidget* parent) {
  auto* made = new RangeSlider(QString(), range.minimum, range.maximum, range.step, parent);
  made->setReadout(std::move(readout));
  return made;
}

// The 1 px line between two statistics figures.
class FigureDivider : public QWidget {
 public:
  explicit FigureDivider(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), theme::qcolor(theme::token::kLine));
  }
};

void showSlider(RangeSlider& slider, double value) {
  // Leave a slider the user is dragging alone: its value is the one just sent.
  if (slider.value() != value) slider.setValue(value);
}

}  // namespace

// The build order is the order of the sections from top to bottom. The stretch at the end takes
// the spare height, so the sections stay together at the top.
ScenePanel::ScenePanel(PanelHost host, QWidget* parent) : InspectorPanel(std::move(host), parent) {
  setObjectName(QStringLiteral("scenePanel"));
  buildEnvironment();
  buildPhysics();
  buildStatistics();
  column()->addStretch();
}

void ScenePanel::buildEnvironment() {
  environmentSection_ = new PanelSection(theme::icon::kLayers, this);
  environment_ = new widgets::ChoiceBox(QString(), environmentSection_);
  environment_->setObjectName(QStringLiteral("environmentChoice"));
  // The entry's value is the enumerator, which the chosen handler casts back and show looks up.
  // Its text is set later by index, so retranslate has to walk the same catalogue in the same
  // order.
  for (Environment key : environmentCatalogue()) {
    environment_->addEntry(QString(), static_cast<int>(key));
  }
  connect(environment_, &widgets::ChoiceBox::chosen, this, [this](const QVariant& value) {
    const auto key = static_cast<Environment>(value.toInt());
    run([key](SandboxController& c) { c.setEnvironment(key); });
  });
  environmentSection_->add(environment_);

  lightingToggle_ = new widgets::DisclosureButton(QString(), environmentSection_);
  lightingToggle_->setObjectName(QStringLiteral("lightingToggle"));
  environmentSection_->add(lightingToggle_);

  lighting_ = new QWidget(environmentSection_);
  lighting_->setObjectName(QStringLiteral("lightingSection"));
  auto* rows = new QVBoxLayout(lighting_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(theme::kInspector.sectionGap);
  preset_ = new widgets::ChoiceBox(QString(), lighting_);
  preset_->setObjectName(QStringLiteral("lightPreset"));
  // The placeholder carries -1, a value choosePreset ignores. It takes entry 0, so preset i sits
  // at entry i + 1: the first preset is entry 1 with the value 0.
  preset_->addEntry(QString(), -1, false);
  for (std::size_t i = 0; i < lightPresets().size(); ++i) preset_->addEntry(QString(), static_cast<int>(i));
  connect(preset_, &widgets::ChoiceBox::chosen, this,
          [this](const QVariant& value) { choosePreset(value.toInt()); });
  rows->addWidget(preset_);
  keyLight_ = slider(kKeyRange, widgets::readouts::decimals(1), lighting_);
  ambient_ = slider(kAmbientRange, widgets::readouts::decimals(1), lighting_);
  temperature_ = slider(kTemperatureRange, widgets::readouts::decimals(0, QStringLiteral(" K")), lighting_);
  angle_ = slider(kAngleRange, widgets::readouts::decimals(0, QStringLiteral("°")), lighting_);
  // Pairs each slider with the SceneLight member it changes, so one handler serves the four of
  // them, and the order of the pairs is also their order on screen.
  const std::array<std::pair<RangeSlider*, double SceneLight::*>, 4> lightSliders{
      {{keyLight_, &SceneLight::key},
       {ambient_, &SceneLight::ambient},
       {temperature_, &SceneLight::temperature},
       {angle_, &SceneLight::angle}}};
  for (const auto& [control, field] : lightSliders) {
    connect(control, &RangeSlider::valueChanged, this,
            [this, field](double value) { changeLight(field, value); });
    rows->addWidget(control);
  }
  // Starts folded, which also makes show skip these sliders until the section is opened.
  lighting_->hide();
  environmentSection_->add(lighting_);
  // The redraw after opening is needed because show leaves the lighting controls alone while they
  // are hidden; without it they could display old values until the next status.
  connect(lightingToggle_, &widgets::DisclosureButton::openChanged, this, [this](bool open) {
    lighting_->setVisible(open);
    redraw();
  });
  column()->addWidget(environmentSection_);
}

void ScenePanel::buildPhysics() {
  physicsSection_ = new PanelSection(theme::icon::kMove, this);
  gravity_ = slider(kGravityRange, widgets::readouts::decimals(2, QStringLiteral(" m/s²")), physicsSection_);
  gravity_->setObjectName(QStringLiteral("gravitySlider"));
  connect(gravity_, &RangeSlider::valueChanged, this,
          [this](double value) { run([value](SandboxController& c) { c.setGravity(value); }); });
  physicsSection_->add(gravity_);

  std::vector<widgets::Segment> segments;
  // The segments follow the order of kGravityPresets, so a button's index is also the preset's
  // index, both in the handler below and in the highlight that show sets.
  for (const GravityPreset& preset : kGravityPresets) {
    segments.push_back({fromUtf8(preset.label), {}});
  }
  gravityPresets_ = new widgets::SegmentButtons(segments, physicsSection_);
  gravityPresets_->setObjectName(QStringLiteral("gravityPresets"));
  connect(gravityPresets_, &widgets::SegmentButtons::pressed, this, [this](int index) {
    // at() throws on an index outside the table instead of reading past it.
    const double value = kGravityPresets.at(static_cast<std::size_t>(index)).value;
    run([value](SandboxController& c) { c.setGravity(value); });
  });
  physicsSection_->add(gravityPresets_);

  intensity_ = slider(kStrengthRange, widgets::readouts::percent(), physicsSection_);
  intensity_->setObjectName(QStringLiteral("intensitySlider"));
  connect(intensity_, &RangeSlider::valueChanged, this,
          [this](double value) { run([value](SandboxController& c) { c.setIntensity(value); }); });
  physicsSection_->add(intensity_);
  column()->addWidget(physicsSection_);
}

void ScenePanel::buildStatistics() {
  statisticsSection_ = new PanelSection(theme::icon::kTarget, this);
  auto* figures = new QHBoxLayout;
  figures->setContentsMargins(0, 0, 0, 0);
  figures->setSpacing(0);
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    if (i > 0) figures->addWidget(new FigureDivider(statisticsSection_));
    figures_[i] = new widgets::StatFigure(QString(), statisticsSection_);
    // A figure after a divider starts 10 px in from it.
    if (i > 0) figures_[i]->setContentsMargins(theme::kInspector.statisticsDividerInset, 0, 0, 0);
    figures->addWidget(figures_[i], 1);
  }
  statisticsSection_->add(figures);

  clear_ = new QPushButton(statisticsSection_);
  clear_->setObjectName(QStringLiteral("clearDebris"));
  clear_->setIcon(theme::IconLibrary::instance().icon(theme::icon::kWasteBin, theme::icons::kButton));
  clear_->setIconSize({theme::kButton.icon, theme::kButton.icon});
  connect(clear_, &QPushButton::clicked, this,
          [this] { run([](SandboxController& c) { c.clearDebris(); }); });
  statisticsSection_->add(clear_);
  column()->addWidget(statisticsSection_);
}

void ScenePanel::retranslate() {
  environmentSection_->setHeading(text("env"));
  environment_->setAccessibleName(text("env"));
  const auto environments = environmentCatalogue();
  for (std::size_t i = 0; i < environments.size(); ++i) {
    environment_->setItemText(static_cast<int>(i), text(keyOf(environments[i])));
  }
  lightingToggle_->setText(text("lighting"));
  lightingToggle_->setAccessibleName(text("lighting"));
  preset_->setAccessibleName(text("lighting"));
  preset_->setItemText(kPresetPlaceholder, text("customLight"));
  // The + 1 steps over the placeholder, so preset 0 names entry 1.
  for (std::size_t i = 0; i < lightPresets().size(); ++i) {
    preset_->setItemText(static_cast<int>(i) + 1, text(lightPresets()[i].name));
  }
  keyLight_->setLabel(text("keyLight"));
  ambient_->setLabel(text("ambientLight"));
  temperature_->setLabel(text("temperature"));
  angle_->setLabel(text("angle"));

  physicsSection_->setHeading(text("physics"));
  gravity_->setLabel(text("gravity"));
  gravityPresets_->setAccessibleGroupName(text("gravity"));
  intensity_->setLabel(text("intensity"));

  statisticsSection_->setHeading(text("stats"));
  figures_[0]->setLabel(text("objects"));
  figures_[1]->setLabel(text("bodies"));
  figures_[2]->setLabel(text("debris"));
  clear_->setText(text("clear"));
  clear_->setAccessibleName(text("clear"));
}

// Folds the lighting section and goes back to the placeholder. Without that, the choice could go
// on naming a preset from earlier, since show changes it only when the light equals a preset.
void ScenePanel::restart() {
  lightingToggle_->setOpen(false);
  lighting_->hide();
  preset_->showIndex(kPresetPlaceholder);
}

void ScenePanel::show(const SandboxStatus& status, SandboxController& controller) {
  environment_->showValue(static_cast<int>(status.environment));
  // Asks whether the section is unfolded within this panel, not whether it is on screen, so the
  // sliders are filled even while the panel itself is hidden.
  if (lighting_->isVisibleTo(this)) {
    const SceneLight& light = controller.light();
    showSlider(*keyLight_, light.key);
    showSlider(*ambient_, light.ambient);
    showSlider(*temperature_, light.temperature);
    showSlider(*angle_, light.angle);
    // The choice names the preset the light is. A slider moved off a preset keeps naming the preset it
    // started from; a light that was never a preset reads as custom.
    for (std::size_t i = 0; i < lightPresets().size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      if (lightPresets()[i].light == light && preset_->currentIndex() != index) preset_->showIndex(index);
    }
  }
  showSlider(*gravity_, status.gravity);
  // Taken from the gravity in force rather than the last button pressed, so a slider dragged to 5
  // yields -1, no preset, and one at 18 yields 3, the fourth button.
  gravityPresets_->setActive(activeGravityPreset(status.gravity));
  showSlider(*intensity_, status.intensity);
  figures_[0]->setValue(status.objects);
  figures_[1]->setValue(status.dynamic);
  figures_[2]->setValue(status.debris);
  setEnabledIfChanged(*clear_, status.debris > 0);
}

// Copies the controller's current light, replaces the one member and writes the whole light back,
// so the other members keep their values even when the sliders are not up to date.
void ScenePanel::changeLight(double SceneLight::*field, double value) {
  run([field, value](SandboxController& c) {
    SceneLight light = c.light();
    light.*field = value;
    c.setLight(light);
    c.status();
  });
}

// The bounds are checked before the table is read, which is also how the placeholder's -1 ends up
// doing nothing. The light is copied into the lambda, so the work holds no reference to the table.
void ScenePanel::choosePreset(int index) {
  if (index < 0 || index >= static_cast<int>(lightPresets().size())) return;
  const SceneLight light = lightPresets()[static_cast<std::size_t>(index)].light;
  run([light](SandboxController& c) {
    c.setLight(light);
    c.status();
  });
}

}  // namespace molvar::panels
