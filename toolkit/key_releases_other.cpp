#include "toolkit/key_releases.h"

namespace toolkit {

// Qt's X11 and Wayland platforms tell repeats by the system's own events.
void MendLostKeyReleases(QCoreApplication& /*application*/) {}

}  // namespace toolkit
