#pragma once
// Reverting the newest changes of a register's journal: the work of tallyutil undo and
// of Ctrl+Z on the register screen. The reverts are one new transaction (labelled
// "undo N" or "undo N-M", so that the journal records it as a change of its own and an
// undo can itself be undone). Each record is first checked to hold what the change left
// it; where it does not, the transaction is rolled back and nothing changes.

#include <cstdint>
#include <string>
#include <vector>

#include "app/ledger/change_journal.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/record_file.h"

namespace tw::app {

struct UndoResult {
  bool done = false;
  std::string message;                        // why nothing was undone, when !done
  std::vector<const JournalEntry*> reverted;  // newest first
  // Where the newest reverted change's first record now is (0: it was removed): the
  // record the register screen's bar goes to.
  std::uint32_t record_given_back = 0;
};

// The journal entries the newest count changes are, newest first; a message instead
// when the journal holds fewer, or one of them (or a change between) packed the
// register. REQUIRES: count >= 1.
bool changes_to_undo(const std::vector<JournalEntry>& journal, std::size_t count,
                     std::vector<const JournalEntry*>* changes, std::string* message);

// Reverts the newest count changes of journal on the open register file, newest first,
// in one transaction. REQUIRES: reg is open for writing; journal is its journal as read
// after the last change.
UndoResult undo_changes(Runtime& rt, RecordFile& reg, const std::vector<JournalEntry>& journal,
                        std::size_t count);

// The label of the undo of these changes (newest first): "undo 12", "undo 10-12".
std::string undo_label(const std::vector<const JournalEntry*>& changes);

}  // namespace tw::app
