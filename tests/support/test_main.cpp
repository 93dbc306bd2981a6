#include <gtest/gtest.h>

#include "support/message_recorder.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  InstallUnexpectedDialogGuard();
  return RUN_ALL_TESTS();
}
