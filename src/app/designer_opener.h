#pragma once

class DesignerWindow;
class TForm1;

// Opens the designer seeded from the main window, or brings the open one to
// the front: there is one at a time. It closes with the main window. `mode`
// (1–4) chooses that circuit in it, as the schematic it was opened from.
using DesignerOpener = DesignerWindow* (*)(TForm1& form, int mode);

// The ways into the designer from the main window, none of which changes
// the window's look: Ctrl+D, and 標準部品で設計… in a context menu on the
// window's background and on its four schematics. Nothing of the designer
// is built until it is first opened, then through `open`.
void InstallDesignerOpeners(TForm1& form, DesignerOpener open);

// The designer linked into the caller (quomira_app_designer), for the tests.
// The program itself opens it from its module (designer_module_loader.h).
DesignerWindow* OpenDesigner(TForm1& form, int mode = 0);
