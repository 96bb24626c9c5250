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

std::optional<QString> RefusedCodePage(const CommandLine& commandLine) {
  if (!commandLine.parser.isSet(commandLine.codePage) || AskedCodePage(commandLine)) return std::nullopt;
  return QStringLiteral("no code page '%1': --code-page takes 874 or 1250 to 1258")
      .arg(commandLine.parser.value(commandLine.codePage));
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
  const bool parsed = parser.parse(WithoutQtOptions(QCoreApplication::arguments()));
  const QStringList unknown = parser.unknownOptionNames();
  const QStringList operands = parser.positionalArguments();
  QString problem;
  if (!parsed && unknown.isEmpty()) {
    problem = parser.errorText();  // an option without its value
  } else if (!unknown.isEmpty()) {
    problem = QStringLiteral("unknown option '%1'").arg(unknown.constFirst());
  } else if (!operands.isEmpty()) {
    problem = QStringLiteral("takes no arguments, not even '%1'").arg(operands.constFirst());
  } else if (const auto asked = RefusedCodePage(commandLine)) {
    problem = *asked;
  } else {
    return std::nullopt;
  }
  Print(stderr, QStringLiteral("morvane: %1 (try --help)\n").arg(problem));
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
