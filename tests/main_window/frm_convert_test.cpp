// The main window as a user meets it: start-up, converting, drops and closing.
#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>
#include <QWindow>
#include <QUrl>
#include <random>

#include "conversion/convert.h"
#include "toolkit/clipboard.h"
#include "toolkit/clipboard_read.h"
#include "toolkit/qt_codec.h"
#include "tests/support/main_window_fixture.h"

namespace {

using toolkit::Height;
using toolkit::Left;
using toolkit::Top;
using toolkit::Width;

// The codes go through Latin-1, one byte a code, so the text must hold nothing above 255:
// toLatin1() would put a replacement there. The test with lookalike characters therefore converts
// the parts around them separately. The result comes from Apis::ConvertCodes itself, so a
// comparison with it shows that the window agrees with that function; tests with literal codes,
// such as 94 becoming 168, pin the mapping.
QString ExpectedConversion(const QString& codes, Apis::ConversionDirection direction) {
  const QByteArray bytes = codes.toLatin1();
  const std::string out = Apis::ConvertCodes(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), direction);
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

// `pane` must really be a QPlainTextEdit, as the cast does not check it. The events go to its
// viewport, which is where a scroll area receives drags. The enter event has to come first:
// QApplication passes a drop on to the widget that accepted the enter, so a pane that refuses the
// enter gets no drop. Both events are handled before sendEvent returns, so `data` may live on the
// caller's stack.
void Drop(QWidget& pane, QMimeData& data) {
  QWidget& target = *static_cast<QPlainTextEdit&>(pane).viewport();
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
}

TEST_F(WindowTest, StartsWithTheClipboardsTextInTheSourcePane) {
  Start(QString::fromUtf8("Lbl 1\u00B7\r\n\u20AC"));
  // The panes hold codes, not Unicode: the middle dot is 183 and the euro sign arrives as 128, its
  // place in Windows-1252.
  EXPECT_EQ(form->txtProg(1).Text(), Codes({'L', 'b', 'l', ' ', '1', 183, 13, 10, 128}));
  EXPECT_EQ(form->txtProg(2).Text(), QString());
  EXPECT_EQ(form->LblStatus.Caption(), QString());
  EXPECT_EQ(form->CmbTo.ListIndex(), 0);
  EXPECT_EQ(form->CmbTo.currentText(), QStringLiteral(".cat to .fxi"));
}

// Counts the paint events of the main window, from before it exists.
class MainWindowPaints : public QObject {
 public:
  // The filter sits on the application because the window does not exist yet when counting begins;
  // there it sees the events of the objects of this thread.
  MainWindowPaints() { QApplication::instance()->installEventFilter(this); }
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The cast picks out the main window itself. Paint events of its child widgets go to other
    // objects and are not counted.
    if (event->type() == QEvent::Paint && dynamic_cast<frmConvert*>(watched) != nullptr) {
      ++count_;
    }
    // False lets the event go on to its receiver; true would swallow it and the window would not
    // paint.
    return false;
  }

 private:
  int count_ = 0;
};

TEST_F(WindowTest, IsOnTheScreenBeforeTheClipboardIsRead) {
  // Filled in by the clipboard source at the moment it is asked, and checked after Start has
  // returned. The source reads `form`, so the window must be stored in the fixture before the
  // clipboard is read.
  struct WhileReading {
    bool asked = false;
    bool exposed = false;
    int paints = 0;
    QString status;
    QString source;
  } seen;
  const MainWindowPaints paints;
  // A clipboard whose owner answers late: what the window shows while it waits.
  const toolkit::ScopedClipboardSource slow([&] {
    seen.asked = true;
    // windowHandle() is null until the native window has been created, so it is tested before
    // isExposed() is called.
    seen.exposed = form->windowHandle() != nullptr && form->windowHandle()->isExposed();
    seen.paints = paints.Count();
    seen.status = form->LblStatus.Caption();
    seen.source = form->txtProg(1).Text();
    return QString::fromUtf8("Lbl 1\u00B7\r\n");
  });
  Start();
  // Must hold before the rest means anything: with the source not called, `seen.source` would
  // still be empty and its check would pass for no reason.
  ASSERT_TRUE(seen.asked);
  EXPECT_TRUE(seen.exposed);
  EXPECT_GT(seen.paints, 0);
  EXPECT_EQ(seen.status, frmConvert::ReadingClipboardCaption());
  EXPECT_EQ(seen.source, QString());
  // Once read, the text is in the pane and the status line is free again.
  EXPECT_EQ(form->txtProg(1).Text(), Codes({'L', 'b', 'l', ' ', '1', 183, 13, 10}));
  EXPECT_EQ(form->LblStatus.Caption(), QString());
}

