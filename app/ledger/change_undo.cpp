/*
 * Takes back the newest entries of a register's journal by applying the opposite of each record
 * change inside one transaction. undo_changes has changes_to_undo pick the entries, then hands
 * them newest first to a single Reverter, whose map of moved records carries over from one entry
 * to the next. Where a change left a record behind, that record is compared with the journal's
 * image before it is overwritten or deleted. The first mismatch or file error rolls the whole
 * transaction back. The picked entries are pointers into the caller's journal, so that vector must
 * stay alive and unmodified while they are used.
 */
#include "app/ledger/change_undo.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "app/ledger/change_summary.h"

namespace tw::app {

namespace {

// "change 12 (added check 1054 Rent 950.00)"
std::string change_name(const JournalEntry& e) {
  return "change " + std::to_string(e.number) + " (" + change_summary(e) + ")";
}

bool has_pack(const JournalEntry& e) {
  for (const RecordChange& c : e.changes) {
    if (c.kind == RecordChange::Kind::kPack) return true;
  }
  return false;
}

// The work of one undo inside its transaction; false with *message at the first
// record that does not hold what its change left.
class Reverter {
 public:
  Reverter(Runtime& rt, RecordFile& reg) : rt_(rt), reg_(reg) {}

  bool revert(const JournalEntry& e, std::string* message) {
    // Changes are undone last first, because one entry may touch the same record more than once:
    // each image then meets the state that its own change left.
    for (auto it = e.changes.rbegin(); it != e.changes.rend(); ++it) {
      if (!revert_one(*it)) {
        *message = "cannot undo " + change_name(e) + ": record " + std::to_string(it->record) +
                   " " + problem_;
        return false;
      }
    }
    return true;
  }
  // Where a record of the change now is: its number, or the one it was added back as.
  std::uint32_t now_at(std::uint32_t record) const {
    // Once the undo of a delete has added record 7 back as 41, an older change to record 7 must be
    // looked for at 41. A record that has not moved keeps its number.
    auto it = moved_.find(record);
    return it == moved_.end() ? record : it->second;
  }

 private:
  // Reads record n; true when it is there and holds image.
  bool holds(std::uint32_t n, const std::vector<std::uint8_t>& image) {
    // On success the record stays loaded in reg_, and the delete or put that follows in revert_one
    // works on it.
    reg_.get(n);
    if (rt_.error_code() != 0) {
      problem_ = "is no longer in the register (a later change outside the history removed it)";
      return false;
    }
    // The sizes are compared first, so that memcmp cannot run past the end of an image of another
    // length.
    if (image.size() != reg_.record_length() ||
        std::memcmp(reg_.record(), image.data(), image.size()) != 0) {
      RegRecord now;
      // The copy is bounded by the smaller of the two lengths, so neither the struct nor the
      // file's buffer is overrun.
      std::memcpy(&now, reg_.record(), std::min(sizeof now, reg_.record_length()));
      problem_ = "(" + entry_words(now) +
                 " now) no longer holds what that change left (it was changed since, outside "
                 "the history)";
      return false;
    }
    return true;
  }

  bool revert_one(const RecordChange& c) {
    const std::uint32_t n = now_at(c.record);
    switch (c.kind) {
      case RecordChange::Kind::kAdd:
        if (!holds(n, c.after)) return false;
        reg_.delete_();
        break;
      case RecordChange::Kind::kPut:
        if (!holds(n, c.after)) return false;
        std::memcpy(reg_.record(), c.before.data(), reg_.record_length());
        reg_.put();
        break;
      case RecordChange::Kind::kDelete:
        // A delete leaves no record to compare with, so the check here is that the old image is
        // complete enough to fill the buffer.
        if (c.before.size() != reg_.record_length()) {
          problem_ = "has no whole record in the history";
          return false;
        }
        std::memcpy(reg_.record(), c.before.data(), reg_.record_length());
        reg_.add();
        // The key is the number the journal uses, not the new one, since older changes still name
        // the record by it. A failed add must not be entered, and the common error check comes
        // only after the switch.
        if (rt_.error_code() == 0) moved_[c.record] = reg_.pointer();
        break;
      case RecordChange::Kind::kPack:
        problem_ = "was renumbered by a pack";
        return false;
    }
    // Catches a failure of the delete, put or add above; a failed read has already returned
    // through holds.
    if (rt_.error_code() != 0) {
      problem_ = "could not be put back (error " + std::to_string(rt_.error_code()) + ")";
      return false;
    }
    return true;
  }

  Runtime& rt_;
  RecordFile& reg_;
  std::map<std::uint32_t, std::uint32_t> moved_;
  std::string problem_;
};

}  // namespace

bool changes_to_undo(const std::vector<JournalEntry>& journal, std::size_t count,
                     std::vector<const JournalEntry*>* changes, std::string* message) {
  changes->clear();
  if (count > journal.size()) {
    *message = journal.empty() ? "the history holds no change to undo"
                               : "the history holds only " + std::to_string(journal.size()) +
                                     (journal.size() == 1 ? " change" : " changes");
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // The journal runs from oldest to newest, so with 14 entries and a count of 3 this visits
    // indexes 13, 12 and 11.
    const JournalEntry& e = journal[journal.size() - 1 - i];
    if (has_pack(e)) {
      *message = change_name(e) +
                 " renumbered the register's records: it and the changes before it can be "
                 "undone only by restoring a backup (tallyutil backups, tallyutil restore)";
      return false;
    }
    changes->push_back(&e);
  }
  return true;
}

std::string undo_label(const std::vector<const JournalEntry*>& changes) {
  std::string label = kUndoCommand;
  if (changes.empty()) return label;
  // The list is newest first, so back() has the lowest number: entries 12, 11 and 10 give "undo
  // 10-12".
  label += " " + std::to_string(changes.back()->number);
  if (changes.size() > 1) label += "-" + std::to_string(changes.front()->number);
  return label;
}

UndoResult undo_changes(Runtime& rt, RecordFile& reg, const std::vector<JournalEntry>& journal,
                        std::size_t count) {
  UndoResult result;
  if (!changes_to_undo(journal, count, &result.reverted, &result.message)) return result;
  Reverter reverter(rt, reg);
  reg.begin_transaction(undo_label(result.reverted));
  for (const JournalEntry* e : result.reverted) {
    if (!reverter.revert(*e, &result.message)) {
      // revert has already written the message by now. The rollback also takes back entries that
      // were reverted successfully before this one, so the list is emptied, and the runtime's
      // error code is cleared because the failure is reported through the result.
      reg.roll_back_transaction();
      rt.clear_error();
      result.reverted.clear();
      return result;
    }
  }
  reg.commit_transaction();
  result.done = true;
  const JournalEntry& newest = *result.reverted.front();
  if (!newest.changes.empty()) {
    const RecordChange& first = newest.changes.front();
    // Undoing an add deletes the record, so there is nothing to point at and record_given_back
    // keeps its 0.
    if (first.kind != RecordChange::Kind::kAdd)
      result.record_given_back = reverter.now_at(first.record);
  }
  return result;
}

}  // namespace tw::app
