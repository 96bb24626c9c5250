#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>

#include "main_window/frm_convert.h"
#include "codec/code_pages.h"
#include "platform/platform.h"
#include "toolkit/qt_codec.h"

namespace {

constexpr int kUsageError = 2;

// The program's own options: the window takes nothing but --help, --version and
// --code-page. Qt's own options (-platform, -style ...) are left to QApplication.
struct CommandLine {
  QCommandLineParser parser;
  QCommandLineOption help;
  QCommandLineOption version;
  QCommandLineOption codePage;

  CommandLine()
      : help({QStringLiteral("h"), QStringLiteral("help")},
             QStringLiteral("Displays this help and exits.")),
        version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Displays the version and exits.")),
        codePage(QStringLiteral("code-page"),
                 QStringLiteral("Reads and writes the codes in other programs' text as the "
                                "characters of Windows code page <N> (874, 1250-1258), not of "
                                "the system's (see morvane(1))."),
                 QStringLiteral("N")) {
    parser.setApplicationDescription(QStringLiteral(
        "Converts the text of Casio calculator programs between the .cat and the .fxi\n"
        "encoding in a window. The left pane starts with the clipboard's text; paste or\n"
        "drop a program there, pick the direction and click \"Convert!\". For files and\n"
        "scripts use morvane-convert. See morvane(1)."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(codePage);
    // "-reverse" is Qt's option, not -r -e -v ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  }
};

void Print(FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

void SetApplicationNames() {
  QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
}

// Qt's own options, which QApplication takes from the command line (those of Qt 6's
// QCoreApplication, QGuiApplication, QApplication and X11 platform): those that take the
// next argument as their value, those that take none, and those that take one attached
// ("-style=fusion").
constexpr const char* kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "session", "style",
    "stylesheet", "qmljsdebugger", "display", "name", "visual"};
constexpr const char* kQtFlags[] = {"reverse", "testability", "widgetcount", "nograb",
                                    "dograb", "qdevel", "qdebug"};
constexpr const char* kQtOptionsWithAttachedValue[] = {"style", "stylesheet", "qmljsdebugger"};

// Of Qt's own options, how many arguments `arguments[at]` starts: 0 when it is none of them.
qsizetype QtOptionLength(const QStringList& arguments, qsizetype at) {
  QStringView argument = arguments.at(at);
  if (!argument.startsWith(u'-')) return 0;
  // Qt reads "--platform" as "-platform".
  argument = argument.mid(argument.startsWith(u"--") ? 2 : 1);
  const auto named = [argument](const char* name) { return argument == QLatin1StringView(name); };
  if (std::any_of(std::begin(kQtFlags), std::end(kQtFlags), named)) return 1;
  if (std::any_of(std::begin(kQtOptionsWithValue), std::end(kQtOptionsWithValue), named)) {
    return std::min<qsizetype>(2, arguments.size() - at);
  }
  const auto withAttachedValue = [argument](const char* name) {
    return argument.startsWith(QLatin1StringView(name) + u'=');
  };
  return std::any_of(std::begin(kQtOptionsWithAttachedValue),
                     std::end(kQtOptionsWithAttachedValue), withAttachedValue)
             ? 1
             : 0;
}

// The program's own arguments: all but Qt's options, the program's name first.
QStringList WithoutQtOptions(const QStringList& arguments) {
  QStringList own;
  for (qsizetype at = 0; at < arguments.size();) {
    const qsizetype length = at == 0 ? 0 : QtOptionLength(arguments, at);
    if (length == 0) own.append(arguments.at(at));
    at += std::max<qsizetype>(length, 1);
  }
  return own;
}

// The code page that --code-page names, if it is one with a table.
std::optional<int> AskedCodePage(const CommandLine& commandLine) {
  bool isNumber = false;
  const int number = commandLine.parser.value(commandLine.codePage).toInt(&isNumber);
  if (!isNumber || !codec::HasCodePageTable(number)) return std::nullopt;
  return number;
}

// The option named `name` as the user typed it ("--code-page", "-code-page"), without
// an attached value; the parser itself knows options only by their names.
QString AsTyped(const QStringList& ownArguments, const QString& name) {
  for (qsizetype at = 1; at < ownArguments.size(); ++at) {
    const QString& argument = ownArguments.at(at);
    if (argument == u"--") break;
    if (!argument.startsWith(u'-')) continue;
    const QString typed = argument.section(u'=', 0, 0);
    if (QStringView(typed).mid(typed.startsWith(u"--") ? 2 : 1) == name) return typed;
  }
  return QStringLiteral("--") + name;
}

// What is wrong with the command line, as "WHAT: reason", if anything.
std::optional<QString> CommandLineProblem(const CommandLine& commandLine, bool parsed,
                                          const QStringList& ownArguments) {
  const QCommandLineParser& parser = commandLine.parser;
  const QStringList unknown = parser.unknownOptionNames();
  const QStringList operands = parser.positionalArguments();
  const QString codePage = commandLine.codePage.names().constFirst();
  if (!unknown.isEmpty()) {
    return QStringLiteral("%1: unknown option").arg(AsTyped(ownArguments, unknown.constFirst()));
  }
  // --help and --version, the flags, are answered even with a value attached: what fails
  // to parse is --code-page without its value.
  if (!parsed) return QStringLiteral("%1: needs a code page").arg(AsTyped(ownArguments, codePage));
  if (!operands.isEmpty()) {
    return QStringLiteral("%1: the window reads no files; morvane-convert converts files")
        .arg(operands.constFirst());
  }
  if (parser.isSet(commandLine.codePage) && !AskedCodePage(commandLine)) {
    return QStringLiteral("%1: no code page '%2'; it takes 874 or 1250 to 1258")
        .arg(AsTyped(ownArguments, codePage), parser.value(commandLine.codePage));
  }
  return std::nullopt;
}

// The program's own arguments are parsed before the window's application exists, as that
// needs a display: --help and --version are answered, anything else is refused, each with
// its exit status. Nothing when the window is to open. --help and --version win over
// anything else on the line.
std::optional<int> AnswerOrRefuse(CommandLine& commandLine, int& argc, char* argv[]) {
  const QCoreApplication plain(argc, argv);
  SetApplicationNames();
  QCommandLineParser& parser = commandLine.parser;
  // Also where Qt's options would take them for their value.
  parser.parse(QCoreApplication::arguments());
  if (parser.isSet(commandLine.help)) {
    Print(stdout, parser.helpText());
    return 0;
  }
  if (parser.isSet(commandLine.version)) {
    Print(stdout, QStringLiteral("morvane %1\n").arg(QCoreApplication::applicationVersion()));
    return 0;
  }
  const QStringList ownArguments = WithoutQtOptions(QCoreApplication::arguments());
  const bool parsed = parser.parse(ownArguments);
  const auto problem = CommandLineProblem(commandLine, parsed, ownArguments);
  if (!problem) return std::nullopt;
  Print(stderr, QStringLiteral("morvane: %1 (try --help)\n").arg(*problem));
  return kUsageError;
}

}  // namespace

int main(int argc, char* argv[]) {
  CommandLine commandLine;
  if (const auto answered = AnswerOrRefuse(commandLine, argc, argv)) return *answered;
  if (const auto asked = AskedCodePage(commandLine)) toolkit::UseCodePage(*asked);
  platform::ChooseWindowSystem();
  platform::ChooseFontEngineForDisplayScale();
  QApplication app(argc, argv);
  SetApplicationNames();
  platform::MendLostKeyReleases(app);
  // Lets docks and task bars match the window to its menu entry.
  QGuiApplication::setDesktopFileName(QStringLiteral(MORVANE_APP_ID));
  frmConvert form;
  form.Show();
  return QApplication::exec();
}
