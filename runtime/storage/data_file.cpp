// Data file layout: see data_file_format.h.
#include "runtime/storage/data_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/core/day_number.h"
#include "runtime/core/error_codes.h"
#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/data_file_format.h"
#include "runtime/storage/file_name.h"

namespace tw {
namespace {

// The largest piece read in one go when filling the read-ahead buffer.
constexpr std::size_t kMaxReadPiece = 65520;
// Piece size for copying the header and descriptor area during compaction.
constexpr std::size_t kCopyPiece = 65536;

// Gives exactly width bytes: at width 8, "PAYEE" gains three spaces, and a name of ten characters
// loses its last two.
std::string padded(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, std::min(s.size(), width)));
  out.resize(width, ' ');
  return out;
}

}  // namespace

// Fields not set here, such as the slot counts and the free chain, keep the defaults of
// DataFileHeader. Names are padded to their stored width, so they compare equal to names that
// decode() reads back.
DataFileHeader DataFileHeader::for_declaration(const FileDeclaration& decl) {
  DataFileHeader h;
  h.attributes = decl.attributes;
  h.key_count = static_cast<std::uint8_t>(decl.keys.size());
  h.field_count = static_cast<std::uint16_t>(decl.fields.size());
  h.picture_count = static_cast<std::uint16_t>(decl.pictures.size());
  h.array_count = static_cast<std::uint16_t>(decl.arrays.size());
  h.slot_length = decl.slot_length();
  h.data_offset = decl.data_offset();
  h.record_name = padded(decl.record_name, kHdrNameSize);
  h.memo_name = padded(decl.memo_name, kHdrNameSize);
  h.file_prefix = padded(decl.prefix, kHdrPrefixSize);
  h.record_prefix = padded(decl.record_prefix, kHdrPrefixSize);
  h.memo_length = decl.has_memo() ? decl.memo_length : 0;
  h.memo_width = decl.has_memo() ? decl.memo_width : 0;
  return h;
}

// The buffer starts as zeros, so a header byte that no field covers is stored as 0. decode() must
// read the same fields at the same offsets.
std::vector<std::uint8_t> DataFileHeader::encode() const {
  std::vector<std::uint8_t> b(kHeaderSize, 0);
  // Pads again, because a name set elsewhere may be shorter than its field and the copy takes
  // width bytes.
  auto text = [&](int at, const std::string& s, int width) {
    std::string p = padded(s, static_cast<std::size_t>(width));
    std::memcpy(b.data() + at, p.data(), static_cast<std::size_t>(width));
  };
  le::put16(&b[kHdrSignature], kDataSignature);
  le::put16(&b[kHdrAttributes], attributes);
  b[kHdrKeyCount] = key_count;
  le::put32(&b[kHdrSlotCount], slot_count);
  le::put32(&b[kHdrDeletedCount], deleted_count);
  le::put16(&b[kHdrFieldCount], field_count);
  le::put16(&b[kHdrPictureCount], picture_count);
  le::put16(&b[kHdrArrayCount], array_count);
  le::put16(&b[kHdrSlotLength], slot_length);
  le::put32(&b[kHdrDataOffset], data_offset);
  le::put32(&b[kHdrLastLive], last_live);
  le::put32(&b[kHdrFirstLive], first_live);
  le::put32(&b[kHdrFreeHead], free_head);
  text(kHdrRecordName, record_name, kHdrNameSize);
  text(kHdrMemoName, memo_name, kHdrNameSize);
  text(kHdrFilePrefix, file_prefix, kHdrPrefixSize);
  text(kHdrRecordPrefix, record_prefix, kHdrPrefixSize);
  le::put16(&b[kHdrMemoLength], memo_length);
  le::put16(&b[kHdrMemoWidth], memo_width);
  le::put32(&b[kHdrChangeTime], change_time);
  le::put32(&b[kHdrChangeDate], change_date);
  return b;
}

