// The render stage brings libepoxy, whose GL header must come before any of Qt's.
#include "render/render_stage.h"

#include "ui/shell/file_exports.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QWidget>

#include "log/log_categories.h"
#include "render/video/video_encoder.h"
#include "scene/storage/atomic_file.h"
#include "scene/storage/scene_file.h"
#include "ui/shell/clip_export.h"
#include "ui/shell/shell_rules.h"
#include "ui/shell/shell_view.h"

namespace molvar::shell {

namespace {

const QString kPngFilter = QStringLiteral("PNG (*.png)");

// For example "webm" gives "WEBM (*.webm)".
QString videoFilter(const QString& extension) {
  return QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension);
}

}  // namespace

std::optional<std::filesystem::path> chooseSaveFile(const SaveFileChooser& chooser, QWidget* window,
                                                    const QString& title, const QString& folder,
                                                    const QString& suggested, const QString& filter) {
  // A given chooser answers alone: window, title and folder are not used.
  if (chooser) return chooser(suggested, filter);
  const QString start = folder.isEmpty() ? QDir::homePath() : folder;
  const QString chosen = QFileDialog::getSaveFileName(window, title, QDir(start).filePath(suggested), filter);
  if (chosen.isEmpty()) return std::nullopt;
  return std::filesystem::path(chosen.toStdString());
}

// Only `stage` may be left empty; the other hooks are called without a check.
FileExports::FileExports(QWidget& window, SaveFileChooser chooser, Hooks hooks, QObject* parent)
    : QObject(parent), window_(window), chooser_(std::move(chooser)), hooks_(std::move(hooks)) {}

// Defined here, where ClipExport is a complete type, as the unique_ptr needs that to delete it;
// the header only declares the class.
FileExports::~FileExports() = default;

// The folder is remembered as soon as a path is chosen, even if the write then fails; a cancelled
// choice leaves it as it was. Captures and clips share it: after /a/b/x.png the next dialog opens
// in /a/b.
std::optional<std::filesystem::path> FileExports::choose(const QString& suggested, const QString& filter) {
  auto path = chooseSaveFile(chooser_, window_.window(), QString(), lastFolder_, suggested, filter);
  if (path) lastFolder_ = QString::fromStdString(path->parent_path().string());
  return path;
}

bool FileExports::writeChosenFile(const QString& suggested, const QString& filter, const QByteArray& bytes,
                                  std::optional<Status>& written) {
  const std::optional<std::filesystem::path> path = choose(suggested, filter);
  if (!path) return false;
  // The view borrows `bytes` without copying and carries its length, so zero bytes inside a PNG do
  // not cut the file short.
  Status status =
      writeFileAtomically(*path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                          {}, NewFileAccess::standard);
  if (!status) qCWarning(logStore, "could not write %s: %s", path->string().c_str(), status.reason().c_str());
  written = std::move(status);
  return true;
}

// The drawing happens inside withController, which makes the context current; the dialog opens
// only after that call has returned, so the scene's name and the PNG are carried out in locals.
void FileExports::captureImage(int scale) {
  CaptureResult capture;
  std::string name;
  bool reached = false;
  RenderStage* drawn = hooks_.stage ? hooks_.stage() : nullptr;
  hooks_.withController([&](SandboxController& c) {
    reached = true;
    name = c.live().name;
    if (!drawn) {
      capture.failure = "no render stage";
      return;
    }
    capture = drawn->capture(scale);
  });
  // The hook may return without running the work when there is no controller. That ends quietly,
  // while a missing stage or a failed capture shows a toast.
  if (!reached) return;
  if (!capture.ok()) {
    qCInfo(logCapture, "capture failed: %s", capture.failure.c_str());
    hooks_.toast(CaptureResult::kFailureText);
    return;
  }
  const QByteArray png(reinterpret_cast<const char*>(capture.png.data()),
                       static_cast<qsizetype>(capture.png.size()));
  const QString suggested = fromUtf8(sceneFileName(name)) + QStringLiteral(".png");
  std::optional<Status> written;
  if (!writeChosenFile(suggested, kPngFilter, png, written)) return;  // cancelled: nothing happens
  hooks_.toast(*written ? "captureDone" : fileWriteFailureKey(written->reason(), "captureFailed"));
}

ClipQuality FileExports::clipQuality() const {
  if (clipQuality_) return *clipQuality_;
  RenderStage* drawn = hooks_.stage ? hooks_.stage() : nullptr;
  // Without a stage the argument is false, the same as for a renderer that is not software.
  return defaultClipQuality(drawn && drawn->renderer().software());
}

// The ClipExport stays after its clip has ended, so the pointer alone does not tell whether one is
// running.
bool FileExports::clipRunning() const { return clip_ && clip_->running(); }

void FileExports::saveClip() {
  if (clipRunning()) return;
  std::optional<std::string> name;
  hooks_.withController([&](SandboxController& c) { name = c.live().name; });
  // An empty name means the work never ran, so there is no controller and nothing to record.
  if (!name) return;
  // The first clip loads the encoder; without it the user learns so before choosing a file.
  std::string missing;
  if (!videoEncoderAvailable(missing)) {
    qCWarning(logCapture, "clip encoder not loaded: %s", missing.c_str());
    hooks_.toast(kClipModuleMissingText);
    return;
  }
  const QString extension = QString::fromStdString(preferredVideoFormat().extension);
  const QString suggested = fromUtf8(sceneFileName(*name)) + QStringLiteral(".") + extension;
  const std::optional<std::filesystem::path> path = choose(suggested, videoFilter(extension));
  if (!path) return;  // cancelled: nothing happens
  // Made once and reused, so its signals are connected once; connecting for each clip would repeat
  // the toasts. The connections must precede start, which already emits a first progressed.
  if (!clip_) {
    clip_ = std::make_unique<ClipExport>(hooks_.nowMs);
    connect(clip_.get(), &ClipExport::progressed, this,
            [this](const ClipProgress& progress) { hooks_.clipProgress(progress); });
    // ClipExport drops its clip before it emits finished, so clipRunning() is already false when
    // the shell re-renders from here.
    connect(clip_.get(), &ClipExport::finished, this, [this](bool ok) {
      hooks_.clipProgress(std::nullopt);
      hooks_.toast(ok ? kClipSavedText : kClipFailedText);
      hooks_.changed();
    });
  }
  std::string error;
  // A start that fails emits no finished, so the toast has to come from here.
  if (!clip_->start(hooks_.withController, hooks_.stage ? hooks_.stage() : nullptr, *path, clipQuality(),
                    error)) {
    qCInfo(logCapture, "clip not started: %s", error.c_str());
    hooks_.toast(kClipFailedText);
  }
  hooks_.changed();
}

// A cancelled ClipExport signals nothing, so the progress is cleared and the shell re-rendered
// here, without a toast.
void FileExports::cancelClip() {
  if (!clipRunning()) return;
  clip_->cancel();
  hooks_.clipProgress(std::nullopt);
  hooks_.changed();
}

}  // namespace molvar::shell
