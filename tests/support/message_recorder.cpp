#include "support/message_recorder.h"

#include <gtest/gtest.h>

MessageRecorder::MessageRecorder() {
  previous_ = SetMessagePresenter([this](const MessageRequest& request) {
    calls_.push_back(request);
    return mrOk;
  });
}

MessageRecorder::~MessageRecorder() { SetMessagePresenter(previous_); }

void InstallUnexpectedDialogGuard() {
  SetMessagePresenter([](const MessageRequest& request) {
    ADD_FAILURE() << "unexpected message dialog: \"" << request.text << "\" at (" << request.x
                  << ", " << request.y << ")";
    return mrOk;
  });
}
