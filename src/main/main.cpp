// molvar: the desktop program.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QMessageBox>

#include "main/app_identity.h"
#include "main/desktop_host.h"
#include "main/termination.h"
#include "ui/shell/shell_content.h"
#include "ui/theme/theme.h"

namespace {

QtMessageHandler previousHandler = nullptr;

// Until the window is up, a fatal error of the toolkit (no display to connect to, say) is a failed start:
// it is reported as one and ends with the failure status instead of an abort.
void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(molvar::startFailureText(message)));
    std::fflush(stderr);
    std::_Exit(molvar::kStartFailureStatus);
  }
  if (previousHandler) {
    previousHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
  }
}

void reportStartFailure(const QString& text) {
  std::fprintf(stderr, "%s\n", qUtf8Printable(text));
  std::fflush(stderr);
  QMessageBox::critical(nullptr, QStringLiteral("Molvar"), text);
}

}  // namespace

int main(int argc, char** argv) {
  previousHandler = qInstallMessageHandler(startupMessageHandler);
  molvar::applyApplicationIdentity();
  QApplication application(argc, argv);

  // The theme dresses the application before the first window exists; a font that fails to load leaves
  // its text in a fallback face.
  const molvar::theme::ThemeStart theme = molvar::theme::applyTheme(application);
  if (!theme.ok()) std::fprintf(stderr, "Molvar: some interface fonts could not be loaded\n");

  molvar::HostOptions options;
  options.contentFactory = molvar::shell::makeShellContent;
  molvar::DesktopHost host(std::move(options));
  // Watching from before the window exists: a request that comes while it is being made is served as soon
  // as the event loop runs.
  const molvar::TerminationWatch termination([&host] { host.chooseMenuEntry(molvar::kQuitEntry); });
  const molvar::HostStart started = host.start();
  if (!started.ok) {
    reportStartFailure(molvar::startFailureText(started.error));
    return molvar::kStartFailureStatus;
  }
  qInstallMessageHandler(previousHandler);
  return QApplication::exec();
}
