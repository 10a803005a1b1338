/*
 * Opens a session's register and collects its entries inside Session::run, whose false result
 * means the program stopped. A stop and an open that gave a nonzero error code both come back to
 * the caller as false with a message that begins with the register's path.
 */
#include "tools/tallyutil/tallyutil_register_read.h"

#include "app/ledger/register_reader.h"
#include "app/shell/file_declarations.h"
#include "runtime/core/error_table.h"

namespace tw::tallyutil {

bool read_register_entries(Session& s, std::vector<RegisterEntry>* entries, std::string* error) {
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
        // Leaves only the lambda; code carries the failure out to the check after the run.
        if (code != 0) return;
        // A NEXT that fails ends the list where it stands, as the end of the file does.
        app::read_register(s.runtime(), f, entries);
      },
      &stop);
  // Tested before code, which can still be 0 after a stop.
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
