#pragma once
// The reader mode of the help compiler: a help file's topics written back as text, for
// checking what a file holds.

#include <string>

#include "runtime/screen/help/help_file.h"

namespace tw {

struct HelpDumpOptions {
  bool attributes = false;  // also show each row's attributes and flags in hex
};

// Writes the format, then for every topic in index order its name, window size and
// placement, links (position, length, letter, highlight, target) or continuation, and
// the window's characters row by row (UTF-8). Returns false with a message in *text
// when the file is unusable; a topic whose record is damaged is listed as such.
bool dump_help_file(HelpSource& source, const HelpDumpOptions& options, std::string* text);

}  // namespace tw
