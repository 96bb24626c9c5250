#pragma once
// Key releases the window system failed to hand over.
//
// Qt's Windows key handling holds each pressed key until its release arrives and takes the
// key's next press as an auto-repeat, which buttons and shortcuts here ignore. Wine loses a
// release when the window that took the press has gone before it (as the About window
// does on Return or Escape): X hands the release to no window of the program. The key's
// next press would then do nothing. So the program mends this at its start.

class QCoreApplication;

namespace toolkit {

// Hands the program the releases Wine lost; nothing where none is lost (X11, Wayland).
void MendLostKeyReleases(QCoreApplication& application);

}  // namespace toolkit
