/*
 * Offers the controls for placing pieces, editing the selection and adding ready structures. The
 * builders create the widgets and connect them, retranslate() fills in their texts, and show()
 * brings them into line with the controller. A press does not settle what the panel displays: it
 * sends work to the controller through run(), and a later show() reflects the outcome. Buttons are
 * kept in arrays whose indices match the catalogues or tables they were built from, so the order
 * must be the same in all three steps.
 */
#include "ui/panels/build_panel.h"

#include <numbers>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "scene/builders/scenarios.h"
#include "ui/panels/panel_rules.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/theme.h"
#include "ui/theme/typography.h"
#include "ui/widgets/choice_box.h"
#include "ui/widgets/form_row.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/segment_buttons.h"
#include "ui/widgets/toggle_switch.h"

namespace molvar::panels {

namespace {

// One press of the rotate-by button turns the selection by 15° about the vertical.
constexpr double kRotateStep = std::numbers::pi / 12;
// The material choice's first entry: no material of its own.
constexpr int kNoMaterial = -1;

// The label is both the text key of the button and the ending of its object name, such as
// "mode_rotate".
struct ModeButton {
  GizmoMode mode;
  std::string_view label;
  std::string_view icon;
};
constexpr std::array<ModeButton, 3> kModes{{{GizmoMode::translate, "translate", theme::icon::kFourWayArrows},
                                            {GizmoMode::rotate, "rotate", theme::icon::kClockwise},
                                            {GizmoMode::scale, "scale", theme::icon::kResizeFrame}}};

struct Action {
  std::string_view label;
  std::string_view icon;
};
// The order is fixed by position elsewhere: buildEditing() connects entries 0 to 3 one by one, and
// show() gives entry 0 a rule of its own.
constexpr std::array<Action, 4> kActions{{{"link", theme::icon::kChainLink},
                                          {"unlink", theme::icon::kBrokenLink},
                                          {"duplicate", theme::icon::kSheets},
                                          {"delete", theme::icon::kWasteBin}}};

// The length is passed along because a string_view need not end in a null character. The keys it
// is used for are plain ASCII, which Latin-1 reads unchanged.
QString latin(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Makes a label that lies on top of a button. It lets the mouse through, so a click on the text
// still presses the button, and it carries its own faded colour for the disabled state.
QLabel* buttonLabel(const theme::TypeStyle& style, theme::Colour colour, QWidget* button) {
  auto* label = new QLabel(button);
  label->setFont(theme::font(style));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, theme::qcolor(colour));
  palette.setColor(QPalette::Disabled, QPalette::WindowText,
                   theme::qcolor(colour.faded(theme::kDisabledOpacity)));
  label->setPalette(palette);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// A structure of the list: its name at the left and an accent "+" at the right.
QPushButton* structureButton(QWidget* parent) {
  auto* button = new QPushButton(parent);
  theme::setRole(*button, theme::Role::structure);
  auto* row = new QHBoxLayout(button);
  row->setContentsMargins(theme::kDialog.structureInset, 0, theme::kDialog.structureInset, 0);
  row->setSpacing(theme::kButton.gap);
  QLabel* name = buttonLabel(theme::type::kChoiceBox, theme::state::kButtonText, button);
  name->setObjectName(QStringLiteral("structureName"));
  // The name's own width is ignored, so a long translation cannot widen the button; the name gets
  // whatever the "+" leaves over.
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QLabel* plus = buttonLabel(theme::type::kChoiceBox, theme::token::kAccent, button);
  plus->setText(QStringLiteral("+"));
  row->addWidget(name, 1);
  row->addWidget(plus);
  return button;
}

// Made without a label, which retranslate() supplies later through setLabel().
widgets::IconButton* stripButton(std::string_view icon, QWidget* parent) {
  auto* button = new widgets::IconButton(QString(), icon, parent);
  button->setLook(widgets::looks::strip());
  return button;
}

QHBoxLayout* strip() {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(theme::kInspector.stripGap);
  return row;
}

}  // namespace

// The builders run in the order the sections appear from top to bottom, and the final stretch
// keeps them at the top. No texts or states are set here, so retranslate() and show() must follow.
BuildPanel::BuildPanel(PanelHost host, QWidget* parent) : InspectorPanel(std::move(host), parent) {
  setObjectName(QStringLiteral("buildPanel"));
  buildModules();
  buildEditing();
  buildStructures();
  column()->addStretch();
}

void BuildPanel::buildModules() {
  modulesSection_ = new PanelSection(theme::icon::kBoxPlus, this);
  material_ = new widgets::ChoiceBox(QString(), modulesSection_);
  material_->setObjectName(QStringLiteral("moduleMaterial"));
  // This entry takes index 0, so the material at catalogue index i sits at i + 1. retranslate()
  // counts on that shift, while the stored value remains the material's own number.
  material_->addEntry(QString(), kNoMaterial);
  for (Material material : materialCatalogue()) material_->addEntry(QString(), static_cast<int>(material));
  materialRow_ = new widgets::FormRow(QString(), material_, modulesSection_);
  modulesSection_->add(materialRow_);

  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(theme::kInspector.moduleGap);
  const auto shapes = shapeCatalogue();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Shape shape = shapes[i];
    auto* button = new QPushButton(modulesSection_);
    button->setObjectName(QStringLiteral("module_") + latin(keyOf(shape)));
    theme::setRole(*button, theme::Role::module);
    button->setCheckable(true);
    button->setIcon(theme::IconLibrary::instance().icon(moduleIcon(shape), theme::icons::kModule));
    button->setIconSize({theme::kButton.icon, theme::kButton.icon});
    // Ignoring the text's width lets both columns share the panel evenly, whatever the language.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setMinimumHeight(theme::kInspector.moduleMinHeight);
    // Qt toggles a checkable button before it emits clicked, so inverting the state here restores
    // the earlier one. setChecked() emits no clicked signal, so this does not call itself again.
    connect(button, &QPushButton::clicked, this, [this, button, shape] {
      // The button shows the controller's placement, not its own toggling.
      button->setChecked(!button->isChecked());
      // Read at the moment of the press, so the piece gets the material chosen now, and passed by
      // value so the work does not depend on the panel.
      const std::optional<Material> material = chosenMaterial();
      run([shape, material](SandboxController& c) { c.place(shape, material); });
    });
    // Two per row: index 3 goes to row 1, column 1.
    grid->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
    modules_.push_back(button);
  }
  modulesSection_->add(grid);
  column()->addWidget(modulesSection_);
}

void BuildPanel::buildEditing() {
  editingSection_ = new PanelSection(theme::icon::kMove, this);
  QHBoxLayout* modes = strip();
  for (std::size_t i = 0; i < kModes.size(); ++i) {
    modes_[i] = stripButton(kModes[i].icon, editingSection_);
    modes_[i]->setObjectName(QStringLiteral("mode_") + latin(kModes[i].label));
    const GizmoMode mode = kModes[i].mode;
    connect(modes_[i], &QAbstractButton::clicked, this, [this, mode] {
      // Only the pressed mode is filled in; the other settings are left as a fresh BuildSettings
      // has them. The two switches below do the same with their own field.
      BuildSettings changes;
      changes.transformMode = mode;
      run([changes](SandboxController& c) { c.configureBuild(changes); });
    });
    modes->addWidget(modes_[i]);
  }
  rotateBy_ = stripButton(theme::icon::kClockwise, editingSection_);
  rotateBy_->setObjectName(QStringLiteral("rotateBy"));
  // This caption and the text in retranslate() are written out by hand, so a change to kRotateStep
  // has to be made in both as well.
  rotateBy_->setCaption(QStringLiteral("15°"));
  connect(rotateBy_, &QAbstractButton::clicked, this,
          [this] { run([](SandboxController& c) { c.rotate(kRotateStep); }); });
  modes->addWidget(rotateBy_);
  modes->addStretch();
  editingSection_->add(modes);

  snap_ = new widgets::ToggleSwitch(QString(), editingSection_);
  snap_->setObjectName(QStringLiteral("snapSwitch"));
  connect(snap_, &widgets::ToggleSwitch::switched, this, [this](bool on) {
    BuildSettings changes;
    changes.snap = on;
    run([changes](SandboxController& c) { c.configureBuild(changes); });
  });
  editingSection_->add(snap_);
  surface_ = new widgets::ToggleSwitch(QString(), editingSection_);
  surface_->setObjectName(QStringLiteral("surfaceSwitch"));
  connect(surface_, &widgets::ToggleSwitch::switched, this, [this](bool on) {
    BuildSettings changes;
    changes.surface = on;
    run([changes](SandboxController& c) { c.configureBuild(changes); });
  });
  editingSection_->add(surface_);

  align_ = new widgets::SegmentButtons(
      {{QStringLiteral("X"), {}}, {QStringLiteral("Y"), {}}, {QStringLiteral("Z"), {}}}, editingSection_);
  align_->setObjectName(QStringLiteral("alignAxes"));
  // The segments stand in the order X, Y, Z, and the pressed segment's number goes to the
  // controller as the axis.
  connect(align_, &widgets::SegmentButtons::pressed, this,
          [this](int axis) { run([axis](SandboxController& c) { c.align(axis); }); });
  alignRow_ = new widgets::FormRow(QString(), align_, editingSection_);
  editingSection_->add(alignRow_);

  QHBoxLayout* actions = strip();
  for (std::size_t i = 0; i < kActions.size(); ++i) {
    actions_[i] = stripButton(kActions[i].icon, editingSection_);
    actions_[i]->setObjectName(QStringLiteral("action_") + latin(kActions[i].label));
    actions->addWidget(actions_[i]);
  }
  actions->addStretch();
  // Linking takes the panel's own link() because it also reports the result; the other three go
  // straight to the controller.
  connect(actions_[0], &QAbstractButton::clicked, this, [this] { link(); });
  connect(actions_[1], &QAbstractButton::clicked, this,
          [this] { run([](SandboxController& c) { c.unlink(); }); });
  connect(actions_[2], &QAbstractButton::clicked, this,
          [this] { run([](SandboxController& c) { c.duplicate(); }); });
  connect(actions_[3], &QAbstractButton::clicked, this,
          [this] { run([](SandboxController& c) { c.deleteSelected(); }); });
  editingSection_->add(actions);
  column()->addWidget(editingSection_);
}

void BuildPanel::buildStructures() {
  structuresSection_ = new PanelSection(theme::icon::kStackedLayers, this);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(theme::kDialog.structureGap);
  const auto structures = structureCatalogue();
  for (std::size_t i = 0; i < structures.size(); ++i) {
    const Structure structure = structures[i];
    QPushButton* button = structureButton(structuresSection_);
    button->setObjectName(QStringLiteral("structure_") + latin(keyOf(structure)));
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(button, &QPushButton::clicked, this,
            [this, structure] { run([structure](SandboxController& c) { c.addStructure(structure); }); });
    grid->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
    // Stored in catalogue order, which retranslate() relies on to give each button its name.
    structures_.push_back(button);
  }
  structuresSection_->add(grid);
  column()->addWidget(structuresSection_);
}

// A bond is made out of sight (the pieces do not move): the toast names the two pieces it joins.
void BuildPanel::link() {
  // Both counts start at zero, so if the work is not run, after is not greater than before and no
  // toast appears. The work writes to these locals by reference, so it must finish before run()
  // returns.
  std::size_t before = 0;
  std::size_t after = 0;
  QString subject;
  run([&](SandboxController& c) {
    // The number is kept rather than the list, since link() may change the list. Going from 3
    // bonds to 4 means one was made; 3 and 3 means none was, and the toast is left out.
    before = c.live().bonds.size();
    c.link();
    const SceneDocument& live = c.live();
    after = live.bonds.size();
    if (after <= before) return;
    const Bond& made = live.bonds.back();
    // A piece without a name of its own goes by the name of its shape, and an id that matches no
    // piece gives an empty text.
    const auto nameOf = [&](const std::string& id) {
      for (const Piece& piece : live.pieces) {
        if (piece.id != id) continue;
        return piece.name.empty() ? text(shapeNameKey(piece.shape)) : fromUtf8(piece.name);
      }
      return QString();
    };
    subject = nameOf(made.a) + QStringLiteral(" \u2194 ") + nameOf(made.b);
  });
  if (after > before) toast("linked", subject);
}

// Fills in every text the builders left blank and can be called again for another language. The
// catalogues are walked in the same order as when the buttons were made, so each index finds its
// widget.
void BuildPanel::retranslate() {
  modulesSection_->setHeading(text("prefab"));
  materialRow_->setLabel(text("material"));
  material_->setAccessibleName(text("material"));
  material_->setItemText(0, text("default"));
  const auto materials = materialCatalogue();
  for (std::size_t i = 0; i < materials.size(); ++i) {
    material_->setItemText(static_cast<int>(i) + 1, text(keyOf(materials[i])));
  }
  const auto shapes = shapeCatalogue();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    modules_[i]->setText(text(shapeNameKey(shapes[i])));
    modules_[i]->setAccessibleName(modules_[i]->text());
  }
  editingSection_->setHeading(text("mode"));
  for (std::size_t i = 0; i < kModes.size(); ++i) modes_[i]->setLabel(text(kModes[i].label));
  rotateBy_->setLabel(text("rotate") + QStringLiteral(" 15°"));
  snap_->setLabel(text("snap"));
  surface_->setLabel(text("surface"));
  alignRow_->setLabel(text("align"));
  align_->setAccessibleGroupName(text("align"));
  const std::array<QString, 3> axes{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
  for (int axis = 0; axis < 3; ++axis) {
    // A bare "X" says little when read aloud, so each segment is announced with the word for
    // aligning in front of it.
    align_->segment(axis)->setAccessibleName(text("align") + QLatin1Char(' ') +
                                             axes[static_cast<std::size_t>(axis)]);
  }
  for (std::size_t i = 0; i < kActions.size(); ++i) actions_[i]->setLabel(text(kActions[i].label));
  structuresSection_->setHeading(text("structures"));
  const auto structures = structureCatalogue();
  for (std::size_t i = 0; i < structures.size(); ++i) {
    const QString name = text(keyOf(structures[i]));
    // The button holds two labels, so the name is found by its object name; the "+" needs no
    // translation and is left alone.
    structures_[i]->findChild<QLabel*>(QStringLiteral("structureName"))->setText(name);
    structures_[i]->setAccessibleName(name);
    structures_[i]->setToolTip(name);
  }
}

// Returns the material choice to its first entry, so the next piece is placed without a material
// of its own.
void BuildPanel::restart() { material_->showIndex(0); }

// An empty result tells place() that no material was picked. Any other value is the number
// buildModules() stored from the Material, so the cast only reverses that step.
std::optional<Material> BuildPanel::chosenMaterial() const {
  const int value = material_->value().toInt();
  if (value == kNoMaterial) return std::nullopt;
  return static_cast<Material>(value);
}

// Copies the controller's state onto the widgets and touches most of them only where they differ.
// Checking a module button from here emits no clicked signal, so it does not start another
// placement.
void BuildPanel::show(const SandboxStatus& status, SandboxController& controller) {
  const auto shapes = shapeCatalogue();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const bool armed = controller.buildSession().placement() == shapes[i];
    if (modules_[i]->isChecked() != armed) modules_[i]->setChecked(armed);
  }
  for (std::size_t i = 0; i < kModes.size(); ++i)
    modes_[i]->setActive(controller.buildSession().transformMode() == kModes[i].mode);
  // Set only on a difference, so a switch that already agrees is left undisturbed by each status.
  if (snap_->isChecked() != controller.buildSession().snap()) snap_->setOn(controller.buildSession().snap());
  if (surface_->isChecked() != controller.buildSession().surface())
    surface_->setOn(controller.buildSession().surface());
  // The number of selected pieces decides what can be pressed: one is enough to rotate, unlink,
  // duplicate or delete, aligning needs at least two, and linking needs exactly two. With three
  // selected, aligning stays available but linking does not.
  const std::size_t selected = status.selected.size();
  setEnabledIfChanged(*rotateBy_, selected > 0);
  setEnabledIfChanged(*align_, selected >= 2);
  setEnabledIfChanged(*actions_[0], selected == 2);
  // Starts at 1 because link, at index 0, has just had its stricter rule applied.
  for (std::size_t i = 1; i < actions_.size(); ++i) setEnabledIfChanged(*actions_[i], selected > 0);
}

}  // namespace molvar::panels
