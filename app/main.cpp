#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

#include "main_window/frm_convert.h"
#include "toolkit/code_pages.h"
#include "toolkit/code_text.h"
#include "toolkit/font_engine.h"
#include "toolkit/key_releases.h"

namespace {

constexpr int kUsageError = 2;

// The program's own options: the window takes nothing but --help and --version. Qt's own
// options (-platform, -style ...) are taken by QApplication.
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

// --help and --version answer without a display, so they are looked for before the
// window's application (which needs one) exists. They win over anything else on the line.
std::optional<int> AnswerHelpOrVersion(int& argc, char* argv[]) {
  const QCoreApplication plain(argc, argv);
  SetApplicationNames();
  CommandLine commandLine;
  commandLine.parser.parse(QCoreApplication::arguments());
  if (commandLine.parser.isSet(commandLine.help)) {
    Print(stdout, commandLine.parser.helpText());
    return 0;
  }
  if (commandLine.parser.isSet(commandLine.version)) {
    Print(stdout, QStringLiteral("morvane %1\n").arg(QCoreApplication::applicationVersion()));
    return 0;
  }
  return std::nullopt;
}

// The code page that --code-page names, if it is one with a table.
std::optional<int> AskedCodePage(const CommandLine& commandLine) {
  bool isNumber = false;
  const int number = commandLine.parser.value(commandLine.codePage).toInt(&isNumber);
  if (!isNumber || !toolkit::HasCodePageTable(number)) return std::nullopt;
  return number;
}

std::optional<QString> RefusedCodePage(const CommandLine& commandLine) {
  if (!commandLine.parser.isSet(commandLine.codePage) || AskedCodePage(commandLine)) return std::nullopt;
  return QStringLiteral("no code page '%1': --code-page takes 874 or 1250 to 1258")
      .arg(commandLine.parser.value(commandLine.codePage));
}

void UseAskedCodePage() {
  CommandLine commandLine;
  commandLine.parser.parse(QCoreApplication::arguments());
  if (const auto asked = AskedCodePage(commandLine)) toolkit::UseCodePage(*asked);
}

// What is left once QApplication has taken Qt's own options must be nothing.
std::optional<int> RefuseOtherArguments() {
  CommandLine commandLine;
  const bool parsed = commandLine.parser.parse(QCoreApplication::arguments());
  const QStringList unknown = commandLine.parser.unknownOptionNames();
  const QStringList operands = commandLine.parser.positionalArguments();
  QString problem;
  if (!parsed && unknown.isEmpty()) {
    problem = commandLine.parser.errorText();  // an option without its value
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
  if (const auto answered = AnswerHelpOrVersion(argc, argv)) return *answered;
  // A Wayland client can neither place its own window nor keep it on top; where the
  // session offers X11 as well and the user chose no platform, use X11. (Qt itself would
  // choose Wayland there. A -platform argument still wins over this.)
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  toolkit::ChooseFontEngineForDisplayScale();
  QApplication app(argc, argv);
  SetApplicationNames();
  if (const auto refused = RefuseOtherArguments()) return *refused;
  UseAskedCodePage();
  toolkit::MendLostKeyReleases(app);
  // Lets docks and task bars match the window to its menu entry.
  QGuiApplication::setDesktopFileName(QStringLiteral(MORVANE_APP_ID));
  frmConvert form;
  form.Show();
  return QApplication::exec();
}
