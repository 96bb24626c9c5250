// A window that takes drops of text and always asks for a move, as a program that moves
// what it is given does. Each drag that reaches it and each drop is one line in the log
// file named on the command line:
//   move POSSIBLE            a drag over the window (POSSIBLE: the source's actions)
//   drop POSSIBLE ACTION HEX what was dropped: the action it got once it asked for a move,
//                            and the dropped text as UTF-8 in hexadecimal
// with the actions as Qt numbers (1 copy, 2 move, 4 link, added up).
// Usage: drop_target LOG X Y   (the window's place on the screen)
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QWidget>
#include <cstdio>

namespace {

class DropTarget : public QWidget {
 public:
  explicit DropTarget(const QString& logPath) : log_(logPath) {
    setWindowTitle(QStringLiteral("drop target"));
    setAcceptDrops(true);
    resize(300, 300);
    if (!log_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
      std::fprintf(stderr, "drop_target: cannot write %s\n", qPrintable(logPath));
      std::exit(1);
    }
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override { AskForAMove(*event); }
  void dragMoveEvent(QDragMoveEvent* event) override {
    AskForAMove(*event);
    Write(QStringLiteral("move %1\n").arg(event->possibleActions().toInt()));
  }
  void dropEvent(QDropEvent* event) override {
    AskForAMove(*event);
    Write(QStringLiteral("drop %1 %2 %3\n")
              .arg(event->possibleActions().toInt())
              .arg(static_cast<int>(event->dropAction()))
              .arg(QString::fromLatin1(event->mimeData()->text().toUtf8().toHex())));
  }

 private:
  static void AskForAMove(QDropEvent& event) {
    event.setDropAction(Qt::MoveAction);
    event.accept();
  }
  void Write(const QString& line) { log_.write(line.toUtf8()); }

  QFile log_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: drop_target LOG X Y\n");
    return 2;
  }
  DropTarget target(QString::fromLocal8Bit(argv[1]));
  target.move(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
  target.show();
  return QApplication::exec();
}
