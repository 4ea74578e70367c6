/*
 * Builds the scene file dialog and runs its commands on the live scene and on the local saves. The
 * constructor lays out the name field, the command buttons and an empty list, then renderSaves()
 * fills the list from shell_.saves(). After a change to storage, savesChanged() has the shell
 * refresh its saves before the rows are rebuilt. confirming_ lives on across redraws and holds the
 * id of the save whose row asks about deletion. Row handlers hold copies of the document or id,
 * since a redraw replaces the rows they came from.
 */
#include "ui/dialogs/files_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "controller/sandbox_controller.h"
#include "log/log_categories.h"
#include "scene/storage/local_storage.h"
#include "scene/storage/scene_file.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/shell/shell_icons.h"
#include "ui/shell/shell_rules.h"
#include "ui/shell/shell_view.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/theme.h"
#include "ui/theme/typography.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/type_label.h"

namespace molvar::dialogs {

namespace {

constexpr int kNameLimit = 100;  // names are at most 100 characters everywhere
const QString kSceneFilter = QStringLiteral("Molvar (*.json)");
const theme::TypeStyle kCaption = theme::type::kSmallLabel.in(theme::token::kMuted);
const theme::TypeStyle kEmpty = theme::type::kBody.in(theme::token::kMuted);

QPushButton* actionButton(const QString& label, std::string_view icon, bool primary, QWidget* parent) {
  auto* button = new QPushButton(label, parent);
  button->setAccessibleName(label);
  button->setIcon(shell::shellIcon(icon, primary ? theme::icons::kPrimary : theme::icons::kButton));
  button->setIconSize({15, 15});
  button->setCursor(Qt::PointingHandCursor);
  if (primary) theme::setRole(*button, theme::Role::primary);
  return button;
}

}  // namespace

FilesDialog::FilesDialog(QWidget& window, shell::DialogServices& shell, FileChoosers choosers)
    : ModalDialog(window, DialogWidth::standard), shell_(shell), choosers_(std::move(choosers)) {
  setObjectName(QStringLiteral("filesDialog"));
  setTitle(text("sceneFile"));
  setCloseLabel(text("close"));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildNameField(content));
  column->addSpacing(theme::kDialog.fileActionsAbove);
  column->addWidget(buildActions(content));
  column->addSpacing(theme::kDialog.fileActionsBelow);
  column->addWidget(new widgets::Heading(widgets::Heading::Kind::section, theme::icon::kFolder,
                                         text("localSaves"), content));
  column->addSpacing(theme::kDialog.savesHeadingGap);
  // The rows live in a holder of their own, so renderSaves() can empty its layout without touching
  // the rest of the column.
  savesHolder_ = new QWidget(content);
  savesHolder_->setObjectName(QStringLiteral("localSaves"));
  savesHolder_->setAccessibleName(text("localSaves"));
  savesList_ = new QVBoxLayout(savesHolder_);
  savesList_->setContentsMargins(0, 0, 0, 0);
  savesList_->setSpacing(theme::kDialog.savesListGap);
  column->addWidget(savesHolder_);
  column->addStretch();
  setContent(content);
  renderSaves();
}

QString FilesDialog::text(std::string_view key) const {
  return shell::catalogueText(key, shell_.prefs().language);
}

QWidget* FilesDialog::buildNameField(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kDialog.captionGap);
  column->addWidget(new widgets::TypeLabel(kCaption, text("sceneName"), box));
  name_ = new QLineEdit(box);
  name_->setObjectName(QStringLiteral("sceneName"));
  name_->setAccessibleName(text("sceneName"));
  name_->setMaxLength(kNameLimit);
  if (shell_.currentStatus()) name_->setText(shell::fromUtf8(shell_.currentStatus()->name));
  connect(name_, &QLineEdit::returnPressed, name_, [this] { name_->clearFocus(); });
  connect(name_, &QLineEdit::editingFinished, this, [this] {
    // Only what the user typed renames: focus passing through leaves the live name as it is.
    if (!name_->isModified()) return;
    // Cleared before the rename, so a second editingFinished for the same text, as when the focus
    // leaves after Return, stops at the check above.
    name_->setModified(false);
    const std::string typed = name_->text().toStdString();
    shell_.withController([&](SandboxController& c) { c.setName(typed); });
  });
  column->addWidget(name_);
  return box;
}

