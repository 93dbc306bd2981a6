#pragma once

#include <array>
#include <string>

#include "window/command_form.h"

// The window's fields and unit selectors as plain values filled from the
// command line, remembering which fields a command wrote so that only those
// are reported. Starts like the window: selectors KΩ, KΩ, μF and Hz (sec in
// mode 3), all fields empty.
class CliForm : public CommandForm {
 public:
  explicit CliForm(int mode);

  // What the user typed into a field and chose in its selector (none for the
  // duty field); not counted as a write.
  void Enter(Field field, const std::string& text, int unitIndex);

  std::string Text(Field field) const override;
  void SetText(Field field, const std::string& text) override;
  int ItemIndex(Selector selector) const override;
  void SetItemIndex(Selector selector, int index) override;
  int CurrentMode() const override { return mode_; }
  int Left() const override { return 0; }
  int Top() const override { return 0; }

  bool Written(Field field) const { return written_[static_cast<int>(field)]; }

 private:
  int mode_;
  std::array<std::string, 5> texts_{};
  std::array<int, 4> indices_{1, 1, 2, 0};
  std::array<bool, 5> written_{};
};