// Leaves *h untouched when it returns false. A true result vouches for the size and the signature
// alone; the caller must still check the attributes, the data offset and the slot length. Names
// keep their trailing spaces.
bool DataFileHeader::decode(const std::uint8_t* b, std::size_t size, DataFileHeader* h) {
  if (size < kHeaderSize || le::get16(b + kHdrSignature) != kDataSignature) return false;
  auto text = [&](int at, int width) {
    return std::string(reinterpret_cast<const char*>(b + at), static_cast<std::size_t>(width));
  };
  h->attributes = le::get16(b + kHdrAttributes);
  h->key_count = b[kHdrKeyCount];
  h->slot_count = le::get32(b + kHdrSlotCount);
  h->deleted_count = le::get32(b + kHdrDeletedCount);
  h->field_count = le::get16(b + kHdrFieldCount);
  h->picture_count = le::get16(b + kHdrPictureCount);
  h->array_count = le::get16(b + kHdrArrayCount);
  h->slot_length = le::get16(b + kHdrSlotLength);
  h->data_offset = le::get32(b + kHdrDataOffset);
  h->last_live = le::get32(b + kHdrLastLive);
  h->first_live = le::get32(b + kHdrFirstLive);
  h->free_head = le::get32(b + kHdrFreeHead);
  h->record_name = text(kHdrRecordName, kHdrNameSize);
  h->memo_name = text(kHdrMemoName, kHdrNameSize);
  h->file_prefix = text(kHdrFilePrefix, kHdrPrefixSize);
  h->record_prefix = text(kHdrRecordPrefix, kHdrPrefixSize);
  h->memo_length = le::get16(b + kHdrMemoLength);
  h->memo_width = le::get16(b + kHdrMemoWidth);
  h->change_time = le::get32(b + kHdrChangeTime);
  h->change_date = le::get32(b + kHdrChangeDate);
  return true;
}

// The cache's loader captures this, so the object must stay at one address as long as the cache
// may load through it.
DataFile::DataFile(Drives& drives, Clock& clock, StopFunction stop, LockWait lock_wait)
    : drives_(drives),
      clock_(clock),
      stop_(std::move(stop)),
      lock_wait_(std::move(lock_wait)),
      cache_(kCacheBlockBytes, kCacheBytes,
             [this](std::uint64_t offset, std::uint8_t* out, std::size_t size) {
               return load_block(offset, out, size);
             }) {}

// A handle below 0 means not open. Nothing here writes header_, so counts changed in memory must
// have gone out through write_header() before.
DataFile::~DataFile() {
  if (memo_handle_ >= 0) drives_.close(memo_handle_);
  if (handle_ >= 0) drives_.close(handle_);
}

void DataFile::stop(std::uint16_t code) { stop_with(code, path_); }

// The callers go on after a stop without a return statement and rely on control not coming back.
// The stop function has to end the program or throw; if it returned, abort() would keep the code
// after the stop from running on bad data.
void DataFile::stop_with(std::uint16_t code, std::string_view text) {
  stop_(code, text);
  std::abort();  // the stop function ends the program; it never returns
}

// Moves the handle's own position, which write_or_stop() then uses. Positions must fit in 32 bits,
// the width in which the drives report them.
void DataFile::seek_or_stop(std::uint64_t position) {
  std::uint32_t at = 0;
  if (position > 0xFFFFFFFFu ||
      drives_.seek(handle_, static_cast<std::int64_t>(position), SeekFrom::kStart, &at) != 0) {
    stop(err::kInvalidDataFile);
  }
}

// Tells two failures apart. If 100 of 512 bytes are written with error 0, the result is false and
// disk_full is true; with an error number the result is false and disk_full stays false.
bool DataFile::try_write(const void* buffer, std::size_t size, bool* disk_full) {
  std::size_t done = 0;
  const int err = drives_.write(handle_, buffer, size, &done);
  *disk_full = err == 0 && done != size;
  return err == 0 && done == size;
}

void DataFile::stop_after_failed_write(bool disk_full) {
  // A short write is how DOS reports a full disk: there is no DOS error number for it,
  // so the halt text names the cause beside the path.
  if (disk_full) stop_with(err::kInvalidDataFile, path_ + ": DISK FULL");
  stop(err::kInvalidDataFile);
}

// Writes at the handle's current position and moves it on, so the order of the calls decides the
// layout. The cache is not told, which suits create(), where the file is closed again before
// anything reads it.
void DataFile::write_or_stop(const void* buffer, std::size_t size) {
  bool disk_full = false;
  if (!try_write(buffer, size, &disk_full)) stop_after_failed_write(disk_full);
}

// Used for slots added at the end, where everything from position on is new and may be cut off
// again if the write fails.
void DataFile::append_or_undo(std::uint64_t position, const void* buffer, std::size_t size) {
  // The first test keeps the subtraction from wrapping. The end of the write may reach 0xFFFFFFFF
  // at most: at position 0xFFFFFFF0, 15 bytes pass and 16 stop.
  if (position > 0xFFFFFFFFu || size > 0xFFFFFFFFu - position) stop(err::kInvalidDataFile);
  bool disk_full = false;
  if (file_.write(position, buffer, size, &disk_full) != 0 || disk_full) {
    // Written through (outside a file set): cut off what part of the slots reached the
    // file. Held for a transaction, a write cannot fail this way.
    file_.truncate(position);
    // The cache is not told of the truncation, so its blocks could differ from the file.
    cache_.clear();
    stop_after_failed_write(disk_full);
  }
  // Reported after the write has succeeded, so that the cache does not hold bytes the file lacks.
  cache_.wrote(position, static_cast<const std::uint8_t*>(buffer), size);
}