TEST_F(WindowTest, ClipboardThatGivesNothingLeavesTheWindowReady) {
  const toolkit::ScopedClipboardSource silent([] { return QString(); });
  // The scoped source stands in for the clipboard, so the text given here must not turn up in the
  // pane. It has to be in place before Start, which reads the clipboard.
  Start(QStringLiteral("not asked for"));
  EXPECT_EQ(form->txtProg(1).Text(), QString());
  EXPECT_EQ(form->LblStatus.Caption(), QString());
  ClickConvert();
  EXPECT_EQ(form->txtProg(2).Text(), QString());
}

// A clipboard whose owner answers when the test says so.
class LateClipboard {
 public:
  // Asking does not answer: the callback is kept in pending_ and the caller gets a Read to hold.
  // The text arrives when the test calls Answer, and giving up the Read drops the callback. The
  // function captures `this`, so the object must stay where it is while reads_ is installed.
  LateClipboard()
      : reads_([this](toolkit::ClipboardReadDone done) {
          ++requests;
          pending_ = std::move(done);
          return std::make_unique<Read>(*this);
        }) {}
  // Call it only while Waiting() is true, as there is no callback to run otherwise. The callback
  // is moved out of pending_ before it runs: it may end the read, and ~Read then clears pending_,
  // which must not destroy the function being executed.
  void Answer(const toolkit::ClipboardContent& content) { std::exchange(pending_, {})(content); }
  bool Waiting() const { return static_cast<bool>(pending_); }
  int requests = 0;

 private:
  // Abandoned, the read never answers.
  struct Read : toolkit::ClipboardRead {
    explicit Read(LateClipboard& answering) : clipboard(answering) {}
    // Without this a callback of a read given up, for instance by a window that is gone, would
    // stay in pending_ and Waiting() would go on reporting it.
    ~Read() override { clipboard.pending_ = {}; }
    LateClipboard& clipboard;
  };
  toolkit::ClipboardReadDone pending_;
  // Declared after pending_ and `requests`, so it is built last and destroyed first: the function
  // it holds uses both.
  toolkit::ScopedClipboardReads reads_;
};

// The cases' steps reach the window through the fixture.
class WhileTheClipboardIsRead : public WindowTest {
 public:
  using WindowTest::ChooseDirection;

  // Starts the window and waits until it has asked the clipboard.
  void StartReading() {
    // What a paste would find if it asked the clipboard again.
    QApplication::clipboard()->setText(QStringLiteral("ASKED AGAIN"));
    // The assignment destroys the window of an earlier round before the new one is shown, so a
    // test can call StartReading again for a fresh window with the same LateClipboard.
    form = std::make_unique<frmConvert>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Being exposed is not enough: the clipboard is asked only after the window is on the screen,
    // and Answer needs the callback to be there.
    ASSERT_TRUE(QTest::qWaitFor([this] { return clipboard.Waiting(); }));
    ASSERT_EQ(form->LblStatus.Caption(), frmConvert::ReadingClipboardCaption());
  }

  // As the Qt base class, for the calls the tests make on it: selectAll, paste and the standard
  // context menu.
  QPlainTextEdit& Source() { return form->txtProg(1); }

  LateClipboard clipboard;
};

