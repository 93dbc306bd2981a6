#include "entry/key_rules.h"

#include <string>

namespace {

constexpr char32_t kBackspace = 8;
constexpr char32_t kEnter = 13;

// Field i (0 for Edit1) of the Enter chain; an unknown name counts as the
// last field, whose successor is Edit1.
int ChainPosition(std::string_view name) {
  for (int i = 0; i < 4; ++i) {
    if (name == "Edit" + std::to_string(i + 1)) return i;
  }
  return 4;
}

std::string FieldName(int position) { return "Edit" + std::to_string(position + 1); }

std::string NextFocus(std::string_view sender, const EnabledFields& enabled) {
  int target = ChainPosition(sender);
  for (int step = 0; step < 5; ++step) {
    target = (target + 1) % 5;
    if (enabled[target]) return FieldName(target);
  }
  return std::string(sender);
}

}  // namespace

KeyDecision EditKeyRule(std::string_view sender, char32_t key, const EnabledFields& enabled) {
  KeyDecision decision;
  if (key == kEnter) decision.focusTo = NextFocus(sender, enabled);
  // Typing can put only digits and points into a field; Enter, signs,
  // exponents and the clipboard shortcuts (control characters) are dropped.
  if (key == kBackspace || key == U'.' || (key >= U'0' && key <= U'9')) decision.key = key;
  return decision;
}