// For bytes inside the file: a failed write is not cut off, since truncating here would remove
// good slots behind it. The read-ahead buffer is not touched; a caller that changes a slot must
// also patch it, as write_status() and update_buffer() do.
void DataFile::write_at_or_stop(std::uint64_t position, const void* buffer, std::size_t size) {
  if (position > 0xFFFFFFFFu || size > 0xFFFFFFFFu - position) stop(err::kInvalidDataFile);
  bool disk_full = false;
  if (file_.write(position, buffer, size, &disk_full) != 0 || disk_full) {
    stop_after_failed_write(disk_full);
  }
  cache_.wrote(position, static_cast<const std::uint8_t*>(buffer), size);
}

// A short count is no failure here, because the cache loads whole blocks and the last one usually
// runs past the end of the file. An error number does stop the program.
std::size_t DataFile::read_at(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  std::size_t got = 0;
  if (file_.read(offset, out, size, &got) != 0) stop(err::kInvalidDataFile);
  return got;
}

// For bytes the header says exist: reading fewer means the file is shorter than its slot count
// claims.
void DataFile::read_exact_at(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  if (read_at(offset, out, size) != size) stop(err::kInvalidDataFile);
}

std::size_t DataFile::load_block(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  return read_at(offset, out, size);
}

// Reads through the handle itself, past the cache, so that each call in the wait loop of open()
// sees the file as it is now. A file shorter than a header yields a shorter vector, which decode()
// refuses.
Status DataFile::read_header_bytes(std::vector<std::uint8_t>* bytes) {
  bytes->assign(kHeaderSize, 0);
  std::uint32_t at = 0;
  if (int err = drives_.seek(handle_, 0, SeekFrom::kStart, &at); err != 0) {
    return Status::error(static_cast<std::uint16_t>(err));
  }
  std::size_t total = 0;
  // One read may return fewer bytes than asked for, so reading goes on until the header is
  // complete or a read returns none, which is the end of the file.
  while (total < kHeaderSize) {
    std::size_t done = 0;
    if (int err = drives_.read(handle_, bytes->data() + total, kHeaderSize - total, &done);
        err != 0) {
      return Status::error(static_cast<std::uint16_t>(err));
    }
    if (done == 0) break;
    total += done;
  }
  bytes->resize(total);
  return Status::ok();
}

// Failures a program can handle come back as a Status with the handles closed. A file that does
// not fit the declaration stops the program instead.
Status DataFile::open(const std::string& full_path, const FileDeclaration& decl, OpenMode mode) {
  if (int err = drives_.open(full_path, mode, &handle_); err != 0) {
    handle_ = -1;
    return Status::error(static_cast<std::uint16_t>(err));
  }
  path_ = full_path;
  // Kept as a pointer and used again by reload_header() and compact(), so the declaration must
  // outlive the open file.
  decl_ = &decl;
  cache_.clear();
  // Covers the data file alone; the memo branches below close the memo handle themselves before
  // they call it.
  auto fail = [&](Status s) {
    drives_.close(handle_);
    handle_ = -1;
    file_.detach();
    return s;
  };
  if (int err = file_.attach(handle_); err != 0)
    return fail(Status::error(static_cast<std::uint16_t>(err)));

  DataFileHeader h;
  // The header is read anew on each turn, because the lock bit is cleared in the file by whoever
  // set it.
  while (true) {
    std::vector<std::uint8_t> bytes;
    if (Status s = read_header_bytes(&bytes); !s) return fail(s);
    if (!DataFileHeader::decode(bytes.data(), bytes.size(), &h)) {
      return fail(Status::error(err::kInvalidQuentarFile));
    }
    // Without a wait function the lock bit does not hold up the open.
    if ((h.attributes & kFileLocked) == 0 || !lock_wait_) break;
    lock_wait_();
  }
  // Owned and scrambled files cannot be read without their password; refuse them as
  // the refused bit is refused. A data offset inside the header cannot be a file of
  // this format either.
  if ((h.attributes & (kFileRefused | kFileOwned | kFileScrambled)) != 0 ||
      h.data_offset < kHeaderSize) {
    return fail(Status::error(err::kInvalidQuentarFile));
  }
  // With another slot length every slot after the first would be looked for at the wrong place.
  // The handle is closed first because stop() does not come back.
  if (h.slot_length != decl.slot_length()) {
    drives_.close(handle_);
    handle_ = -1;
    file_.detach();
    stop(err::kInvalidRecordDeclaration);
  }
  // The attribute word and the memo name stay the declaration's, so the next header
  // write stores those; every other field is the file's.
  h.attributes = decl.attributes;
  h.memo_name = padded(decl.memo_name, kHdrNameSize);
  header_ = h;

  if (decl.has_memo()) {
    std::string memo_path = sibling_file_name(path_, kMemoExtension);
    if (int err = drives_.open(memo_path, mode, &memo_handle_); err != 0) {
      memo_handle_ = -1;
      return fail(Status::error(static_cast<std::uint16_t>(err)));
    }
    std::uint8_t sig[kMemoHeaderSize] = {};
    std::size_t done = 0;
    drives_.read(memo_handle_, sig, sizeof sig, &done);
    // A file with fewer than two bytes is refused like one with the wrong signature; the rest of
    // the memo header is not checked.
    if (done < 2 || le::get16(sig) != kMemoSignature) {
      drives_.close(memo_handle_);
      memo_handle_ = -1;
      return fail(Status::error(err::kInvalidQuentarFile));
    }
    // Both files are closed before the stop, and the halt text names the memo file instead of the
    // data file.
    if (h.memo_length != decl.memo_length) {
      drives_.close(memo_handle_);
      memo_handle_ = -1;
      drives_.close(handle_);
      handle_ = -1;
      file_.detach();
      stop_with(err::kInvalidRecordDeclaration, memo_path);
    }
  }
  return Status::ok();
}

