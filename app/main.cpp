#include <QApplication>

#include "main_window/frm_convert.h"

int main(int argc, char* argv[]) {
  // A Wayland client can neither place its own window nor keep it on top; where the
  // session offers X11 as well and the user chose no platform, use X11. (Qt itself would
  // choose Wayland there. A -platform argument still wins over this.)
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvane"));
  // Lets docks and task bars match the window to its menu entry.
  QGuiApplication::setDesktopFileName(QStringLiteral("morvane"));
  frmConvert form;
  form.Show();
  return QApplication::exec();
}
