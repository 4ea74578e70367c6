// The user's Preferences as the shell holds them: read from the store at start, applied through the
// shell's hook and stored again on every change, so the stored record is always the one in use. It also
// remembers the volume that unmuting brings back.
#pragma once

#include <functional>

#include "scene/document.h"

namespace molvar {
class LocalStorage;
}  // namespace molvar

namespace molvar::shell {

inline constexpr double kUnmuteFallbackVolume = 0.45;

class PreferencesKeeper {
 public:
  using Apply = std::function<void(const Preferences&)>;

  // Reads the stored preferences; `apply` puts them into effect (language, motion, the controller). Until
  // preferences were first stored (a first start) the language is `firstStart`, the system's.
  PreferencesKeeper(LocalStorage& storage, Apply apply, Language firstStart = Language::tr);

  const Preferences& current() const { return prefs_; }

  // Takes `next`, puts it into effect and stores it.
  void change(const Preferences& next);
  // Puts the current preferences into effect and stores them again (at start: the cleaned record).
  void reapply();
  // The preferences with the sound muted, or unmuted at the volume it had before.
  Preferences muteToggled();

 private:
  LocalStorage& storage_;
  Apply apply_;
  Preferences prefs_;
  double rememberedVolume_ = kUnmuteFallbackVolume;
};

}  // namespace molvar::shell
