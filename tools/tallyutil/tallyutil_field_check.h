#pragma once
// The field values of the application's records, as verify checks them beyond the
// file structure: values that no statement of the program writes and that export would
// print as nonsense.
//
//   every DECIMAL field     the sign nibble is 0 or 8, every digit nibble 0-9, the
//                           unused last nibble (an even digit count) 0
//   register REG:ACTION_TYPE 1 check, 2 deposit, 3 withdrawal, 4 service charge
//   register REG:DATE        0 (no date) or a day number from 4 (1 January 1801) to
//                           109211 (31 December 2099)
//   register REG:CHECK_NUMBER above 0 for a check (action type 1)

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/storage/file_declaration.h"
#include "runtime/storage/key_file_checker.h"
#include "tools/tallyutil/tallyutil_session.h"

namespace tw::tallyutil {

struct FieldFinding {
  std::uint32_t record = 0;  // the slot number
  std::string text;          // "REG:ACTION_TYPE is 200, not 1 to 4"
};

// The findings of one record (record_length bytes) of a file of this kind.
std::vector<FieldFinding> check_record_fields(AppFile kind, const FileDeclaration& decl,
                                              std::uint32_t record, const std::uint8_t* bytes);

// The findings of every live slot that check_data_file could read.
std::vector<FieldFinding> check_field_values(AppFile kind, const FileDeclaration& decl,
                                             const DataFileCheck& data);

}  // namespace tw::tallyutil
