#include "app/designer_module_loader.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <memory>
#include <string>

#include "app/designer_opener.h"
#include "app/form1_link.h"
#include "messages/message_dialog.h"
#include "window/unit1.h"

std::vector<std::string> DesignerModulePaths() {
  const std::string folder = QCoreApplication::applicationDirPath().toStdString();
  return {folder + "/" QUOMIRA_DESIGNER_MODULE,
          folder + "/" QUOMIRA_DESIGNER_MODULE_DIR "/" QUOMIRA_DESIGNER_MODULE};
}

ShowDesignerEntry LoadDesignerModule(const std::vector<std::string>& paths, std::string& error) {
  error.clear();
  for (const std::string& path : paths) {
    // Bound at once, so that a module that does not fit the program fails
    // here and not at its first call; its symbols stay its own.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      error += dlerror();
      error += "\n";
      continue;
    }
    if (void* entry = dlsym(module, kShowDesignerEntry)) {
      error.clear();
      return reinterpret_cast<ShowDesignerEntry>(entry);
    }
    error += path + ": " + kShowDesignerEntry + " is missing\n";
    dlclose(module);
  }
  return nullptr;
}

DesignerWindow* OpenDesignerModule(TForm1& form, int mode) {
  // Loaded once and never unloaded: the designer's windows and their
  // classes live in it for the rest of the run.
  static ShowDesignerEntry entry = nullptr;
  if (!entry) {
    std::string error;
    entry = LoadDesignerModule(DesignerModulePaths(), error);
    if (!entry) {
      std::string lines;
      for (const char c : error) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
      MessageDlgPos("標準部品で設計を開けません。次のファイルを読み込めませんでした:\r\n" + lines,
                    TMsgDlgType::mtError, mbOK, 0, -1, -1);
      return nullptr;
    }
  }
  const MainWindowLinkMaker makeLink = [&form] { return std::make_unique<Form1Link>(form); };
  return entry(form.Widget(), mode, &makeLink);
}
