// What every region of the shell renders from: the latest status (when there is one) and the shell's own
// interface state. Regions read it and never keep a second copy of the scene's state; one `render(view)`
// per region keeps them in step after every status and every change of the shell's state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "controller/controller_records.h"
#include "render/logic/post_plan.h"
#include "scene/types.h"
#include "ui/shell/shell_rules.h"
#include "ui/text/qt_text.h"

class QWidget;
class QAbstractButton;

namespace molvar::shell {

struct ShellView {
  const SandboxStatus* status = nullptr;  // absent before start-up has completed and after teardown
  bool hasController = false;
  Language language = Language::tr;
  InspectorTab inspectorTab = InspectorTab::scene;
  bool uiHidden = false;
  bool replayOpen = false;
  bool libraryCollapsed = false;
  bool mobilePanelOpen = false;
  bool narrow = false;  // the inspector is an overlay (width ≤ 900 or height ≤ 650)
  bool startFailed = false;
  std::optional<std::string> activeScenario;
  std::optional<std::string> toast;  // a text-catalogue key
  bool toastUndo = false;            // the toast offers to undo what it tells of
  QString toastSubject;  // what the toast tells of, after its text ("Blok ↔ Küp"); may be empty
  double masterVolume = 0.45;
  bool placing = false;                           // the controller has a shape being placed
  bool clipping = false;                          // a replay clip is being written
  ClipQuality clipQuality = kDefaultClipQuality;  // what the next clip is drawn at
  bool takeRecording = false;                     // the session is being recorded as a take
  bool takePlaying = false;                       // an opened take plays in the window (or waits, paused)
  bool takePaused = false;
  double takeShare = 0;  // how far the take has played, 0 to 1

  // The catalogue's text of the key in the view's language.
  QString text(std::string_view key) const;
  std::string_view mode() const;  // `sandbox` while there is no status
  std::string_view tool() const;
};

// The catalogue text in a language, and any UTF-8 text, as a QString (one conversion for the interface).
using molvar::catalogueText;
using molvar::fromUtf8;
// Upper case by the language's own rules: Turkish "i" becomes "İ".
QString upperText(const QString& text, Language language);

// Setters that leave a widget alone when nothing changed, so that a status re-render costs only what
// actually differs (accessible names announce every change to assistive technology).
void setAccessibleNameIfChanged(QWidget& widget, const QString& name);
void setToolTipIfChanged(QWidget& widget, const QString& tip);
void setTextIfChanged(QAbstractButton& button, const QString& text);
void setVisibleIfChanged(QWidget& widget, bool visible);
void setEnabledIfChanged(QWidget& widget, bool enabled);
// A dynamic property that the style sheet selects on ("active", "lit"); the style is re-applied only when
// the value changed.
void setStyleFlag(QWidget& widget, const char* name, bool value);

}  // namespace molvar::shell
