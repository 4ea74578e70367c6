#include "main/command_line.h"

#include <cstdio>

#include <QFileInfo>

#include "main/app_identity.h"

namespace molvar {

namespace {

bool isVersion(const QString& word) {
  return word == QStringLiteral("--version") || word == QStringLiteral("-v");
}
bool isHelp(const QString& word) { return word == QStringLiteral("--help") || word == QStringLiteral("-h"); }

ProgramRequest refused(const QString& reason) {
  return {ProgramRequest::Action::refuse, {}, reason + QStringLiteral(" (see molvar --help)")};
}

}  // namespace

ProgramRequest readCommandLine(const QStringList& arguments) {
  ProgramRequest request;
  bool optionsEnded = false;
  for (const QString& word : arguments) {
    if (!optionsEnded && word == QStringLiteral("--")) {
      optionsEnded = true;
    } else if (!optionsEnded && isVersion(word)) {
      return {ProgramRequest::Action::version, {}, {}};
    } else if (!optionsEnded && isHelp(word)) {
      return {ProgramRequest::Action::help, {}, {}};
    } else if (!optionsEnded && word.startsWith(QLatin1Char('-')) && word.size() > 1) {
      return refused(QStringLiteral("unknown option '%1'").arg(word));
    } else if (!request.sceneFile.isEmpty()) {
      return refused(QStringLiteral("give at most one scene file"));
    } else if (word.isEmpty()) {
      return refused(QStringLiteral("the scene file's name is empty"));
    } else {
      request.sceneFile = QFileInfo(word).absoluteFilePath();
    }
  }
  return request;
}

bool answerInformationRequest(int argc, char** argv) {
  QStringList words;
  for (int i = 1; i < argc; ++i) words.append(QString::fromLocal8Bit(argv[i]));
  // Only a line that is nothing but an information request; the rest waits for the toolkit's options to
  // be taken out.
  if (words.size() != 1 || !(isVersion(words[0]) || isHelp(words[0]))) return false;
  const QString text = isVersion(words[0]) ? versionText() : helpText();
  std::fputs(qUtf8Printable(text + QLatin1Char('\n')), stdout);
  std::fflush(stdout);
  return true;
}

QString versionText() {
  return QStringLiteral("molvar ") + QString::fromUtf8(kProductVersion.data(), kProductVersion.size());
}

QString helpText() {
  return QStringLiteral(
      "usage: molvar [FILE]\n"
      "       molvar --version | --help\n"
      "\n"
      "Starts Molvar, the physical destruction sandbox. With FILE, a scene file (NAME.molvar.json) opens in\n"
      "place of the autosaved draft. When Molvar is running already, its window comes to the front and "
      "opens\n"
      "FILE, and this start ends at once.\n"
      "\n"
      "  -v, --version  print the version and end\n"
      "  -h, --help     print this text and end");
}

}  // namespace molvar
