#include "main/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include "main/app_identity.h"

namespace molvar {

namespace {

// The toolkit's own options, which the application object takes out of the line later: those that take a
// value (as the next word or after "=") and those that do not. Either dash form is the toolkit's.
const QStringList kToolkitValueOptions = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),
    QStringLiteral("display"),
    QStringLiteral("geometry"),
    QStringLiteral("name"),
    QStringLiteral("title"),
    QStringLiteral("visual"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("qmljsdebugger"),
};
const QStringList kToolkitFlags = {QStringLiteral("reverse"), QStringLiteral("nograb"),
                                   QStringLiteral("dograb"), QStringLiteral("sync"),
                                   QStringLiteral("widgetcount")};

QStringList withoutToolkitOptions(const QStringList& arguments) {
  QStringList kept;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& word = arguments[i];
    if (word == QStringLiteral("--")) {
      kept.append(arguments.mid(i));
      break;
    }
    const bool dashed = word.startsWith(QLatin1Char('-')) && word.size() > 1;
    const QString name =
        dashed ? word.mid(word.startsWith(QStringLiteral("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0)
               : QString();
    if (dashed && kToolkitValueOptions.contains(name)) {
      if (!word.contains(QLatin1Char('='))) ++i;  // its value is the next word
    } else if (!(dashed && kToolkitFlags.contains(name))) {
      kept.append(word);
    }
  }
  return kept;
}

ProgramRequest refused(const QString& reason) {
  return {ProgramRequest::Action::refuse, {}, reason + QStringLiteral(" (see molvar --help)")};
}

// The option as it was typed: one letter after one dash, a word after two.
QString typedOption(const QString& name) {
  return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

}  // namespace

ProgramRequest readCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("print the version and end"));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("print the usage and end"));
  parser.addOption(version);
  parser.addOption(help);
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a scene file to open"),
                               QStringLiteral("[FILE]"));
  if (!parser.parse(QStringList{QStringLiteral("molvar")} + withoutToolkitOptions(arguments))) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
      return refused(QStringLiteral("unknown option '%1'").arg(typedOption(unknown.front())));
    return refused(parser.errorText());
  }
  if (parser.isSet(version)) return {ProgramRequest::Action::version, {}, {}};
  if (parser.isSet(help)) return {ProgramRequest::Action::help, {}, {}};
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) return refused(QStringLiteral("give at most one scene file"));
  ProgramRequest request;
  if (files.size() == 1) {
    if (files.front().isEmpty()) return refused(QStringLiteral("the scene file's name is empty"));
    request.sceneFile = QFileInfo(files.front()).absoluteFilePath();
  }
  return request;
}

QStringList programArguments(int argc, char** argv) {
  QStringList words;
  for (int i = 1; i < argc; ++i) words.append(QString::fromLocal8Bit(argv[i]));
  return words;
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
      "place of the autosaved draft, or a take (NAME.molvar-take.json) plays from its start. When Molvar is\n"
      "running already, its window comes to the front and opens\n"
      "FILE, and this start ends at once.\n"
      "\n"
      "  -V, --version  print the version and end\n"
      "  -h, --help     print this text and end\n"
      "\n"
      "Exit status: 0 done, or handed over to the running Molvar; 1 the start failed; 2 a wrong command "
      "line.");
}

}  // namespace molvar