TEST_F(WhileTheClipboardIsRead, TheUsersFirstChangeWinsOverTheTextThatArrivesLater) {
  const QString notice = frmConvert::ClipboardNotLoadedCaption();
  struct Case {
    const char* what;
    std::function<void(WhileTheClipboardIsRead&)> act;
    QString answer;
    QString source;  // afterwards
    QString status;  // afterwards; null: anything but the notice and the reading caption
  };
  const auto typeText = [](WhileTheClipboardIsRead& t) {
    t.Source().setFocus();
    QTest::keyClicks(&t.Source(), QStringLiteral("typed"));
  };
  const auto paste = [](WhileTheClipboardIsRead& t) {
    t.Source().setFocus();
    QTest::keyClick(&t.Source(), Qt::Key_V, Qt::ControlModifier);
  };
  // The edit menu, built while the owner keeps silent, offers Paste.
  const auto menuPaste = [](WhileTheClipboardIsRead& t) {
    // createStandardContextMenu leaves the menu to the caller, hence the unique_ptr. The menu is
    // triggered without being shown, so nothing blocks.
    const std::unique_ptr<QMenu> menu(t.Source().createStandardContextMenu());
    for (QAction* action : menu->actions()) {
      // A prefix is compared because Qt appends a tab and the shortcut to the text of the action.
      if (action->text().startsWith(QStringLiteral("&Paste"))) {
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        return;
      }
    }
    ADD_FAILURE() << "the edit menu has no Paste";
  };
  const Case cases[] = {
      {"typing", typeText, QStringLiteral("CLIP"), QStringLiteral("typed"), notice},
      {"typing, the clipboard empty", typeText, QString(), QStringLiteral("typed"), QString()},
      // A paste of a text that is not there: the typing stays, with no notice.
      {"typing, Ctrl+V, the clipboard empty",
       [&](WhileTheClipboardIsRead& t) {
         typeText(t);
         paste(t);
       },
       QString(), QStringLiteral("typed"), QString()},
      {"a drop",
       [](WhileTheClipboardIsRead& t) {
         QMimeData data;
         data.setText(QStringLiteral("DROPPED"));
         Drop(t.Source(), data);
       },
       QStringLiteral("CLIP"), QStringLiteral("DROPPED"), notice},
      // The paste takes the text under way: the owner is not asked again.
      {"Ctrl+V", paste, QStringLiteral("CLIP"), QStringLiteral("CLIP"), QString()},
      {"Shift+Insert",
       [](WhileTheClipboardIsRead& t) {
         t.Source().setFocus();
         QTest::keyClick(&t.Source(), Qt::Key_Insert, Qt::ShiftModifier);
       },
       QStringLiteral("CLIP"), QStringLiteral("CLIP"), QString()},
      {"the edit menu's Paste", menuPaste, QStringLiteral("CLIP"), QStringLiteral("CLIP"), QString()},
      {"typing, the edit menu's Paste",
       [&](WhileTheClipboardIsRead& t) {
         typeText(t);
         menuPaste(t);
       },
       QStringLiteral("CLIP"), QStringLiteral("typedCLIP"), QString()},
      {"Ctrl+V, then typing",
       [&](WhileTheClipboardIsRead& t) {
         paste(t);
         typeText(t);
       },
       QStringLiteral("CLIP"), QStringLiteral("CLIPtyped"), QString()},
      {"a selection, Ctrl+V",
       [&](WhileTheClipboardIsRead& t) {
         // The paste replaces what was selected when it was made: "typed" is gone and CLIP alone
         // remains.
         typeText(t);
         t.Source().selectAll();
         paste(t);
       },
       QStringLiteral("CLIP"), QStringLiteral("CLIP"), QString()},
      {"typing, Ctrl+V, typing",
       [&](WhileTheClipboardIsRead& t) {
         // The paste keeps its place in the typing. "typed" puts the caret after the d, Ctrl+V
         // claims that place, and "!" is typed behind it; when CLIP arrives it goes in between,
         // which gives "typedCLIP!".
         typeText(t);
         paste(t);
         QTest::keyClicks(&t.Source(), QStringLiteral("!"));
       },
       QStringLiteral("CLIP"), QStringLiteral("typedCLIP!"), QString()},
      // Nothing changed: the text still goes in.
      {"BackSpace in the empty pane",
       [](WhileTheClipboardIsRead& t) {
         // The key deletes nothing in an empty pane, so it does not count as the user's first
         // change and the clipboard's text is still wanted.
         t.Source().setFocus();
         QTest::keyClick(&t.Source(), Qt::Key_Backspace);
       },
       QStringLiteral("CLIP"), QStringLiteral("CLIP"), QString()},
      {"choosing the direction", [](WhileTheClipboardIsRead& t) { t.ChooseDirection(1); },
       QStringLiteral("CLIP"), QStringLiteral("CLIP"), QString()},
      {"nothing", [](WhileTheClipboardIsRead&) {}, QStringLiteral("CLIP"),
       QStringLiteral("CLIP"), QString()},
  };
  // Each case gets a new window with a read under way, acts on it while the clipboard is silent,
  // and only then lets the text arrive. The order matters: an answer before the act would test an
  // ordinary edit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartReading();
    c.act(*this);
    clipboard.Answer(c.answer);
    EXPECT_EQ(form->txtProg(1).Text(), c.source);
    // QString() is null, so these cases check just that both captions are gone. What else stands
    // in the status line depends on the act, such as the code after the caret following a key.
    if (c.status.isNull()) {
      EXPECT_NE(form->LblStatus.Caption(), notice);
      EXPECT_NE(form->LblStatus.Caption(), frmConvert::ReadingClipboardCaption());
    } else {
      EXPECT_EQ(form->LblStatus.Caption(), c.status);
    }
    // Exactly one request, also in the cases that paste: a paste that asked again would make it
    // two. The count is reset because all cases share one LateClipboard.
    EXPECT_EQ(clipboard.requests, 1);
    clipboard.requests = 0;
  }
}

