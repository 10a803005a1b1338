#include "tools/tallyutil/tallyutil_register_read.h"

#include "app/shell/file_declarations.h"
#include "runtime/core/error_table.h"

namespace tw::tallyutil {

bool read_register_entries(Session& s, std::vector<RegisterEntry>* entries, std::string* error) {
  entries->clear();
  RecordFile& f = s.file();
  std::uint16_t code = 0;
  std::string stop;
  const bool ran = s.run(
      [&] {
        if (s.access() == Access::kReadOnly) {
          code = f.open_file(true, OpenMode::kRead).code();
        } else {
          f.open();
          code = s.runtime().error_code();
        }
        if (code != 0) return;
        f.set(kRegDateKey);
        while (!f.eof()) {
          f.next();
          if (s.runtime().error_code() != 0) break;
          entries->push_back(register_entry_from_record(f.record(), f.pointer()));
        }
      },
      &stop);
  if (!ran) {
    *error = s.full_path() + ": the program stopped:\n" + stop;
    return false;
  }
  if (code != 0) {
    *error =
        s.full_path() + ": " + std::to_string(code) + " " + std::string(error_table_text(code));
    return false;
  }
  return true;
}

}  // namespace tw::tallyutil
