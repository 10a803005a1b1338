#pragma once
// What every procedure repeats around the file statements: open a file or create it
// when it is missing, tell whether a statement failed and stop with its message, and
// read the records of a file in the order of one of its keys (from its start, from a
// key value, or on from the current position).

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

// What to show when a register would not open: "Register in use by another program"
// when another program writes it (32), else the error's own message.
std::string register_open_message(Runtime& rt);
// The same for a message line of `width` characters, naming the register file with the
// reason (file_error_message) unless another program writes it.
std::string register_open_message(Runtime& rt, const RecordFile& reg, std::size_t width);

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

// True when the last statement failed: its error code is not 0.
inline bool failed(const Runtime& rt) { return rt.error_code() != err::kNone; }

// Reads on from the file's current position: NEXT, then visit with the record in the
// file's buffer, until the NEXT found no further record, EOF was reached (the last
// record was read) or visit returned false. The first NEXT is always made, since it is
// what tells whether the position has a record after it. Returns 0 at the end or when
// visit stopped, else the error code of the NEXT that failed.
// REQUIRES: the file is open and has a sequence (SET, or a position to go on from).
template <class Visit>
std::uint16_t for_each_next(Runtime& rt, RecordFile& file, Visit visit) {
  for (;;) {
    file.next();
    // NEXT past the last record reports 33 and sets EOF: the end, not a failure.
    if (failed(rt)) return file.eof() ? err::kNone : rt.error_code();
    if (!visit() || file.eof()) return err::kNone;
  }
}

// for_each_next after the SET just made, or its error code when it failed.
template <class Visit>
std::uint16_t for_each_after_set(Runtime& rt, RecordFile& file, Visit visit) {
  return failed(rt) ? rt.error_code() : for_each_next(rt, file, visit);
}

// Reads every record of file in the order of key (SET by key, then for_each_next).
// Returns 0 when every record was read (or visit stopped), else the error code of the
// statement that failed. REQUIRES: the file is open.
template <class Visit>
std::uint16_t for_each_record(Runtime& rt, RecordFile& file, std::size_t key, Visit visit) {
  file.set(key);
  return for_each_after_set(rt, file, visit);
}

// As for_each_record, in file order (SET without a key).
template <class Visit>
std::uint16_t for_each_record_in_file_order(Runtime& rt, RecordFile& file, Visit visit) {
  file.set();
  return for_each_after_set(rt, file, visit);
}

// As for_each_record, from the first record whose value of key is at or after the key
// value in the record buffer (SET AT): the caller puts the key fields' values first.
template <class Visit>
std::uint16_t for_each_record_from(Runtime& rt, RecordFile& file, std::size_t key, Visit visit) {
  file.set_at(key);
  return for_each_after_set(rt, file, visit);
}

}  // namespace tw::app
