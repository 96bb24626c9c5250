#include "about_window/frm_info.h"
#include "main_window/frm_convert.h"

void frmConvert::CmdAbout_Click() {
  // A new window each time, so that it loads and draws its frame afresh; the main window
  // takes no input until it is closed. It belongs to the main window, so that the window
  // system keeps it above it.
  frmInfo about(this);
  about.ShowModal();
}
