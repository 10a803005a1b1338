#pragma once
// The readable source of one help topic (data/help/*.txt) and its translation into a
// help window: frame, title, text, colours, links and placement. The markup is
// described in data/help/README.md.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/screen/help/help_file.h"

namespace tw {

struct CompiledHelpTopic {
  HelpTopicName name{};
  HelpTopic topic;
  std::string source_name;  // for messages
};

// Parses one topic source. On success stores the window in *out and returns true; on a
// markup error returns false with a message "line N: ..." in *error.
bool parse_help_source(std::string_view text, CompiledHelpTopic* out, std::string* error);

// Checks a set of topics together: unique names, and every link target is one of the
// topics or RETURN. Returns the problems found, one per line; empty when all is well.
std::string check_help_topics(const std::vector<CompiledHelpTopic>& topics);

}  // namespace tw