TEST_F(WhileTheClipboardIsRead, AnOwnerThatBrokeOffItsTextLeavesThePaneAsItIsAndIsToldOf) {
  StartReading();
  clipboard.Answer(toolkit::ClipboardContent::Broken());
  EXPECT_EQ(form->txtProg(1).Text(), QString());
  EXPECT_EQ(form->LblStatus.Caption(), frmConvert::ClipboardBrokenCaption());

  // A paste made meanwhile gets nothing either.
  StartReading();
  // The typing stays although the paste yields nothing, and the status line tells of the broken
  // text rather than of a clipboard that was not loaded.
  Source().setFocus();
  QTest::keyClicks(&Source(), QStringLiteral("AB"));
  QTest::keyClick(&Source(), Qt::Key_V, Qt::ControlModifier);
  clipboard.Answer(toolkit::ClipboardContent::Broken());
  EXPECT_EQ(form->txtProg(1).Text(), QStringLiteral("AB"));
  EXPECT_EQ(form->LblStatus.Caption(), frmConvert::ClipboardBrokenCaption());
}

// Once the text is in, the edit menu's Paste is Qt's own again.
TEST_F(WhileTheClipboardIsRead, PasteAfterTheReadAsksTheClipboard) {
  StartReading();
  clipboard.Answer(QStringLiteral("CLIP"));
  // With everything selected the paste replaces CLIP, so the pane shows which text it got: "ASKED
  // AGAIN" is what StartReading put on the real clipboard, and finding it proves that the
  // clipboard was asked anew.
  Source().selectAll();
  Source().paste();
  EXPECT_EQ(form->txtProg(1).Text(), QStringLiteral("ASKED AGAIN"));
}

TEST_F(WhileTheClipboardIsRead, ConvertConvertsWhatThePaneHoldsWhenClicked) {
  StartReading();
  // The pane is still empty, so the result is empty, and the click is not remembered: when "^"
  // arrives the result pane stays as it was.
  ClickConvert();
  EXPECT_EQ(form->txtProg(2).Text(), QString());
  clipboard.Answer(QStringLiteral("^"));
  EXPECT_EQ(form->txtProg(1).Text(), QStringLiteral("^"));
  EXPECT_EQ(form->txtProg(2).Text(), QString());

  StartReading();
  Source().setFocus();
  QTest::keyClicks(&Source(), QStringLiteral("^"));
  // This time the pane holds a typed "^", code 94, which converts to 168. The late CLIP is then
  // turned away, and neither pane changes.
  ClickConvert();
  EXPECT_EQ(form->txtProg(2).Text(), Codes({168}));
  clipboard.Answer(QStringLiteral("CLIP"));
  EXPECT_EQ(form->txtProg(1).Text(), QStringLiteral("^"));
  EXPECT_EQ(form->txtProg(2).Text(), Codes({168}));
}

