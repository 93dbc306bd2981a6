#pragma once

#include <array>
#include <string>

#include "window/command_form.h"

// The fields, unit selectors and mode of the window as plain values, with the
// window's designed start state: selectors KΩ, KΩ, μF, Hz and empty fields.
struct FakeForm : CommandForm {
  std::array<std::string, 5> texts{};
  std::array<int, 4> indices{1, 1, 2, 0};
  int mode = 1;
  int left = 200;
  int top = 120;

  std::string Text(Field field) const override { return texts[static_cast<int>(field)]; }
  void SetText(Field field, const std::string& text) override {
    texts[static_cast<int>(field)] = text;
  }
  int ItemIndex(Selector selector) const override { return indices[static_cast<int>(selector)]; }
  void SetItemIndex(Selector selector, int index) override {
    indices[static_cast<int>(selector)] = index;
  }
  int CurrentMode() const override { return mode; }
  int Left() const override { return left; }
  int Top() const override { return top; }

  bool operator==(const FakeForm& other) const {
    return texts == other.texts && indices == other.indices && mode == other.mode;
  }
};
