// Return, undo and the keys that join lines leave every code as the user made it: a stand-in
// comes back as the code it stands for, every Return is a line break of two codes, and the
// lines are wrapped by their codes whatever edit made them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <ostream>

#include "toolkit/code_text_box.h"
#include "toolkit/qt_codec.h"

namespace {

constexpr QChar kReturn(13);
constexpr QChar kLineFeed(10);
const QString kLineBreak = QStringLiteral("\r\n");

// Drives a visible, focused box through key events, so that the tests take the same way as a
// user's typing. SetUp, PlaceCaret and the key helpers are public because the edits in Join are
// lambdas outside the class that call them on the fixture.
class LineBreakKeysTest : public ::testing::Test {
 public:
  void SetUp() override {
    box.resize(300, 200);
    box.show();
    box.setFocus();
  }
  // The position counts characters of the shown document, where a line break is one position
  // although it is two codes in Text().
  void PlaceCaret(int position) {
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(position);
    box.setTextCursor(cursor);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&box, key, modifiers);
  }
  void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

 protected:
  // GoogleTest makes a new fixture for each test, so each begins with an empty box and no undo
  // history from another.
  toolkit::CodeTextBox box{nullptr};
};

// Texts that end with a line break and hold a character shown by a stand-in.
struct WholeText {
  const char* name;
  QString codes;
};
// GoogleTest finds this by the type of its argument and prints the short name in its messages
// instead of the contents of the struct.
void PrintTo(const WholeText& param, std::ostream* out) { *out << param.name; }

class SelectAllReturnUndoTest : public LineBreakKeysTest,
                                public ::testing::WithParamInterface<WholeText> {};

TEST_P(SelectAllReturnUndoTest, BringsBackEveryCode) {
  const QString& codes = GetParam().codes;
  box.SetText(codes);
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Return);
  EXPECT_EQ(box.Text(), kLineBreak);
  Undo();
  EXPECT_EQ(box.Text(), codes);
  // As the user copies it.
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), toolkit::ForeignTextFromCodes(codes));
  // Selecting and copying are no edits, so the undone Return must still be there to redo.
  Redo();
  EXPECT_EQ(box.Text(), kLineBreak);
  Undo();
  EXPECT_EQ(box.Text(), codes);
}

// QTextDocument uses U+2029 between blocks and U+FDD0 and U+FDD1 around frames, so these could be
// lost or taken for structure if they went in as they are. The last case reads as two lone 13s, a
// line break, a lone 10 and a line break.
INSTANTIATE_TEST_SUITE_P(
    StandIns, SelectAllReturnUndoTest,
    ::testing::Values(
        WholeText{"LoneReturn", QStringLiteral("A\rA\r\n")},
        WholeText{"ProgramWithALoneReturn", QStringLiteral("Lbl 1\r\nA\rB\r\nGoto 1\r\n")},
        WholeText{"LoneLineFeed", QStringLiteral("A\nB\r\n")},
        WholeText{"ParagraphSeparator", QStringLiteral("A") + QChar(0x2029) + kLineBreak},
        WholeText{"FrameMark", QStringLiteral("A") + QChar(0xFDD0) + QChar(0xFDD1) + kLineBreak},
        WholeText{"OnlyStandIns", QString(kReturn) + kReturn + kLineBreak + kLineFeed + kLineBreak}),
    [](const auto& param) { return std::string(param.param.name); });

struct ReturnKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};
void PrintTo(const ReturnKey& param, std::ostream* out) { *out << param.name; }

class ReturnKeyTest : public LineBreakKeysTest, public ::testing::WithParamInterface<ReturnKey> {};

