#include "cli/arguments.h"

#include "cli/command_table.h"

namespace {

bool IsFlag(std::string_view name) {
  const OptionRow* row = FindOption(name);
  return row && row->flag;
}

}  // namespace

Arguments::Arguments(const std::vector<std::string>& words) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--json") {
      json_ = true;
    } else if (word == "--help" || word == "-h") {
      help_ = true;
    } else if (word == "--version") {
      version_ = true;
    } else if (word.starts_with("--") && word.size() > 2) {
      std::string name = word.substr(2);
      std::string value;
      if (IsFlag(name)) {
        // Takes no value: the next word is the next argument.
      } else if (const size_t equals = name.find('='); equals != std::string::npos) {
        value = name.substr(equals + 1);
        name.erase(equals);
        if (IsFlag(name)) throw UsageError{"--" + name + " takes no value"};
      } else if (i + 1 < words.size() && !words[i + 1].starts_with("--")) {
        value = words[++i];
      } else {
        throw UsageError{"--" + name + " needs a value"};
      }
      if (Has(name)) throw UsageError{"--" + name + " is given twice"};
      options_.emplace_back(name, value);
    } else {
      positional_.push_back(word);
    }
  }
}

std::optional<std::string> Arguments::Value(std::string_view name) const {
  for (const auto& [given, value] : options_)
    if (given == name) return value;
  return std::nullopt;
}

void Arguments::AllowOnly(unsigned scope, std::string_view context) const {
  for (const auto& option : options_)
    if (const OptionRow* row = FindOption(option.first); !row || !(row->scope & scope))
      throw UsageError{"unknown option --" + option.first + " for " + std::string(context)};
}
