// molvar: the desktop program.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "app/program_content.h"
#include "log/log_categories.h"
#include "main/app_identity.h"
#include "main/command_line.h"
#include "main/desktop_host.h"
#include "main/single_instance.h"
#include "main/termination.h"
#include "main/xdg_folders.h"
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

// Prints what the command line asked for, or why it is refused; the status to end with, or nothing when
// the program should run.
std::optional<int> answerCommandLine(const molvar::ProgramRequest& request) {
  using Action = molvar::ProgramRequest::Action;
  switch (request.action) {
    case Action::run: return std::nullopt;
    case Action::version: std::printf("%s\n", qUtf8Printable(molvar::versionText())); return 0;
    case Action::help: std::printf("%s\n", qUtf8Printable(molvar::helpText())); return 0;
    case Action::refuse:
      std::fprintf(stderr, "molvar: %s\n", qUtf8Printable(request.error));
      return molvar::kCommandLineStatus;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the application object, which needs a display: `molvar --version`, `--help` and a wrong line
  // are answered without one.
  const molvar::ProgramRequest request = molvar::readCommandLine(molvar::programArguments(argc, argv));
  if (const std::optional<int> status = answerCommandLine(request)) return *status;
  previousHandler = qInstallMessageHandler(startupMessageHandler);
  molvar::dropRelativeXdgPaths();
  molvar::applyApplicationIdentity();
  QApplication application(argc, argv);

  // Listening from before the window exists: a start that comes meanwhile is served once the event loop
  // runs.
  molvar::SingleInstance instance;
  const molvar::InstanceClaim claim = instance.claim({request.sceneFile});
  if (claim.role == molvar::InstanceRole::handedOver) return 0;
  if (claim.role == molvar::InstanceRole::failed || claim.role == molvar::InstanceRole::refused) {
    std::fprintf(stderr, "molvar: %s\n", qUtf8Printable(claim.error));
    return molvar::kStartFailureStatus;
  }
  if (!claim.error.isEmpty()) qCWarning(molvar::logHost, "%s", qUtf8Printable(claim.error));
  // A later start's file that is not there is refused in its answer as well as said in the window.
  instance.setRequestCheck([](const molvar::InstanceRequest& later) {
    return later.sceneFile.isEmpty() || QFileInfo::exists(later.sceneFile);
  });
  if (!request.sceneFile.isEmpty() && !QFileInfo::exists(request.sceneFile)) {
    std::fprintf(stderr, "molvar: the scene file '%s' does not exist\n", qUtf8Printable(request.sceneFile));
  }

  // The theme dresses the application before the first window exists; a font that fails to load leaves
  // its text in a fallback face.
  const molvar::theme::ThemeStart theme = molvar::theme::applyTheme(application);
  if (!theme.ok()) std::fprintf(stderr, "Molvar: some interface fonts could not be loaded\n");

  molvar::HostOptions options;
  options.contentFactory = molvar::app::makeProgramContent;
  molvar::DesktopHost host(std::move(options));
  // Watching from before the window exists: a request that comes while it is being made is served as soon
  // as the event loop runs.
  const molvar::TerminationWatch termination([&host] { host.endProgram(); });
  const molvar::HostStart started = host.start();
  if (!started.ok) {
    reportStartFailure(molvar::startFailureText(started.error));
    return molvar::kStartFailureStatus;
  }
  qInstallMessageHandler(previousHandler);
  instance.setRequestHandler(
      [&host](const molvar::InstanceRequest& later) { host.serveLaterStart(later.sceneFile); });
  if (!request.sceneFile.isEmpty()) host.openSceneFile(request.sceneFile);
  return QApplication::exec();
}