// A text of megabytes goes into the pane a piece at a time: the window answers meanwhile, the
// read ends when the last piece is in, and "Convert!" converts all of it at any time.
TEST_F(WhileTheClipboardIsRead, ALargeTextGoesInWhileTheWindowAnswers) {
  StartReading();
  QString program;
  // Grows to at least 4 << 20 = 4,194,304 characters, enough for the pane to take the text in
  // pieces.
  for (int line = 0; program.size() < (4 << 20); ++line) {
    program += QStringLiteral("Lbl ") + QString::number(line) + QChar(183) + QStringLiteral("\r\n");
  }
  clipboard.Answer(program);
  toolkit::CodeTextBox& source = form->txtProg(1);
  // Has to hold for the rest to test anything: a text that went in at once would leave no meantime
  // in which the window could answer.
  ASSERT_TRUE(source.Filling());
  EXPECT_EQ(form->LblStatus.Caption(), frmConvert::ReadingClipboardCaption());
  QApplication::processEvents();
  EXPECT_EQ(form->LblStatus.Caption(), frmConvert::ReadingClipboardCaption());
  int turns = 0;
  QTimer ticks;
  // A timer of interval 0 fires whenever the event loop gets a turn, so `turns` counts how often
  // the loop ran while the pane was filling. Filling in one go would leave it near zero.
  QObject::connect(&ticks, &QTimer::timeout, [&] { ++turns; });
  ticks.start(0);
  // Clicked while the pane is still filling; the result must nevertheless cover the whole program
  // and not just the pieces already in.
  ClickConvert();
  EXPECT_EQ(form->txtProg(2).Text(), ExpectedConversion(program, Apis::ConversionDirection::CatToFxi));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !source.Filling(); }, 60000));
  EXPECT_GT(turns, 3);
  // The reading notice is gone; a hint that the click brought meanwhile may stay.
  EXPECT_NE(form->LblStatus.Caption(), frmConvert::ReadingClipboardCaption());
  EXPECT_EQ(source.Text(), program);
  source.setFocus();
  // The A lands in front of the program: the caret is still at the start after the filling, and
  // the pane takes typing again.
  QTest::keyClicks(&source, QStringLiteral("A"));
  EXPECT_EQ(source.Text(), QStringLiteral("A") + program);
}

