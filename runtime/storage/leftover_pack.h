#pragma once
// A PACK that ended between writing its ".T00" file and putting it in place of the
// data file. Since compaction replaces the data file in one step this cannot leave the
// data file missing any more, but files written before that (or copied half-way by
// hand) can hold a complete ".T00" beside a missing data file: the records are all in
// the ".T00". Such a file is reported and put back, never ignored, and no new empty
// file is created over it.

#include <cstdint>
#include <string>

#include "platform/drives.h"

namespace tw {

enum class LeftoverPack : std::uint8_t {
  kNone,        // the data file is there, or there is no ".T00" beside it
  kComplete,    // the data file is missing; the ".T00" is a whole data file of this slot length
  kIncomplete,  // the data file is missing; the ".T00" is short or not a data file
};

// What lies at data_path (a full DOS path) and its ".T00", for slot_length.
LeftoverPack find_leftover_pack(Drives& drives, const std::string& data_path,
                                std::uint16_t slot_length);

// Puts a complete ".T00" in place of the missing data file. Returns the DOS error of
// the replace (0 when done), or 2 when find_leftover_pack does not say kComplete.
int restore_leftover_pack(Drives& drives, const std::string& data_path, std::uint16_t slot_length);

}  // namespace tw