// Writes the header, the field descriptors, one descriptor for each key, then the pictures and
// arrays, and leaves the file closed: open() must follow before slots can be used. Once the data
// file exists, a failure stops the program and is not returned as a Status.
Status DataFile::create(const std::string& full_path, const FileDeclaration& decl,
                        const std::function<void(std::size_t k)>& key_created) {
  if (int err = drives_.create(full_path, &handle_); err != 0) {
    handle_ = -1;
    return Status::error(static_cast<std::uint16_t>(err));
  }
  path_ = full_path;
  decl_ = &decl;
  cache_.clear();
  file_.attach(handle_);
  // The caller's setting is put back at the end, so that a transaction's holding of writes goes on
  // as before for later opens.
  const bool held = file_.holds_writes();
  file_.hold_writes(false);  // a new file is written through
  header_ = DataFileHeader::for_declaration(decl);
  stamp_change();
  write_header();
  // write_header() writes by position through file_, while the descriptors are written at the
  // handle's own position, which therefore has to be set to just behind the header.
  seek_or_stop(kHeaderSize);
  std::vector<std::uint8_t> fields = decl.field_descriptors();
  write_or_stop(fields.data(), fields.size());
  for (std::size_t k = 0; k < decl.keys.size(); ++k) {
    std::vector<std::uint8_t> key = decl.key_descriptor(k);
    write_or_stop(key.data(), key.size());
    // Called with the number of the key counted from 0, straight after its descriptor is written;
    // keys declared as indexes are passed over.
    if (!decl.keys[k].is_index() && key_created) key_created(k);
  }
  std::vector<std::uint8_t> rest = decl.picture_and_array_descriptors();
  if (!rest.empty()) write_or_stop(rest.data(), rest.size());
  if (drives_.commit(handle_) != 0) stop(err::kInvalidDataFile);
  drives_.close(handle_);
  handle_ = -1;
  file_.detach();
  file_.hold_writes(held);

  if (decl.has_memo()) {
    std::string memo_path = sibling_file_name(path_, kMemoExtension);
    DosHandle memo = -1;
    if (drives_.create(memo_path, &memo) != 0) stop_with(err::kInvalidFilename, memo_path);
    const std::uint8_t sig[kMemoHeaderSize] = {0x4D, 0x33, 0, 0, 0, 0};
    std::size_t done = 0;
    if (drives_.write(memo, sig, sizeof sig, &done) != 0 || done != sizeof sig) {
      drives_.close(memo);
      stop_with(err::kInvalidMemoFile, memo_path);
    }
    drives_.close(memo);
  }
  path_.clear();
  return Status::ok();
}

// Both handles are closed even if the first close fails. When both fail, the data file's error is
// the one returned. The header is not written here.
Status DataFile::close() {
  drop_read_ahead();
  cache_.clear();
  int err = 0;
  if (memo_handle_ >= 0) {
    err = drives_.close(memo_handle_);
    memo_handle_ = -1;
  }
  if (handle_ >= 0) {
    // Detached while the handle is still open, so that file_ does not keep a handle that is gone.
    file_.detach();
    if (int e = drives_.close(handle_); e != 0) err = e;
    handle_ = -1;
  }
  path_.clear();
  return err == 0 ? Status::ok() : Status::error(static_cast<std::uint16_t>(err));
}

