/*
 * Builds JSON text by string concatenation: JsonString escapes text after passing it through
 * WellFormedUtf8, JsonNumber writes numbers with std::to_chars and writes non-finite values as
 * null, and every JsonObject::Add overload goes through Raw, which appends one member.
 */
#include "cli/json_object.h"

#include <charconv>
#include <cmath>

#include "cli/utf8_text.h"

JsonObject& JsonObject::Raw(std::string_view key, const std::string& json) {
  // A comma goes only between members, so the first member has none and an object with no members
  // has the Text {}.
  if (!members_.empty()) members_ += ",";
  members_ += JsonString(key) + ":" + json;
  return *this;
}

std::string JsonString(std::string_view text) {
  // The characters JSON escapes by a letter, and the letters.
  constexpr std::string_view kEscaped = "\"\\\n\r\t", kLetters = "\"\\nrt";
  std::string out = "\"";
  for (char c : WellFormedUtf8(text)) {
    if (const size_t i = kEscaped.find(c); i != std::string_view::npos) {
      out += '\\';
      out += kLetters[i];
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

namespace {

template <typename T>
std::string Shortest(T value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  // to_chars without a precision writes the shortest text that reads back as the same value.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string JsonNumber(double value) { return Shortest(value); }
std::string JsonNumber(float value) { return Shortest(value); }
std::string JsonNumber(int value) { return Shortest(static_cast<double>(value)); }
std::string JsonArray(const std::vector<std::string>& elements) {
  std::string text = "[";
  for (const std::string& e : elements) text += (text.size() > 1 ? "," : "") + e;
  return text + "]";
}
