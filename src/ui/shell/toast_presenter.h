// Which toast is on show and for how long: a catalogue key, whether it offers to undo what it tells of,
// and the countdown that takes it away. The shell owns one and shows what it holds; the regions and the
// dialogs follow `changed`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>
#include <QString>

#include "ui/shell/shell_clock.h"

namespace molvar::shell {

inline constexpr int kToastMilliseconds = 3000;

class ToastPresenter : public QObject {
  Q_OBJECT

 public:
  ToastPresenter(ShellClock& clock, QObject* parent = nullptr);

  // Shows the key's text for kToastMilliseconds from now, in place of any toast on show.
  // A subject is shown after the key's text ("Bağlandı: Blok ↔ Küp"); empty for none.
  void show(std::string_view key, bool offerUndo = false, const QString& subject = {});
  void dismiss();

  const std::optional<std::string>& shown() const { return shown_; }
  bool offersUndo() const { return shown_ && offerUndo_; }
  const QString& subject() const { return subject_; }
  // How long the toast on show has left, in ms; -1 without one.
  int remainingMs() const;

 signals:
  void changed();  // a toast came or went

 private:
  std::optional<std::string> shown_;
  bool offerUndo_ = false;
  QString subject_;
  std::unique_ptr<Countdown> countdown_;
};

}  // namespace molvar::shell
