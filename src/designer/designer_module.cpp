// The designer built as a module of its own, which the program loads only
// when the designer first opens: its code, the design library's and their
// symbols and relocations stay out of the main window's start-up. Only this
// entry is exported; everything linked in is private to the module.
#include "designer/designer_launch.h"

extern "C" [[gnu::visibility("default")]] DesignerWindow* quomira_show_designer(
    QWidget* mainWindow, int mode, const MainWindowLinkMaker* makeLink) {
  return ShowDesigner(*mainWindow, mode, *makeLink);
}
