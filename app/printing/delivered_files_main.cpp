// delivered_files DATA_DIR OUT_DIR: makes CHK_NAME.DAT and CHK_FORM.DAT in OUT_DIR from
// DATA_DIR/print_fields.txt and DATA_DIR/check_layout.txt.

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/printing/delivered_files_maker.h"

namespace {

// Returns false only when the file cannot be opened, and leaves text unchanged then. Binary mode
// hands the bytes over with no line-end conversion.
bool read_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when reading, parsing or writing fails, and 0 when
// both files were made.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: delivered_files DATA_DIR OUT_DIR\n";
    return 2;
  }
  const std::string data_dir = argv[1];
  std::string fields_text, layout_text, error;
  if (!read_file(data_dir + "/print_fields.txt", &fields_text) ||
      !read_file(data_dir + "/check_layout.txt", &layout_text)) {
    std::cerr << "delivered_files: cannot read the sources in " << data_dir << "\n";
    return 1;
  }
  std::vector<tw::app::PrintFieldSource> fields;
  tw::app::CheckLayoutSource layout;
  if (!tw::app::parse_print_fields(fields_text, &fields, &error)) {
    std::cerr << "print_fields.txt: " << error << "\n";
    return 1;
  }
  if (!tw::app::parse_check_layout(layout_text, &layout, &error)) {
    std::cerr << "check_layout.txt: " << error << "\n";
    return 1;
  }
  // Reached only after both sources have parsed, so a mistake in either text file leaves the files
  // already in OUT_DIR as they were.
  if (!tw::app::write_delivered_files(argv[2], fields, layout, &error)) {
    std::cerr << "delivered_files: " << error << "\n";
    return 1;
  }
  return 0;
}
