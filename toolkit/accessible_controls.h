#pragma once
// How the toolkit's controls present themselves to tools that read the screen: a window
// as a window, a frame as a grouping, the list with its entry as its text, an image
// button as a button (a toggle as a check box) with its action, the status line as a
// status bar with a notification inside that announces messages. The other controls are
// Qt's own and need nothing added.

namespace toolkit {

// Installs the interfaces once; each control that needs them calls it when it is made.
void InstallAccessibleControls();

}  // namespace toolkit
