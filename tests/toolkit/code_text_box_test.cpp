// The text box keeps every 8-bit code, counts a line break as two, and translates text
// only where it meets other programs.
#include "toolkit/code_text_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGlyphRun>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <random>

#include "tests/support/codes.h"

namespace {

constexpr auto Codes = &test_support::Codes<QString>;
constexpr auto AllCodes = &test_support::AllCodes<QString>;

class CodeTextBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(300, 200);
    box.show();
  }
  void SelectAll() {
    QTextCursor cursor = box.textCursor();
    cursor.select(QTextCursor::Document);
    box.setTextCursor(cursor);
  }
  toolkit::CodeTextBox box{nullptr};
};

TEST_F(CodeTextBoxTest, AllCodesSurviveInAnyOrder) {
  std::vector<QString> orders = {AllCodes()};
  QString reversed = AllCodes();
  std::reverse(reversed.begin(), reversed.end());
  orders.push_back(reversed);
  std::mt19937 random(1234);
  for (int i = 0; i < 4; ++i) {
    QString shuffled = AllCodes();
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    orders.push_back(shuffled);
  }
  orders.push_back(Codes({13, 13, 10, 10, 13}) + AllCodes() + Codes({10, 0, 160, 13}));
  orders.push_back(Codes({0}));
  orders.push_back(Codes({160, 160, 32}));
  for (const QString& codes : orders) {
    box.SetText(codes);
    EXPECT_EQ(box.Text(), codes);
  }
}

TEST_F(CodeTextBoxTest, LineBreakIsOneBlockAndTwoCodes) {
  box.SetText(Codes({65, 13, 10, 66, 13, 67, 10, 68}));
  EXPECT_EQ(box.document()->blockCount(), 2);
  QTextCursor cursor = box.textCursor();
  cursor.movePosition(QTextCursor::End);
  box.setTextCursor(cursor);
  EXPECT_EQ(box.SelStart(), 8);
  cursor.setPosition(2);  // in front of B
  box.setTextCursor(cursor);
  EXPECT_EQ(box.SelStart(), 3);
  EXPECT_EQ(box.Text().at(box.SelStart()), QChar(66));
}

TEST_F(CodeTextBoxTest, SelStartIsTheSelectionsStart) {
  box.SetText(Codes({13, 10, 13, 10, 65, 66}));
  QTextCursor cursor = box.textCursor();
  cursor.setPosition(3);
  cursor.setPosition(2, QTextCursor::KeepAnchor);
  box.setTextCursor(cursor);
  EXPECT_EQ(box.SelStart(), 4);
}

TEST_F(CodeTextBoxTest, NulDoesNotTruncate) {
  const QString codes = Codes({65, 0, 66, 13, 10, 0, 0, 67});
  box.SetText(codes);
  EXPECT_EQ(box.Text(), codes);
  EXPECT_EQ(box.Text().size(), 8);
}

TEST_F(CodeTextBoxTest, PasteTranslatesComingIn) {
  QApplication::clipboard()->setText(QString::fromUtf8("\u20AC\n\r\u00B7\u4E2D"));
  box.SetText(Codes({65, 66}));
  QTextCursor cursor = box.textCursor();
  cursor.setPosition(1);
  box.setTextCursor(cursor);
  box.setFocus();
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), Codes({65, 128, 13, 10, 13, 183, 0x4E2D, 66}));
}

TEST_F(CodeTextBoxTest, CopyAndCutTranslateGoingOut) {
  box.SetText(Codes({0x80, 13, 10, 0x81, 13, 0xA0, 10, 0xB7}));
  SelectAll();
  box.setFocus();
  QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("\u20AC\r\n\u0081\r\u00A0\n\u00B7"));

  box.SetText(Codes({0x9C, 13, 10}));
  SelectAll();
  QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("\u0153\r\n"));
  EXPECT_EQ(box.Text(), QString());
}

TEST_F(CodeTextBoxTest, AllCodesSurviveCopyAndPasteWithinThePanes) {
  const QString codes = AllCodes();
  box.SetText(codes);
  SelectAll();
  box.copy();
  box.SetText(QString());
  box.paste();
  // The only change is the one the boundary makes: a lone 10 comes back as a line break.
  QString expected = codes;
  expected.replace(10, 1, Codes({13, 10}));
  EXPECT_EQ(box.Text(), expected);
}

