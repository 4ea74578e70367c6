// The autosaved draft: the 14 s timer that stores the live scene under the draft's key, the draft that a
// start opens, and the copy aside of a stored draft that no longer passes the scene checks (it is then
// never loaded, and never overwritten when it could not be kept aside).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <QObject>

#include "scene/document.h"
#include "ui/shell/shell_clock.h"

namespace molvar {
class LocalStorage;
}  // namespace molvar

namespace molvar::shell {

inline constexpr int kAutosaveMilliseconds = 14000;

class DraftKeeper : public QObject {
  Q_OBJECT

 public:
  // `live` is the scene to store, or nothing while no controller runs.
  using LiveScene = std::function<std::optional<SceneDocument>()>;

  // The timer is one of `clock`'s countdowns.
  DraftKeeper(LocalStorage& storage, std::filesystem::path storeFolder, ShellClock& clock, LiveScene live,
              QObject* parent);

  // The stored draft a start opens (a refused one is kept aside first and not opened); nothing without one.
  std::optional<SceneDocument> startingDraft();

  // The timer runs while autosave is on and a scene is live.
  void follow(bool autoSave, bool live);
  void stop();

  // Stores the live scene now (the timer's tick, and the window's closing); false when it could not be
  // stored. The first failure after a success, and the first success after a failure, are said through
  // `say` (a message key); the timer keeps trying meanwhile.
  bool storeNow();
  void setMessenger(std::function<void(std::string_view key)> say) { say_ = std::move(say); }

  // Whether the stored draft was refused at start and kept aside.
  bool setAside() const { return setAside_; }
  // Whether the last attempt to store the draft failed (also while a refused draft holds autosave back).
  bool unstored() const { return unstored_; }

 private:
  void keepRefusedDraftAside();

  LocalStorage& storage_;
  std::filesystem::path storeFolder_;
  LiveScene live_;
  std::unique_ptr<Countdown> timer_;
  bool setAside_ = false;
  bool protected_ = false;  // a refused draft could not be kept aside: it is not overwritten
  bool unstored_ = false;
  std::function<void(std::string_view)> say_;
};

}  // namespace molvar::shell