// Changes header_ in memory; the stamp reaches the file with the next write_header().
void DataFile::stamp_change() {
  header_.change_date = static_cast<std::uint32_t>(today(clock_));
  header_.change_time = static_cast<std::uint32_t>(tw::clock(clock_));
}

void DataFile::write_header() {
  std::vector<std::uint8_t> bytes = header_.encode();
  write_at_or_stop(0, bytes.data(), bytes.size());
}

// Asks the drives to commit the handle. Changes still in header_ alone are not included, so
// write_header() comes first.
void DataFile::commit() {
  // Outside a file set the writes are already in the file.
  if (drives_.commit(handle_) != 0) stop(err::kInvalidDataFile);
}

// Replaces header_ with what the file holds; counts changed in memory and not written are lost.
// The buffer and the cache go first, since they may describe slots that no longer match.
// Read-ahead is off afterwards.
void DataFile::reload_header() {
  drop_read_ahead();
  cache_.clear();
  std::vector<std::uint8_t> bytes(kHeaderSize);
  DataFileHeader h;
  if (read_at(0, bytes.data(), bytes.size()) != kHeaderSize ||
      !DataFileHeader::decode(bytes.data(), bytes.size(), &h)) {
    stop(err::kInvalidDataFile);
  }
  // The same two fields as in open() are taken from the declaration, so that a later
  // write_header() stores the same values.
  h.attributes = decl_->attributes;
  h.memo_name = padded(decl_->memo_name, kHdrNameSize);
  header_ = h;
}

// Slots count from 1, so n must not be 0. With a data offset of 500 and slots of 112 bytes, slot 3
// starts at 500 + 2 * 112 = 724. Given slot_count + 1, it is the end of the last slot, where an
// append goes.
std::uint64_t DataFile::slot_position(std::uint32_t n) const {
  return static_cast<std::uint64_t>(header_.data_offset) +
         static_cast<std::uint64_t>(n - 1) * header_.slot_length;
}

bool DataFile::fill_buffer(std::uint32_t n) {
  // Stops at the last slot: with 10 slots, n = 8 and a read-ahead of 20, the count is min(20, 3) =
  // 3. For n = slot_count + 1 it is 0.
  std::uint32_t count = std::min(read_ahead_slots_, header_.slot_count - n + 1);
  if (count == 0) return false;
  const std::size_t slot = header_.slot_length;
  buffer_.resize(static_cast<std::size_t>(count) * slot);
  // Marks the buffer empty until every piece is in, so that a read that stops halfway leaves no
  // slots that look valid.
  buffer_count_ = 0;
  std::size_t total = buffer_.size();
  std::size_t at = 0;
  while (at < total) {
    std::size_t piece = std::min(kMaxReadPiece, total - at);
    // Goes to the file without passing through the block cache, so a long scan does not push
    // blocks out of it.
    read_exact_at(slot_position(n) + at, buffer_.data() + at, piece);
    at += piece;
  }
  buffer_first_ = n;
  buffer_count_ = count;
  return true;
}

// Looks in the read-ahead buffer, then for the slot in place in the cache, then copies it through
// the cache. Returns the status byte; for a deleted slot record is left unchanged, so the caller
// must test the status before using it.
std::uint8_t DataFile::read_slot(std::uint32_t n, std::uint8_t* record, bool read_ahead) {
  if (n == 0 || n > header_.slot_count) stop(err::kInvalidDataFile);
  const std::size_t record_length = header_.slot_length - kSlotPrefixSize;
  // The test n >= buffer_first_ must come before the subtraction, which is unsigned and would
  // wrap. With first 11 and count 5 the buffer holds slots 11 to 15: 15 - 11 = 4 is inside, 16 -
  // 11 = 5 is not.
  bool in_buffer = buffer_count_ > 0 && n >= buffer_first_ && n - buffer_first_ < buffer_count_;
  if (!in_buffer && read_ahead && read_ahead_slots_ > 0) in_buffer = fill_buffer(n);
  if (in_buffer) {
    const std::uint8_t* slot =
        buffer_.data() + static_cast<std::size_t>(n - buffer_first_) * header_.slot_length;
    if ((slot[0] & kSlotDeleted) == 0) {
      std::memcpy(record, slot + kSlotPrefixSize, record_length);
    }
    return slot[0];
  }
  // The slot in place in the cache when one block holds it whole.
  if (const std::uint8_t* slot = cache_.view(slot_position(n), header_.slot_length)) {
    if ((slot[0] & kSlotDeleted) == 0) std::memcpy(record, slot + kSlotPrefixSize, record_length);
    return slot[0];
  }
  // Else one read for prefix and record; only a live slot needs its record bytes whole.
  scratch_.resize(header_.slot_length);
  const std::size_t got = cache_.read(slot_position(n), scratch_.data(), scratch_.size());
  // Without a whole prefix there is no status to judge by, so even a deleted slot stops here.
  if (got < kSlotPrefixSize) stop(err::kInvalidDataFile);
  const std::uint8_t status = scratch_[0];
  if ((status & kSlotDeleted) == 0) {
    if (got < scratch_.size()) stop(err::kInvalidDataFile);
    std::memcpy(record, scratch_.data() + kSlotPrefixSize, record_length);
  }
  return status;
}

