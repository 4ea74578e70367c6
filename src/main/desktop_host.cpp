#include "main/desktop_host.h"

#include <QApplication>
#include <QPixmap>

#include "assets/asset_image.h"
#include "assets/embedded_assets.h"
#include "log/log_categories.h"

namespace molvar {

namespace {

constexpr std::string_view kBrandingIconKey = "assets/branding/icon.png";

// The default file, moved on the first start from where earlier versions kept it.
QString defaultedStatePath(const QString& path) {
  if (!path.isEmpty()) return path;
  const QString current = defaultWindowStatePath();
  moveLegacyWindowState(legacyWindowStatePath(), current);
  return current;
}

}  // namespace

QIcon brandingIcon(const AssetTable& assets) {
  const QImage icon = image(assets, kBrandingIconKey);
  if (icon.isNull()) return {};
  return QIcon(QPixmap::fromImage(icon));
}

QString startFailureText(const QString& reason) {
  return QString::fromUtf8(kStartFailureMessage.data(), static_cast<qsizetype>(kStartFailureMessage.size())) +
         QStringLiteral(": ") + reason;
}

DesktopHost::DesktopHost(HostOptions options)
    : options_(std::move(options)), stateFile_(defaultedStatePath(options_.stateFilePath)) {}

DesktopHost::~DesktopHost() {
  tray_.reset();
  window_.reset();
}

HostStart DesktopHost::start() {
  const AssetTable& assets = options_.assets ? *options_.assets : embeddedAssets();
  const QIcon icon = options_.windowIcon ? *options_.windowIcon : brandingIcon(assets);

  window_ = std::make_unique<MainWindow>();
  if (!icon.isNull()) window_->setWindowIcon(icon);
  window_->setStateSink([this](const WindowState& state) {
    const WindowStateWrite written = stateFile_.write(state);
    if (!written.ok) qCWarning(logHost, "window state not kept: %s", qUtf8Printable(written.error));
  });
  window_->setOnClosed([] { QCoreApplication::exit(0); });

  HostServices services{*window_, *window_, assets};
  services.setQuitText = [this](const QString& text) {
    quitText_ = text;
    if (tray_) tray_->setQuitText(text);
  };
  const ContentFactory factory = options_.contentFactory ? options_.contentFactory : makePlaceholderContent;
  ContentResult made = factory(services);
  if (!made.content) {
    // No state is kept from a start that never got going.
    window_->setStateSink({});
    window_->setOnClosed({});
    window_.reset();
    return {false, made.error.empty() ? QStringLiteral("the interface could not be created")
                                      : QString::fromStdString(made.error)};
  }
  window_->setContent(std::move(made.content));
  // Shown only with its content: the interface's GL surface decides what kind of native window it needs,
  // and one shown before would be made again (losing, on some window managers, its maximized state).
  const std::optional<WindowState> stored = stateFile_.read();
  window_->setFramedPlacement([stored](const FrameMargins& frame) {
    return placeWindow(stored, currentScreens(), kMainWindowLimits, frame);
  });
  window_->showAt(placeWindow(stored, currentScreens(), kMainWindowLimits, kAssumedFrame));

  // Whatever else ends the event loop (the session ending, a quit from elsewhere) still closes the window
  // the ordinary way first, so its closing work and its geometry are not lost.
  MainWindow* window = window_.get();
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [window] { window->closeUnasked(); });

  tray_ = std::make_unique<HostTray>(icon, [this](std::string_view entry) { chooseMenuEntry(entry); });
  if (!quitText_.isEmpty()) tray_->setQuitText(quitText_);
  return {true, {}};
}

void DesktopHost::chooseMenuEntry(std::string_view entry) {
  if (entry == kShowEntry) {
    if (window_) window_->bringToFront();
  } else if (entry == kQuitEntry) {
    // Closing the ordinary way lets the interface finish its closing work and the geometry be kept. The
    // interface may ask first (work it could not store); when the user keeps the window, it stays.
    if (window_ && !window_->close()) return;
    QCoreApplication::exit(0);
  }
}

void DesktopHost::endProgram() {
  if (window_) window_->closeUnasked();
  QCoreApplication::exit(0);
}

void DesktopHost::serveLaterStart(const QString& sceneFile) {
  chooseMenuEntry(kShowEntry);
  if (!sceneFile.isEmpty()) openSceneFile(sceneFile);
}

void DesktopHost::openSceneFile(const QString& path) {
  if (window_ && window_->content()) window_->content()->openSceneFile(path);
}

}  // namespace molvar