TEST_F(CodeTextBoxTest, TypedEuroSignIsCode128) {
  box.setFocus();
  QTest::keyClicks(&box, QStringLiteral("a"));
  // QTest types only ASCII; a keyboard with a euro key sends this.
  QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u20AC"));
  QApplication::sendEvent(&box, &euro);
  QTest::keyClick(&box, Qt::Key_Return);
  QTest::keyClicks(&box, QStringLiteral("b"));
  EXPECT_EQ(box.Text(), Codes({97, 128, 13, 10, 98}));
}

TEST_F(CodeTextBoxTest, TextFromAnInputMethodGetsItsCodes) {
  box.setFocus();
  QInputMethodEvent composed;
  composed.setCommitString(QString::fromUtf8("\u20AC\u00E9\u4E2D"));
  QApplication::sendEvent(&box, &composed);
  EXPECT_EQ(box.Text(), Codes({128, 0xE9, 0x4E2D}));
}

// Characters from elsewhere that look like the box's stand-ins for a lone 13 and a lone 10
// (U+240D, U+240A), or that its text document would take for its own separators (U+2029,
// U+FDD0, U+FDD1), next to the codes those stand for.
const QString kLookalikes = QString::fromUtf8("\u240D\u240A\u2029\uFDD0\uFDD1");

TEST_F(CodeTextBoxTest, LookalikesOfTheStandInsStayThemselves) {
  QApplication::clipboard()->setText(QStringLiteral("A") + kLookalikes + QStringLiteral("\r|\n"));
  box.setFocus();
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
  const QString codes = Codes({65, 0x240D, 0x240A, 0x2029, 0xFDD0, 0xFDD1, 13, '|', 13, 10});
  EXPECT_EQ(box.Text(), codes);
  EXPECT_EQ(box.document()->blockCount(), 2);  // only the line break is one

  // The probe reads each for what it is.
  const std::vector<char32_t> expected = {65, 0x240D, 0x240A, 0x2029, 0xFDD0, 0xFDD1, 13, '|'};
  for (int position = 0; position < static_cast<int>(expected.size()); ++position) {
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(position);
    box.setTextCursor(cursor);
    EXPECT_EQ(box.CharAfterCaret(), expected[static_cast<std::size_t>(position)]) << position;
  }

  SelectAll();
  QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A") + kLookalikes + QStringLiteral("\r|\r\n"));

  // Set as codes, and next to the codes their look-alikes stand for.
  const QString mixed = kLookalikes + Codes({13, 0x240D, 10, 0x240A, 13, 10, 0x2029, 13}) + kLookalikes;
  box.SetText(mixed);
  EXPECT_EQ(box.Text(), mixed);
}

TEST_F(CodeTextBoxTest, TextTypedNextToAStandInIsNoStandIn) {
  box.SetText(Codes({13, 10, 10}));  // a line break and a lone 10
  QTextCursor cursor = box.textCursor();
  cursor.movePosition(QTextCursor::End);
  box.setTextCursor(cursor);
  box.setFocus();
  QTest::keyClicks(&box, QStringLiteral("a"));
  // A look-alike composed by an input method right after the stand-in it looks like.
  QInputMethodEvent composed;
  composed.setCommitString(QString::fromUtf8("\u240A"));
  QApplication::sendEvent(&box, &composed);
  cursor.movePosition(QTextCursor::End);
  cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 2);  // right after the stand-in
  box.setTextCursor(cursor);
  QApplication::sendEvent(&box, &composed);
  EXPECT_EQ(box.Text(), Codes({13, 10, 10, 0x240A, 'a', 0x240A}));
}

TEST_F(CodeTextBoxTest, TabPutsInNoCodeButAPastedOneStays) {
  QWidget window;
  toolkit::CodeTextBox first(&window);
  toolkit::CodeTextBox second(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  first.SetText(QStringLiteral("ab"));
  first.setFocus();
  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
        Qt::KeyboardModifiers(Qt::AltModifier)}) {
    QTest::keyClick(&first, Qt::Key_Tab, modifiers);
  }
  EXPECT_EQ(first.Text(), QStringLiteral("ab"));
  EXPECT_EQ(second.Text(), QString());

  QApplication::clipboard()->setText(QStringLiteral("\t"));
  first.setFocus();
  QTest::keyClick(&first, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(first.Text().contains(QChar(9)));
}

