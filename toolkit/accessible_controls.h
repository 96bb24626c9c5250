#pragma once
// How the toolkit's own controls present themselves to tools that read the screen: an
// image button as a button (a toggle as a check box) with its action, the status line
// as a status bar. The other controls are Qt's own and need nothing added.

namespace toolkit {

// Installs the interfaces once; each control that needs them calls it when it is made.
void InstallAccessibleControls();

}  // namespace toolkit
