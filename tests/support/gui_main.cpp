#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <clocale>
#include <cstdlib>

#include "support/message_recorder.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests must not need a display or a QApplication.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::c());
  QApplication app(argc, argv);
  InstallUnexpectedDialogGuard();
  return RUN_ALL_TESTS();
}