// The field shows the live name (after a rename of its local save, an undo, a new scene), except while
// the user is typing a new one.
void FilesDialog::showStatus(const SandboxStatus& status) {
  // Both conditions count: a focused field nobody has typed in still follows an undo, while a
  // half-typed name survives status updates.
  if (name_->hasFocus() && name_->isModified()) return;
  const QString live = shell::fromUtf8(status.name);
  // setText() moves the cursor and drops the selection, so it is skipped when the name already
  // matches.
  if (name_->text() != live) name_->setText(live);
}

QWidget* FilesDialog::buildActions(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("fileActions"));
  auto* flow = new FlowLayout(box, theme::kDialog.fileActionsGap);
  struct Action {
    const char* key;
    std::string_view icon;
    bool primary;
    std::function<void()> run;
  };
  const Action actions[] = {
      {"save", theme::icon::kDisk, true,
       [this] {
         shell_.saveScene(false);
         savesChanged();
       }},
      {"saveAs", theme::icon::kSheets, false,
       [this] {
         shell_.saveScene(true);
         savesChanged();
       }},
      {"newScene", theme::icon::kSheetPlus, false, [this] { shell_.chooseScenario("empty"); }},
      {"import", theme::icon::kArrowDownOntoLine, false, [this] { importScene(); }},
      {"export", theme::icon::kArrowUpFromLine, false, [this] { exportScene(); }},
  };
  for (const Action& action : actions) {
    QPushButton* button = actionButton(text(action.key), action.icon, action.primary, box);
    button->setObjectName(QString::fromLatin1(action.key));
    // connect() keeps its own copy of run; the table itself is gone once this method returns.
    connect(button, &QPushButton::clicked, this, action.run);
    flow->addWidget(button);
  }
  return box;
}

// --- The local saves
// ----------------------------------------------------------------------------------------

void FilesDialog::savesChanged() {
  // Order matters: renderSaves() reads shell_.saves(), so without the refresh it would draw the
  // list as it was before the change.
  shell_.refreshSaves();
  renderSaves();
}

