// Another program that text is dragged from: a small window named "drag source" that,
// pressed and moved, drags the text of its argument out (as a copy or a move, as the
// target likes). Prints "dragging" when the drag begins and what the target did with the
// text once it has ended: "copied", "moved" or "ignored". Prints "active" and "inactive" as
// its window gets and loses the focus, so that it can stand for another program that has
// the focus.
//
// Usage: text_drag_source TEXT
#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

class DragSource : public QWidget {
 public:
  explicit DragSource(QString text) : text_(std::move(text)) {
    setWindowTitle(QStringLiteral("drag source"));
    setFixedSize(160, 80);
    // In the top left corner of the screen, clear of a window in the middle.
    move(20, 20);
  }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ActivationChange) {
      std::printf("%s\n", isActiveWindow() ? "active" : "inactive");
      std::fflush(stdout);
    }
    QWidget::changeEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton) || dragged_ ||
        (event->position().toPoint() - pressedAt_).manhattanLength() <
            QApplication::startDragDistance()) {
      return;
    }
    dragged_ = true;
    auto* drag = new QDrag(this);  // Qt deletes it once the drag has ended
    auto mime = std::make_unique<QMimeData>();
    mime->setText(text_);
    drag->setMimeData(mime.release());
    std::printf("dragging\n");
    std::fflush(stdout);
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    std::printf("%s\n", done == Qt::CopyAction   ? "copied"
                        : done == Qt::MoveAction ? "moved"
                                                 : "ignored");
    std::fflush(stdout);
  }

 private:
  QString text_;
  QPoint pressedAt_;
  bool dragged_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: text_drag_source TEXT\n");
    return 2;
  }
  DragSource source(QString::fromLocal8Bit(argv[1]));
  source.show();
  return application.exec();
}
