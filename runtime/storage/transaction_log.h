#pragma once
// TransactionLog: the ".LOG" file of a data file (format in transaction_log_format.h).
// The writer of a file set keeps it open: append() adds one committed transaction (the
// changes of every file, an observer's attachment and the commit record) and syncs it,
// mark_applied() notes that its bytes are in place, and reset() starts the log afresh
// after the files have reached the disk (a checkpoint). scan_log() reads a log back for
// recovery and for `tallyutil verify`.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "runtime/storage/paged_file.h"

namespace tw {

// One W or L record of a logged transaction.
struct LoggedChange {
  std::uint8_t kind = 0;     // logfmt::kWrite or logfmt::kLength
  std::uint8_t file = 0;     // 0 the data file, n key n
  std::uint32_t offset = 0;  // W: where the bytes go; L: the length
  std::vector<std::uint8_t> bytes;
};

struct LoggedTransaction {
  std::uint32_t number = 0;
  std::vector<LoggedChange> changes;
  std::vector<std::uint8_t> attachment;
  bool applied = false;  // an A record follows its commit
};

// What a log holds.
struct LogScan {
  bool exists = false;
  bool header_sound = false;
  std::uint32_t generation = 0;
  std::vector<LoggedTransaction> committed;
  // Records after the last commit (an interrupted transaction), or bytes that are no
  // record: where they begin, and what is wrong (empty when the log ends cleanly).
  bool interrupted = false;
  std::uint64_t sound_end = 0;
  std::string problem;
};

// Reads the log at log_path. Returns 0 (a missing log: exists false) or the DOS error
// of reading it.
int scan_log(Drives& drives, const std::string& log_path, LogScan* out);

// The files of one transaction, in their log numbers.
struct LoggedFile {
  std::uint8_t number = 0;
  PagedFile* file = nullptr;
  std::string_view path;         // for the halt text of a failed write
  std::uint16_t error_code = 0;  // the code a failed write stops with (36, 38)
};

class TransactionLog {
 public:
  explicit TransactionLog(Drives& drives) : drives_(drives) {}
  TransactionLog(const TransactionLog&) = delete;
  TransactionLog& operator=(const TransactionLog&) = delete;
  ~TransactionLog();

  // Creates the log anew (generation after previous_generation), length bytes long
  // (zeros after the header: the room the records are written into), synced. Returns
  // the DOS error of creating or writing it (a full disk: 0 with *disk_full).
  int create(const std::string& log_path, std::uint32_t previous_generation, bool* disk_full,
             std::uint64_t length = 0);
  bool is_open() const { return handle_ >= 0; }
  const std::string& path() const { return path_; }
  std::uint64_t size() const { return end_; }

  // Appends the pending changes of files and the attachment as the next transaction,
  // then the commit record, and syncs the log. A write that fails (a full disk: 0 with
  // *disk_full) cuts the log back to where it was. Returns 0 or the DOS error.
  int append(const std::vector<LoggedFile>& files, const std::vector<std::uint8_t>& attachment,
             bool* disk_full);
  // Appends the A record of the last transaction (not synced).
  void mark_applied();
  // Starts the log afresh (next generation, no records), synced. Call only when the
  // files have reached the disk.
  int reset();
  // Closes the log (and deletes it when remove is set). Returns the DOS error.
  int close(bool remove);

 private:
  void add_record(std::uint8_t kind, std::uint8_t file, const std::uint8_t* payload,
                  std::size_t size, const std::uint8_t* more = nullptr, std::size_t more_size = 0);
  int write_header(std::uint64_t length);

  Drives& drives_;
  std::string path_;
  DosHandle handle_ = -1;
  std::uint32_t generation_ = 0;
  std::uint32_t number_ = 0;  // the last transaction's number
  std::uint64_t end_ = 0;
  std::vector<std::uint8_t> out_;  // the records being appended
};

}  // namespace tw
