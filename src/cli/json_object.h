#pragma once

#include <string>
#include <string_view>
#include <vector>

// Quoted, UTF-8 kept as it is; bytes that are no UTF-8 (a file name, a
// value typed on the command line) become U+FFFD.
std::string JsonString(std::string_view text);
std::string JsonNumber(double value);  // shortest form that reads back; null if not finite
std::string JsonNumber(float value);
std::string JsonNumber(int value);  // written as the double it equals: 1000000 is 1e+06
std::string JsonArray(const std::vector<std::string>& elements);

// A JSON object built member by member, in the order added: numbers,
// strings, booleans and objects as they are, other JSON (an array, null) as
// its text.
class JsonObject {
 public:
  JsonObject& Raw(std::string_view key, const std::string& json);
  JsonObject& Add(std::string_view key, const JsonObject& object) {
    return Raw(key, object.Text());
  }
  JsonObject& Add(std::string_view key, std::string_view text) {
    return Raw(key, JsonString(text));
  }
  JsonObject& Add(std::string_view key, const char* text) { return Raw(key, JsonString(text)); }
  JsonObject& Add(std::string_view key, double value) { return Raw(key, JsonNumber(value)); }
  JsonObject& Add(std::string_view key, float value) { return Raw(key, JsonNumber(value)); }
  JsonObject& Add(std::string_view key, int value) { return Raw(key, JsonNumber(value)); }
  JsonObject& Add(std::string_view key, bool value) { return Raw(key, value ? "true" : "false"); }
  std::string Text() const { return "{" + members_ + "}"; }

 private:
  std::string members_;
};
