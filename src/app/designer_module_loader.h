#pragma once

#include <string>
#include <vector>

#include "designer/designer_launch.h"

class TForm1;

// The designer's module as the program finds it: beside the program in the
// build tree, then in the package's private library folder, relative to the
// program's folder so that an installation can be moved as a whole.
std::vector<std::string> DesignerModulePaths();

// Loads the first of `paths` that loads and returns the module's entry, with
// `error` empty. Null when none does, with one line for each path tried in
// `error`.
ShowDesignerEntry LoadDesignerModule(const std::vector<std::string>& paths, std::string& error);

// Opens the designer as OpenDesigner does, from its module, which is loaded
// when the designer first opens and stays loaded. Without the module it says
// so in a message dialog and returns null.
DesignerWindow* OpenDesignerModule(TForm1& form, int mode = 0);
