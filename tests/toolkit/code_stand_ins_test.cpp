// Codes that the pane's font cannot show are drawn by the pane, each with a look of its
// own, while the codes themselves stay exactly what they are.
#include "toolkit/code_text_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <map>

#include "glyph_font.h"
#include "tests/support/codes.h"
#include "toolkit/qt_codec.h"

namespace {

constexpr auto AllCodes = &test_support::AllCodes<QString>;

class CodeStandInsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the panes ask for it: a calculator font that is not installed here.
    QFont missing(QStringLiteral("Fa122Doc"));
    missing.setPointSizeF(9.75);
    box.setFont(missing);
    box.setCursorWidth(0);  // no blinking caret in the pictures
    box.resize(300, 80);
    box.show();
  }
  // What the pane shows for `codes`.
  QImage Look(const QString& codes) {
    box.SetText(codes);
    return box.viewport()->grab().toImage();
  }
  static QByteArray Pixels(const QImage& image) {
    const QImage plain = image.convertToFormat(QImage::Format_RGB32);
    return QByteArray(reinterpret_cast<const char*>(plain.constBits()), plain.sizeInBytes());
  }
  toolkit::CodeTextBox box{nullptr};
};

// A text large enough to go in a piece at a time, whose last lines hold other codes without a
// glyph than its first ones.
QString LargeText() {
  QString codes;
  for (int line = 0; line < 30000; ++line) {
    codes += QStringLiteral("A") + QChar(14) + QStringLiteral("B") + QChar(200) +
             QStringLiteral("\r\n");
  }
  for (const int code : {1, 27, 127, 129, 141, 157}) {
    codes += QStringLiteral("x") + QChar(code) + QChar(code) + QStringLiteral("y\r\n");
  }
  return codes;
}

// The codes of `box` from its line `first` on.
QString CodesFromLine(const toolkit::CodeTextBox& box, int first) {
  const QString codes = box.Text();
  qsizetype at = 0;
  for (int line = 0; line < first; ++line) at = codes.indexOf(QStringLiteral("\r\n"), at) + 2;
  return codes.sliced(at);
}

TEST_F(CodeStandInsTest, CodesWithoutAGlyphAreDrawnByThePane) {
  for (const int code : {0, 1, 9, 14, 27, 31, 127, 128, 129, 141, 143, 144, 157, 173}) {
    EXPECT_TRUE(box.DrawsStandIn(code)) << code;
  }
  for (const int code : {32, 65, 160, 169, 215, 255}) EXPECT_FALSE(box.DrawsStandIn(code)) << code;
}

// Each code looks like no other and like no empty cell: only the two spaces look alike.
TEST_F(CodeStandInsTest, EachCodeHasALookOfItsOwn) {
  const QByteArray empty = Pixels(Look(QString()));
  std::map<QByteArray, int> codeOfLook;
  for (int code = 0; code < 256; ++code) {
    if (code == 10 || code == 13) continue;  // a line break's half, below
    const QString codes = QStringLiteral("A") + QChar(code) + QStringLiteral("B");
    const QByteArray look = Pixels(Look(codes));
    const auto [seen, isNew] = codeOfLook.emplace(look, code);
    const bool spaces = code == 160 && seen->second == 32;
    EXPECT_TRUE(isNew || spaces) << "code " << code << " looks like code " << seen->second;
    if (code == 32 || code == 160 || code == 12 || code == 173) continue;
    // Alone too (a form feed or a soft hyphen at the start of a line has no room of its own).
    EXPECT_NE(Pixels(Look(QChar(code))), empty) << "code " << code << " shows nothing";
  }
  // A lone 13 and a lone 10 have looks of their own too.
  for (const int code : {10, 13}) {
    const QByteArray look = Pixels(Look(QStringLiteral("A") + QChar(code) + QStringLiteral("B")));
    const auto [seen, isNew] = codeOfLook.emplace(look, code);
    EXPECT_TRUE(isNew) << "lone " << code << " looks like code " << seen->second;
  }
}

// A stand-in takes a cell of its own: the letter after it moves on, as after a letter.
TEST_F(CodeStandInsTest, AStandInTakesRoom) {
  box.SetText(QStringLiteral("A") + QChar(14) + QStringLiteral("B"));
  QTextCursor at(box.document());
  at.setPosition(1);
  const int before = box.cursorRect(at).x();
  at.setPosition(2);
  EXPECT_GE(box.cursorRect(at).x() - before, box.fontMetrics().horizontalAdvance(QLatin1Char('0')) * 2);
}

