// The clipboard's plain text as the window reads it at start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "toolkit/clipboard.h"

namespace {

// Each object carries a single format, so a case with only HTML or an image offers no plain text
// at all.
QMimeData* MimeData(const QString& format, const QByteArray& bytes) {
  auto* data = new QMimeData;  // owned by the clipboard once set
  data->setData(format, bytes);
  return data;
}

TEST(ClipboardText, ReadsOnlyPlainText) {
  struct Case {
    const char* what;
    QString format;
    QByteArray bytes;
    QString expected;
  };
  // The explicit length 3 keeps the B behind the 0; taken as a C string, the bytes would end after
  // A. In the first case C2 B7 must come out as U+00B7, and the 13 and 10 as they are.
  const Case cases[] = {
      {"plain text, UTF-8", QStringLiteral("text/plain"), QByteArray("A\xC2\xB7\r\n\xE2\x82\xAC"),
       QString::fromUtf8("A\u00B7\r\n\u20AC")},
      {"a code 0 inside", QStringLiteral("text/plain"), QByteArray("A\0B", 3),
       QString(QStringLiteral("A")) + QChar(0) + QStringLiteral("B")},
      {"only HTML", QStringLiteral("text/html"), QByteArray("<b>A</b>"), QString()},
      {"only an image", QStringLiteral("image/png"), QByteArray("\x89PNG"), QString()},
  };
  for (const Case& c : cases) {
    QApplication::clipboard()->setMimeData(MimeData(c.format, c.bytes));
    // QString compares null and empty as equal, so this does not tell the two apart.
    EXPECT_EQ(toolkit::ClipboardText(), c.expected) << c.what;
  }
  QApplication::clipboard()->clear();
  EXPECT_EQ(toolkit::ClipboardText(), QString());
}

TEST(ClipboardText, AStandInSourceReplacesTheClipboardWhileItLives) {
  QApplication::clipboard()->setText(QStringLiteral("real"));
  {
    // It needs a name: a temporary would be gone before the next line reads the text.
    const toolkit::ScopedClipboardSource standIn([] { return QStringLiteral("stand-in"); });
    EXPECT_EQ(toolkit::ClipboardText(), QStringLiteral("stand-in"));
  }
  EXPECT_EQ(toolkit::ClipboardText(), QStringLiteral("real"));
}

}  // namespace
