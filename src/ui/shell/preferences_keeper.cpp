/*
 * Holds the preferences in use and passes each change first to the apply hook, then to the store.
 */
#include "ui/shell/preferences_keeper.h"

#include <QDebug>

#include "log/log_categories.h"
#include "scene/storage/local_storage.h"

namespace molvar::shell {

PreferencesKeeper::PreferencesKeeper(LocalStorage& storage, Apply apply, Language firstStart)
    : storage_(storage), apply_(std::move(apply)), prefs_(storage.loadPreferences()) {
  // A stored language wins; before there is one, the system's locale chooses.
  if (!storage.hasPreferences()) prefs_.language = firstStart;
}

void PreferencesKeeper::change(const Preferences& next) {
  prefs_ = next;
  reapply();
}

void PreferencesKeeper::reapply() {
  if (apply_) apply_(prefs_);
  // A failed store is only logged: the new preferences stay in effect for this run.
  if (const Status stored = storage_.storePreferences(prefs_); !stored) {
    qCInfo(logStore, "preferences not stored: %s", stored.reason().c_str());
  }
}

// Leaves prefs_ as it is: the result takes effect once passed to change(). A volume of 0.8 gives
// 0, then 0 gives 0.8 again; if it was 0 from the start, 0.45.
Preferences PreferencesKeeper::muteToggled() {
  Preferences next = prefs_;
  if (prefs_.master > 0) {
    rememberedVolume_ = prefs_.master;
    next.master = 0;
  } else {
    next.master = rememberedVolume_;
  }
  return next;
}

}  // namespace molvar::shell