// A hint to the processor that changes no state: a slot out of range or not in the cache is passed
// over without a load or a stop.
void DataFile::prefetch_slot(std::uint32_t n) const {
  if (n == 0 || n > header_.slot_count) return;
  const std::uint8_t* slot = cache_.held(slot_position(n), header_.slot_length);
  if (slot == nullptr) return;
  for (std::size_t at = 0; at < header_.slot_length; at += 64) __builtin_prefetch(slot + at);
  // The slot need not start on a 64-byte line. One of 112 bytes that starts 40 bytes into a line
  // is touched at 0 and 64, but its last byte lies in a third line.
  __builtin_prefetch(slot + header_.slot_length - 1);
}

std::uint8_t DataFile::read_status(std::uint32_t n) {
  if (n == 0 || n > header_.slot_count) stop(err::kInvalidDataFile);
  if (buffer_count_ > 0 && n >= buffer_first_ && n - buffer_first_ < buffer_count_) {
    return buffer_[static_cast<std::size_t>(n - buffer_first_) * header_.slot_length];
  }
  std::uint8_t status = 0;
  if (cache_.read(slot_position(n), &status, 1) != 1) stop(err::kInvalidDataFile);
  return status;
}

// Changes the status byte alone; link and record stay. The buffered copy must change too, because
// read_slot() and read_status() look there first.
void DataFile::write_status(std::uint32_t n, std::uint8_t status) {
  write_at_or_stop(slot_position(n), &status, 1);
  if (buffer_count_ > 0 && n >= buffer_first_ && n - buffer_first_ < buffer_count_) {
    buffer_[static_cast<std::size_t>(n - buffer_first_) * header_.slot_length] = status;
  }
}

// Keeps the read-ahead copy equal to the file after a slot write. A null record means the record
// bytes in the file were left alone, as when a slot is freed.
void DataFile::update_buffer(std::uint32_t n, std::uint8_t status, std::uint32_t link,
                             const std::uint8_t* record) {
  if (buffer_count_ == 0 || n < buffer_first_ || n - buffer_first_ >= buffer_count_) return;
  std::uint8_t* slot =
      buffer_.data() + static_cast<std::size_t>(n - buffer_first_) * header_.slot_length;
  slot[0] = status;
  le::put32(slot + 1, link);
  if (record != nullptr) {
    std::memcpy(slot + kSlotPrefixSize, record, header_.slot_length - kSlotPrefixSize);
  }
}

// Status, link and record go out in one write. The record must have slot_length - kSlotPrefixSize
// bytes.
void DataFile::write_slot(std::uint32_t n, std::uint8_t status, std::uint32_t link,
                          const std::uint8_t* record) {
  std::vector<std::uint8_t>& slot = slot_out_;
  slot.resize(header_.slot_length);
  slot[0] = status;
  le::put32(slot.data() + 1, link);
  std::memcpy(slot.data() + kSlotPrefixSize, record, slot.size() - kSlotPrefixSize);
  write_at_or_stop(slot_position(n), slot.data(), slot.size());
  update_buffer(n, status, link, record);
}

