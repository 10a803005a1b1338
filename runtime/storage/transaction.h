#pragma once
// Transaction: the all-or-nothing changes of one file set (a data file and its key
// files), its one writer and its recovery. The file set's RecordFile owns one.
//
// Writing. Every write of the set's files is held as pending pages in their PagedFiles
// (paged_file.h). commit() then, as one step:
//   1. reserves the disk space the files will grow by (a full disk: roll back);
//   2. appends the changed bytes of every file and a commit record to the log (".LOG",
//      transaction_log_format.h) and syncs it: the one sync of the change (a full disk
//      or a failed write: the log is cut back, everything pending is dropped, and the
//      program stops with the data file's path and ": DISK FULL", or the path);
//   3. writes the same bytes in place, holding the apply lock so that no reader sees
//      them half written, and marks the transaction applied in the log;
//   4. past kCheckpointBytes of log, syncs the files and starts the log afresh.
// A crash before the sync of step 2 leaves the files as they were; after it, the next
// open completes the change from the log.
//
// Grouping. begin() and commit() nest: statements inside begin/commit join the
// outermost transaction, which commits once. roll_back() drops the whole group.
//
// Opening. open_for_writing takes the writer lock (file_set_lock.h), runs recovery
// when a log is there, and leaves the log to be made at the first commit, so a file
// set that is only read never gets one. open_for_reading waits while a writer writes
// in place, and recovers when a log is left with no writer (on a drive that cannot be
// written it reports instead). close() drops anything pending, syncs the files, and
// empties and deletes the log; release() then lets the locks go.
//
// Shared writing (set_shared_writer): for the program's small files that more than one
// program keeps open (the current-register file, the layouts, the remembered checks),
// the writer lock is not held from open to close but taken for each transaction: the
// outermost begin() waits for it (and recovers a change another program left), and
// the commit or rollback syncs the files, deletes the log and lets it go. begin()
// returns true when it took the lock, so that the caller reads the files afresh.
//
// Recovery is reported once through the notice function: "C:\HOME.REG: an interrupted
// change was completed" (a committed change not yet wholly in place), "... was undone"
// (an uncommitted one, which never reached the files).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "runtime/core/status.h"
#include "runtime/storage/commit_observer.h"
#include "runtime/storage/file_set_lock.h"
#include "runtime/storage/transaction_log.h"

namespace tw {

class Transaction {
 public:
  // The stop function must not return (it ends the program).
  using StopFunction = std::function<void(std::uint16_t code, std::string_view text)>;
  using Notice = std::function<void(const std::string& text)>;
  // The host-independent path of log file number n (0 the data file, n key n), "" when
  // the set has no such file.
  using PathOf = std::function<std::string(std::uint8_t number)>;

  Transaction(Drives& drives, StopFunction stop)
      : drives_(drives), stop_(std::move(stop)), lock_(drives) {}
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // The program's name and process id that a refused writer is told about.
  void set_identity(std::string program, std::uint32_t pid);
  void set_notice(Notice notice) { notice_ = std::move(notice); }
  void set_observer(CommitObserver* observer) { observer_ = observer; }
  CommitObserver* observer() const { return observer_; }

  // Before the files are opened. Returns ok, 32 with *holder naming the writer that has
  // the set, or the DOS error of opening the data file (2 when it does not exist).
  Status open_for_writing(const std::string& data_path, const PathOf& path_of, LockHolder* holder);
  Status open_for_reading(const std::string& data_path, const PathOf& path_of);
  // After the files are closed (or failed to open): see above. files are the set's
  // files still attached, to be synced when the log holds changes.
  void close(const std::vector<LoggedFile>& files);
  // Then, once the files' own handles are closed, lets the locks go.
  void release();
  bool is_open() const { return lock_.attached(); }
  bool writing() const { return writing_; }

  void set_shared_writer(bool shared) { shared_ = shared; }
  // Returns true when the files may have been changed by another program since the
  // caller read them (shared writing took the lock just now).
  bool begin(std::string_view label = {});
  bool active() const { return depth_ > 0; }
  // Ends one begin(); the outermost commits the pending changes of files.
  void commit(const std::vector<LoggedFile>& files);
  // Drops every pending change of files and ends the group however deep.
  void roll_back(const std::vector<LoggedFile>& files);
  // The record changes of the transaction, for the observer (kept only with one).
  bool wants_changes() const { return observer_ != nullptr && depth_ > 0; }
  void note_change(RecordChange change) { changes_.push_back(std::move(change)); }

  // Commits made, log syncs and file syncs (for tests and benchmarks).
  struct Counts {
    std::uint64_t commits = 0;
    std::uint64_t syncs = 0;
  };
  const Counts& counts() const { return counts_; }

 private:
  [[noreturn]] void stop(std::uint16_t code, std::string_view text);
  // Replays the log (the caller holds the writer and apply locks). Reports once.
  void recover(const PathOf& path_of);
  void checkpoint(const std::vector<LoggedFile>& files);
  void sync_files(const std::vector<LoggedFile>& files);
  void drop(const std::vector<LoggedFile>& files);
  // Shared writing: the end of a transaction hands the file set back.
  void let_go(const std::vector<LoggedFile>& files);

  Drives& drives_;
  StopFunction stop_;
  FileSetLock lock_;
  TransactionLog log_{drives_};
  std::string data_path_;
  std::string log_path_;
  std::string program_ = "Tallywick";
  std::uint32_t pid_ = 0;
  Notice notice_;
  CommitObserver* observer_ = nullptr;
  bool writing_ = false;
  bool shared_ = false;
  bool holding_ = false;  // shared writing: the writer lock is held now
  PathOf path_of_;
  std::uint32_t generation_ = 0;  // of the log found at open
  int depth_ = 0;
  std::string label_;
  std::vector<RecordChange> changes_;
  Counts counts_;
};

}  // namespace tw
