#pragma once
// JournalObserver: the commit observer that keeps a register's change journal. Each
// transaction of the register becomes one journal entry: it travels in the register's
// log with the transaction (so that it is committed with it, in the same sync), is
// appended to the journal after the commit, and is made durable before the log is
// emptied. Recovery hands back the entries of the log; those the journal lacks are
// appended then.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/ledger/change_journal.h"
#include "runtime/storage/commit_observer.h"
#include "runtime/storage/record_file.h"

namespace tw::app {

class JournalObserver final : public CommitObserver {
 public:
  // program names the writer in the journal ("tallywick", "tallyutil"); a transaction
  // begun without a label (a single statement) is recorded with default_command.
  // REQUIRES: register_file is a register file; it and drives outlive the observer.
  JournalObserver(Drives& drives, RecordFile& register_file, std::string program,
                  std::string default_command);

  void set_default_command(std::string command) { default_command_ = std::move(command); }
  // The first DOS error the journal met (0: none). A change whose entry could not be
  // written is still committed: the register comes first.
  int error() const { return error_; }

  std::vector<std::uint8_t> attachment(std::string_view label,
                                       std::span<const RecordChange> changes) override;
  void committed(std::span<const std::uint8_t> attachment, bool recovered) override;
  void make_durable() override;

 private:
  // The journal's full DOS path, from the register's declared name ("" when it has none).
  std::string journal_path() const;

  Drives& drives_;
  RecordFile& file_;
  std::string program_;
  std::string default_command_;
  JournalWriter writer_;
  int error_ = 0;
};

}  // namespace tw::app
