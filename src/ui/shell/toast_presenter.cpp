/*
 * Keeps an optional key as the sign that a toast is on show: show() sets it and starts the
 * countdown, and either the countdown's end or dismiss() clears it, with changed() emitted after
 * each change.
 */
#include "ui/shell/toast_presenter.h"

namespace molvar::shell {

ToastPresenter::ToastPresenter(ShellClock& clock, QObject* parent) : QObject(parent) {
  countdown_ = clock.countdown(kToastMilliseconds, false, [this] {
    shown_.reset();
    emit changed();
  });
}

void ToastPresenter::show(std::string_view key, bool offerUndo, const QString& subject) {
  shown_ = std::string(key);
  offerUndo_ = offerUndo;
  subject_ = subject;
  countdown_->start();
  emit changed();
}

// With nothing on show this stops the countdown and emits nothing.
void ToastPresenter::dismiss() {
  countdown_->stop();
  if (!shown_) return;
  shown_.reset();
  emit changed();
}

int ToastPresenter::remainingMs() const { return shown_ ? countdown_->remainingMs() : -1; }

}  // namespace molvar::shell
