#pragma once
// Records that share the value of a unique key. ADD and PUT refuse such a value (40
// "CREATES DUPLICATE KEY"), but a file changed outside the program can hold one, and
// then no key build makes a sound key file: pack and verify name the records and the
// value instead of pointing at a rebuild that cannot cure it.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/storage/file_declaration.h"
#include "runtime/storage/key_file_checker.h"

namespace tw::tallyutil {

struct SharedKeyValue {
  std::string key;                     // "REG:CHECK_KEY"
  std::string value;                   // the components as the records hold them: "101"
  std::vector<std::uint32_t> records;  // slot numbers, ascending, at least two
};

// Every value of a unique ordinary key of decl that two or more live slots of data
// hold (in key order); nulls that the key leaves out do not count.
std::vector<SharedKeyValue> shared_unique_values(const FileDeclaration& decl,
                                                 const DataFileCheck& data);

// "records 3 and 7 share the value 101 of the unique key REG:CHECK_KEY"
std::string describe(const SharedKeyValue& shared);

}  // namespace tw::tallyutil
