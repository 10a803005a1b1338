#pragma once
// tallyutil salvage FILE: recovers the intact records of a damaged data file that the
// engine itself cannot read through (a file cut short, a header that lies, slots with
// impossible contents).
//
//   1. The original is read whole. Its header is used when it is one (signature, the
//      declared slot length, a data offset inside the file); otherwise the header and
//      descriptor area are made afresh from the declaration.
//   2. Every complete slot is looked at in order: a deleted slot is dropped; a live one
//      (no 0x10 in its status byte, as the engine reads it) is kept when its field
//      values pass verify's checks; every other slot, a slot
//      cut short at the end, and the slots the header counts beyond the end of the
//      file are lost. Kept slots are renumbered from 1, the held bit cleared.
//   3. The original is copied byte for byte to the same name with the extension
//      ".BAD" (".B01" ... ".B99" when that exists), the new file is written as the
//      ".T00" file and put in place of the original in one step, and PACK rebuilds
//      every key; so there is a data file at every moment.
//   4. The report: how many entries were kept, the record numbers that were lost and
//      the name of the kept original.
//
// Exit status: 0 when every record was kept, 1 when records were lost or the file could
// not be salvaged (or a unique key holds a value twice, as pack reports it), 2 for a
// file that is not one of the application's.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "runtime/storage/file_declaration.h"
#include "tools/tallyutil/tallyutil_session.h"

namespace tw::tallyutil {

// What salvage makes of the bytes of a data file.
struct SalvagePlan {
  std::vector<std::uint8_t> file;  // the new data file, header stamped by the caller
  std::uint32_t kept = 0;          // slots kept
  // Record numbers of the original that were lost, as ascending runs first..last.
  struct Run {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    bool operator==(const Run&) const = default;
  };
  std::vector<Run> lost;
  void add_lost(std::uint32_t first, std::uint32_t last);
  bool header_from_declaration = false;
};

// Steps 1 and 2 above for the bytes of a file of this kind; the header of plan.file has
// its counts set and change stamp (change_date, change_time) as given.
SalvagePlan plan_salvage(AppFile kind, const FileDeclaration& decl,
                         const std::vector<std::uint8_t>& original, std::uint32_t change_date,
                         std::uint32_t change_time);

int salvage_command(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace tw::tallyutil
