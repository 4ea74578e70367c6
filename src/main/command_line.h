// What `molvar` is asked on its command line: `molvar [FILE]`, `molvar --version`, `molvar --help`.
// Toolkit options (-platform, -display, …) are taken out by the application object before this reads.
#pragma once

#include <QString>
#include <QStringList>

namespace molvar {

inline constexpr int kCommandLineStatus = 2;

struct ProgramRequest {
  enum class Action { run, version, help, refuse };
  Action action = Action::run;
  QString sceneFile;  // absolute, when one was named
  QString error;      // why the command line was refused
};

// `arguments` without the program's own name. A relative FILE is taken against the working folder.
ProgramRequest readCommandLine(const QStringList& arguments);

// Answers `--version` and `--help` before anything needs a display; false when neither was asked.
bool answerInformationRequest(int argc, char** argv);

QString versionText();  // "molvar 1.0.0"
QString helpText();

}  // namespace molvar
