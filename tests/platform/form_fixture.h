#pragma once

#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/form.h"

// A fresh form on the (offscreen) screen, with a log the event handlers write
// to.
class FormTest : public ::testing::Test {
 protected:
  void ShowForm() {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
  }

  TForm form{"Form1"};
  std::vector<std::string> log;
};
