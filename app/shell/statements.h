#pragma once
// What every procedure repeats around the file statements: open a file or create it
// when it is missing, stop with the error's message when a statement failed, and read
// the records of a file in the order of one of its keys.

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/error_codes.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/record_file.h"

namespace tw::app {

// OPEN, and CREATE when the open found no file (error 2). Returns the error code of
// the last statement: 0 when the file is open.
std::uint16_t open_or_create(Runtime& rt, RecordFile& file);

// When the last statement failed, shows the program stop screen with its message
// (Esc there ends the program) and returns true after Enter; false when it succeeded.
bool stop_on_error(Runtime& rt);

// The last statement's error on `file`, naming the file: "C:\CHK_FORM.DAT: INVALID
// QUENTAR FILE". Within `width` characters when one is given (a message line): the
// name without its drive and directory when the full one does not fit, then without
// its extension, then the reason cut.
std::string file_error_message(Runtime& rt, const RecordFile& file, std::size_t width = 0);

// When the last statement on `file` failed, shows the program stop screen with
// file_error_message (Esc there ends the program) and returns true after Enter; false
// when it succeeded.
bool stop_on_file_error(Runtime& rt, const RecordFile& file);

// Opens `file` when it is closed. When that fails, shows the program stop screen with
// file_error_message (Esc there ends the program) and returns false after Enter; true
// when the file is open.
bool open_or_stop(Runtime& rt, RecordFile& file);

// Reads every record of file in the order of key (SET by key, then NEXT to the end)
// and calls visit after each read with the record in the file's buffer; visit returns
// false to stop early. Returns 0 when every record was read (or visit stopped), else
// the error code of the statement that failed.
// REQUIRES: the file is open.
template <class Visit>
std::uint16_t for_each_record(Runtime& rt, RecordFile& file, std::size_t key, Visit visit) {
  file.set(key);
  if (rt.error_code() != err::kNone) return rt.error_code();
  for (;;) {
    file.next();
    const std::uint16_t code = rt.error_code();
    // NEXT past the last record reports 33 and sets EOF: the end, not a failure.
    if (code != err::kNone) return file.eof() ? err::kNone : code;
    if (!visit()) return err::kNone;
  }
}

}  // namespace tw::app