TEST_F(CodeStandInsTest, TheCodesAndEveryWayOutStayExact) {
  const QString all = AllCodes();
  box.SetText(all);
  box.viewport()->grab();  // laid out and drawn with the stand-ins
  EXPECT_EQ(box.Text(), all);
  box.selectAll();
  box.copy();
  EXPECT_EQ(QApplication::clipboard()->mimeData()->text(), toolkit::ForeignTextFromCodes(all));
  box.cut();
  EXPECT_EQ(box.Text(), QString());
  box.paste();
  // As between any programs, a lone 10 comes back as a line break.
  QString pasted = all;
  pasted.replace(10, 1, QStringLiteral("\r\n"));
  EXPECT_EQ(box.Text(), pasted);
  box.undo();
  box.redo();
  EXPECT_EQ(box.Text(), pasted);
}

// The lines of a large text look as they would alone wherever they come into view: at the
// end of the text, and after a change of the font, where the font has the glyphs and where
// it has not.
TEST_F(CodeStandInsTest, LinesOfALargeTextLookTheSameWhereverTheyComeIntoView) {
  const int id = QFontDatabase::addApplicationFontFromData(tests::GlyphFont());
  ASSERT_GE(id, 0);
  QFont glyphs(QFontDatabase::applicationFontFamilies(id).value(0));
  glyphs.setPixelSize(16);
  const QFont missing = box.font();
  box.SetText(LargeText());
  ASSERT_TRUE(QTest::qWaitFor([this] { return !box.Filling(); }, 60000));
  box.viewport()->grab();  // the first lines drawn
  struct View {
    const char* what;
    QFont font;
    bool atTheEnd;
  };
  for (const View& view : {View{"the end", missing, true}, View{"the start, glyphs", glyphs, false},
                           View{"the end, glyphs", glyphs, true}, View{"the start", missing, false}}) {
    SCOPED_TRACE(view.what);
    box.setFont(view.font);
    QScrollBar& scroll = *box.verticalScrollBar();
    // Short of the last step, which aligns the last line with the bottom.
    scroll.setValue(view.atTheEnd ? scroll.maximum() - 1 : 0);
    const QImage shown = box.viewport()->grab().toImage();
    // The same lines alone, in a box of the same size, scrolled as far (the first line of a
    // text has the document's margin above it), a step of the unwrapped box's scroll bar
    // being a line.
    toolkit::CodeTextBox alone(nullptr);
    alone.setFont(view.font);
    alone.setCursorWidth(0);
    alone.resize(box.size());
    alone.show();
    const int first = scroll.value();
    alone.SetText(CodesFromLine(box, std::max(0, first - 1)));
    alone.verticalScrollBar()->setValue(std::min(first, 1));
    EXPECT_EQ(Pixels(shown), Pixels(alone.viewport()->grab().toImage()));
  }
  QFontDatabase::removeApplicationFont(id);
}

// Where the font draws the codes, as the calculator fonts do, the font's glyphs are shown.
TEST_F(CodeStandInsTest, AFontWithTheGlyphsShowsThem) {
  const int id = QFontDatabase::addApplicationFontFromData(tests::GlyphFont());
  ASSERT_GE(id, 0);
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  ASSERT_FALSE(families.isEmpty());
  QFont glyphs(families.first());
  glyphs.setPixelSize(16);
  box.setFont(glyphs);
  for (int code = 0; code < 256; ++code) {
    // Qt lays a soft hyphen out as nothing, whatever the font has for it.
    if (code == 32 || code == 160 || code == 173) continue;
    EXPECT_FALSE(box.DrawsStandIn(code)) << code;
  }
  EXPECT_TRUE(box.DrawsStandIn(173));
  // What is shown is the font's own glyph: the test font's code 14 is a filled bar, which
  // no stand-in has.
  const QImage shown = Look(QChar(14));
  QFont missing(QStringLiteral("Fa122Doc"));
  missing.setPointSizeF(9.75);
  box.setFont(missing);
  EXPECT_NE(Pixels(shown), Pixels(Look(QChar(14))));
  QFontDatabase::removeApplicationFont(id);
}

}  // namespace
