#include "cli/cli_form.h"

CliForm::CliForm(int mode) : mode_(mode) {
  // Entering mode 3 sets the frequency row's unit to "sec".
  if (mode == 3) indices_[static_cast<int>(Selector::Freq)] = 3;
}

void CliForm::Enter(Field field, const std::string& text, int unitIndex) {
  texts_[static_cast<int>(field)] = text;
  if (field != Field::Duty) indices_[static_cast<int>(field)] = unitIndex;
}

std::string CliForm::Text(Field field) const { return texts_[static_cast<int>(field)]; }

void CliForm::SetText(Field field, const std::string& text) {
  texts_[static_cast<int>(field)] = text;
  written_[static_cast<int>(field)] = true;
}

int CliForm::ItemIndex(Selector selector) const { return indices_[static_cast<int>(selector)]; }

void CliForm::SetItemIndex(Selector selector, int index) {
  indices_[static_cast<int>(selector)] = index;
}
