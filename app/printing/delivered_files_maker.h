#pragma once
// The files delivered with the program, made from their text sources in data/ with the
// storage engine itself: CHK_NAME.DAT (the print fields) and CHK_FORM.DAT (check
// format 1 with its markers already compiled into print positions).

#include <string>
#include <vector>

#include "app/shell/records.h"

namespace tw::app {

struct PrintFieldSource {
  int number = 0;
  std::string name;
  int default_length = 0;
  std::string marker_text;
};

struct CheckLayoutSource {
  int lines = 0;
  std::vector<std::string> text;  // check lines from 1
};

// Parses print_fields.txt ("number|name|length|marker", '#' comments). On failure
// returns false with a message naming the line.
bool parse_print_fields(const std::string& source, std::vector<PrintFieldSource>* fields,
                        std::string* error);
// Parses check_layout.txt ("lines: N", "---", then the check lines).
bool parse_check_layout(const std::string& source, CheckLayoutSource* layout, std::string* error);

// Writes CHK_NAME.DAT and CHK_FORM.DAT (replacing them) into the host directory.
// Returns false with a message when a file cannot be made.
bool write_delivered_files(const std::string& directory,
                           const std::vector<PrintFieldSource>& fields,
                           const CheckLayoutSource& layout, std::string* error);

}  // namespace tw::app
