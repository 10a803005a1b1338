/*
 * Walks the register file in date-key order and copies each record, with its number, into a vector
 * of typed entries.
 */
#include "app/ledger/register_reader.h"

#include <cstring>

#include "app/shell/file_declarations.h"
#include "app/shell/statements.h"

namespace tw::app {

std::uint16_t read_register(Runtime& rt, RecordFile& reg, std::vector<RegisterEntry>* entries) {
  entries->clear();
  return for_each_record(rt, reg, kRegDateKey, [&] {
    RegisterEntry& e = entries->emplace_back();
    e.record_no = reg.pointer();
    // A copy is needed because the next read reuses the buffer.
    std::memcpy(&e.record, reg.record(), sizeof(RegRecord));  // the buffer's bytes as typed
    return true;
  });
}

}  // namespace tw::app
