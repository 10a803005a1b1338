/*
 * Encodes a transaction's record changes as a numbered journal entry, and later appends those same
 * bytes to the journal file beside the register's own data. attachment() builds the entry,
 * committed() appends it and make_durable() syncs the writer. Failures do not stop the caller: the
 * first error code is kept in error_ and later ones do not replace it.
 */
#include "app/ledger/journal_observer.h"

#include <ctime>

#include "runtime/storage/file_name.h"

namespace tw::app {

JournalObserver::JournalObserver(Drives& drives, RecordFile& register_file, std::string program,
                                 std::string default_command)
    : drives_(drives),
      file_(register_file),
      program_(std::move(program)),
      default_command_(std::move(default_command)),
      writer_(drives) {}

std::string JournalObserver::journal_path() const {
  std::string full;
  if (!make_full_file_name(drives_, file_.declaration().name.current(), &full)) return {};
  return journal_path_for(full);
}

std::vector<std::uint8_t> JournalObserver::attachment(std::string_view label,
                                                      std::span<const RecordChange> changes) {
  if (changes.empty()) return {};
  const std::string path = journal_path();
  if (path.empty()) return {};
  JournalEntry entry;
  entry.number = writer_.next_number(path);
  // Without a number no entry can be made, so the change goes on with an empty attachment and
  // error 5 is noted unless an earlier error is held.
  if (entry.number == 0) {
    if (error_ == 0) error_ = 5;
    return {};
  }
  entry.time = static_cast<std::int64_t>(std::time(nullptr));
  entry.program = program_;
  entry.command = label.empty() ? default_command_ : std::string(label);
  entry.changes.assign(changes.begin(), changes.end());
  return encode_journal_entry(entry);
}

void JournalObserver::committed(std::span<const std::uint8_t> attachment, bool /*recovered*/) {
  JournalEntry entry;
  // Decoding serves to check the bytes and to get the entry's number; what is appended below is
  // the attachment as it came.
  if (decode_journal_entry(attachment, &entry) == 0) return;
  const std::string path = journal_path();
  if (path.empty()) return;
  if (int e = writer_.append(path, entry.number, attachment); e != 0 && error_ == 0) error_ = e;
}

void JournalObserver::make_durable() {
  if (int e = writer_.sync(); e != 0 && error_ == 0) error_ = e;
}

}  // namespace tw::app
