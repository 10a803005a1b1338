/*
 * Sorts a command's arguments into operands, valued options and bare flags, checking each long
 * option's name against the command's rules. Parsing starts from an emptied result and goes left
 * to right in one pass, stopping at the first error or request for help; the lookups then search
 * what it stored.
 */
#include "tools/tallyutil/tallyutil_options.h"

#include <algorithm>

namespace tw::tallyutil {

bool ParsedOptions::has(std::string_view flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

std::string ParsedOptions::value(std::string_view name, std::string_view fallback) const {
  const auto it = values.find(name);
  return std::string(it == values.end() ? fallback : std::string_view(it->second));
}

bool parse_options(const std::vector<std::string>& args, const std::vector<OptionRule>& rules,
                   ParsedOptions* out, std::string* error) {
  *out = ParsedOptions();
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" counts as an operand, and after "--" so does everything, even "--html".
    if (options_end || a == "-" || !a.starts_with("-")) {
      out->operands.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    if (a == "-h" || a == "--help") {
      out->help = true;
      return true;
    }
    if (!a.starts_with("--")) {
      *error = "unknown option " + a;
      return false;
    }
    const std::size_t equals = a.find('=');
    // For "--html=a.html" equals is 6, so four characters from offset 2 give "html".
    const std::string name =
        a.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const auto rule = std::find_if(rules.begin(), rules.end(),
                                   [&](const OptionRule& s) { return s.name == name; });
    if (rule == rules.end()) {
      *error = "unknown option --" + name;
      return false;
    }
    if (!rule->takes_value) {
      if (equals != std::string::npos) {
        *error = "--" + name + " takes no value";
        return false;
      }
      out->flags.push_back(name);
      continue;
    }
    if (equals != std::string::npos) {
      out->values[name] = a.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, even "--x"; a repeated option keeps its
      // last value.
      out->values[name] = args[++i];
    } else {
      *error = "--" + name + " needs a value";
      return false;
    }
  }
  return true;
}

}  // namespace tw::tallyutil
