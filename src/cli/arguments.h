#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A command line that cannot be understood: the message names the argument.
struct UsageError {
  std::string message;
};

// The words of a command line: positional words, options with a value
// ("--ra 4k7" or "--ra=4k7"), the flags --json, --help (-h), --version, and
// the options the table marks as flags, which take no value (Value gives "").
class Arguments {
 public:
  // Throws UsageError for a repeated option or an option without its value.
  explicit Arguments(const std::vector<std::string>& words);

  const std::vector<std::string>& Positional() const { return positional_; }
  bool Json() const { return json_; }
  bool Help() const { return help_; }
  bool Version() const { return version_; }

  std::optional<std::string> Value(std::string_view name) const;
  bool Has(std::string_view name) const { return Value(name).has_value(); }

  // Throws UsageError naming the first option given that the table does not
  // allow in `scope` (a Scope of the table).
  void AllowOnly(unsigned scope, std::string_view context) const;

 private:
  std::vector<std::string> positional_;
  std::vector<std::pair<std::string, std::string>> options_;  // names and values, as given
  bool json_ = false;
  bool help_ = false;
  bool version_ = false;
};
