// The window on Qt's offscreen platform: from start to the first shown window, from a
// program put into the source pane to its conversion shown in the result pane, and
// paging through a very long line.
//   window_bench                   runs the benchmarks
//   window_bench --startup-probe   starts the window, says "shown" once it has painted
//   window_bench --fill-probe MB [plain]   says what a pane that holds a program of MB MB costs
//                                          in memory (or a plain QPlainTextEdit)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/sample_text.h"
#include "main_window/frm_convert.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts the paint events a widget has received.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count_;
    return false;
  }

 private:
  int count_ = 0;
};

// Lets the event loop run until every counter has counted more than `before`; a paint
// event is handled in full before processEvents returns.
bool WaitForPaints(std::initializer_list<std::pair<const PaintCounter*, int>> counters) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    bool all = true;
    for (const auto& [counter, before] : counters) all = all && counter->Count() > before;
    if (all) return true;
    if (Clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

int StartupProbe(int argc, char* argv[]) {
  const auto start = Clock::now();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvane"));
  frmConvert form;
  const PaintCounter window(form), source(*form.txtProg(1).viewport()),
      result(*form.txtProg(2).viewport());
  form.Show();
  if (!WaitForPaints({{&window, 0}, {&source, 0}, {&result, 0}})) return 1;
  const std::string line = "shown " + std::to_string(SecondsSince(start)) + "\n";
  return ::write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 1;
}

// A large text goes into a pane a piece at a time, through the event loop.
void WaitUntilFilled(toolkit::CodeTextBox& pane) {
  while (pane.Filling()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Resident memory in MB: the peak so far, and now.
std::pair<double, double> ResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double now = 0;
  if (FILE* status = std::fopen("/proc/self/statm", "r")) {
    long pages = 0, resident = 0;
    if (std::fscanf(status, "%ld %ld", &pages, &resident) == 2) {
      now = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
    }
    std::fclose(status);
  }
  return {static_cast<double>(usage.ru_maxrss) * 1024 / 1e6, now};
}

// What a pane costs in memory for a program of `megabytes` MB: the text in codes is made,
// then set into a shown pane, and the pane filled; says the resident memory before, at the
// peak and after, in MB.
int FillProbe(int argc, char* argv[], double megabytes, bool plainQt) {
  QApplication app(argc, argv);
  toolkit::CodeTextBox pane(nullptr);
  pane.resize(241, 393);
  pane.show();
  QApplication::processEvents();
  const auto bytes = static_cast<std::size_t>(megabytes * 1e6);
  const std::string program = samples::ProgramText(bytes, Apis::ConversionDirection::FxiToCat);
  QString codes = QString::fromLatin1(program.data(), static_cast<qsizetype>(program.size()));
  const auto [peakBefore, before] = ResidentMegabytes();
  if (plainQt) {
    // For comparison: a plain QPlainTextEdit given the same text.
    QPlainTextEdit plain;
    plain.resize(241, 393);
    plain.show();
    plain.setPlainText(std::exchange(codes, QString()));
    QApplication::processEvents();
    const auto [peak, after] = ResidentMegabytes();
    std::printf("%.0f MB in a QPlainTextEdit: peak %.1f, after %.1f per MB\n", megabytes,
                (peak - before) / megabytes, (after - before) / megabytes);
    return 0;
  }
  pane.SetText(std::exchange(codes, QString()));
  WaitUntilFilled(pane);
  QApplication::processEvents();
  const auto [peak, after] = ResidentMegabytes();
  std::printf("%.0f MB: resident %.0f MB before, %.0f MB at the peak, %.0f MB after (peak %.1f, after %.1f per MB)\n",
              megabytes, before, peak, after, (peak - before) / megabytes, (after - before) / megabytes);
  (void)peakBefore;
  return 0;
}

std::string self;  // this executable, for the start-up probe

// The whole start: the process, Qt's libraries, QApplication, Form_Load, the first paint.
void BM_StartToShownWindow(benchmark::State& state) {
  double inMain = 0;
  for (auto _ : state) {
    int out[2];
    if (::pipe(out) != 0) return state.SkipWithError("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char probe[] = "--startup-probe";
    char* const argv[] = {self.data(), probe, nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    ::close(out[1]);
    char said[64] = {};
    const ssize_t count = spawned == 0 ? ::read(out[0], said, sizeof said - 1) : -1;
    const double seconds = SecondsSince(start);
    ::close(out[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0) ::waitpid(pid, &status, 0);
    if (count <= 0 || std::strncmp(said, "shown ", 6) != 0) {
      return state.SkipWithError("the probe did not show its window");
    }
    inMain += std::stod(said + 6);
    state.SetIterationTime(seconds);
  }
  // How much of it is spent after main() begins: the rest is exec and loading libraries.
  state.counters["from_main_ms"] =
      benchmark::Counter(1000 * inMain / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartToShownWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// One window for all conversion benchmarks, as a user keeps it open.
frmConvert& Window() {
  static frmConvert* form = [] {
    auto* created = new frmConvert;  // lives until the process ends, as the program's does
    created->Show();
    if (!QTest::qWaitForWindowExposed(created)) std::abort();
    // The clipboard's text goes into the source pane once the window is shown; that
    // must not replace a benchmark's text.
    if (!QTest::qWaitFor([created] {
          return created->LblStatus.Caption() != frmConvert::ReadingClipboardCaption();
        })) {
      std::abort();
    }
    return created;
  }();
  return *form;
}

QString Program(std::size_t size, Apis::ConversionDirection from) {
  const std::string codes = samples::ProgramText(size, from);
  return QString::fromLatin1(codes.data(), static_cast<qsizetype>(codes.size()));
}

// Puts a program into the source pane and clicks "Convert!"; the time runs until the
// result pane has painted the converted text. The parts are shown as counters.
void BM_PutProgramAndConvert(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto direction = static_cast<Apis::ConversionDirection>(state.range(1));
  frmConvert& form = Window();
  form.CmbTo.SetListIndex(static_cast<int>(direction));
  const QString program = Program(size, direction);
  const PaintCounter result(*form.txtProg(2).viewport());
  double put = 0, converted = 0, shown = 0;
  for (auto _ : state) {
    form.txtProg(1).SetText(QString());
    form.txtProg(2).SetText(QString());
    if (!WaitForPaints({{&result, result.Count()}})) return state.SkipWithError("no paint");
    const int before = result.Count();

    const auto start = Clock::now();
    form.txtProg(1).SetText(program);
    const auto afterPut = Clock::now();
    QTest::mouseClick(&form.CmdConvert, Qt::LeftButton);
    const auto afterClick = Clock::now();
    if (!WaitForPaints({{&result, before}})) return state.SkipWithError("no paint");
    const auto end = Clock::now();

    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    put += std::chrono::duration<double>(afterPut - start).count();
    converted += std::chrono::duration<double>(afterClick - afterPut).count();
    shown += std::chrono::duration<double>(end - afterClick).count();
  }
  if (form.txtProg(2).Text().isEmpty()) return state.SkipWithError("nothing was converted");
  const auto perIteration = [&](double total) {
    return benchmark::Counter(1000 * total / static_cast<double>(state.iterations()));
  };
  state.counters["put_ms"] = perIteration(put);
  state.counters["click_ms"] = perIteration(converted);
  state.counters["paint_ms"] = perIteration(shown);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_PutProgramAndConvert)
    ->ArgNames({"bytes", "direction"})
    ->Args({64 << 10, 0})
    ->Args({64 << 10, 1})
    ->Args({1 << 20, 0})
    ->Args({1 << 20, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Plain Qt text boxes of the panes' size, for what Qt itself needs to do with a text.
struct PlainPanes {
  PlainPanes() {
    for (QPlainTextEdit* pane : {&source, &result}) {
      pane->resize(241, 393);
      pane->show();
    }
  }
  QPlainTextEdit source, result;
};

double Milliseconds(Clock::time_point start) { return 1000 * SecondsSince(start); }

// The sizes of text, and the counters: the window's and Qt's milliseconds, and their ratio.
void AgainstPlainQt(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("bytes")->Arg(1 << 20)->Arg(10 << 20)->Iterations(5)->UseManualTime()->Unit(
      benchmark::kMillisecond);
}
void ReportAgainstQt(benchmark::State& state, double windowMs, double qtMs) {
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["window_ms"] = windowMs / iterations;
  state.counters["qt_ms"] = qtMs / iterations;
  state.counters["ratio"] = windowMs / qtMs;
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// "Convert!" with a program in the source pane, to the converted text set in the result
// pane, against what Qt needs for the same texts: the source read back as plain text and the
// result set as plain text into QPlainTextEdits. The ratio is the window's time over Qt's.
void BM_ConvertAgainstPlainQt(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto direction = Apis::ConversionDirection::CatToFxi;
  frmConvert& form = Window();
  form.CmbTo.SetListIndex(static_cast<int>(direction));
  const QString program = Program(size, direction);
  form.txtProg(1).SetText(program);
  WaitUntilFilled(form.txtProg(1));
  QTest::mouseClick(&form.CmdConvert, Qt::LeftButton);
  const QString converted = form.txtProg(2).Text();
  PlainPanes plain;
  plain.source.setPlainText(program);
  double window = 0, qt = 0;
  for (auto _ : state) {
    form.txtProg(2).SetText(QString());
    plain.result.setPlainText(QString());
    auto start = Clock::now();
    QTest::mouseClick(&form.CmdConvert, Qt::LeftButton);
    WaitUntilFilled(form.txtProg(2));
    const double clicked = Milliseconds(start);
    start = Clock::now();
    const QString read = plain.source.toPlainText();
    plain.result.setPlainText(converted);
    qt += Milliseconds(start);
    benchmark::DoNotOptimize(read);
    window += clicked;
    state.SetIterationTime(clicked / 1000);
  }
  ReportAgainstQt(state, window, qt);
  // The two halves on their own, once: reading the source pane, and setting the result.
  auto start = Clock::now();
  const QString read = form.txtProg(1).Text();
  state.counters["read_ms"] = Milliseconds(start);
  start = Clock::now();
  const QString plainRead = plain.source.toPlainText();
  state.counters["qt_read_ms"] = Milliseconds(start);
  form.txtProg(2).SetText(QString());
  start = Clock::now();
  form.txtProg(2).SetText(converted);
  WaitUntilFilled(form.txtProg(2));
  state.counters["set_ms"] = Milliseconds(start);
  plain.result.setPlainText(QString());
  start = Clock::now();
  plain.result.setPlainText(converted);
  state.counters["qt_set_ms"] = Milliseconds(start);
  benchmark::DoNotOptimize(read);
  benchmark::DoNotOptimize(plainRead);
}
BENCHMARK(BM_ConvertAgainstPlainQt)->Apply(AgainstPlainQt);

// Select all and copy in the result pane, to the text on the clipboard, against the same in
// a QPlainTextEdit that holds the same text.
void BM_CopyAgainstPlainQt(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  frmConvert& form = Window();
  const QString program = Program(size, Apis::ConversionDirection::FxiToCat);
  toolkit::CodeTextBox& pane = form.txtProg(2);
  pane.SetText(program);
  WaitUntilFilled(pane);
  pane.selectAll();
  PlainPanes plain;
  plain.result.setPlainText(program);
  plain.result.selectAll();
  double window = 0, qt = 0;
  for (auto _ : state) {
    QApplication::clipboard()->clear();
    auto start = Clock::now();
    pane.copy();
    const double copied = Milliseconds(start);
    QApplication::clipboard()->clear();
    start = Clock::now();
    plain.result.copy();
    qt += Milliseconds(start);
    window += copied;
    state.SetIterationTime(copied / 1000);
  }
  ReportAgainstQt(state, window, qt);
}
BENCHMARK(BM_CopyAgainstPlainQt)->Apply(AgainstPlainQt);

// The clipboard's text at start, from a Windows editor's ANSI text with symbols above 127,
// translated to codes: one lookup per character.
void BM_CodesFromClipboardText(benchmark::State& state) {
  const QString foreign =
      toolkit::ForeignTextFromCodes(Program(static_cast<std::size_t>(state.range(0)), Apis::ConversionDirection::FxiToCat));
  for (auto _ : state) benchmark::DoNotOptimize(toolkit::CodesFromForeignText(foreign));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CodesFromClipboardText)->ArgName("bytes")->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// A large program set into the source pane, to the last piece in: the whole time, and the
// longest time that the event loop was held up meanwhile (the window answers after at most
// that long).
void BM_FillLargeText(benchmark::State& state) {
  toolkit::CodeTextBox& pane = Window().txtProg(1);
  const QString program = Program(static_cast<std::size_t>(state.range(0)), Apis::ConversionDirection::CatToFxi);
  double longest = 0, first = 0;
  for (auto _ : state) {
    pane.SetText(QString());
    QApplication::processEvents();
    auto turn = Clock::now();
    double held = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      held = std::max(held, Milliseconds(turn));
      turn = Clock::now();
    });
    ticks.start(0);
    const auto start = Clock::now();
    turn = start;
    pane.SetText(program);
    first = std::max(first, Milliseconds(turn));
    WaitUntilFilled(pane);
    state.SetIterationTime(SecondsSince(start));
    longest = std::max(longest, held);
  }
  state.counters["set_ms"] = first;
  state.counters["longest_hold_ms"] = std::max(longest, first);
  state.SetBytesProcessed(state.iterations() * state.range(0));
  pane.SetText(QString());
}
BENCHMARK(BM_FillLargeText)
    ->ArgName("bytes")
    ->Arg(10 << 20)
    ->Arg(50 << 20)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void PlaceCaretHalfway(toolkit::CodeTextBox& pane, const QString& line) {
  QTextCursor cursor = pane.textCursor();
  cursor.setPosition(static_cast<int>(line.size() / 2));
  pane.setTextCursor(cursor);
}

// A program of `size` bytes in one line, without its line breaks, in the focused source
// pane, with the caret halfway: finding the caret's place costs more the further into the
// line it is. Returns the line.
QString OneLongLineInPane(toolkit::CodeTextBox& pane, std::size_t size) {
  QString line = Program(size, Apis::ConversionDirection::CatToFxi);
  line.remove(QChar(13)).remove(QChar(10));
  pane.SetText(line);
  pane.setFocus();
  PlaceCaretHalfway(pane, line);
  return line;
}

// A program in one line, megabytes without a line break, in the source pane: the time from
// a PageDown to the pane's next paint, once the text is in, from the middle of the line.
void BM_PageDownInOneLongLine(benchmark::State& state) {
  toolkit::CodeTextBox& pane = Window().txtProg(1);
  const QString line = OneLongLineInPane(pane, static_cast<std::size_t>(state.range(0)));
  const PaintCounter painted(*pane.viewport());
  if (!WaitForPaints({{&painted, painted.Count()}})) return state.SkipWithError("no paint");
  for (auto _ : state) {
    const int before = painted.Count();
    const auto start = Clock::now();
    QTest::keyClick(&pane, Qt::Key_PageDown);
    if (!WaitForPaints({{&painted, before}})) return state.SkipWithError("no paint");
    state.SetIterationTime(SecondsSince(start));
    if (pane.textCursor().atEnd()) PlaceCaretHalfway(pane, line);
  }
  pane.SetText(QString());
}
BENCHMARK(BM_PageDownInOneLongLine)
    ->ArgName("bytes")
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Typing into the middle of a program in one line, and undoing it: the time from the key to
// the pane's next paint.
void BM_KeyInOneLongLine(benchmark::State& state) {
  const bool undo = state.range(1) != 0;
  toolkit::CodeTextBox& pane = Window().txtProg(1);
  OneLongLineInPane(pane, static_cast<std::size_t>(state.range(0)));
  const PaintCounter painted(*pane.viewport());
  if (!WaitForPaints({{&painted, painted.Count()}})) return state.SkipWithError("no paint");
  const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    const int before = painted.Count();
    const auto start = Clock::now();
    QTest::keyClick(&pane, key, modifiers);
    if (!WaitForPaints({{&painted, before}})) return -1.0;
    return SecondsSince(start);
  };
  for (auto _ : state) {
    const double typed = press(Qt::Key_A, Qt::NoModifier);
    const double undone = undo ? press(Qt::Key_Z, Qt::ControlModifier) : 0;
    if (typed < 0 || undone < 0) return state.SkipWithError("no paint");
    state.SetIterationTime(undo ? undone : typed);
  }
  pane.SetText(QString());
}
BENCHMARK(BM_KeyInOneLongLine)
    ->ArgNames({"bytes", "undo"})
    ->Args({1 << 20, 0})
    ->Args({1 << 20, 1})
    ->Args({10 << 20, 0})
    ->Args({10 << 20, 1})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc > 1 && std::strcmp(argv[1], "--startup-probe") == 0) return StartupProbe(argc, argv);
  if (argc > 2 && std::strcmp(argv[1], "--fill-probe") == 0) return FillProbe(argc, argv, std::atof(argv[2]), argc > 3 && std::strcmp(argv[3], "plain") == 0);
  self = argv[0];
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