// Notes what a drag started by the watched widget offered, once the drag has ended.
class DragWatcher : public QObject {
 public:
  explicit DragWatcher(std::initializer_list<QObject*> sources) : sources_(sources) {
    for (QObject* source : sources_) source->installEventFilter(this);
  }

  bool ended = false;
  Qt::DropActions offered;
  Qt::DropAction preferred = Qt::IgnoreAction;
  QString text;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded &&
        std::find(sources_.begin(), sources_.end(), watched) != sources_.end()) {
      // Still being made: only once it is about to go can it be seen as a drag.
      static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    } else if (event->type() == QEvent::DeferredDelete) {
      if (const auto* drag = qobject_cast<QDrag*>(watched)) {
        ended = true;
        offered = drag->supportedActions();
        preferred = drag->defaultAction();
        text = drag->mimeData()->text();
      }
    }
    return false;
  }

 private:
  std::vector<QObject*> sources_;
};

// Whatever keys are held as the selection is dragged, the drag is the box's own, which
// offers only a copy. (Super or Meta is Qt's MetaModifier.)
TEST_F(CodeTextBoxTest, ADragOutOffersOnlyACopyWhateverKeysAreHeld) {
  const struct {
    const char* keys;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {
      {"none", Qt::NoModifier},
      {"Ctrl", Qt::ControlModifier},
      {"Alt", Qt::AltModifier},
      {"Super", Qt::MetaModifier},
      {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier},
      {"Ctrl+Alt+Super", Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier},
  };
  for (const auto& held : cases) {
    SCOPED_TRACE(held.keys);
    box.SetText(Codes({'A', 'B', 'C', 13, 'D'}));
    SelectAll();
    QWidget* viewport = box.viewport();
    DragWatcher watcher({&box, viewport});
    const QPoint onSelection = box.cursorRect(box.textCursor()).center() - QPoint(4, 0);
    QTest::mousePress(viewport, Qt::LeftButton, held.modifiers, onSelection);
    // The offscreen platform ends a drag at once.
    QTest::mouseMove(viewport, onSelection + QPoint(QApplication::startDragDistance() + 10, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, held.modifiers, onSelection);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(watcher.ended);
    EXPECT_EQ(watcher.offered, Qt::CopyAction);
    EXPECT_EQ(watcher.preferred, Qt::CopyAction);
    EXPECT_EQ(watcher.text, QStringLiteral("ABC\rD"));
    EXPECT_EQ(box.Text(), Codes({'A', 'B', 'C', 13, 'D'}));
  }
}

// Shift with a press extends the selection, as in any text box: no drag starts.
TEST_F(CodeTextBoxTest, ShiftAndAPressExtendTheSelection) {
  box.SetText(QStringLiteral("ABCDEFGHIJKL"));
  const auto at = [this](int position) {
    QTextCursor cursor(box.document());
    cursor.setPosition(position);
    return box.cursorRect(cursor).center();
  };
  QTextCursor cursor = box.textCursor();
  cursor.setPosition(1);
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  box.setTextCursor(cursor);
  QWidget* viewport = box.viewport();
  DragWatcher watcher({&box, viewport});
  QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, at(2));
  QTest::mouseMove(viewport, at(9));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, at(9));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(watcher.ended);
  EXPECT_EQ(box.textCursor().anchor(), 1);
  EXPECT_EQ(box.textCursor().position(), 9);
  EXPECT_EQ(box.Text(), QStringLiteral("ABCDEFGHIJKL"));
}

// Each code is one glyph of the pane's font: no ligature joins codes ("fi", "ffl"), in
// whatever font the pane uses.
TEST_F(CodeTextBoxTest, EachCodeShowsAsAGlyphOfItsOwn) {
  const QString text = QStringLiteral("fi ffl ff fl Th");
  for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                               QStringLiteral("Liberation Serif")}) {
    SCOPED_TRACE(family.toStdString());
    box.SetFontName(family);
    // Laid out in the pane's font, as the pane lays out its lines.
    QTextLayout layout(text, box.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes().size();
    EXPECT_EQ(glyphs, text.size());
  }
}

TEST_F(CodeTextBoxTest, LargeTextRoundTrips) {
  QString codes;
  codes.reserve(10 * 1024 * 1024);
  std::mt19937 random(99);
  while (codes.size() < 10 * 1024 * 1024) {
    const int c = static_cast<int>(random() % 256);
    codes += QChar(c);
  }
  box.SetText(codes);
  EXPECT_EQ(box.Text(), codes);
}

}  // namespace
