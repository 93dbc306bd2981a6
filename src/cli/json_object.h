#pragma once

#include <string>
#include <string_view>
#include <vector>

// A JSON object built member by member, in the order added. Values are JSON
// text already (a string from JsonString, a number from JsonNumber), or a
// nested object.
class JsonObject {
 public:
  JsonObject& Add(std::string_view key, const std::string& json);
  JsonObject& Add(std::string_view key, const JsonObject& object) {
    return Add(key, object.Text());
  }
  std::string Text() const { return "{" + members_ + "}"; }

 private:
  std::string members_;
};

// Quoted, UTF-8 kept as it is; bytes that are no UTF-8 (a file name, a
// value typed on the command line) become U+FFFD.
std::string JsonString(std::string_view text);
std::string JsonNumber(double value);  // shortest form that reads back; null if not finite
std::string JsonNumber(float value);
std::string JsonNumber(int value);  // written as the double it equals: 1000000 is 1e+06
std::string JsonBool(bool value);
std::string JsonArray(const std::vector<std::string>& elements);
