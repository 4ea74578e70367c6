// What `molvar` is asked on its command line: `molvar [FILE]`, `molvar --version`, `molvar --help`.
// It is read before the application object exists, so that a wrong line is refused with or without a
// display; the toolkit's own options (-platform, -display, …) are passed over, for the application object
// to take.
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

// The words after the program's name, as the system handed them over.
QStringList programArguments(int argc, char** argv);

QString versionText();  // "molvar 1.0.0"
QString helpText();

}  // namespace molvar
