// Random sequences of edits through real key events, compared after every step with a model
// of the codes: typing, paste, cut, Return, Shift+Return, Backspace, Delete, select-all,
// undo and redo over texts with stand-ins and long lines. Every step must leave the codes
// the model has, the caret where it puts it, one block per line and the lines wrapped by
// the rule. The seeds that found faults run every time; a longer search runs by
//   MORVANE_EDIT_SEEDS=2000 MORVANE_EDIT_FIRST_SEED=0 toolkit_tests --gtest_filter='EditSequences.*'
// (the edit_search target); a fault names its seed as MORVANE_EDIT_FIRST_SEED + 3000 + n.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <array>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/code_text_box.h"
#include "toolkit/qt_codec.h"

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
constexpr qsizetype kLongestUnwrappedLine = 10000;

bool IsHigh(QChar c) { return c.isHighSurrogate(); }
bool IsLow(QChar c) { return c.isLowSurrogate(); }

// The model: the codes and the selection, as indices into the codes.
struct Model {
  QString codes;
  int start = 0;
  int end = 0;

  bool IsLineBreakAt(int i) const {
    return i >= 0 && i + 1 < codes.size() && codes[i] == QChar(13) && codes[i + 1] == QChar(10);
  }
  bool IsPairAt(int i) const {
    return i >= 0 && i + 1 < codes.size() && IsHigh(codes[i]) && IsLow(codes[i + 1]);
  }
  // Replaces the selection; the caret goes after what went in, and never between the 13
  // and the 10 of a line break.
  void Replace(const QString& with) {
    codes.replace(start, end - start, with);
    start += static_cast<int>(with.size());
    if (IsLineBreakAt(start - 1)) ++start;
    end = start;
  }
  void Backspace() {
    if (start == end && start > 0) start -= IsLineBreakAt(start - 2) || IsPairAt(start - 2) ? 2 : 1;
    Replace(QString());
  }
  void Delete() {
    if (start == end && end < codes.size()) end += IsLineBreakAt(end) || IsPairAt(end) ? 2 : 1;
    Replace(QString());
  }
  QString Selected() const { return codes.mid(start, end - start); }
  bool HasLongLine() const {
    for (const QString& line : codes.split(kLineBreak)) {
      qsizetype count = line.size();
      for (qsizetype i = 1; i < line.size(); ++i) {
        if (IsLow(line[i]) && IsHigh(line[i - 1])) --count;
      }
      if (count > kLongestUnwrappedLine) return true;
    }
    return false;
  }
};

// What can be typed, pasted and set: codes around the stand-ins (13 and 10 alone, U+2029,
// U+FDD0), lookalikes of the stand-ins, characters without a code.
const std::array<QString, 12> kTyped = {
    QStringLiteral("A"), QStringLiteral("b"), QStringLiteral(" "), QStringLiteral("1"),
    QString::fromUtf8("\u20AC"), QString::fromUtf8("\u00E9"), QString::fromUtf8("\u00B7"),
    QString::fromUtf8("\u00A0"), QStringLiteral("x"), QStringLiteral("="), QStringLiteral("("),
    QString::fromUtf8("\u00FF")};
const std::array<QString, 14> kPasted = {
    QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("A"),
    QStringLiteral("Goto 1"), QString::fromUtf8("\u20AC"), QString::fromUtf8("\u2029"),
    QString::fromUtf8("\u240D"), QString::fromUtf8("\u240A"), QString::fromUtf8("\uFDD0"),
    QString::fromUtf8("\u4E2D"), QString::fromUcs4(U"\U0001F600"), QString::fromUtf8("\u00A0"),
    QStringLiteral("\t")};
const std::array<QString, 13> kSetPieces = {
    QStringLiteral("A"), QStringLiteral("Lbl 1"), QString(QChar(13)), QString(QChar(10)),
    kLineBreak, kLineBreak, QString(QChar(0)), QString(QChar(160)), QString(QChar(183)),
    QString(QChar(0x2029)), QString(QChar(0xFDD0)), QString(QChar(0x240D)),
    QString::fromUcs4(U"\U0001F600")};

enum class Step {
  Type, Paste, Cut, Return, ShiftReturn, ShiftEnter, Backspace, Delete, SelectAll, Undo, Redo, Move
};
constexpr std::array<const char*, 12> kStepNames = {
    "type", "paste", "cut", "Return", "Shift+Return", "Shift+Enter", "Backspace", "Delete",
    "select all", "undo", "redo", "move"};
// How often each step comes, in the order above.
constexpr std::array<int, 12> kWeights = {6, 3, 2, 2, 1, 1, 4, 3, 1, 3, 2, 6};

