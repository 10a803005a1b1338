#pragma once
// The whole register read in one pass, as the figures that run over it need it.

#include <cstdint>
#include <vector>

#include "app/ledger/register_entry.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/record_file.h"

namespace tw::app {

// Reads every entry of the open register file in date order (REG:DATE_KEY: by date, then
// check number), each with its record number, into *entries (emptied first). Returns 0
// when all were read, else the error code of the statement that failed, with the entries
// read before it. The file's record buffer holds the last record read.
// REQUIRES: reg is a register file (its records are RegRecords) and open.
std::uint16_t read_register(Runtime& rt, RecordFile& reg, std::vector<RegisterEntry>* entries);

}  // namespace tw::app
