#include "chrome/images.h"

#include <QPixmap>
#include <QString>

// Outside any namespace, as the resource registration must be.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace Apis {

toolkit::ImageList ControlImages() {
  InitResources();
  toolkit::ImageList list;
  // In the order of ControlImage.
  for (const char* name : {"pin_out", "pin_in", "window_small", "window_full", "close"}) {
    const QString path = QStringLiteral(":/images/%1").arg(QLatin1String(name));
    list.Add(toolkit::Picture(QPixmap(path + QStringLiteral(".xpm")),
                              QPixmap(path + QStringLiteral("_32.xpm"))));
  }
  return list;
}

QIcon ProgramIcon() {
  InitResources();
  QIcon icon;
  for (const int size : kProgramIconSizes) {
    icon.addFile(QStringLiteral(":/images/icons/morvane_%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace Apis
