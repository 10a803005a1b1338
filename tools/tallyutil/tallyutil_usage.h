#pragma once
// tallyutil's usage: per command its synopsis and what it does, as `tallyutil COMMAND
// --help` prints them and the manual page copies them, and the whole usage for
// `tallyutil --help`.

#include <string>
#include <string_view>
#include <vector>

namespace tw::tallyutil {

struct CommandUsage {
  std::string_view name;
  std::string_view synopsis;     // "tallyutil NAME OPERANDS [OPTIONS]" lines
  std::string_view description;  // what it does, its options, indented two blanks
};

// Every command, in the order the usage lists them.
const std::vector<CommandUsage>& command_usages();

// The command's usage, or nullptr for a name that is no command.
const CommandUsage* find_command_usage(std::string_view name);

// "usage: " and every command's synopsis (for bad usage, on standard error).
std::string usage_text();

// The usage with every command's description (tallyutil --help).
std::string help_text();

// "usage: " and the command's synopsis (after a usage error).
std::string command_synopsis_text(const CommandUsage& command);

// "usage: " and the command's synopsis, then its description (COMMAND --help).
std::string command_help_text(const CommandUsage& command);

// "tallyutil VERSION".
std::string version_text();

}  // namespace tw::tallyutil