void FilesDialog::renderSaves() {
  while (QLayoutItem* item = savesList_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // takeAt() gives up the layout item but not the widget. deleteLater() waits for the event
      // loop, so a row whose handler is still running survives it, and hide() keeps the old row
      // from showing beside the new ones until then.
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  const std::vector<SceneDocument>& saves = shell_.saves();
  // A pending question is dropped when its save has gone. If confirming_ holds "a" and the list
  // now has only "b" and "c", it is reset; otherwise it stays across the redraw.
  if (confirming_ && std::none_of(saves.begin(), saves.end(),
                                  [&](const SceneDocument& s) { return s.id == *confirming_; })) {
    confirming_.reset();
  }
  if (saves.empty()) {
    auto* empty = new widgets::TypeLabel(kEmpty, text("noSaves"), savesHolder_);
    empty->setObjectName(QStringLiteral("noSaves"));
    savesList_->addWidget(empty);
  }
  for (const SceneDocument& save : saves) {
    // An empty confirming_ equals no id, so without a pending question every save gets its normal
    // row.
    savesList_->addWidget(confirming_ == save.id ? confirmRow(save, savesHolder_)
                                                 : saveRow(save, savesHolder_));
  }
  // The content's height may have changed with the rows; while the dialog is open the panel can
  // grow for it but does not shrink.
  relayout();
}

namespace {

// Both kinds of row start from this frame and rely on its layout being a QHBoxLayout, which they
// cast to without a check.
QFrame* rowFrame(QWidget* parent) {
  auto* row = new QFrame(parent);
  row->setObjectName(QStringLiteral("saveRow"));
  row->setStyleSheet(QStringLiteral("#saveRow { border: 1px solid %1; border-radius: 4px; }")
                         .arg(theme::qcolor(theme::token::kLine).name()));
  auto* line = new QHBoxLayout(row);
  const int inset = theme::kDialog.saveRowInset;
  line->setContentsMargins(inset, inset, inset, inset);
  line->setSpacing(theme::kDialog.saveRowGap);
  return row;
}

}  // namespace

QWidget* FilesDialog::saveRow(const SceneDocument& save, QWidget* parent) {
  QFrame* row = rowFrame(parent);
  auto* line = static_cast<QHBoxLayout*>(row->layout());
  const QString name = shell::fromUtf8(save.name);
  auto* field = new QLineEdit(name, row);
  field->setObjectName(QStringLiteral("saveName"));
  field->setAccessibleName(text("rename") + QLatin1Char(' ') + name);
  field->setMaxLength(kNameLimit);
  theme::setRole(*field, theme::Role::saveName);
  connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
  // save is captured by value, because the reference points into the shell's list, which a refresh
  // may replace before the handler runs.
  connect(field, &QLineEdit::editingFinished, this, [this, save, field] {
    // Deferred: renaming redraws the list, and this field is still in its signal.
    const QString typed = field->text();
    QTimer::singleShot(0, this, [this, save, typed] { renameSave(save, typed); });
  });
  line->addWidget(field, 1);

  // Adds one icon button to the row. The save's name goes into its label, so that with several
  // rows the buttons can be told apart, for example by a screen reader.
  const auto button = [&](std::string_view key, std::string_view icon, const char* id, auto&& run) {
    auto* b = new widgets::IconButton(text(key) + QLatin1Char(' ') + name, icon, row);
    b->setObjectName(QString::fromLatin1(id));
    connect(b, &QAbstractButton::clicked, this, std::forward<decltype(run)>(run));
    line->addWidget(b);
  };
  button("open", theme::icon::kFolder, "openSave", [this, save] { shell_.openDocument(save); });
  button("duplicate", theme::icon::kSheets, "duplicateSave", [this, save] { duplicateSave(save); });
  button("delete", theme::icon::kWasteBin, "deleteSave", [this, id = save.id] { askToDelete(id); });
  return row;
}

// Takes the place of the save's normal row while confirming_ holds its id. Cancelling clears
// confirming_, which brings the normal row back.
QWidget* FilesDialog::confirmRow(const SceneDocument& save, QWidget* parent) {
  QFrame* row = rowFrame(parent);
  auto* line = static_cast<QHBoxLayout*>(row->layout());
  auto* question = new widgets::TypeLabel(theme::type::kBody, text("deleteSave"), row);
  question->setObjectName(QStringLiteral("deleteQuestion"));
  question->setAccessibleName(text("deleteSave") + QLatin1Char(' ') + shell::fromUtf8(save.name));
  line->addSpacing(theme::kTextField.inset);
  line->addWidget(question, 1);
  auto* confirm = actionButton(text("confirm"), theme::icon::kWasteBin, true, row);
  confirm->setObjectName(QStringLiteral("confirmDelete"));
  connect(confirm, &QPushButton::clicked, this, [this, id = save.id] { removeSave(id); });
  auto* cancel = new QPushButton(text("cancel"), row);
  cancel->setObjectName(QStringLiteral("cancelDelete"));
  cancel->setAccessibleName(text("cancel"));
  connect(cancel, &QPushButton::clicked, this, [this] { askToDelete(std::nullopt); });
  line->addWidget(confirm);
  line->addWidget(cancel);
  return row;
}

// Starts a question, or ends it when id is empty. One id is held, so asking about a second save
// replaces the question on the first. The redraw waits for the next turn of the event loop because
// the clicked button sits in a row it will remove.
void FilesDialog::askToDelete(std::optional<std::string> id) {
  confirming_ = std::move(id);
  QTimer::singleShot(0, this, [this] { renderSaves(); });
}

// Surrounding spaces don't count: "  Lab  " becomes "Lab", and if the save is already called
// "Lab", or nothing is left after trimming, storage is not touched.
void FilesDialog::renameSave(const SceneDocument& save, const QString& typed) {
  const std::string name = typed.trimmed().toStdString();
  if (name.empty() || name == save.name) return;
  SceneDocument renamed = save;
  renamed.name = name;
  const Result<SceneDocument> stored = shell_.storage().storeSavedScene(renamed);
  if (!stored) {
    qCInfo(logStore, "save not renamed: %s", stored.reason().c_str());
    shell_.showToast("saveFailed");
    // Puts the stored name back in the field, since the typed one was not kept.
    renderSaves();
    return;
  }
  shell_.withController([&](SandboxController& c) {
    // Ids are compared, not names, so an open scene follows the rename of its own save and a
    // namesake is left alone.
    if (c.live().id == save.id) c.setName(name);
  });
  savesChanged();
}

void FilesDialog::duplicateSave(const SceneDocument& save) {
  const Result<SceneDocument> stored = shell_.storage().duplicateSavedScene(save, shell_.prefs().language);
  if (!stored) {
    qCInfo(logStore, "save not duplicated: %s", stored.reason().c_str());
    shell_.showToast("saveFailed");
  }
  // Runs after a failure too, and waits a turn because the button just clicked belongs to a row
  // about to be replaced.
  QTimer::singleShot(0, this, [this] { savesChanged(); });
}

void FilesDialog::removeSave(const std::string& id) {
  const Status removed = shell_.storage().removeSavedScene(id);
  if (!removed) {
    qCInfo(logStore, "save not removed: %s", removed.reason().c_str());
    shell_.showToast("saveFailed");
  }
  // Reset whatever the outcome, so a save that could not be removed comes back with its normal row
  // instead of still asking.
  confirming_.reset();
  QTimer::singleShot(0, this, [this] { savesChanged(); });
}

// --- Files ------------------------------------------------------------------------------------------------

std::optional<std::filesystem::path> FilesDialog::chooseImport() {
  if (choosers_.chooseOpenFile) return choosers_.chooseOpenFile(kSceneFilter);
  const QString chosen =
      QFileDialog::getOpenFileName(window(), text("import"), QDir::homePath(), kSceneFilter);
  // Qt reports a cancelled dialog as an empty string; callers get nullopt for it.
  if (chosen.isEmpty()) return std::nullopt;
  return std::filesystem::path(chosen.toStdString());
}

std::optional<std::filesystem::path> FilesDialog::chooseExport(const QString& suggested) {
  return shell::chooseSaveFile(choosers_.chooseSaveFile, window(), text("export"), QString(), suggested,
                               kSceneFilter);
}

void FilesDialog::importScene() {
  const auto file = chooseImport();
  if (!file) return;  // cancelled: nothing happens
  // The one path every scene file takes (the command line, a later start, a drop): checked, then opened.
  shell_.openSceneFile(*file);
}

void FilesDialog::exportScene() {
  // No controller means no live scene, and a blank document must not be written in its place.
  if (!shell_.controller()) return;
  SceneDocument live;
  // Copies the scene before the file dialog opens, so what is written is the scene as it stood
  // when the export began.
  shell_.withController([&](SandboxController& c) { live = c.live(); });
  const QString suggested = shell::fromUtf8(sceneFileName(live.name) + std::string(kSceneFileSuffix));
  const auto file = chooseExport(suggested);
  if (!file) return;
  const Status written = exportSceneFile(live, *file);
  if (!written)
    qCWarning(logStore, "scene not exported to %s: %s", file->string().c_str(), written.reason().c_str());
  // An export is not a local save: the toast says the file was written.
  shell_.showToast(written ? "exported" : shell::fileWriteFailureKey(written.reason(), "saveFailed"));
}

}  // namespace molvar::dialogs