struct Move {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};
constexpr std::array<Move, 12> kMoves = {{{Qt::Key_Left, Qt::NoModifier},
                                          {Qt::Key_Right, Qt::NoModifier},
                                          {Qt::Key_Left, Qt::ShiftModifier},
                                          {Qt::Key_Right, Qt::ShiftModifier},
                                          {Qt::Key_Up, Qt::NoModifier},
                                          {Qt::Key_Down, Qt::ShiftModifier},
                                          {Qt::Key_Home, Qt::NoModifier},
                                          {Qt::Key_End, Qt::ShiftModifier},
                                          {Qt::Key_Home, Qt::ControlModifier},
                                          {Qt::Key_End, Qt::ControlModifier},
                                          {Qt::Key_Left, Qt::ShiftModifier},
                                          {Qt::Key_Right, Qt::NoModifier}}};

class EditRun {
 public:
  explicit EditRun(unsigned seed) : random_(seed) {
    box_.resize(300, 200);
    box_.show();
    box_.setFocus();
  }

  // Runs `steps` random steps on a random text; the first step whose outcome differs from
  // the model's is described, with the steps up to it.
  std::optional<std::string> Run(int steps) {
    const QString initial = RandomText();
    box_.SetText(initial);
    model_.codes = initial;
    AdoptSelection();
    history_ = {initial};
    current_ = 0;
    for (int i = 0; i < steps; ++i) {
      const Step step = RandomStep();
      log_ << ' ' << kStepNames[static_cast<std::size_t>(step)];
      if (auto fault = Do(step)) return "step " + std::to_string(i + 1) + ":" + log_.str() + ": " + *fault;
    }
    return std::nullopt;
  }

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  QString RandomText() {
    QString text;
    const int pieces = Below(30);
    for (int i = 0; i < pieces; ++i) text += kSetPieces[static_cast<std::size_t>(Below(kSetPieces.size()))];
    // A line at the length where it starts to wrap, sometimes ending in a character beyond
    // the first 65536, with a lone 13 or 10 near it.
    if (Below(3) == 0) {
      QString line(kLongestUnwrappedLine - 2 + Below(5), QChar('L'));
      if (Below(2) == 0) line += QString::fromUcs4(U"\U0001F600");
      const QString around[] = {QString(QChar(13)), QString(QChar(10)), kLineBreak, QStringLiteral("x")};
      text.insert(Below(static_cast<int>(text.size()) + 1), around[Below(4)] + line + around[Below(4)]);
    }
    return text;
  }

  Step RandomStep() {
    int total = 0;
    for (const int w : kWeights) total += w;
    int pick = Below(total);
    for (std::size_t s = 0; s < kWeights.size(); ++s) {
      if (pick < kWeights[s]) return static_cast<Step>(s);
      pick -= kWeights[s];
    }
    return Step::Move;
  }

