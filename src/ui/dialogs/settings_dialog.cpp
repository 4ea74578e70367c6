/*
 * Builds one page of controls at a time from the shell's preferences and sends each change back to
 * the shell as it happens. The tab row records which page is open, and buildPage() replaces the
 * old page with one from that tab's builder. A control takes its starting value when it is made;
 * later changes go through patch(), which edits a copy of the preferences and hands it over, while
 * the pin switch and the capture button call the shell directly. A new language rebuilds the
 * title, the tab labels and the page together, so the controls need no relabelling code.
 */
#include "ui/dialogs/settings_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/shortcut_grid.h"
#include "ui/shell/dialog_services.h"
#include "ui/shell/shell_view.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/theme.h"
#include "ui/widgets/choice_box.h"
#include "ui/widgets/form_row.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/range_slider.h"
#include "ui/widgets/toggle_switch.h"
#include "ui/widgets/type_label.h"

namespace molvar::dialogs {

namespace {

using widgets::ChoiceBox;
using widgets::FormRow;
using widgets::RangeSlider;
using widgets::ToggleSwitch;

constexpr double kSlowChoices[] = {0.1, 0.25, 0.5};
// Every slider moves in hundredths; the camera's sensitivity spans what a stored one is clamped to.
constexpr double kSliderStep = 0.01;
constexpr double kLeastSensitivity = 0.2;
constexpr double kMostSensitivity = 2;
// Zero means no cap: it tests false in buildGraphics() and gets the "unlimited" text, while 30
// becomes "30 FPS".
constexpr int kFpsChoices[] = {30, 60, 0};

std::vector<std::string> settingsTabKeys() { return {std::begin(kSettingsTabs), std::end(kSettingsTabs)}; }

// "0.25×": the number as it is, then the multiplication sign.
QString slowLabel(double rate) { return QString::number(rate) + QStringLiteral("×"); }

}  // namespace

// The order matters: retranslate() labels the tabs and builds the first page, so the tab row, the
// body layout and the dialog's content must all be in place before it runs.
SettingsDialog::SettingsDialog(QWidget& window, shell::DialogServices& shell)
    : ModalDialog(window, DialogWidth::standard), shell_(shell) {
  setObjectName(QStringLiteral("settingsDialog"));
  auto* content = new QWidget;
  body_ = new QVBoxLayout(content);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(theme::kDialog.tabsGap);
  tabs_ = new TabRow(settingsTabKeys(), content);
  connect(tabs_, &TabRow::chosen, this, [this](const QString& key) { showTab(key.toStdString()); });
  body_->addWidget(tabs_);
  setContent(content);
  retranslate();
}

// The tab row holds the only record of the open tab; the dialog keeps no copy that could drift
// from it.
const std::string& SettingsDialog::tab() const { return tabs_->current(); }

QString SettingsDialog::text(std::string_view key) const {
  return shell::catalogueText(key, shell_.prefs().language);
}

// The page is built anew instead of relabelled, because its controls take their texts only when
// they are made.
void SettingsDialog::retranslate() {
  setTitle(text("settings"));
  setCloseLabel(text("close"));
  for (const char* key : kSettingsTabs) tabs_->setLabel(key, text(key));
  buildPage();
}

// Serves a press on a tab as well as callers that open the dialog at a given tab. The row is set
// first, since buildPage() asks it which page to build.
void SettingsDialog::showTab(const std::string& key) {
  tabs_->setCurrent(key);
  buildPage();
}

// Changes one part of the preferences: the shell's current set is copied, the caller edits the
// copy, and the whole set goes back. Fields the caller leaves alone keep their present values,
// even if they changed after the page was built.
void SettingsDialog::patch(const std::function<void(Preferences&)>& change) {
  Preferences next = shell_.prefs();
  change(next);
  // Compared before setPreferences(), because afterwards the shell's own set may already hold the
  // new language and the difference would be lost.
  const bool retitle = next.language != shell_.prefs().language;
  shell_.setPreferences(next);
  // The control that reported the change is still in its signal: the page is rebuilt afterwards.
  if (retitle) QTimer::singleShot(0, this, [this] { retranslate(); });
}

// Replaces the page with a fresh one for the current tab. It runs for a tab change and for a new
// language, and it reads the preferences again each time, so nothing on the old page has to be
// carried over.
void SettingsDialog::buildPage() {
  if (page_) {
    // Deletion waits for the event loop, so the old page stays in the layout a little longer;
    // hiding it makes the layout skip it and keeps two pages from showing at once.
    page_->hide();
    page_->deleteLater();
  }
  page_ = new QWidget(content());
  page_->setObjectName(QStringLiteral("settingsPage"));
  auto* rows = new QVBoxLayout(page_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(theme::kDialog.settingsRowsGap);
  // The keys are those of kSettingsTabs. A tab added there also needs a line here, or its page
  // would hold nothing but the stretch.
  const std::string& key = tabs_->current();
  if (key == "graphics") buildGraphics(*rows);
  if (key == "sound") buildSound(*rows);
  if (key == "camera") buildCamera(*rows);
  if (key == "settings") buildSettings(*rows);
  // Takes up the spare height below, so the rows stay together at the top.
  rows->addStretch();
  body_->addWidget(page_);
  // The pages differ in height, so the panel has to be measured again after each swap.
  relayout();
}

void SettingsDialog::buildGraphics(QVBoxLayout& rows) {
  const Preferences& prefs = shell_.prefs();
  auto* quality = new ChoiceBox(text("quality"), page_);
  quality->setObjectName(QStringLiteral("quality"));
  for (Quality q : qualityCatalogue()) quality->addEntry(text(keyOf(q)), shell::fromUtf8(keyOf(q)));
  quality->showValue(shell::fromUtf8(keyOf(prefs.quality)));
  // The entry's value is the preset's key, not its translated text, and it is parsed back here; a
  // key that names no preset changes nothing.
  connect(quality, &ChoiceBox::chosen, this, [this](const QVariant& value) {
    if (const auto q = parseQuality(value.toString().toStdString()))
      patch([&](Preferences& p) {
        // Both fields go in one patch, so the shell never receives the picked preset without the
        // mark that it was chosen.
        p.quality = *q;
        p.qualityChosen = true;
      });
  });
  rows.addWidget(new FormRow(text("quality"), quality, page_));
  if (const std::optional<std::string> reason = shell_.qualityReason()) {
    // Which preset the renderer was given, and why, until the user picks one.
    auto* note = new widgets::TypeLabel(theme::type::kCaption.in(theme::token::kMuted), text(*reason), page_);
    note->setObjectName(QStringLiteral("qualityReason"));
    note->setAccessibleName(text(*reason));
    rows.addWidget(note);
  }

  auto* fps = new ChoiceBox(text("fpsCap"), page_);
  fps->setObjectName(QStringLiteral("fpsCap"));
  for (int cap : kFpsChoices) {
    fps->addEntry(cap ? QStringLiteral("%1 FPS").arg(cap) : text("unlimited"), cap);
  }
  fps->showValue(prefs.fps);
  connect(fps, &ChoiceBox::chosen, this,
          [this](const QVariant& value) { patch([&](Preferences& p) { p.fps = value.toInt(); }); });
  rows.addWidget(new FormRow(text("fpsCap"), fps, page_));

  auto* shadows = new ChoiceBox(text("shadows"), page_);
  shadows->setObjectName(QStringLiteral("shadows"));
  shadows->addEntry(QStringLiteral("—"), 0);
  shadows->addEntry(text("balanced"), 1);
  shadows->addEntry(text("high"), 2);
  // Rounds to the nearest entry by adding a half and cutting off the fraction: 0.4 gives 0, 0.6
  // gives 1 and 1.5 gives 2.
  shadows->showValue(static_cast<int>(prefs.shadows + 0.5));
  connect(shadows, &ChoiceBox::chosen, this,
          [this](const QVariant& value) { patch([&](Preferences& p) { p.shadows = value.toInt(); }); });
  rows.addWidget(new FormRow(text("shadows"), shadows, page_));

  addSlider(rows, "dust", &Preferences::dust);
  addSlider(rows, "particles", &Preferences::particles);

  auto* capture = new QPushButton(text("highRes"), page_);
  capture->setObjectName(QStringLiteral("highRes"));
  capture->setAccessibleName(text("highRes"));
  capture->setCursor(Qt::PointingHandCursor);
  connect(capture, &QPushButton::clicked, this, [this] { shell_.captureImage(2); });
  auto* line = new QHBoxLayout;
  line->addWidget(capture);
  // The stretch takes the rest of the line, so the button is not drawn out to the width of the
  // page.
  line->addStretch();
  rows.addLayout(line);
}

void SettingsDialog::buildSound(QVBoxLayout& rows) {
  addSlider(rows, "master", &Preferences::master);
  addSlider(rows, "physicsSound", &Preferences::physics);
  addSlider(rows, "ambientSound", &Preferences::ambient);
  addSlider(rows, "uiSound", &Preferences::ui);
}

// The key serves twice, as the label's text key and as the object name. The field is a pointer to
// member, so one function can read and patch whichever number it is given.
void SettingsDialog::addSlider(QVBoxLayout& rows, std::string_view key, double Preferences::*field,
                               double lowest, double highest) {
  auto* control = new RangeSlider(text(key), lowest, highest, kSliderStep, page_);
  control->setObjectName(shell::fromUtf8(key));
  control->setLargeLabel(true);
  // Set before the signal is connected, so filling the page does not write the value back as if
  // the user had moved the slider.
  control->setValue(shell_.prefs().*field);
  connect(control, &RangeSlider::valueChanged, this,
          [this, field](double value) { patch([&](Preferences& p) { p.*field = value; }); });
  rows.addWidget(control);
}

void SettingsDialog::buildCamera(QVBoxLayout& rows) {
  const Preferences& prefs = shell_.prefs();
  addSlider(rows, "sensitivity", &Preferences::sensitivity, kLeastSensitivity, kMostSensitivity);

  // This helper captures by reference because it is used only while the page is being built. The
  // slot inside it lives as long as the switch, so it takes the field by value.
  const auto toggle = [&](std::string_view key, bool Preferences::*field) {
    auto* control = new ToggleSwitch(text(key), page_);
    control->setObjectName(shell::fromUtf8(key));
    control->setLargeLabel(true);
    control->setOn(prefs.*field);
    connect(control, &ToggleSwitch::switched, this,
            [this, field](bool on) { patch([&](Preferences& p) { p.*field = on; }); });
    rows.addWidget(control);
  };
  toggle("shake", &Preferences::shake);
  toggle("reduced", &Preferences::reduced);
  toggle("autosl", &Preferences::autoSlow);

  auto* slow = new ChoiceBox(text("defaultSlow"), page_);
  slow->setObjectName(QStringLiteral("defaultSlow"));
  // The entry carries the number itself, so its label can change without touching what is stored.
  for (double rate : kSlowChoices) slow->addEntry(slowLabel(rate), rate);
  slow->showValue(prefs.slow);
  connect(slow, &ChoiceBox::chosen, this,
          [this](const QVariant& value) { patch([&](Preferences& p) { p.slow = value.toDouble(); }); });
  rows.addWidget(new FormRow(text("defaultSlow"), slow, page_));
}

void SettingsDialog::buildSettings(QVBoxLayout& rows) {
  const Preferences& prefs = shell_.prefs();
  auto* language = new ChoiceBox(text("language"), page_);
  language->setObjectName(QStringLiteral("language"));
  language->addEntry(QStringLiteral("Türkçe"), QStringLiteral("tr"));
  language->addEntry(QStringLiteral("English"), QStringLiteral("en"));
  language->showValue(prefs.language == Language::tr ? QStringLiteral("tr") : QStringLiteral("en"));
  connect(language, &ChoiceBox::chosen, this, [this](const QVariant& value) {
    // Anything other than "en" counts as Turkish, the same fallback that the box's shown value
    // uses above.
    const Language chosen = value.toString() == QStringLiteral("en") ? Language::en : Language::tr;
    patch([&](Preferences& p) { p.language = chosen; });
  });
  rows.addWidget(new FormRow(text("language"), language, page_));

  auto* autosave = new ToggleSwitch(text("autosave"), page_);
  autosave->setObjectName(QStringLiteral("autosave"));
  autosave->setLargeLabel(true);
  autosave->setOn(prefs.autoSave);
  connect(autosave, &ToggleSwitch::switched, this,
          [this](bool on) { patch([&](Preferences& p) { p.autoSave = on; }); });
  rows.addWidget(autosave);

  // The pin row exists only where the shell has window controls. Pinning is not a preference here:
  // the switch reads and toggles the shell's own state without going through patch().
  if (shell_.hasWindowControls()) {
    auto* pin = new ToggleSwitch(text("pin"), page_);
    pin->setObjectName(QStringLiteral("pin"));
    pin->setLargeLabel(true);
    pin->setOn(shell_.pinned());
    // The switch shows the window's state as the service left it: a refused change flips it back.
    connect(pin, &ToggleSwitch::switched, this, [this, pin](bool) {
      shell_.togglePin();
      pin->setOn(shell_.pinned());
    });
    rows.addWidget(pin);
  }

  rows.addWidget(
      new widgets::Heading(widgets::Heading::Kind::section, theme::icon::kSliders, text("shortcuts"), page_));
  // The grid's texts are fixed when it is made, so it follows a new language by being rebuilt with
  // the page.
  rows.addWidget(makeShortcutGrid(shell_.prefs().language, page_));
}

}  // namespace molvar::dialogs
