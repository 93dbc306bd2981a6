#pragma once

#include <functional>
#include <memory>

class DesignerWindow;
class MainWindowLink;
class QWidget;

// Makes the designer's link to the main window; called once for each new
// designer, which owns the link it gets.
using MainWindowLinkMaker = std::function<std::unique_ptr<MainWindowLink>()>;

// Opens the designer over `mainWindow`, linked to it through a link from
// `makeLink`, or brings the open one to the front: there is one at a time,
// and it closes with the main window. `mode` (1–4) chooses that circuit in
// it; 0 keeps the main window's, or the open designer's.
DesignerWindow* ShowDesigner(QWidget& mainWindow, int mode, const MainWindowLinkMaker& makeLink);

// The same as the designer module's one entry point, looked up by this name
// when the program loads the module on the designer's first opening.
using ShowDesignerEntry = DesignerWindow* (*)(QWidget* mainWindow, int mode,
                                              const MainWindowLinkMaker* makeLink);
inline constexpr char kShowDesignerEntry[] = "quomira_show_designer";
