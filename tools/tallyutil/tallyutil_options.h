#pragma once
// The command line of one tallyutil command, read the same way for every command:
// operands and long options in any order, an option's value as "--name value" or
// "--name=value", "--" ending the options, and "-h" or "--help" asking for the
// command's usage.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tw::tallyutil {

struct OptionRule {
  std::string_view name;  // without "--"
  bool takes_value = false;
};

struct ParsedOptions {
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> values;  // options with a value
  std::vector<std::string> flags;                          // options without one
  bool help = false;

  bool has(std::string_view flag) const;
  // The option's value, or fallback when it was not given.
  std::string value(std::string_view name, std::string_view fallback = "") const;
  bool given(std::string_view name) const { return values.count(name) != 0 || has(name); }
};

// Reads args (everything after the command's name) by rules. On success returns true
// with *out filled (help set, and the rest left unread, once -h or --help comes);
// otherwise false with *error saying what is wrong: an unknown option, an option
// without its value, a value given to an option that takes none.
bool parse_options(const std::vector<std::string>& args, const std::vector<OptionRule>& rules,
                   ParsedOptions* out, std::string* error);

}  // namespace tw::tallyutil
