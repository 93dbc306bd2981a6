#include "app/designer_module_loader.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/designer_opener.h"
#include "app/form1_link.h"
#include "support/message_recorder.h"
#include "window/unit1.h"

namespace {

// The designer's own window, found by name: this test links none of the
// designer's code, so its classes are the module's alone.
QWidget* DesignerOf(TForm1& form) {
  return form.Widget()->findChild<QWidget*>(QStringLiteral("DesignerWindow"),
                                            Qt::FindDirectChildrenOnly);
}

TEST(DesignerModule, TheProgramLooksBesideItselfThenInThePackagesFolder) {
  const std::vector<std::string> paths = DesignerModulePaths();
  const std::string folder = QCoreApplication::applicationDirPath().toStdString();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], folder + "/quomira-designer.so");
  // Where the package installs it, from the program's folder.
  EXPECT_EQ(paths[1], folder + "/" QUOMIRA_DESIGNER_MODULE_FROM_BIN "/quomira-designer.so");
}

TEST(DesignerModule, EveryPathTriedIsNamedWhenNoneLoads) {
  const std::string missing = "/nonexistent/quomira-designer.so";
  // A file that is no shared object at all.
  const std::string notAModule = QUOMIRA_TEST_SOURCE;
  std::string error;
  EXPECT_EQ(LoadDesignerModule({missing, notAModule}, error), nullptr);
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_NE(error.find(notAModule), std::string::npos) << error;

  // A shared library that loads but has no designer in it.
  EXPECT_EQ(LoadDesignerModule({"libm.so.6"}, error), nullptr);
  EXPECT_NE(error.find("quomira_show_designer"), std::string::npos) << error;
}

TEST(DesignerModule, TheFirstPathThatLoadsWins) {
  std::string error;
  EXPECT_NE(
      LoadDesignerModule({"/nonexistent/quomira-designer.so", QUOMIRA_DESIGNER_MODULE_PATH}, error),
      nullptr);
  EXPECT_EQ(error, "");
}

// Opened from the module, the designer reads the main window through the
// link the program makes, and a second opening brings the same window.
TEST(DesignerModule, OpensLinkedToTheMainWindowOnceAtATime) {
  std::string error;
  const ShowDesignerEntry show = LoadDesignerModule({QUOMIRA_DESIGNER_MODULE_PATH}, error);
  ASSERT_NE(show, nullptr) << error;

  TForm1 form;
  form.DoCreate();
  form.Edit4->SetText("500");  // 500 Hz
  int linksMade = 0;
  const MainWindowLinkMaker makeLink = [&] {
    ++linksMade;
    return std::make_unique<Form1Link>(form);
  };
  DesignerWindow* designer = show(form.Widget(), 3, &makeLink);
  ASSERT_NE(designer, nullptr);
  QWidget* window = DesignerOf(form);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(static_cast<void*>(window), static_cast<void*>(designer));
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("標準部品で設計"));
  auto* mode3 = window->findChild<QToolButton*>(QStringLiteral("modeButton3"));
  ASSERT_NE(mode3, nullptr);
  EXPECT_TRUE(mode3->isChecked());
  auto* timing = window->findChild<QLineEdit*>(QStringLiteral("timingEdit"));
  ASSERT_NE(timing, nullptr);
  EXPECT_EQ(timing->text(), QStringLiteral("0.002"));  // the monostable's period

  EXPECT_EQ(show(form.Widget(), 2, &makeLink), designer);
  EXPECT_EQ(linksMade, 1);
  EXPECT_TRUE(window->findChild<QToolButton*>(QStringLiteral("modeButton2"))->isChecked());
}

// A test binary has no module beside it: the program's way in says so in a
// dialog instead of opening nothing in silence.
TEST(DesignerModule, AMissingModuleIsReportedInADialog) {
  TForm1 form;
  form.DoCreate();
  MessageRecorder recorder;
  EXPECT_EQ(OpenDesignerModule(form, 1), nullptr);
  ASSERT_EQ(recorder.calls().size(), 1u);
  const MessageRequest& message = recorder.calls()[0];
  EXPECT_EQ(message.type, TMsgDlgType::mtError);
  EXPECT_EQ(message.text.rfind("標準部品で設計を開けません。", 0), 0u) << message.text;
  for (const std::string& path : DesignerModulePaths())
    EXPECT_NE(message.text.find(path), std::string::npos) << path;
  EXPECT_EQ(DesignerOf(form), nullptr);
}

}  // namespace