// Qt's text editors by default answer Shift+Return with U+2028 inside the same block, so the block
// count is checked besides the codes.
TEST_P(ReturnKeyTest, MakesALineBreak) {
  QTest::keyClicks(&box, QStringLiteral("AB"));
  Key(GetParam().key, GetParam().modifiers);
  QTest::keyClicks(&box, QStringLiteral("C"));
  EXPECT_EQ(box.Text(), QStringLiteral("AB\r\nC"));
  EXPECT_EQ(box.document()->blockCount(), 2);
  // The first Backspace takes the C, the second the whole line break: both of its codes go with
  // one key.
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(box.Text(), QStringLiteral("AB"));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReturnKeyTest,
    ::testing::Values(ReturnKey{"Return", Qt::Key_Return, Qt::NoModifier},
                      ReturnKey{"ShiftReturn", Qt::Key_Return, Qt::ShiftModifier},
                      ReturnKey{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
                      ReturnKey{"ShiftKeypadEnter", Qt::Key_Enter,
                                Qt::ShiftModifier | Qt::KeypadModifier}),
    [](const auto& param) { return std::string(param.param.name); });

// An edit that takes away what stood between a lone 13 and a lone 10 leaves a line break.
struct Join {
  const char* name;
  QString before;
  int caret;  // in the shown text
  // Gets the fixture, so that an edit can press several keys or set the clipboard first.
  std::function<void(LineBreakKeysTest&)> edit;
  QString after;
};
void PrintTo(const Join& param, std::ostream* out) { *out << param.name; }

class JoinTest : public LineBreakKeysTest, public ::testing::WithParamInterface<Join> {};

// States the wrapping rule apart from the box, to check it against. Only the pair 13, 10 parts
// lines, and toUcs4 makes a surrogate pair count as one code. A line of exactly 10000 codes is not
// long.
bool HasALongLine(const QString& codes) {
  for (const QString& line : codes.split(kLineBreak)) {
    if (line.toUcs4().size() > 10000) return true;
  }
  return false;
}

// Checks the box after the edit, after one undo and after one redo. The join must belong to the
// same undo step as the edit that caused it, or a single undo would stop halfway.
TEST_P(JoinTest, LeavesALineBreakWrappedByItsCodes) {
  const Join& join = GetParam();
  box.SetText(join.before);
  PlaceCaret(join.caret);
  join.edit(*this);
  EXPECT_EQ(box.Text(), join.after);
  EXPECT_EQ(box.document()->blockCount(), join.after.count(kLineBreak) + 1);
  EXPECT_EQ(box.WrapsLines(), HasALongLine(join.after));
  // The same codes set afresh show the same.
  toolkit::CodeTextBox fresh(nullptr);
  fresh.SetText(join.after);
  EXPECT_EQ(box.document()->toRawText(), fresh.document()->toRawText());
  EXPECT_EQ(box.WrapsLines(), fresh.WrapsLines());
  // One undo takes the edit back with the join, one redo does both again.
  Undo();
  EXPECT_EQ(box.Text(), join.before);
  EXPECT_EQ(box.document()->blockCount(), join.before.count(kLineBreak) + 1);
  Redo();
  EXPECT_EQ(box.Text(), join.after);
  EXPECT_EQ(box.document()->blockCount(), join.after.count(kLineBreak) + 1);
}

// Each run is within the limit of 10000 by itself, but together with the three codes between them
// they make a line of 12003. The join therefore also has to end the wrapping, and its undo has to
// bring back the single block.
const QString kAs(6000, QChar('A'));
const QString kBs(6000, QChar('B'));

INSTANTIATE_TEST_SUITE_P(
    Edits, JoinTest,
    ::testing::Values(
        Join{"BackspaceBetweenLongRuns", kAs + kReturn + 'x' + kLineFeed + kBs, 6002,
             [](LineBreakKeysTest& test) { test.Key(Qt::Key_Backspace); }, kAs + kLineBreak + kBs},
        Join{"DeleteBetweenLongRuns", kAs + kReturn + 'x' + kLineFeed + kBs, 6001,
             [](LineBreakKeysTest& test) { test.Key(Qt::Key_Delete); }, kAs + kLineBreak + kBs},
        Join{"CutBetween", QStringLiteral("A\rxy\nB"), 2,
             [](LineBreakKeysTest& test) {
               test.Key(Qt::Key_Right, Qt::ShiftModifier);
               test.Key(Qt::Key_Right, Qt::ShiftModifier);
               test.Key(Qt::Key_X, Qt::ControlModifier);
             },
             QStringLiteral("A\r\nB")},
        Join{"BackspaceOverALineBreakBetween", QStringLiteral("A\r\r\n\nB"), 3,
             [](LineBreakKeysTest& test) { test.Key(Qt::Key_Backspace); }, QStringLiteral("A\r\nB")},
        Join{"PastedReturnBeforeALoneLineFeed", QStringLiteral("A\nB"), 1,
             [](LineBreakKeysTest& test) {
               // Here nothing is taken away: the pasted 13 lands directly before the lone 10 and
               // makes a pair with it.
               QApplication::clipboard()->setText(QStringLiteral("\r"));
               test.Key(Qt::Key_V, Qt::ControlModifier);
             },
             QStringLiteral("A\r\nB")}),
    [](const auto& param) { return std::string(param.param.name); });

// The longest line shown unwrapped is 10000 codes; a character beyond the first 65536 is one.
struct LineLength {
  const char* name;
  QString codes;
  bool wraps;
};
void PrintTo(const LineLength& param, std::ostream* out) { *out << param.name; }

class WrapRuleTest : public LineBreakKeysTest, public ::testing::WithParamInterface<LineLength> {};

// One code, but two UTF-16 units in a QString, so size() would count it twice.
const QString kGrin = QString::fromUcs4(U"\U0001F600");

// Checks the same codes by two ways in, SetText and a paste, since both must come to the same
// decision on wrapping. The box is emptied in between, so the paste starts from a text without a
// long line.
TEST_P(WrapRuleTest, CountsCodes) {
  box.SetText(GetParam().codes);
  EXPECT_EQ(box.WrapsLines(), GetParam().wraps);
  // Typed into an empty pane through the clipboard, the same.
  box.SetText(QString());
  QApplication::clipboard()->setText(GetParam().codes);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), GetParam().codes);
  EXPECT_EQ(box.WrapsLines(), GetParam().wraps);
}

// The cases stand on both sides of the limit. 9999 As and one astral character are 10000 codes but
// 10001 units, and 10000 astral characters are 20000 units; both stay unwrapped, which a count of
// units would get wrong.
INSTANTIATE_TEST_SUITE_P(
    Lines, WrapRuleTest,
    ::testing::Values(LineLength{"TenThousandCodes", QString(10000, 'A'), false},
                      LineLength{"OneMore", QString(10001, 'A'), true},
                      LineLength{"AstralCharacterIsOne", QString(9999, 'A') + kGrin, false},
                      LineLength{"AstralCharacterIsOneMore", QString(10000, 'A') + kGrin, true},
                      LineLength{"AllAstral", QString(kGrin).repeated(10000), false},
                      LineLength{"AllAstralOneMore", QString(kGrin).repeated(10001), true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
