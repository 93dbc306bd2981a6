#include "support/message_recorder.h"

#include <gtest/gtest.h>

void InstallUnexpectedDialogGuard() {
  SetMessagePresenter([](const MessageRequest& request) {
    ADD_FAILURE() << "unexpected message dialog: \"" << request.text << "\" at (" << request.x
                  << ", " << request.y << ")";
    return mrOk;
  });
}

void PrintTo(TMsgDlgType type, std::ostream* os) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      *os << "mtWarning";
      return;
    case TMsgDlgType::mtError:
      *os << "mtError";
      return;
    case TMsgDlgType::mtInformation:
      *os << "mtInformation";
      return;
    case TMsgDlgType::mtConfirmation:
      *os << "mtConfirmation";
      return;
    case TMsgDlgType::mtCustom:
      *os << "mtCustom";
      return;
  }
  *os << "TMsgDlgType(" << static_cast<int>(type) << ")";
}
