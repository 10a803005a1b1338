#pragma once
// The structure checker: reads a key file (or a data file) whole, straight from the
// disk, and verifies it against the numbered invariants of its format (key files:
// key_file_format.h (1)-(10); data files: (D1)-(D5) below), then a key against the
// live slots of its data file ((11), (12) below). It never stops the program and never
// trusts a number it has not checked: a damaged file gives findings, not a crash.
//
// Data file invariants:
//  (D1) The header is whole (85 bytes) and begins with the signature 0x3343.
//  (D2) The slot length is the declared record length + 5 and the data offset is at
//       least 85.
//  (D3) The file is exactly data offset + slot count x slot length bytes.
//  (D4) The deleted count is the number of slots with status bit 0x10; first live and
//       last live are the lowest and highest live slot numbers (0 when none).
//  (D5) The deleted chain from free head visits deleted slots only, each once, and
//       visits all of them.
// Key file against data file:
//  (11) Every live slot whose key value the key takes has exactly one entry, with that
//       value and the slot's number.
//  (12) No entry names a deleted slot, a slot beyond the slot count, or a null value
//       when the key does not store nulls.
//
// Every finding carries the error code the system reports for it: 46 "KEY FILE MUST BE
// REBUILT" for a missing key file or keys that disagree with their data, 38 "INVALID
// KEY FILE" for a header or node that cannot be read as a key file, 53 "INVALID
// QUENTAR FILE" for a data header that is not one, 47 for a slot length other than
// declared, 36 "INVALID DATA FILE" for other data file damage.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "runtime/storage/file_declaration.h"
#include "runtime/storage/key_file.h"

namespace tw {

struct CheckFinding {
  std::uint16_t code = 0;  // the error code reported for it
  std::string invariant;   // "3", "D4", ...
  std::string text;        // what is wrong, in a few words
};

// One entry of a key in key order.
struct KeyEntry {
  std::uint32_t record = 0;
  std::vector<std::uint8_t> value;
};

struct KeyFileCheck {
  bool exists = false;
  KeyFileHeader header;
  std::vector<KeyEntry> entries;  // the leaves' entries in order (when readable)
  std::vector<CheckFinding> findings;
  bool ok() const { return exists && findings.empty(); }
};

struct DataFileCheck {
  bool readable = false;  // header and slots could be read
  std::uint32_t slot_count = 0;
  std::vector<std::uint8_t> status;   // status byte of slot n at [n - 1]
  std::vector<std::uint8_t> records;  // record bytes of slot n at (n - 1) x record length
  std::vector<CheckFinding> findings;
  bool ok() const { return readable && findings.empty(); }
};

// Reads the key file at full_path and checks invariants (1)-(10) for key. A missing
// file gives one finding with code 46; other open failures their DOS code.
KeyFileCheck check_key_file(Drives& drives, const std::string& full_path,
                            const KeyDeclaration& key);

// Reads the data file at full_path and checks (D1)-(D5) for decl.
DataFileCheck check_data_file(Drives& drives, const std::string& full_path,
                              const FileDeclaration& decl);

// Checks (11) and (12) for key against the data file; findings go to key_check.
// REQUIRES: data.readable; key_check from check_key_file for the same key.
void check_key_against_data(const KeyDeclaration& key, std::uint16_t record_length,
                            const DataFileCheck& data, KeyFileCheck* key_check);

}  // namespace tw
