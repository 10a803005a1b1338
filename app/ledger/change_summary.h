#pragma once
// What a journal entry did, in the user's terms: "added check 1054 Rent 950.00",
// "deleted deposit 12/03/26 250.00", "marked 12 entries Yes", "cleared 24 entries
// 01/01/26-01/31/26", "statement march.ofx: 9 marked, 2 added", "imported 40 entries",
// "packed". Also the words for one entry and for a journal entry's time and source,
// as tallyutil history and the Undo window show them.

#include <string>
#include <vector>

#include "app/ledger/change_journal.h"
#include "app/ledger/register_entry.h"

namespace tw::app {

// The register record held in a journal image. REQUIRES: image is a whole record.
RegRecord register_record_from_image(const std::vector<std::uint8_t>& image);

// One entry in a few words: "check 1054 Rent 950.00" for a check with its number, else
// its type, date and amount: "deposit 12/03/26 250.00".
std::string entry_words(const RegRecord& record);

// The summary of a change (the commands below are those the writers label their
// changes with; anything else is summed up from the records it touched).
std::string change_summary(const JournalEntry& entry);

// Who made the change: the program and the first word of its command ("tallyutil
// import", "tallywick Alt+M"), or the program alone.
std::string change_source(const JournalEntry& entry);

// The change's local date and time: "01/02/27 14:05:09".
std::string change_time_text(const JournalEntry& entry);

// The commands of changes that the summary knows by their label. A label is the
// command word, then what it is about: "statement march.ofx", "undo 12-14".
inline constexpr const char* kClearCommand = "Alt+X clear a range";
inline constexpr const char* kMarkCommand = "Alt+G mark a range";
inline constexpr const char* kStatementCommand = "statement";
inline constexpr const char* kImportCommand = "import";
inline constexpr const char* kPackCommand = "pack";
inline constexpr const char* kUndoCommand = "undo";
inline constexpr const char* kRestoreCommand = "restore";
inline constexpr const char* kSalvageCommand = "salvage";

}  // namespace tw::app