// Takes the head of the free chain if the file reclaims slots, else appends. Only the slot is
// written: the new counts stay in header_ until the caller calls stamp_change() or write_header()
// as it needs, with write_header() storing them.
std::uint32_t DataFile::add_slot(const std::uint8_t* record) {
  std::uint32_t n = 0;
  if ((header_.attributes & kFileReclaim) != 0 && header_.free_head != 0) {
    n = header_.free_head;
    if (n > header_.slot_count) stop(err::kInvalidDataFile);
    std::uint8_t prefix[kSlotPrefixSize];
    if (cache_.read(slot_position(n), prefix, sizeof prefix) != sizeof prefix) {
      stop(err::kInvalidDataFile);
    }
    // A chain that leads to a live slot would overwrite a record: the file is damaged.
    if ((prefix[0] & kSlotDeleted) == 0 || header_.deleted_count == 0) stop(err::kInvalidDataFile);
    // The link must be taken before write_slot() overwrites it with 0. If the head is slot 4 and
    // its link is 7, the record goes into 4 and 7 becomes the head.
    header_.free_head = le::get32(prefix + 1);
    header_.deleted_count -= 1;
    write_slot(n, kSlotAdded, 0, record);
  } else {
    // One more slot would wrap the number to 0, which stands for no slot.
    if (header_.slot_count == 0xFFFFFFFFu) stop(err::kInvalidDataFile);
    n = header_.slot_count + 1;
    std::vector<std::uint8_t>& slot = slot_out_;
    slot.assign(header_.slot_length, 0);
    slot[0] = kSlotAdded;
    std::memcpy(slot.data() + kSlotPrefixSize, record, slot.size() - kSlotPrefixSize);
    append_or_undo(slot_position(n), slot.data(), slot.size());
    update_buffer(n, kSlotAdded, 0, record);
    // Raised after the append has succeeded, so the count does not cover a slot that was not
    // written.
    header_.slot_count = n;
  }
  if (n > header_.last_live) header_.last_live = n;
  // A first_live of 0 means there was no live slot. A reclaimed slot can lie before the first live
  // one, so the lower bound can move down as well.
  if (header_.first_live == 0 || n < header_.first_live) header_.first_live = n;
  return n;
}

// Takes count records laid end to end without prefixes and adds them with a single write. Deleted
// slots are not reused, so the new numbers run on from slot_count + 1. As with add_slot(), the
// header is left for the caller to write.
void DataFile::append_slots(const std::uint8_t* records, std::uint32_t count) {
  if (count == 0) return;
  if (header_.slot_count > 0xFFFFFFFFu - count) stop(err::kInvalidDataFile);
  const std::size_t slot = header_.slot_length;
  const std::size_t record_length = slot - kSlotPrefixSize;
  std::vector<std::uint8_t>& out = slot_out_;
  // Filling with zeros also sets the link of each new slot to 0.
  out.assign(static_cast<std::size_t>(count) * slot, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t* p = out.data() + static_cast<std::size_t>(i) * slot;
    p[0] = kSlotAdded;
    std::memcpy(p + kSlotPrefixSize, records + static_cast<std::size_t>(i) * record_length,
                record_length);
  }
  const std::uint32_t first = header_.slot_count + 1;
  append_or_undo(slot_position(first), out.data(), out.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    update_buffer(first + i, kSlotAdded, 0, records + static_cast<std::size_t>(i) * record_length);
  }
  header_.slot_count += count;
  header_.last_live = header_.slot_count;
  if (header_.first_live == 0) header_.first_live = first;
}

// Sets the changed bit, clears the held bit and keeps the others. old_status must be that of a
// live slot, because the link is set to 0 and would cut the free chain at a deleted one.
std::uint8_t DataFile::rewrite_slot(std::uint32_t n, std::uint8_t old_status,
                                    const std::uint8_t* record) {
  std::uint8_t status = static_cast<std::uint8_t>((old_status | kSlotChanged) & ~kSlotHeld);
  write_slot(n, status, 0, record);
  return status;
}

// Puts the slot at the head of the free chain, so the slot deleted last is reused first. Only the
// prefix is rewritten; the record bytes stay in the file. The slot must be live, since freeing it
// twice would count it twice and break the chain.
void DataFile::free_slot(std::uint32_t n, std::uint8_t old_status) {
  std::uint8_t prefix[kSlotPrefixSize];
  prefix[0] = static_cast<std::uint8_t>((old_status | kSlotDeleted) & ~kSlotHeld);
  // With 7 at the head, freeing slot 4 stores 7 as its link and makes 4 the head.
  le::put32(prefix + 1, header_.free_head);
  write_at_or_stop(slot_position(n), prefix, sizeof prefix);
  update_buffer(n, prefix[0], header_.free_head, nullptr);
  header_.free_head = n;
  header_.deleted_count += 1;
  if (n == header_.last_live) {
    // Walks down to the next live slot. If 5 was the last and 3 and 4 are deleted, the walk stops
    // at 2; if nothing is live it ends at 0.
    std::uint32_t m = n - 1;
    while (m > 0 && (read_status(m) & kSlotDeleted) != 0) --m;
    header_.last_live = m;
  }
  if (n == header_.first_live) {
    std::uint32_t m = n + 1;
    while (m <= header_.slot_count && (read_status(m) & kSlotDeleted) != 0) ++m;
    // Running past the last slot means none is live, which is stored as 0.
    header_.first_live = m <= header_.slot_count ? m : 0;
  }
  stamp_change();
  write_header();
}

