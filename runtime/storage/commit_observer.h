#pragma once
// CommitObserver: a caller's hook into the commits of a file set, for a change journal
// (undo, history) that must reach the disk together with the change it describes. The
// engine tells the observer, record by record, what a transaction changed (the before
// and after images) and the label the transaction was begun with (who and what); the
// bytes the observer returns are written to the transaction log as part of the same
// transaction, before its one sync, so that a change and its journal entry are
// committed together or not at all.
//
// At recovery the observer sees the attachment of every committed transaction the log
// still holds (recovered = true), including ones it saw before the program ended; its
// own bytes must let it tell them apart (a number of its own, for example).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// One record a transaction changed. Record numbers are those of the file at the moment
// of the change (a PACK renumbers; it is reported as one kPack change with no images).
struct RecordChange {
  enum class Kind : std::uint8_t { kAdd, kPut, kDelete, kPack };
  Kind kind = Kind::kAdd;
  std::uint32_t record = 0;
  std::vector<std::uint8_t> before;  // empty for kAdd and kPack
  std::vector<std::uint8_t> after;   // empty for kDelete and kPack
};

class CommitObserver {
 public:
  virtual ~CommitObserver() = default;
  // Inside the commit, before the log is synced. label is what begin_transaction was
  // given ("" for a single statement). The bytes returned (none: nothing) go into the
  // log with the transaction.
  virtual std::vector<std::uint8_t> attachment(std::string_view label,
                                               std::span<const RecordChange> changes) = 0;
  // After the transaction's changes are in place; and at recovery for each committed
  // transaction of the log that had an attachment.
  virtual void committed(std::span<const std::uint8_t> attachment, bool recovered) = 0;
  // Before the log is emptied (a checkpoint, the writer's close, the end of a
  // recovery): whatever the observer keeps of the attachments must reach the disk now,
  // for the log will no longer hold them.
  virtual void make_durable() {}
};

}  // namespace tw
