#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "app/designer_module_loader.h"
#include "app/designer_opener.h"
#include "app/program_options.h"
#include "platform/application.h"
#include "platform/xpm_image.h"
#include "window/unit1.h"

#include "icons/quomira.xpm"

// The executable's version record; `strings quomira | grep version` finds it.
[[gnu::used]] static const char kVersionRecord[] = "Quomira version " QUOMIRA_VERSION;

namespace {

// Prints the help or the version and returns true when `action` asks for one.
bool Answer(ProgramAction action) {
  if (action == ProgramAction::Help) std::fputs(HelpText().c_str(), stdout);
  if (action == ProgramAction::Version) std::fputs(VersionText(QUOMIRA_VERSION).c_str(), stdout);
  return action == ProgramAction::Help || action == ProgramAction::Version;
}

// The one place that acts on the windows the command line asks for beside
// the main window, once the main form exists: options.designer asks for the
// standard-part designer (標準部品で設計).
void OpenRequestedWindows(const ProgramOptions& options) {
  // The designer opens over the main window once that is shown.
  if (options.designer) QTimer::singleShot(0, Form1->Widget(), [] { OpenDesignerModule(*Form1); });
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version need no display: answered before Qt starts.
  if (Answer(EarlyAction(std::vector<std::string>(argv + 1, argv + argc)))) return 0;

  TApplication application(argc, argv);
  // Qt has now taken its own options (-platform, -style, …) out of argv.
  const ProgramOptions options =
      ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (options.action == ProgramAction::Fail) {
    std::fputs(options.message.c_str(), stderr);
    return 2;
  }
  if (Answer(options.action)) return 0;

  application.Initialize();
  application.SetTitle("Quomira");
  QApplication::setApplicationVersion(QStringLiteral(QUOMIRA_VERSION));
  // The 32 × 32 16-colour icon, compiled in as XPM: unlike PNG from a
  // resource it is read without loading the image format plugins, and by our
  // own reader in the pixmap's own format, so start-up runs neither Qt's XPM
  // reader nor a conversion.
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(XpmImage(kQuomiraIcon))));
  // Lets Wayland compositors and task bars match the window to its menu entry.
  QApplication::setDesktopFileName(QStringLiteral("io.github.quomira.Quomira"));
  application.CreateForm(Form1);
  InstallDesignerOpeners(*Form1, OpenDesignerModule);
  OpenRequestedWindows(options);
  return application.Run();
}
