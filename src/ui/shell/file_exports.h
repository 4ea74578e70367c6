// What the shell writes to a file the user names: a capture of the stage, a clip of the replay, and the
// one save-file chooser every export asks (it remembers the folder last chosen). A file is written
// atomically; a cancelled choice writes nothing and shows nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <QObject>
#include <QString>

#include "render/logic/post_plan.h"
#include "scene/storage/result.h"

class QWidget;

namespace molvar {
class SandboxController;
}  // namespace molvar

namespace molvar {
class RenderStage;
}

namespace molvar::shell {

class ClipExport;
struct ClipProgress;

// Where a file the user saves (a capture, an exported scene) goes: the chosen path, or nothing when the
// user cancelled. The program asks with a save dialog; tests answer directly.
using SaveFileChooser =
    std::function<std::optional<std::filesystem::path>(const QString& suggestedName, const QString& filter)>;

// The save-file chooser: `chooser` when given, else a native save dialog over `window` opening in
// `folder` (the home folder when empty). `title` may be empty.
std::optional<std::filesystem::path> chooseSaveFile(const SaveFileChooser& chooser, QWidget* window,
                                                    const QString& title, const QString& folder,
                                                    const QString& suggested, const QString& filter);

class FileExports : public QObject {
  Q_OBJECT

 public:
  using WithController = std::function<void(const std::function<void(SandboxController&)>&)>;
  struct Hooks {
    WithController withController;  // runs on the controller with the drawing context current
    std::function<void(std::string_view key)> toast;
    std::function<void(const std::optional<ClipProgress>& progress)> clipProgress;  // nothing: it ended
    std::function<void()> changed;                                                  // the shell re-renders
    // The render stage the controller draws with, for the capture and clips; nothing without one.
    std::function<RenderStage*()> stage;
    std::function<double()> nowMs;  // the clock a clip's time left is reckoned on
  };

  FileExports(QWidget& window, SaveFileChooser chooser, Hooks hooks, QObject* parent);
  ~FileExports() override;  // a clip still being written is cancelled

  // The stage drawn at `scale` times its size, as a PNG.
  void captureImage(int scale);
  // A video of the replay buffer, written while the window stays usable.
  void saveClip();
  // The quality the next clip is drawn at, whatever the window draws at: the one chosen, or until then the
  // default for the stage's renderer.
  void setClipQuality(ClipQuality quality) { clipQuality_ = quality; }
  ClipQuality clipQuality() const;
  void cancelClip();
  bool clipRunning() const;

  // Asks where to put a file (in the folder chosen last) and writes it there atomically. False when the
  // user cancelled (nothing is written); else `written` says whether the write succeeded, or why not.
  bool writeChosenFile(const QString& suggested, const QString& filter, const QByteArray& bytes,
                       std::optional<Status>& written);

 private:
  std::optional<std::filesystem::path> choose(const QString& suggested, const QString& filter);

  QWidget& window_;
  SaveFileChooser chooser_;
  Hooks hooks_;
  QString lastFolder_;
  std::unique_ptr<ClipExport> clip_;
  std::optional<ClipQuality> clipQuality_;
};

}  // namespace molvar::shell