// Looks at the status bytes themselves and not at deleted_count, and returns at the first deleted
// slot found.
bool DataFile::any_deleted_slot() {
  const std::size_t slot = header_.slot_length;
  // Whole slots per piece: with 112 bytes each, 65536 / 112 gives 585.
  const std::uint32_t per_piece =
      static_cast<std::uint32_t>(std::max<std::size_t>(1, kCopyPiece / slot));
  std::vector<std::uint8_t> piece;
  for (std::uint32_t n = 1; n <= header_.slot_count;) {
    std::uint32_t count = std::min(per_piece, header_.slot_count - n + 1);
    piece.resize(static_cast<std::size_t>(count) * slot);
    read_exact_at(slot_position(n), piece.data(), piece.size());
    for (std::uint32_t i = 0; i < count; ++i) {
      if ((piece[i * slot] & kSlotDeleted) != 0) return true;
    }
    n += count;
  }
  return false;
}

void DataFile::compact() {
  drop_read_ahead();
  cache_.clear();
  // A sound file without deleted slots is left as it is. The status bytes and the
  // file's length are looked at as well as the count, so that a file whose header
  // missed a DELETE or an ADD (the program ended between the slot write and the header
  // write, in a version without the log) is compacted too.
  const bool exact_length = file_.size() == slot_position(header_.slot_count + 1);
  // The scan of all slots comes last, so it runs only when the cheaper tests have found nothing to
  // do. A file with a memo is rewritten every time.
  if (header_.deleted_count == 0 && !decl_->has_memo() && exact_length && !any_deleted_slot()) {
    return;
  }
  // The live slots move down in place, in pieces of whole slots: each piece is read
  // before anything is written over it (the write position never passes the read
  // position). Inside a file set the whole move is one transaction with the key builds
  // that follow, so the file on disk is the old one until the commit and the new one
  // after it.
  const std::size_t slot = header_.slot_length;
  const std::uint32_t per_piece =
      static_cast<std::uint32_t>(std::max<std::size_t>(1, kCopyPiece / slot));
  std::vector<std::uint8_t> piece;
  std::vector<std::uint8_t> out;
  // Counts the slots kept so far, which is also the new number of the last one. If 2 and 4 of five
  // slots are deleted, 1, 3 and 5 become 1, 2 and 3, so record numbers stored elsewhere no longer
  // hold.
  std::uint32_t written = 0;
  // A slot the file is too short for stops the program (36): the file is damaged.
  const std::uint32_t slots = header_.slot_count;
  for (std::uint32_t n = 1; n <= slots;) {
    std::uint32_t count = std::min(per_piece, slots - n + 1);
    piece.resize(static_cast<std::size_t>(count) * slot);
    read_exact_at(slot_position(n), piece.data(), piece.size());
    out.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* p = piece.data() + static_cast<std::size_t>(i) * slot;
      if ((p[0] & kSlotDeleted) != 0) continue;
      out.insert(out.end(), p, p + slot);
      // out.size() - slot is the first byte of the slot just added, its status; the held bit is
      // not carried over.
      out[out.size() - slot] = static_cast<std::uint8_t>(p[0] & ~kSlotHeld);
    }
    if (!out.empty()) {
      write_at_or_stop(slot_position(written + 1), out.data(), out.size());
      written += static_cast<std::uint32_t>(out.size() / slot);
    }
    n += count;
  }
  // Cuts off the old tail behind the last slot kept. With none kept the cut is at the data offset,
  // so the header and descriptors remain.
  if (file_.truncate(slot_position(written + 1)) != 0) stop(err::kInvalidDataFile);
  // The truncation is not reported to the cache, which could still hold slots from the old tail.
  cache_.clear();
  // Every slot left is live and they are numbered without gaps, so the free chain is empty and the
  // bounds follow from the count.
  header_.slot_count = written;
  header_.last_live = written;
  header_.deleted_count = 0;
  header_.free_head = 0;
  header_.first_live = written > 0 ? 1 : 0;
  stamp_change();
  write_header();
}

// The drop has to come first, because it also sets read_ahead_slots_ to 0. Passing 0 leaves
// read-ahead off.
void DataFile::set_read_ahead(std::uint32_t slots) {
  drop_read_ahead();
  read_ahead_slots_ = slots;
}

// Turns read-ahead off as well as emptying the buffer, so after a close(), reload_header() or
// compact() it must be set again with set_read_ahead().
void DataFile::drop_read_ahead() {
  read_ahead_slots_ = 0;
  buffer_first_ = 0;
  buffer_count_ = 0;
  buffer_.clear();
  // clear() keeps the memory allocated; this asks for it to be given back.
  buffer_.shrink_to_fit();
}

}  // namespace tw
