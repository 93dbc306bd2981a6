#include "messages/message_dialog.h"

#include <cstdio>
#include <utility>

namespace {

MessagePresenter& Presenter() {
  static MessagePresenter presenter;
  return presenter;
}

}  // namespace

int MessageDlgPos(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                  int x, int y) {
  const MessageRequest request{msg, type, buttons, helpContext, x, y};
  if (const MessagePresenter& presenter = Presenter()) return presenter(request);
  std::fprintf(stderr, "%s\n", msg.c_str());
  return mrOk;
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

MessageRecorder::MessageRecorder() {
  previous_ = SetMessagePresenter([this](const MessageRequest& request) {
    calls_.push_back(request);
    return mrOk;
  });
}

MessageRecorder::~MessageRecorder() { SetMessagePresenter(std::move(previous_)); }