TEST_F(WhileTheClipboardIsRead, ThePasteKeepsTheUsersPlaceAndUndoesAsOnePaste) {
  StartReading();
  Source().setFocus();
  QTest::keyClicks(&Source(), QStringLiteral("AB"));
  QTest::keyClick(&Source(), Qt::Key_Left);
  // The caret stands between A and B here, and that is where the text must go, although End moves
  // the caret on before the text arrives.
  QTest::keyClick(&Source(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&Source(), Qt::Key_End);
  clipboard.Answer(QString::fromUtf8("1\r\n\u20AC"));
  // Position 6 below follows from these codes: A, 1, 13, 10, 128 and B are six, with 13 and 10
  // counted separately. The caret stood after B before the text came and is still after B.
  EXPECT_EQ(form->txtProg(1).Text(), Codes({'A', '1', 13, 10, 128, 'B'}));
  // The caret stayed at the end, where the user had put it.
  EXPECT_EQ(form->txtProg(1).SelStart(), 6);
  // One undo takes back the whole paste and nothing of the typing before it.
  QTest::keyClick(&Source(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->txtProg(1).Text(), QStringLiteral("AB"));
}

TEST_F(WindowTest, EmptyClipboardGivesAnEmptyPane) {
  Start();
  EXPECT_EQ(form->txtProg(1).Text(), QString());
  ClickConvert();
  EXPECT_EQ(form->txtProg(2).Text(), QString());
}

TEST_F(WindowTest, ConvertsAllCodesInBothDirections) {
  QString all;
  // In this order 10 is followed by 11 and 13 by 14, so both stand alone and not as a line break;
  // 0 is included as well.
  for (int k = 0; k < 256; ++k) all += QChar(k);
  for (const int direction : {0, 1, 0}) {
    Start();
    form->txtProg(1).SetText(all);
    ChooseDirection(direction);
    ClickConvert();
    // The list's index doubles as the enum's value: 0 is CatToFxi and 1 is FxiToCat. Reordering
    // either one alone breaks this cast.
    const auto d = static_cast<Apis::ConversionDirection>(direction);
    EXPECT_EQ(form->txtProg(2).Text(), ExpectedConversion(all, d)) << direction;
    EXPECT_EQ(form->txtProg(1).Text(), all);
    EXPECT_EQ(form->CmbTo.ListIndex(), direction);
  }
}

TEST_F(WindowTest, ConvertingTwiceGivesTheSameResult) {
  Start(Codes({65, 183, 13, 10, 94, 66}));
  ClickConvert();
  const QString first = form->txtProg(2).Text();
  // The mark 183 before the return is dropped and 94 becomes 168; the rest stays. The second click
  // must start from the source again and replace the result, not convert or extend it.
  EXPECT_EQ(first, Codes({65, 13, 10, 168, 66}));
  ClickConvert();
  EXPECT_EQ(form->txtProg(2).Text(), first);
  EXPECT_EQ(form->txtProg(1).Text(), Codes({65, 183, 13, 10, 94, 66}));
}

TEST_F(WindowTest, FxiToCatPutsTheMarkBeforeEachReturn) {
  Start(QStringLiteral("A\r\nB\nC"));
  ChooseDirection(1);
  ClickConvert();
  // The lone line feed after B has become 13, 10 on its way in from the clipboard, so it gets a
  // mark like the first line. C has no return after it and gets none.
  EXPECT_EQ(form->txtProg(2).Text(), Codes({'A', 183, 13, 10, 'B', 183, 13, 10, 'C'}));
}

TEST_F(WindowTest, CharactersWithoutCodeAreKeptAndTheRestConverted) {
  Start(QString::fromUtf8("^\u4E2D^\U0001F600\u00B7"));
  // Both carets become 168 and the closing 183 goes, though no return follows it. The last kept
  // character is a surrogate pair, two QChars that must stay together.
  ClickConvert();
  EXPECT_EQ(form->txtProg(2).Text(), QString::fromUtf8("\u00A8\u4E2D\u00A8\U0001F600"));
}

TEST_F(WindowTest, NulNeitherTruncatesNorSurvives) {
  Start(Codes({65, 0, 66, 0}));
  EXPECT_EQ(form->txtProg(1).Text(), Codes({65, 0, 66, 0}));
  ClickConvert();
  // The zeros are dropped by the conversion, not by the pane, which still holds all four codes.
  // Text handled as a C string would end after the A.
  EXPECT_EQ(form->txtProg(2).Text(), QStringLiteral("AB"));
}

TEST_F(WindowTest, TextDropReplacesTheWholeSource) {
  Start(QStringLiteral("old text"));
  QMimeData data;
  data.setText(QString::fromUtf8("new\n\u20AC"));
  Drop(form->txtProg(1), data);
  EXPECT_EQ(form->txtProg(1).Text(), Codes({'n', 'e', 'w', 13, 10, 128}));
}

TEST_F(WindowTest, FileDropsAndOtherDataChangeNothing) {
  Start(QStringLiteral("keep"));
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/prog.cat"))});
  // The text is there on purpose: a drop that carries URLs must be refused even though it could
  // also be read as plain text.
  files.setText(QStringLiteral("/tmp/prog.cat"));
  Drop(form->txtProg(1), files);
  QMimeData image;
  image.setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
  Drop(form->txtProg(1), image);
  EXPECT_EQ(form->txtProg(1).Text(), QStringLiteral("keep"));
}

TEST_F(WindowTest, TheResultPaneTakesNoDrops) {
  Start(QStringLiteral("x"));
  ClickConvert();
  QMimeData data;
  data.setText(QStringLiteral("dropped"));
  // "x" converts to itself, so the pane has a known content that a drop would visibly replace.
  Drop(form->txtProg(2), data);
  EXPECT_EQ(form->txtProg(2).Text(), QStringLiteral("x"));
  EXPECT_FALSE(form->txtProg(2).acceptDrops());
}

TEST_F(WindowTest, LargeProgramConvertsInFull) {
  QString big;
  // Each round adds 62 characters and the last one starts below 10 * 1024 * 1024, so the text ends
  // at most 61 characters above it; the 64 to spare avoid a reallocation.
  big.reserve(10 * 1024 * 1024 + 64);
  // The fixed seed gives the same text on each run, so a failure can be repeated.
  std::mt19937 random(7);
  while (big.size() < 10 * 1024 * 1024) {
    // 32 + 0..223 gives codes 32 to 255: no 0, 10 or 13, so the line breaks are those added after
    // each 60 codes.
    for (int i = 0; i < 60; ++i) big += QChar(static_cast<int>(32 + random() % 224));
    big += QStringLiteral("\r\n");
  }
  Start();
  QMimeData data;
  data.setText(big);
  Drop(form->txtProg(1), data);
  ChooseDirection(1);
  ClickConvert();
  EXPECT_EQ(form->txtProg(2).Text(), ExpectedConversion(big, Apis::ConversionDirection::FxiToCat));
}

TEST_F(WindowTest, ClickingTheCloseImageClosesTheWindow) {
  Start();
  QTest::mouseClick(&form->ImgClose, Qt::RightButton);
  EXPECT_TRUE(form->isVisible());
  QTest::mouseClick(&form->ImgClose, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
}

// Characters from elsewhere that look like the panes' stand-ins for a lone 13 and a lone
// 10, or that a text widget takes for its own separators.
TEST_F(WindowTest, LookalikesOfTheStandInsPassThroughPasteConversionAndCopy) {
  // The first two are the visible symbols for carriage return and line feed. U+2029 is Qt's
  // paragraph separator in a text document, and U+FDD0 and U+FDD1 are its marks for the beginning
  // and end of a frame.
  const QString lookalikes = QString::fromUtf8("\u240D\u240A\u2029\uFDD0\uFDD1");
  const QString before = Codes({'A', 183});
  const QString after = Codes({13, '^', 13, 10, 'B'});
  const QString source = before + lookalikes + after;
  for (const int direction : {0, 1}) {
    SCOPED_TRACE(direction);
    const auto d = static_cast<Apis::ConversionDirection>(direction);
    // At start-up from the clipboard, and pasted.
    Start(toolkit::ForeignTextFromCodes(source));
    EXPECT_EQ(form->txtProg(1).Text(), source);
    // Emptied first, so that the text found afterwards can only have come from the paste. The
    // clipboard still holds what Start put there.
    form->txtProg(1).SetText(QString());
    form->txtProg(1).setFocus();
    QTest::keyClick(&form->txtProg(1), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(form->txtProg(1).Text(), source);

    ChooseDirection(direction);
    ClickConvert();
    // The lookalikes have no code and would not survive the Latin-1 step in ExpectedConversion, so
    // the two sides are converted alone and joined around them unchanged.
    const QString converted =
        ExpectedConversion(before, d) + lookalikes + ExpectedConversion(after, d);
    EXPECT_EQ(form->txtProg(2).Text(), converted);

    form->txtProg(2).setFocus();
    form->txtProg(2).selectAll();
    QTest::keyClick(&form->txtProg(2), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, toolkit::ForeignTextFromCodes(ExpectedConversion(before, d)) + lookalikes +
                          toolkit::ForeignTextFromCodes(ExpectedConversion(after, d)));
    EXPECT_TRUE(copied.contains(lookalikes));
  }
}

TEST_F(WindowTest, LayoutInTwips) {
  Start();
  struct Expected {
    const char* name;
    const QWidget* control;
    double left, top, width, height;
  };
  // The values are multiples of 15, the twips in a pixel at 96 dpi: 7575 by 7590 is 505 by 506
  // pixels. They also fit together: the divider starts at 3750 and ends at 3840, where the second
  // pane begins, and that pane ends at 7455, leaving the same 120 as on the left. A change to one
  // control usually means changing its neighbours.
  const Expected expected[] = {
      {"frmConvert size", nullptr, 0, 0, 7575, 7590},
      {"PicFade", &form->PicFade, 360, 15, 6615, 255},
      {"LblMove", &form->LblMove, 120, 0, 6405, 255},
      {"ImgClose", &form->ImgClose, 7320, 15, 255, 255},
      {"txtProg(1)", &form->txtProg(1), 120, 600, 3615, 5895},
      {"txtProg(2)", &form->txtProg(2), 3840, 600, 3615, 5895},
      {"PicTextSizer", &form->PicTextSizer, 3750, 360, 90, 6135},
      {"CmbTo", &form->CmbTo, 840, 240, 2895, 315},
      {"CmdAbout", &form->CmdAbout, 6240, 240, 975, 315},
      {"LblStatus", &form->LblStatus, 15, 7320, 7545, 255},
  };
  for (const Expected& e : expected) {
    // The row without a control stands for the window itself. Its position is not compared here
    // but by the check for centring further down.
    if (e.control == nullptr) {
      EXPECT_EQ(Width(*form), e.width);
      EXPECT_EQ(Height(*form), e.height);
      continue;
    }
    EXPECT_EQ(Left(*e.control), e.left) << e.name;
    EXPECT_EQ(Top(*e.control), e.top) << e.name;
    EXPECT_EQ(Width(*e.control), e.width) << e.name;
    EXPECT_EQ(Height(*e.control), e.height) << e.name;
  }
  EXPECT_EQ(form->LblMove.Caption(), QStringLiteral("Morvane - by Tessaly, Duskmoor"));
  EXPECT_EQ(form->CmdConvert.text(), QStringLiteral("Convert!"));
  EXPECT_EQ(form->ImgOnTop.toolTip(), QStringLiteral("always on top (Ctrl+T)"));
  EXPECT_EQ(form->ImgWindowSize.toolTip(), QStringLiteral("small size (F11)"));
  EXPECT_EQ(form->ImgClose.toolTip(), QStringLiteral("close (Ctrl+W)"));
  for (const toolkit::Label* label : {&form->LblMove, &form->LblProg1, &form->LblProg2, &form->Label3}) {
    // A caption wider than its label would be cut off, which can happen when the text or the font
    // changes.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->Caption()), label->width())
        << label->Caption().toStdString();
  }
  EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Morvane"));
  EXPECT_FALSE(form->windowIcon().isNull());
  // Centred on the screen.
  const QRect screen = form->screen()->geometry();
  // One pixel of tolerance, since the centre of an even width or height falls between two pixels
  // and is rounded.
  EXPECT_NEAR(form->geometry().center().x(), screen.center().x(), 1);
  EXPECT_NEAR(form->geometry().center().y(), screen.center().y(), 1);
}

TEST_F(WindowTest, PanesFontsFollowTheDirection) {
  Start(QStringLiteral("text"));
  const auto families = [this] {
    return std::make_pair(form->txtProg(1).FontName().toLower(),
                          form->txtProg(2).FontName().toLower());
  };
  const QFont before = form->txtProg(1).font();
  EXPECT_EQ(families(), std::make_pair(QStringLiteral("fa122doc"), QStringLiteral("casio fx")));
  ChooseDirection(1);
  EXPECT_EQ(families(), std::make_pair(QStringLiteral("casio fx"), QStringLiteral("fa122doc")));
  // Choosing the same direction again must leave the fonts alone; code that merely swapped the two
  // families on each choice would fail here.
  ChooseDirection(1);
  EXPECT_EQ(families(), std::make_pair(QStringLiteral("casio fx"), QStringLiteral("fa122doc")));
  ChooseDirection(0);
  EXPECT_EQ(families(), std::make_pair(QStringLiteral("fa122doc"), QStringLiteral("casio fx")));
  // Only the family changes; the texts stay and nothing is converted.
  EXPECT_EQ(form->txtProg(1).font().pointSizeF(), before.pointSizeF());
  EXPECT_EQ(form->txtProg(1).font().bold(), before.bold());
  // 9.75 points are 13 pixels at 96 dpi.
  EXPECT_EQ(form->txtProg(2).font().pointSizeF(), 9.75);
  EXPECT_EQ(form->txtProg(1).Text(), QStringLiteral("text"));
  EXPECT_EQ(form->txtProg(2).Text(), QString());
}

}  // namespace