  int CodeIndex(int position) const {
    return position + box_.document()->findBlock(position).blockNumber();
  }
  void AdoptSelection() {
    const QTextCursor cursor = box_.textCursor();
    model_.start = CodeIndex(cursor.selectionStart());
    model_.end = CodeIndex(cursor.selectionEnd());
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&box_, key, modifiers);
  }

  // An edit that the model makes too; the undo history goes on from here.
  void Edited(bool changed) {
    if (!changed) return;
    history_.resize(current_ + 1);
    history_.push_back(model_.codes);
    ++current_;
  }

  std::optional<std::string> Do(Step step) {
    const bool selected = model_.start != model_.end;
    switch (step) {
      case Step::Type: {
        const QString typed = kTyped[static_cast<std::size_t>(Below(kTyped.size()))];
        QTest::sendKeyEvent(QTest::Click, &box_, Qt::Key_unknown, typed, Qt::NoModifier);
        model_.Replace(toolkit::CodesFromForeignText(typed));
        Edited(true);
        break;
      }
      case Step::Paste: {
        QString pasted;
        for (int n = 1 + Below(3); n > 0; --n) pasted += kPasted[static_cast<std::size_t>(Below(kPasted.size()))];
        QApplication::clipboard()->setText(pasted);
        Key(Qt::Key_V, Qt::ControlModifier);
        model_.Replace(toolkit::CodesFromForeignText(pasted));
        Edited(true);
        break;
      }
      case Step::Cut: {
        const QString cut = model_.Selected();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        Key(Qt::Key_X, Qt::ControlModifier);
        if (selected) {
          const QString out = QApplication::clipboard()->text();
          if (out != toolkit::ForeignTextFromCodes(cut)) return "the clipboard got other codes";
          model_.Replace(QString());
        }
        Edited(selected);
        break;
      }
      case Step::Return:
      case Step::ShiftReturn:
      case Step::ShiftEnter:
        if (step == Step::Return) Key(Qt::Key_Return);
        if (step == Step::ShiftReturn) Key(Qt::Key_Return, Qt::ShiftModifier);
        if (step == Step::ShiftEnter) Key(Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
        model_.Replace(kLineBreak);
        Edited(true);
        break;
      case Step::Backspace: {
        const bool changes = selected || model_.start > 0;
        Key(Qt::Key_Backspace);
        model_.Backspace();
        Edited(changes);
        break;
      }
      case Step::Delete: {
        const bool changes = selected || model_.end < model_.codes.size();
        Key(Qt::Key_Delete);
        model_.Delete();
        Edited(changes);
        break;
      }
      case Step::SelectAll:
        Key(Qt::Key_A, Qt::ControlModifier);
        model_.start = 0;
        model_.end = static_cast<int>(model_.codes.size());
        break;
      case Step::Undo:
      case Step::Redo:
        return UndoOrRedo(step == Step::Undo);
      case Step::Move: {
        const Move& move = kMoves[static_cast<std::size_t>(Below(kMoves.size()))];
        Key(move.key, move.modifiers);
        AdoptSelection();
        break;
      }
    }
    if (auto fault = CompareCodes()) return fault;
    const QTextCursor cursor = box_.textCursor();
    if (CodeIndex(cursor.selectionStart()) != model_.start || CodeIndex(cursor.selectionEnd()) != model_.end) {
      return "the selection is at " + std::to_string(CodeIndex(cursor.selectionStart())) + "-" +
             std::to_string(CodeIndex(cursor.selectionEnd())) + ", not " + std::to_string(model_.start) +
             "-" + std::to_string(model_.end);
    }
    return std::nullopt;
  }

  // An undo goes back to a text the pane had before, a redo forward to one it had after;
  // Qt may take several typed characters as one step.
  std::optional<std::string> UndoOrRedo(bool undo) {
    if (undo) {
      Key(Qt::Key_Z, Qt::ControlModifier);
    } else {
      Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    const QString codes = box_.Text();
    std::optional<std::size_t> found;
    if (undo) {
      for (std::size_t j = current_; j-- > 0;) {
        if (history_[j] == codes) {
          found = j;
          break;
        }
      }
    } else {
      for (std::size_t j = current_ + 1; j < history_.size(); ++j) {
        if (history_[j] == codes) {
          found = j;
          break;
        }
      }
    }
    const bool none = undo ? current_ == 0 : current_ + 1 == history_.size();
    if (!found && !(none && codes == model_.codes)) {
      return std::string(undo ? "undo" : "redo") + " gave a text the pane never had";
    }
    if (found) current_ = *found;
    model_.codes = codes;
    AdoptSelection();
    return CompareCodes();
  }

  std::optional<std::string> CompareCodes() {
    if (box_.Text() != model_.codes) return "the codes differ: " + Describe(box_.Text()) + " for " + Describe(model_.codes);
    const int lines = static_cast<int>(model_.codes.count(kLineBreak)) + 1;
    if (box_.document()->blockCount() != lines) {
      return std::to_string(box_.document()->blockCount()) + " blocks for " + std::to_string(lines) + " lines";
    }
    if (box_.WrapsLines() != model_.HasLongLine()) {
      return box_.WrapsLines() ? "wrapped without a long line" : "a long line left unwrapped";
    }
    return std::nullopt;
  }

  static std::string Describe(const QString& codes) {
    std::ostringstream out;
    out << codes.size() << " codes:";
    for (qsizetype i = 0; i < codes.size(); ++i) {
      if (i == 40 && codes.size() > 48) {
        out << " ...";
        i = codes.size() - 8;
      }
      out << ' ' << std::hex << static_cast<unsigned>(codes[i].unicode()) << std::dec;
    }
    return out.str();
  }

  std::mt19937 random_;
  toolkit::CodeTextBox box_{nullptr};
  Model model_;
  std::vector<QString> history_;
  std::size_t current_ = 0;
  std::ostringstream log_;
};

constexpr int kSteps = 60;

void ExpectRunMatches(unsigned seed) {
  EditRun run(seed);
  const auto fault = run.Run(kSteps);
  EXPECT_FALSE(fault) << "seed " << seed << ", " << *fault;
}

// Seeds whose sequences found a fault: Shift+Enter put in a line separator (1000); select
// all, Return and undo brought back stand-ins without their record (1502); Backspace (1710)
// and a paste (2219) left a lone 13 and a lone 10 side by side in one line.
class FoundFaults : public ::testing::TestWithParam<unsigned> {};

TEST_P(FoundFaults, MatchTheModel) { ExpectRunMatches(GetParam()); }

INSTANTIATE_TEST_SUITE_P(EditSequences, FoundFaults, ::testing::Values(1000u, 1502u, 1710u, 2219u));

TEST(EditSequences, RandomSeedsMatchTheModel) {
  const QByteArray asked = qgetenv("MORVANE_EDIT_SEEDS");
  const unsigned seeds = asked.isEmpty() ? 40u : asked.toUInt();
  const unsigned first = qgetenv("MORVANE_EDIT_FIRST_SEED").toUInt();
  for (unsigned seed = first + 3000; seed < first + 3000 + seeds; ++seed) {
    ExpectRunMatches(seed);
    if (HasFailure()) break;
  }
}

}  // namespace
