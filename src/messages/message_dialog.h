#pragma once

#include <functional>
#include <string>
#include <vector>

// The positioned message dialog, the one way every message reaches the user.
// This header is free of Qt: the field checks and the commands call it, and
// tests replace the presenter to record the calls without opening a window.

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Only the OK button is ever offered; the set is kept as the bit of mbOK.
enum TMsgDlgBtn : unsigned { mbOK = 1u << 0 };
using TMsgDlgButtons = unsigned;

// Returned by MessageDlgPos when the dialog was closed (with OK, Enter,
// Escape or the title bar's close button).
inline constexpr int mrOk = 1;

struct MessageRequest {
  std::string text;  // UTF-8; "\r\n" starts a new line
  TMsgDlgType type = TMsgDlgType::mtError;
  TMsgDlgButtons buttons = mbOK;
  int helpContext = 0;
  int x = 0;  // screen position of the dialog's outer top-left corner;
  int y = 0;  // a negative coordinate centres it on the screen in that direction
};

using MessagePresenter = std::function<int(const MessageRequest&)>;

// Shows the dialog modally through the current presenter and returns when it
// is closed. Without a presenter (no window toolkit linked, no test hook) the
// message goes to standard error and the call returns mrOk.
int MessageDlgPos(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                  int x, int y);

// Installs a presenter and returns the previous one. The Qt layer installs the
// real TMessageForm; tests install a recorder.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// Records every message while it lives, answering each at once as if OK were
// pressed: the command line keeps a command's messages to print them, and the
// tests check them.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  const std::vector<MessageRequest>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

 private:
  std::vector<MessageRequest> calls_;
  MessagePresenter previous_;
};
