/*
 * Shows the piece carried by the status, or an empty page without one, and turns what the user
 * changes into edits of that piece. A status comes down through `show` to `showPiece`; a control
 * goes the other way, filling one field of a `PieceEdit` that `edit` hands to the controller
 * before the panel is drawn again. `shownId_` ties the two paths: it tells which piece the fields
 * were made for, so a new id rebuilds the vector fields and a name typed for another piece is not
 * committed. The widgets start without text, because the base calls `retranslate` before the first
 * `show`.
 */
#include "ui/panels/object_panel.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "ui/panels/panel_rules.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/theme.h"
#include "ui/widgets/choice_box.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/form_row.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/toggle_switch.h"
#include "ui/widgets/vector_field.h"

namespace molvar::panels {

namespace {

// The label serves both as catalogue key and as the stem of the field's object name: "position"
// gives `positionField`.
struct VectorLimits {
  std::string_view label;
  double minimum;
  double maximum;
};
// Position within the stage, size from a pebble to a wall, rotation up to a full turn either way.
constexpr std::array<VectorLimits, 3> kVectorLimits{
    {{"position", -100, 100}, {"size", 0.04, 12}, {"rotation", -360, 360}}};

// Entries are added in this order and `retranslate` names them by index, so both must walk this
// same array.
constexpr std::array<BodyKind, 3> kKinds{BodyKind::dynamic, BodyKind::fixed, BodyKind::kinematic};

// As with the vectors, the label is catalogue key and object name in one: "focus" gives
// `action_focus`.
struct Action {
  std::string_view label;
  std::string_view icon;
};
// `buildPhysics` connects the buttons by index, so reordering these rows without the connections
// would put a label on the wrong operation.
constexpr std::array<Action, 3> kActions{{{"focus", theme::icon::kCrosshair},
                                          {"duplicate", theme::icon::kSheets},
                                          {"delete", theme::icon::kWasteBin}}};

widgets::VectorValues valuesOf(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 vecOf(const widgets::VectorValues& v) { return {v[0], v[1], v[2]}; }

// The index follows `kVectorLimits`: 0 is position, 1 is size, anything else is rotation. Rotation
// is turned into degrees here and back again in `commitVector`.
Vec3 shownVector(const Piece& piece, std::size_t which) {
  if (which == 0) return piece.position;
  if (which == 1) return piece.size;
  return rotationDegrees(piece.rotation);
}

// Compares the formatted text, so a change too small to alter the printed value leaves the row
// alone.
void setValueIfChanged(widgets::FormRow& row, const QString& value) {
  if (row.valueText() != value) row.setValueText(value);
}

}  // namespace

// `details_` has to exist before the three build methods run, since they parent their sections to
// it, and the sections can join the layout only after those methods have set the pointers.
ObjectPanel::ObjectPanel(PanelHost host, QWidget* parent) : InspectorPanel(std::move(host), parent) {
  setObjectName(QStringLiteral("objectPanel"));
  auto* holder = new QWidget(this);
  pages_ = new QStackedLayout(holder);
  empty_ = new widgets::EmptyState(theme::icon::kCrosshair, QString(), holder);
  empty_->setObjectName(QStringLiteral("noSelection"));
  pages_->addWidget(empty_);
  details_ = new QWidget(holder);
  auto* details = new QVBoxLayout(details_);
  details->setContentsMargins(0, 0, 0, 0);
  details->setSpacing(0);
  pages_->addWidget(details_);
  column()->addWidget(holder);
  column()->addStretch();
  buildObject();
  buildPosition();
  buildPhysics();
  details->addWidget(objectSection_);
  details->addWidget(positionSection_);
  details->addWidget(physicsSection_);
}

void ObjectPanel::buildObject() {
  objectSection_ = new PanelSection(theme::icon::kBox, details_);
  name_ = new QLineEdit(objectSection_);
  name_->setObjectName(QStringLiteral("objectName"));
  theme::setRole(*name_, theme::Role::objectName);
  name_->setMaxLength(kNameLength);
  name_->installEventFilter(this);
  // Enter only gives up the focus; the commit follows from the focus-out event in `eventFilter`,
  // so both ways of finishing a name share one path.
  connect(name_, &QLineEdit::returnPressed, name_, [this] { name_->clearFocus(); });
  objectSection_->add(name_);

  material_ = new widgets::ChoiceBox(QString(), objectSection_);
  material_->setObjectName(QStringLiteral("materialChoice"));
  // Each entry carries the enum value, which is what `chosen` and `showValue` work with; the index
  // matters only for setting the text.
  for (Material material : materialCatalogue()) material_->addEntry(QString(), static_cast<int>(material));
  connect(material_, &widgets::ChoiceBox::chosen, this, [this](const QVariant& value) {
    PieceEdit changes;
    changes.material = static_cast<Material>(value.toInt());
    edit(changes);
  });
  materialRow_ = new widgets::FormRow(QString(), material_, objectSection_);
  objectSection_->add(materialRow_);

  kind_ = new widgets::ChoiceBox(QString(), objectSection_);
  kind_->setObjectName(QStringLiteral("kindChoice"));
  for (BodyKind kind : kKinds) kind_->addEntry(QString(), static_cast<int>(kind));
  connect(kind_, &widgets::ChoiceBox::chosen, this, [this](const QVariant& value) {
    PieceEdit changes;
    changes.kind = static_cast<BodyKind>(value.toInt());
    edit(changes);
  });
  kindRow_ = new widgets::FormRow(QString(), kind_, objectSection_);
  objectSection_->add(kindRow_);

  breakable_ = new widgets::ToggleSwitch(QString(), objectSection_);
  breakable_->setObjectName(QStringLiteral("breakableSwitch"));
  connect(breakable_, &widgets::ToggleSwitch::switched, this, [this](bool on) {
    PieceEdit changes;
    changes.breakable = on;
    edit(changes);
  });
  objectSection_->add(breakable_);
}

// Prepares two forms of the same three vectors: a box for editable fields, still empty because
// `makeVectorFields` fills it for each piece, and read-only rows that take its place for a
// fragment.
void ObjectPanel::buildPosition() {
  positionSection_ = new PanelSection(theme::icon::kMove, details_);
  vectorBox_ = new QWidget(positionSection_);
  auto* fields = new QVBoxLayout(vectorBox_);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(theme::kInspector.sectionGap);
  positionSection_->add(vectorBox_);
  for (std::size_t i = 0; i < readouts_.size(); ++i) {
    readouts_[i] = new widgets::FormRow(QString(), QString(), positionSection_);
    positionSection_->add(readouts_[i]);
  }
}

void ObjectPanel::buildPhysics() {
  physicsSection_ = new PanelSection(theme::icon::kTarget, details_);
  mass_ = new widgets::FormRow(QString(), QString(), physicsSection_);
  velocity_ = new widgets::FormRow(QString(), QString(), physicsSection_);
  angular_ = new widgets::FormRow(QString(), QString(), physicsSection_);
  sleep_ = new widgets::FormRow(QString(), QString(), physicsSection_);
  for (widgets::FormRow* row : {mass_, velocity_, angular_, sleep_}) physicsSection_->add(row);

  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(theme::kInspector.stripGap);
  for (std::size_t i = 0; i < kActions.size(); ++i) {
    auto* button = new widgets::IconButton(QString(), kActions[i].icon, physicsSection_);
    button->setLook(widgets::looks::strip());
    button->setObjectName(
        QStringLiteral("action_") +
        QString::fromLatin1(kActions[i].label.data(), static_cast<qsizetype>(kActions[i].label.size())));
    strip->addWidget(button);
    actions_[i] = button;
  }
  strip->addStretch();
  // These operations take no piece id, unlike `edit`; the controller acts on its own selection.
  connect(actions_[0], &QAbstractButton::clicked, this,
          [this] { run([](SandboxController& c) { c.focus(); }); });
  connect(actions_[1], &QAbstractButton::clicked, this,
          [this] { run([](SandboxController& c) { c.duplicate(); }); });
  connect(actions_[2], &QAbstractButton::clicked, this,
          [this] { run([](SandboxController& c) { c.deleteSelected(); }); });
  physicsSection_->add(strip);
}

// Runs from `render` ahead of `show`. Clearing `shownId_` at the end makes the following
// `showPiece` treat even the same piece as new, which also rebuilds its vector fields and replaces
// a half-typed name.
void ObjectPanel::retranslate() {
  empty_->setText(text("noSelection"));
  name_->setAccessibleName(text("objectName"));
  materialRow_->setLabel(text("material"));
  material_->setAccessibleName(text("material"));
  const auto materials = materialCatalogue();
  for (std::size_t i = 0; i < materials.size(); ++i)
    material_->setItemText(static_cast<int>(i), text(keyOf(materials[i])));
  kindRow_->setLabel(text("mode"));
  kind_->setAccessibleName(text("mode"));
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    kind_->setItemText(static_cast<int>(i), text(keyOf(kKinds[i])));
  breakable_->setLabel(text("breakable"));
  positionSection_->setHeading(text("position"));
  for (std::size_t i = 0; i < readouts_.size(); ++i) {
    readouts_[i]->setLabel(text(kVectorLimits[i].label));
    if (QWidget* value = readouts_[i]->content()) value->setAccessibleName(text(kVectorLimits[i].label));
  }
  for (std::size_t i = 0; i < vectors_.size(); ++i) {
    // On the first call no piece has been shown yet, so the vector fields are still null.
    if (vectors_[i]) vectors_[i]->setLabel(text(kVectorLimits[i].label));
  }
  physicsSection_->setHeading(text("physics"));
  mass_->setLabel(text("mass"));
  velocity_->setLabel(text("velocity"));
  angular_->setLabel(text("angular"));
  sleep_->setLabel(text("object"));
  const std::array<widgets::FormRow*, 4> facts{mass_, velocity_, angular_, sleep_};
  // Reads the labels back from the rows, so it must come after the `setLabel` calls above.
  for (widgets::FormRow* row : facts) row->content()->setAccessibleName(row->labelWidget()->text());
  for (std::size_t i = 0; i < actions_.size(); ++i) actions_[i]->setLabel(text(kActions[i].label));
  // The placeholder and the heading depend on the piece as well; the next status sets them.
  shownId_.reset();
}

// The pointer leads into the latest status and must not be kept across an operation that may
// replace that status.
const Piece* ObjectPanel::primary() const {
  const SandboxStatus* status = latestStatus();
  return status && status->piece ? &*status->piece : nullptr;
}

void ObjectPanel::show(const SandboxStatus& status, SandboxController&) {
  if (!status.piece) {
    // Forgetting the id means that selecting the same piece again starts with fresh fields.
    shownId_.reset();
    if (pages_->currentWidget() != empty_) pages_->setCurrentWidget(empty_);
    return;
  }
  if (pages_->currentWidget() != details_) pages_->setCurrentWidget(details_);
  showPiece(status, *status.piece);
}

void ObjectPanel::showPiece(const SandboxStatus& status, const Piece& piece) {
  const bool fragment = piece.fragment.has_value();
  // After a reset `shownId_` holds nothing and differs from every id, so the first piece shown
  // always gets its vector fields made before the loop below reads them.
  const bool newPiece = shownId_ != piece.id;
  if (newPiece) {
    shownId_ = piece.id;
    name_->setPlaceholderText(text(fragment ? std::string_view("debris") : shapeNameKey(piece.shape)));
    makeVectorFields(piece);
  }
  // The name being typed stays as typed; otherwise the field shows the piece's name (after an undo too).
  const QString name = fromUtf8(piece.name);
  if ((newPiece || !name_->hasFocus()) && name_->text() != name) name_->setText(name);

  // With three pieces selected the heading reads "3 × " and the word for object, while the fields
  // below still show the single piece of the status.
  const QString heading = status.selected.size() > 1 ? QString::number(status.selected.size()) +
                                                           QStringLiteral(" × ") + text("object")
                                                     : text("object");
  objectSection_->setHeading(heading);
  material_->showValue(static_cast<int>(piece.material));
  // A fragment keeps its material and kind visible but locked, loses the breakable switch, and has
  // its vectors shown as plain text.
  setEnabledIfChanged(*material_, !fragment);
  kind_->showValue(static_cast<int>(piece.kind));
  setEnabledIfChanged(*kind_, !fragment);
  setVisibleIfChanged(*breakable_, !fragment);
  if (breakable_->isChecked() != piece.breakable) breakable_->setOn(piece.breakable);

  setVisibleIfChanged(*vectorBox_, !fragment);
  for (std::size_t i = 0; i < vectors_.size(); ++i) {
    const Vec3 shown = shownVector(piece, i);
    setVisibleIfChanged(*readouts_[i], fragment);
    if (fragment) {
      setValueIfChanged(*readouts_[i], fromUtf8(vectorReadout(shown)));
    } else if (vectors_[i]->values() != valuesOf(shown)) {
      // Written only on a difference, so repeated statuses with the same numbers do not touch a
      // field in use.
      vectors_[i]->setValues(valuesOf(shown));
    }
  }

  // A status without a mass shows as zero, and one without a sleep state reads as awake.
  setValueIfChanged(*mass_, fromUtf8(twoDecimals(status.mass.value_or(0))));
  setValueIfChanged(*velocity_, fromUtf8(vectorReadout(piece.linear)));
  setValueIfChanged(*angular_, fromUtf8(vectorReadout(piece.angular)));
  setValueIfChanged(*sleep_, text(status.asleep.value_or(false) ? "sleep" : "awake"));
}

void ObjectPanel::makeVectorFields(const Piece& piece) {
  auto* fields = static_cast<QVBoxLayout*>(vectorBox_->layout());
  for (std::size_t i = 0; i < vectors_.size(); ++i) {
    // A field of the previous piece goes with what was typed into it.
    if (vectors_[i]) {
      vectors_[i]->hide();
      // Deletion waits for the event loop because this can run inside the field's own `changed`
      // signal, by way of `edit` and the redraw. Hiding it at once keeps it out of sight until
      // then.
      vectors_[i]->deleteLater();
    }
    const VectorLimits& limits = kVectorLimits[i];
    auto* field = new widgets::VectorField(text(limits.label), valuesOf(shownVector(piece, i)),
                                           limits.minimum, limits.maximum, vectorBox_);
    field->setObjectName(
        QString::fromLatin1(limits.label.data(), static_cast<qsizetype>(limits.label.size())) +
        QStringLiteral("Field"));
    // Relies on `Vector` listing position, size and rotation in the order of `kVectorLimits`.
    const auto which = static_cast<Vector>(i);
    connect(field, &widgets::VectorField::changed, this,
            [this, which](const widgets::VectorValues& values) { commitVector(which, vecOf(values)); });
    // Inserting at the index keeps the new fields in front of old ones awaiting deletion: old P,
    // S, R become P', S', R', P, S, R.
    fields->insertWidget(static_cast<int>(i), field);
    vectors_[i] = field;
  }
}

// A popup, such as the field's context menu, takes the focus only for a while, so the name is not
// committed then. The event is passed on, and the line edit still handles its loss of focus.
bool ObjectPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == name_ && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    commitName();
  }
  return InspectorPanel::eventFilter(watched, event);
}

