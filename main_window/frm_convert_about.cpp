#include "about_window/frm_info.h"
#include "main_window/frm_convert.h"

void frmConvert::CmdAbout_Click() {
  // A new window each time, so that it loads and draws its frame afresh; the main window
  // takes no input until it is closed.
  frmInfo about;
  about.ShowModal();
}
