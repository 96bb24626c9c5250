#include "chrome/images.h"

#include <QDirIterator>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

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
  std::vector<std::pair<QSize, QString>> sizes;
  QDirIterator files(QStringLiteral(":/images/icons"), {QStringLiteral("morvane_*.png")});
  while (files.hasNext()) {
    const QString path = files.next();
    sizes.emplace_back(QImageReader(path).size(), path);
  }
  // Smallest first: given the largest first, the X11 platform handed the window manager
  // no 16-pixel icon.
  std::sort(sizes.begin(), sizes.end(),
            [](const auto& a, const auto& b) { return a.first.width() < b.first.width(); });
  QIcon icon;
  for (const auto& [size, path] : sizes) icon.addFile(path, size);
  return icon;
}

}  // namespace Apis