void ObjectPanel::commitName() {
  const Piece* piece = primary();
  // When the latest status already holds another piece, the typed text belongs to the one shown
  // before and is dropped instead of renaming the wrong piece.
  if (!piece || piece->id != shownId_) return;
  const std::string typed = name_->text().toStdString();
  if (typed == piece->name) return;
  PieceEdit changes;
  changes.name = typed;
  edit(changes);
}

// The field reports all three numbers together: changing x from 1 to 2 in (1, 0, 3) sends (2, 0,
// 3).
void ObjectPanel::commitVector(Vector which, const Vec3& value) {
  PieceEdit changes;
  switch (which) {
    case Vector::position: changes.position = value; break;
    case Vector::size: changes.size = value; break;
    case Vector::rotation: changes.rotation = rotationFromDegrees(value); break;
  }
  edit(changes);
}

void ObjectPanel::edit(const PieceEdit& changes) {
  const Piece* piece = primary();
  if (!piece) return;
  // Copied because `piece` points into a status that the operation may replace while it is still
  // using the id.
  const std::string id = piece->id;
  run([&id, &changes](SandboxController& c) { c.edit(id, changes); });
  // A refused edit publishes no status, and a field still holds the number typed into it: show the piece
  // as the latest status has it.
  if (const Piece* now = primary(); now && now->id == shownId_) {
    for (std::size_t i = 0; i < vectors_.size(); ++i) {
      if (vectors_[i]) vectors_[i]->setValues(valuesOf(shownVector(*now, i)));
    }
    material_->showValue(static_cast<int>(now->material));
    kind_->showValue(static_cast<int>(now->kind));
    breakable_->setOn(now->breakable);
  }
}

}  // namespace molvar::panels
