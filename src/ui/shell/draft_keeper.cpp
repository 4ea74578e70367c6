#include "ui/shell/draft_keeper.h"

#include <QDebug>

#include "log/log_categories.h"
#include "scene/storage/atomic_file.h"
#include "scene/storage/json_input.h"
#include "scene/storage/local_storage.h"
#include "scene/storage/validate_scene.h"

namespace molvar::shell {

namespace {

// A stored draft that the validator refuses is kept here, beside the store, before anything else is
// written under the draft's key: the user's scene may still be recovered from it by hand.
constexpr std::string_view kRefusedDraftFile = "molvar-draft.refused.json";

}  // namespace

DraftKeeper::DraftKeeper(LocalStorage& storage, std::filesystem::path storeFolder, ShellClock& clock,
                         LiveScene live, QObject* parent)
    : QObject(parent),
      storage_(storage),
      storeFolder_(std::move(storeFolder)),
      live_(std::move(live)),
      timer_(clock.countdown(kAutosaveMilliseconds, true, [this] { storeNow(); })) {
  setObjectName(QStringLiteral("draftKeeper"));
}

std::optional<SceneDocument> DraftKeeper::startingDraft() {
  keepRefusedDraftAside();
  return storage_.loadDraft();
}

void DraftKeeper::follow(bool autoSave, bool live) {
  if (autoSave && live) {
    if (!timer_->running()) timer_->start();
  } else {
    timer_->stop();
  }
}

void DraftKeeper::stop() { timer_->stop(); }

bool DraftKeeper::storeNow() {
  const std::optional<SceneDocument> live = live_();
  if (!live) return true;
  const Status stored = protected_ ? Status::failure(reasons::kStore) : storage_.storeDraft(*live);
  const bool failedBefore = unstored_;
  unstored_ = !stored;
  if (!stored) qCInfo(logStore, "draft not stored: %s", stored.reason().c_str());
  // Said when it changes only: a full disk does not repeat itself every 14 s.
  if (say_ && unstored_ != failedBefore) say_(unstored_ ? "autosaveFailed" : "autosaveWorks");
  return stored.ok();
}

void DraftKeeper::keepRefusedDraftAside() {
  if (setAside_ || protected_) return;
  const StoredText stored = storage_.store().read(std::string(storageKeyPrefix) + std::string(kDraftKey));
  if (stored.state != StoredState::present) return;
  const auto parsed = parseUntrustedJson(stored.text);
  const auto validated = parsed ? validateScene(*parsed) : Result<SceneDocument>::failure(parsed.reason());
  if (validated) return;
  const std::filesystem::path aside = storeFolder_ / kRefusedDraftFile;
  if (const Status kept = writeFileAtomically(aside, stored.text); !kept) {
    // With nowhere to keep it, the refused draft stays where it is: autosave leaves it alone this run.
    protected_ = true;
    qCWarning(logStore, "the stored draft is refused (%s) and could not be kept aside; autosave is held back",
              validated.reason().c_str());
    return;
  }
  setAside_ = true;
  qCWarning(logStore, "the stored draft is refused (%s); it is kept as %s", validated.reason().c_str(),
            aside.string().c_str());
}

}  // namespace molvar::shell
