/*
 * Makes changes to several files durable with one sync of a redo log, and reads such a log back
 * after a crash. create() starts a log; append() then builds a whole transaction in out_, writes
 * it at end_ and syncs it, and mark_applied() follows once the bytes are in place. end_ is where
 * the terminator belongs, so the next records overwrite it and bring a new one. A new header
 * restarts number_ and raises generation_. scan_log() uses none of that state: it rebuilds the
 * committed transactions from the bytes alone, up to the first record that fails a check.
 */
#include "runtime/storage/transaction_log.h"

#include <cstring>

#include "runtime/storage/crc32.h"
#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/transaction_log_format.h"

namespace tw {
namespace {

std::vector<std::uint8_t> encode_header(std::uint32_t generation) {
  std::vector<std::uint8_t> h(logfmt::kLogHeaderSize, 0);
  std::memcpy(h.data() + logfmt::kHdrSignature, logfmt::kSignature, sizeof logfmt::kSignature);
  le::put16(h.data() + logfmt::kHdrVersion, logfmt::kLogVersion);
  le::put32(h.data() + logfmt::kHdrGeneration, generation);
  // Must come last: the check covers bytes 0-27, the generation among them.
  le::put32(h.data() + logfmt::kHdrCheck, crc32(h.data(), logfmt::kHdrCheck));
  return h;
}

// Takes the size from a seek to the end, then reads until that many bytes are in. A read may
// return less than asked, so it loops; a read of nothing ends it early, and out shrinks to what
// was really read.
int read_whole(Drives& drives, DosHandle h, std::vector<std::uint8_t>* out) {
  std::uint32_t end = 0;
  if (int err = drives.seek(h, 0, SeekFrom::kEnd, &end); err != 0) return err;
  if (int err = drives.seek(h, 0, SeekFrom::kStart, nullptr); err != 0) return err;
  out->resize(end);
  std::size_t got = 0;
  while (got < out->size()) {
    std::size_t done = 0;
    if (int err = drives.read(h, out->data() + got, out->size() - got, &done); err != 0) return err;
    if (done == 0) break;
    got += done;
  }
  out->resize(got);
  return 0;
}

// Reads the records from the header on into out; stops at the first byte that is not
// part of a sound record.
void scan_records(const std::vector<std::uint8_t>& log, LogScan* out) {
  std::size_t at = logfmt::kLogHeaderSize;
  LoggedTransaction open;
  std::uint32_t records = 0;
  bool any_open = false;
  std::uint32_t last_number = 0;
  bool have_last = false;
  out->sound_end = at;
  // Leaves committed and sound_end alone: transactions whose commit was already read still count,
  // whatever is wrong behind them.
  auto fail = [&](std::string problem) {
    out->interrupted = true;
    out->problem = std::move(problem);
  };
  while (at < log.size()) {
    const std::uint8_t* r = log.data() + at;
    if (r[logfmt::kRecKind] == 0) break;  // the terminator
    if (log.size() - at < logfmt::kRecordHeadSize) return fail("a record cut short");
    // Subtracting on the right keeps the sum from overflowing on a wild length, and the check
    // above keeps the right side from going below zero. With a log of 100 bytes and at = 32, the
    // payload may be at most 48.
    const std::uint32_t length = le::get32(r + logfmt::kRecLength);
    if (length > log.size() - at - logfmt::kRecordHeadSize) return fail("a record cut short");
    // The check runs over bytes 0-15 and on through the payload, passing over its own four bytes
    // at 16.
    std::uint32_t crc = crc32(r, logfmt::kRecCheck);
    crc = crc32(r + logfmt::kRecordHeadSize, length, crc);
    if (crc != le::get32(r + logfmt::kRecCheck)) return fail("a record whose check is wrong");
    // A record left from before a checkpoint can still have a valid check; only its generation
    // tells it from a current one.
    if (le::get32(r + logfmt::kRecGeneration) != out->generation) {
      return fail("a record of an earlier generation");
    }
    const std::uint8_t kind = r[logfmt::kRecKind];
    const std::uint32_t number = le::get32(r + logfmt::kRecTransaction);
    const std::uint8_t* payload = r + logfmt::kRecordHeadSize;
    // An applied mark belongs to no open transaction: it must carry the number of the commit just
    // read.
    if (kind == logfmt::kApplied) {
      if (!have_last || number != last_number || any_open || out->committed.empty()) {
        return fail("an applied mark without its commit");
      }
      out->committed.back().applied = true;
    } else {
      if (!any_open) {
        // The first transaction may have any number; each later one must be exactly one higher, so
        // a lost transaction is noticed.
        if (have_last && number != last_number + 1) return fail("a transaction number out of turn");
        open = LoggedTransaction{};
        open.number = number;
        records = 0;
        any_open = true;
      } else if (number != open.number) {
        return fail("a transaction without its commit");
      }
      if (kind == logfmt::kCommit) {
        // The count covers the W, L and J records, not the commit itself, so a transaction of one
        // W and one L record must say 2.
        if (length != 4 || le::get32(payload) != records)
          return fail("a commit whose count is wrong");
        out->committed.push_back(std::move(open));
        last_number = number;
        have_last = true;
        any_open = false;
      } else if (kind == logfmt::kWrite || kind == logfmt::kLength) {
        // W and L payloads both begin with a 4 byte offset or length; without it the copy below
        // would run from payload + 4 backwards.
        if (length < 4) return fail("a change record cut short");
        LoggedChange c;
        c.kind = kind;
        c.file = r[logfmt::kRecFile];
        c.offset = le::get32(payload);
        c.bytes.assign(payload + 4, payload + length);
        // The sum is made in 64 bits so that it cannot wrap. Offset 0xFFFFFFF0 with 15 bytes
        // passes; with 16 it is refused.
        if (kind == logfmt::kWrite &&
            static_cast<std::uint64_t>(c.offset) + c.bytes.size() > 0xFFFFFFFFu) {
          return fail("a write beyond 4 GiB");
        }
        open.changes.push_back(std::move(c));
        ++records;
      } else if (kind == logfmt::kJournal) {
        open.attachment.assign(payload, payload + length);
        ++records;
      } else {
        return fail("a record of unknown kind");
      }
    }
    at += logfmt::kRecordHeadSize + length;
    // Moves only between transactions, so the records of an unfinished one stay beyond sound_end.
    if (!any_open) out->sound_end = at;
  }
  // Both the terminator and the end of the file lead here; either one inside a transaction means
  // that its commit never arrived.
  if (any_open) fail("a transaction without its commit");
}

}  // namespace

int scan_log(Drives& drives, const std::string& log_path, LogScan* out) {
  *out = LogScan{};
  DosHandle h = -1;
  if (int err = drives.open(log_path, OpenMode::kRead, &h); err != 0) {
    // DOS error 2, file not found, is no failure here: exists stays false.
    return err == 2 ? 0 : err;
  }
  out->exists = true;
  std::vector<std::uint8_t> log;
  const int err = read_whole(drives, h, &log);
  drives.close(h);
  if (err != 0) return err;
  // The size is tested first, since the other tests read fixed places in the header. A damaged
  // header still returns 0, with header_sound false and nothing in committed.
  if (log.size() < logfmt::kLogHeaderSize ||
      std::memcmp(log.data(), logfmt::kSignature, sizeof logfmt::kSignature) != 0 ||
      le::get16(log.data() + logfmt::kHdrVersion) != logfmt::kLogVersion ||
      le::get32(log.data() + logfmt::kHdrCheck) != crc32(log.data(), logfmt::kHdrCheck)) {
    out->problem = "the header is damaged";
    return 0;
  }
  out->header_sound = true;
  out->generation = le::get32(log.data() + logfmt::kHdrGeneration);
  scan_records(log, out);
  return 0;
}

// Closes the handle but leaves the file on disk; only close(true) deletes it.
TransactionLog::~TransactionLog() {
  if (handle_ >= 0) drives_.close(handle_);
}

// Returns 0, a DOS error, or -1 for a short write, which the callers translate. Even with length 0
// it writes 52 bytes, the header and a zero record head, so that a scan stops before any older
// records.
int TransactionLog::write_header(std::uint64_t length) {
  // The header, the terminator, and zeros up to length: the space the records are
  // written into again and again, so that a commit's sync need not change the file's
  // length. What lies beyond the terminator (records of an earlier generation) is
  // never read.
  std::vector<std::uint8_t> h = encode_header(generation_);
  h.resize(std::max<std::size_t>(logfmt::kLogHeaderSize + logfmt::kRecordHeadSize, length), 0);
  std::size_t done = 0;
  if (int err = drives_.write_at(handle_, 0, h.data(), h.size(), &done); err != 0) return err;
  if (done != h.size()) return -1;
  end_ = logfmt::kLogHeaderSize;
  number_ = 0;
  return drives_.commit(handle_);
}

int TransactionLog::create(const std::string& log_path, std::uint32_t previous_generation,
                           bool* disk_full, std::uint64_t length) {
  *disk_full = false;
  // handle_ is overwritten here, so no log may be open when create() is called.
  if (int err = drives_.create(log_path, &handle_); err != 0) {
    handle_ = -1;
    return err;
  }
  path_ = log_path;
  generation_ = previous_generation + 1;
  int err = write_header(length);
  if (err == -1) {
    *disk_full = true;
    err = 0;
  }
  // A log that was not wholly written and synced is deleted, so no half-made header stays behind.
  if (err != 0 || *disk_full) {
    drives_.close(handle_);
    handle_ = -1;
    drives_.remove(log_path);
  }
  return err;
}

int TransactionLog::reset() {
  // Must precede write_header(), which puts generation_ into the new header; records still lying
  // in the file then belong to an earlier generation.
  ++generation_;
  int err = write_header(0);
  return err == -1 ? 0 : err;  // the header fits where the old one was
}

// Adds one record to out_ in memory, numbered for the transaction after the last committed one.
// The payload comes in two parts so that an offset and its bytes need not be joined first.
void TransactionLog::add_record(std::uint8_t kind, std::uint8_t file, const std::uint8_t* payload,
                                std::size_t size, const std::uint8_t* more, std::size_t more_size) {
  const std::size_t at = out_.size();
  out_.resize(at + logfmt::kRecordHeadSize + size + more_size, 0);
  // Taken after the resize, which may move the buffer.
  std::uint8_t* r = out_.data() + at;
  r[logfmt::kRecKind] = kind;
  r[logfmt::kRecFile] = file;
  le::put32(r + logfmt::kRecGeneration, generation_);
  le::put32(r + logfmt::kRecTransaction, number_ + 1);
  le::put32(r + logfmt::kRecLength, static_cast<std::uint32_t>(size + more_size));
  if (size > 0) std::memcpy(r + logfmt::kRecordHeadSize, payload, size);
  if (more_size > 0) std::memcpy(r + logfmt::kRecordHeadSize + size, more, more_size);
  std::uint32_t crc = crc32(r, logfmt::kRecCheck);
  crc = crc32(r + logfmt::kRecordHeadSize, size + more_size, crc);
  le::put32(r + logfmt::kRecCheck, crc);
}

int TransactionLog::append(const std::vector<LoggedFile>& files,
                           const std::vector<std::uint8_t>& attachment, bool* disk_full) {
  *disk_full = false;
  out_.clear();
  std::uint32_t records = 0;
  std::uint8_t word[4];
  for (const LoggedFile& f : files) {
    PagedFile& file = *f.file;
    if (!file.has_pending()) continue;
    // A file cut below its size on disk first gets the shorter length, ahead of its writes, so
    // that replay drops the old bytes beyond the cut before anything is written there again.
    if (file.first_cut() < file.disk_size()) {
      le::put32(word, static_cast<std::uint32_t>(file.first_cut()));
      add_record(logfmt::kLength, f.number, word, 4);
      ++records;
    }
    // Changes that follow one another on the file become one record.
    std::uint64_t run_start = 0;
    std::vector<std::uint8_t> run;
    auto flush = [&] {
      if (run.empty()) return;
      le::put32(word, static_cast<std::uint32_t>(run_start));
      add_record(logfmt::kWrite, f.number, word, 4, run.data(), run.size());
      ++records;
      run.clear();
    };
    file.for_each_change([&](std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
      // Ten bytes at 100 and six at 110 become one W record of 16 bytes at 100; a change at 200
      // then starts another.
      if (!run.empty() && run_start + run.size() != offset) flush();
      if (run.empty()) run_start = offset;
      run.insert(run.end(), bytes, bytes + size);
    });
    flush();
    le::put32(word, static_cast<std::uint32_t>(file.size()));
    add_record(logfmt::kLength, f.number, word, 4);
    ++records;
  }
  if (!attachment.empty()) {
    add_record(logfmt::kJournal, 0, attachment.data(), attachment.size());
    ++records;
  }
  le::put32(word, records);
  add_record(logfmt::kCommit, 0, word, 4);
  out_.resize(out_.size() + logfmt::kRecordHeadSize, 0);  // the terminator

  std::size_t done = 0;
  // One write carries the whole transaction. From end_ = 32, a single 10 byte run takes 34 bytes
  // for W, 24 for L, 24 for the commit and 20 for the terminator: 102 in all, and end_ becomes
  // 114.
  int err = drives_.write_at(handle_, end_, out_.data(), out_.size(), &done);
  if (err == 0 && done != out_.size()) *disk_full = true;
  if (err == 0 && !*disk_full) err = drives_.commit(handle_);
  if (err != 0 || *disk_full) {
    // Nothing of this transaction may stay in the log: it is not committed. The log
    // may end right after its last record.
    drives_.truncate(handle_, static_cast<std::uint32_t>(end_));
    return err;
  }
  end_ += out_.size() - logfmt::kRecordHeadSize;
  // Raised only after the sync, so a failed transaction's number is used again and the sequence
  // has no gap.
  ++number_;
  return 0;
}

// Call only after an append() that succeeded under the current header. The commit is already
// complete in front of the mark, so a torn mark loses no transaction.
void TransactionLog::mark_applied() {
  out_.clear();
  --number_;  // add_record numbers the record number_ + 1
  add_record(logfmt::kApplied, 0, nullptr, 0);
  ++number_;
  out_.resize(out_.size() + logfmt::kRecordHeadSize, 0);  // the terminator
  std::size_t done = 0;
  if (drives_.write_at(handle_, end_, out_.data(), out_.size(), &done) == 0 &&
      done == out_.size()) {
    end_ += out_.size() - logfmt::kRecordHeadSize;
  } else {
    // Only a hint for recovery's message; a log without it is still sound.
    drives_.truncate(handle_, static_cast<std::uint32_t>(end_));
  }
}

// Without an open log it does nothing, even with remove set. Deletion is tried even when closing
// fails, and the first error is the one returned.
int TransactionLog::close(bool remove) {
  if (handle_ < 0) return 0;
  int err = drives_.close(handle_);
  handle_ = -1;
  if (remove) {
    if (int e = drives_.remove(path_); e != 0 && err == 0) err = e;
  }
  path_.clear();
  return err;
}

}  // namespace tw
