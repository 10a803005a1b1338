#include "runtime/storage/transaction.h"

#include <cstdlib>
#include <map>

#include "runtime/core/error_codes.h"
#include "runtime/storage/file_name.h"
#include "runtime/storage/transaction_log_format.h"

namespace tw {
namespace {

// The disk space a growing file is given ahead of its writes.
constexpr std::uint64_t kReserveStep = 64 * 1024;

}  // namespace

void Transaction::set_identity(std::string program, std::uint32_t pid) {
  program_ = std::move(program);
  pid_ = pid;
}

void Transaction::stop(std::uint16_t code, std::string_view text) {
  stop_(code, text);
  std::abort();  // the stop function ends the program; it never returns
}

Status Transaction::open_for_writing(const std::string& data_path, const PathOf& path_of,
                                     LockHolder* holder) {
  data_path_ = data_path;
  log_path_ = sibling_file_name(data_path, kLogExtension);
  if (int err = lock_.attach(data_path, /*writable=*/true); err != 0) {
    return Status::error(static_cast<std::uint16_t>(err));
  }
  path_of_ = path_of;
  if (shared_) {
    // Another program's change under way is waited for, and one left half done is
    // recovered; then the set is let go until the first change.
    lock_.wait_writer(program_, pid_);
    writing_ = true;
    lock_.lock_apply_exclusive();
    recover(path_of);
    lock_.unlock_apply();
    // A group begun before the file was opened keeps the lock until it ends.
    if (depth_ > 0) {
      holding_ = true;
    } else {
      lock_.unlock_writer();
    }
    return Status::ok();
  }
  if (int err = lock_.lock_writer(program_, pid_, holder); err != 0) {
    lock_.release();
    return Status::error(static_cast<std::uint16_t>(err));
  }
  writing_ = true;
  lock_.lock_apply_exclusive();
  recover(path_of);
  lock_.unlock_apply();
  return Status::ok();
}

Status Transaction::open_for_reading(const std::string& data_path, const PathOf& path_of) {
  data_path_ = data_path;
  log_path_ = sibling_file_name(data_path, kLogExtension);
  bool can_write = true;
  int err = lock_.attach(data_path, /*writable=*/true);
  if (err != 0) {
    can_write = false;
    err = lock_.attach(data_path, /*writable=*/false);
  }
  if (err != 0) return Status::error(static_cast<std::uint16_t>(err));
  lock_.lock_apply_shared();
  DosHandle probe = -1;
  if (drives_.open(log_path_, OpenMode::kRead, &probe) != 0) return Status::ok();
  drives_.close(probe);
  LockHolder writer;
  if (lock_.find_writer(&writer)) return Status::ok();  // the writer keeps its own log
  if (!can_write) {
    LogScan scan;
    if (scan_log(drives_, log_path_, &scan) == 0 && scan.header_sound &&
        (!scan.committed.empty() || scan.interrupted) && notice_) {
      notice_(data_path_ +
              ": an interrupted change was not completed (the drive cannot be written)");
    }
    return Status::ok();
  }
  // A log left behind by a writer that ended without closing: recover it now, as the
  // writer of a moment.
  lock_.unlock_apply();
  LockHolder holder;
  if (lock_.lock_writer(program_, pid_, &holder) == 0) {
    lock_.lock_apply_exclusive();
    recover(path_of);
    lock_.unlock_apply();
    lock_.unlock_writer();
  }
  lock_.lock_apply_shared();
  return Status::ok();
}

void Transaction::recover(const PathOf& path_of) {
  LogScan scan;
  if (int err = scan_log(drives_, log_path_, &scan); err != 0)
    stop(err::kInvalidDataFile, log_path_);
  if (!scan.exists) return;
  generation_ = scan.generation;
  std::map<std::uint8_t, DosHandle> handles;
  auto handle_of = [&](std::uint8_t number) -> DosHandle {
    auto it = handles.find(number);
    if (it != handles.end()) return it->second;
    DosHandle h = -1;
    const std::string path = path_of(number);
    // A file that is gone (a key file deleted since) is left to PACK.
    if (path.empty() || drives_.open(path, OpenMode::kReadWrite, &h) != 0) h = -1;
    handles[number] = h;
    return h;
  };
  auto fail = [&](std::uint8_t number, bool disk_full) {
    for (auto& [n, h] : handles) {
      if (h >= 0) drives_.close(h);
    }
    const std::string path = path_of(number);
    if (disk_full) stop(err::kInvalidDataFile, data_path_ + ": DISK FULL");
    stop(number == logfmt::kDataFileNumber ? err::kInvalidDataFile : err::kInvalidKeyFile, path);
  };
  for (const LoggedTransaction& t : scan.committed) {
    for (const LoggedChange& c : t.changes) {
      const DosHandle h = handle_of(c.file);
      if (h < 0) continue;
      if (c.kind == logfmt::kLength) {
        if (drives_.truncate(h, c.offset) != 0) fail(c.file, false);
        continue;
      }
      std::size_t done = 0;
      if (drives_.write_at(h, c.offset, c.bytes.data(), c.bytes.size(), &done) != 0) {
        fail(c.file, false);
      }
      if (done != c.bytes.size()) fail(c.file, true);
    }
  }
  for (auto& [n, h] : handles) {
    if (h < 0) continue;
    if (drives_.commit(h) != 0) fail(n, false);
    drives_.close(h);
    ++counts_.syncs;
  }
  // The observer takes back what the log's transactions carried for it, and keeps it
  // on disk, before the log that holds it goes.
  if (observer_ != nullptr) {
    for (const LoggedTransaction& t : scan.committed) {
      if (!t.attachment.empty()) observer_->committed(t.attachment, /*recovered=*/true);
    }
    observer_->make_durable();
  }
  // The files now hold every committed change: the log is emptied (synced, so that it
  // cannot come back) and deleted.
  bool full = false;
  TransactionLog fresh(drives_);
  if (fresh.create(log_path_, generation_, &full) == 0 && !full) {
    ++counts_.syncs;
    fresh.close(/*remove=*/true);
  }
  ++generation_;
  if (!notice_) return;
  if (scan.interrupted) {
    notice_(data_path_ + ": an interrupted change was undone");
  } else if (!scan.committed.empty() && !scan.committed.back().applied) {
    notice_(data_path_ + ": an interrupted change was completed");
  }
}

bool Transaction::begin(std::string_view label) {
  if (depth_++ != 0) return false;
  label_ = std::string(label);
  changes_.clear();
  if (!shared_ || !writing_ || holding_) return false;
  lock_.wait_writer(program_, pid_);
  holding_ = true;
  lock_.lock_apply_exclusive();
  recover(path_of_);
  lock_.unlock_apply();
  return true;
}

void Transaction::let_go(const std::vector<LoggedFile>& files) {
  if (!holding_) return;
  if (log_.is_open()) {
    sync_files(files);
    if (log_.reset() == 0) ++counts_.syncs;
    log_.close(/*remove=*/true);
  }
  lock_.unlock_writer();
  holding_ = false;
}

void Transaction::drop(const std::vector<LoggedFile>& files) {
  for (const LoggedFile& f : files) f.file->discard();
  depth_ = 0;
  changes_.clear();
  label_.clear();
}

void Transaction::roll_back(const std::vector<LoggedFile>& files) {
  drop(files);
  let_go(files);
}

void Transaction::sync_files(const std::vector<LoggedFile>& files) {
  if (observer_ != nullptr) observer_->make_durable();
  for (const LoggedFile& f : files) {
    if (drives_.commit(f.file->handle()) != 0) stop(f.error_code, f.path);
    ++counts_.syncs;
  }
}

void Transaction::checkpoint(const std::vector<LoggedFile>& files) {
  sync_files(files);
  if (log_.reset() != 0) stop(err::kInvalidDataFile, log_path_);
  ++counts_.syncs;
}

void Transaction::commit(const std::vector<LoggedFile>& files) {
  if (depth_ == 0 || --depth_ > 0) return;
  bool any = false;
  for (const LoggedFile& f : files) any = any || f.file->has_pending();
  if (!any) {
    changes_.clear();
    label_.clear();
    let_go(files);
    return;
  }
  auto disk_full = [&] {
    drop(files);
    stop(err::kInvalidDataFile, data_path_ + ": DISK FULL");
  };
  // The space the files grow by is taken first, so that writing them in place after
  // the commit cannot find the disk full.
  // Space is taken ahead in steps, so that a run of ADDs asks once per step.
  for (const LoggedFile& f : files) {
    PagedFile& file = *f.file;
    if (file.size() <= file.disk_size() || file.size() <= file.reserved()) continue;
    const std::uint64_t want = file.size() + kReserveStep - file.size() % kReserveStep;
    bool full = false;
    if (drives_.reserve(file.handle(), want, &full) == 0 && !full) {
      file.set_reserved(want);
      continue;
    }
    // No room for the step: the change itself must still fit.
    if (drives_.reserve(file.handle(), file.size(), &full) == 0 && full) disk_full();
  }
  std::vector<std::uint8_t> attachment;
  if (observer_ != nullptr) attachment = observer_->attachment(label_, changes_);
  bool full = false;
  if (!log_.is_open()) {
    // A log that lives from open to close is made at its full length once; one that
    // lives for a single change (shared writing) is not.
    const int err =
        log_.create(log_path_, generation_, &full, shared_ ? 0 : logfmt::kLogPreallocate);
    if (full) disk_full();
    if (err != 0) {
      drop(files);
      stop(err::kInvalidDataFile, log_path_);
    }
    ++generation_;
    ++counts_.syncs;
  }
  const int err = log_.append(files, attachment, &full);
  if (full) disk_full();
  if (err != 0) {
    drop(files);
    stop(err::kInvalidDataFile, log_path_);
  }
  ++counts_.syncs;
  // Committed: from here on the log completes the change whatever happens.
  lock_.lock_apply_exclusive();
  for (const LoggedFile& f : files) {
    if (!f.file->has_pending()) continue;
    bool file_full = false;
    const int apply_err = f.file->apply(&file_full);
    if (apply_err != 0 || file_full) {
      lock_.unlock_apply();
      drop(files);
      if (file_full) stop(err::kInvalidDataFile, data_path_ + ": DISK FULL");
      stop(f.error_code, f.path);
    }
  }
  lock_.unlock_apply();
  log_.mark_applied();
  ++counts_.commits;
  if (observer_ != nullptr && !attachment.empty()) observer_->committed(attachment, false);
  changes_.clear();
  label_.clear();
  if (holding_) {
    let_go(files);
  } else if (log_.size() > logfmt::kCheckpointBytes) {
    checkpoint(files);
  }
}

void Transaction::close(const std::vector<LoggedFile>& files) {
  if (depth_ > 0) drop(files);
  if (log_.is_open()) {
    // The files reach the disk, then the log is emptied (synced, so that a lost delete
    // cannot bring old changes back) and deleted.
    sync_files(files);
    if (log_.reset() == 0) ++counts_.syncs;
    log_.close(/*remove=*/true);
  }
  writing_ = false;
  holding_ = false;
}

void Transaction::release() { lock_.release(); }

}  // namespace tw
