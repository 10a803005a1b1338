#include "tools/tallyutil/tallyutil_register_read.h"

#include "app/shell/file_declarations.h"
#include "app/shell/statements.h"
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
        const RegRecord& reg = app::bind_record<RegRecord>(f);
        // A NEXT that fails ends the list where it stands, as the end of the file does.
        app::for_each_record(s.runtime(), f, kRegDateKey, [&] {
          entries->push_back(RegisterEntry{.record_no = f.pointer(), .record = reg});
          return true;
        });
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
