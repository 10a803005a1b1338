/*
 * Turns committed register changes into checksummed bytes and back, and keeps the file that holds
 * them. Reading takes entries from the front until one does not decode or its number does not
 * rise, and reports where the sound part ends. JournalWriter builds on that: refresh() reads the
 * file, makes or trims it if needed, and remembers its end and last number, which next_number()
 * and append() then rely on. Appended bytes are durable only once sync() succeeds, which append()
 * leaves to the caller.
 */
#include "app/ledger/change_journal.h"

#include <cstring>

#include "app/ledger/change_journal_format.h"
#include "runtime/storage/crc32.h"
#include "runtime/storage/file_name.h"

// The layout of the journal is in change_journal_format.h.

namespace tw::app {

namespace {

constexpr int kDosFileNotFound = 2;

void put_le(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t get_le(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::uint8_t kind_byte(RecordChange::Kind kind) {
  switch (kind) {
    case RecordChange::Kind::kAdd:
      return jnlfmt::kAdded;
    case RecordChange::Kind::kPut:
      return jnlfmt::kChanged;
    case RecordChange::Kind::kDelete:
      return jnlfmt::kDeleted;
    case RecordChange::Kind::kPack:
      return jnlfmt::kPacked;
  }
  return jnlfmt::kPacked;
}

bool kind_of(std::uint8_t b, RecordChange::Kind* kind) {
  switch (b) {
    case jnlfmt::kAdded:
      *kind = RecordChange::Kind::kAdd;
      return true;
    case jnlfmt::kChanged:
      *kind = RecordChange::Kind::kPut;
      return true;
    case jnlfmt::kDeleted:
      *kind = RecordChange::Kind::kDelete;
      return true;
    case jnlfmt::kPacked:
      *kind = RecordChange::Kind::kPack;
      return true;
    default:
      return false;
  }
}

// Reads forward through one entry's bytes; every read past the end sets failed.
struct Cursor {
  const std::uint8_t* p;
  std::size_t left;
  // Stays true once set, so a decoder can read several values and test once; the zeros and empty
  // vectors of failed reads are then thrown away with the entry.
  bool failed = false;
  std::uint64_t number(int bytes) {
    if (left < static_cast<std::size_t>(bytes)) {
      failed = true;
      return 0;
    }
    const std::uint64_t v = get_le(p, bytes);
    p += bytes;
    left -= bytes;
    return v;
  }
  std::vector<std::uint8_t> bytes(std::size_t n) {
    if (left < n) {
      failed = true;
      return {};
    }
    std::vector<std::uint8_t> v(p, p + n);
    p += n;
    left -= n;
    return v;
  }
};

std::vector<std::uint8_t> header_bytes() {
  std::vector<std::uint8_t> h(jnlfmt::kJournalHeaderSize, 0);
  std::memcpy(h.data(), jnlfmt::kSignature, sizeof jnlfmt::kSignature);
  h[jnlfmt::kHdrVersion] = jnlfmt::kJournalVersion & 0xFF;
  h[jnlfmt::kHdrVersion + 1] = jnlfmt::kJournalVersion >> 8;
  return h;
}

int read_all(Drives& drives, DosHandle h, std::vector<std::uint8_t>* bytes) {
  std::uint32_t size = 0;
  if (int e = drives.seek(h, 0, SeekFrom::kEnd, &size); e != 0) return e;
  if (int e = drives.seek(h, 0, SeekFrom::kStart, nullptr); e != 0) return e;
  bytes->resize(size);
  std::size_t got = 0;
  while (got < size) {
    std::size_t done = 0;
    if (int e = drives.read(h, bytes->data() + got, size - got, &done); e != 0) return e;
    if (done == 0) break;
    got += done;
  }
  bytes->resize(got);
  return 0;
}

int write_at(Drives& drives, DosHandle h, std::uint32_t offset,
             std::span<const std::uint8_t> bytes) {
  if (int e = drives.seek(h, offset, SeekFrom::kStart, nullptr); e != 0) return e;
  std::size_t done = 0;
  if (int e = drives.write(h, bytes.data(), bytes.size(), &done); e != 0) return e;
  return done == bytes.size() ? 0 : 39;  // 39: the disk is full
}

}  // namespace

std::string journal_path_for(std::string_view register_full_path) {
  return sibling_file_name(register_full_path, "JNL");
}

std::vector<std::uint8_t> encode_journal_entry(const JournalEntry& entry) {
  std::vector<std::uint8_t> out;
  put_le(out, 0, 4);  // the length, set below
  put_le(out, entry.number, 4);
  put_le(out, static_cast<std::uint64_t>(entry.time), 8);
  // A longer name is cut to 255 bytes, the most its one-byte length can state; the command below
  // is cut to 65535 for its two bytes.
  const std::size_t program = std::min<std::size_t>(entry.program.size(), 255);
  put_le(out, program, 1);
  out.insert(out.end(), entry.program.begin(), entry.program.begin() + program);
  const std::size_t command = std::min<std::size_t>(entry.command.size(), 65535);
  put_le(out, command, 2);
  out.insert(out.end(), entry.command.begin(), entry.command.begin() + command);
  put_le(out, entry.changes.size(), 4);
  for (const RecordChange& c : entry.changes) {
    put_le(out, kind_byte(c.kind), 1);
    put_le(out, c.record, 4);
    put_le(out, c.before.size(), 2);
    out.insert(out.end(), c.before.begin(), c.before.end());
    put_le(out, c.after.size(), 2);
    out.insert(out.end(), c.after.begin(), c.after.end());
  }
  // The CRC's 4 bytes are not in out yet but count in the length: an entry with no names and no
  // changes has 23 bytes here and length 27. The length goes in before the CRC is taken, because
  // the CRC covers it.
  const std::uint32_t length = static_cast<std::uint32_t>(out.size() + 4);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(length >> (8 * i));
  put_le(out, crc32(out.data(), out.size()), 4);
  return out;
}

std::size_t decode_journal_entry(std::span<const std::uint8_t> bytes, JournalEntry* entry) {
  if (bytes.size() < jnlfmt::kEntryFixedSize) return 0;
  const std::uint32_t length = static_cast<std::uint32_t>(get_le(bytes.data(), 4));
  // Both bounds come before the CRC is read: the lower one keeps length - 4 and length - 8 from
  // wrapping below zero, the upper one keeps the reads inside bytes.
  if (length < jnlfmt::kEntryFixedSize || length > bytes.size()) return 0;
  if (crc32(bytes.data(), length - 4) != get_le(bytes.data() + length - 4, 4)) return 0;
  Cursor c{bytes.data() + 4, length - 8};
  JournalEntry e;
  e.number = static_cast<std::uint32_t>(c.number(4));
  e.time = static_cast<std::int64_t>(c.number(8));
  std::vector<std::uint8_t> text = c.bytes(c.number(1));
  e.program.assign(text.begin(), text.end());
  text = c.bytes(c.number(2));
  e.command.assign(text.begin(), text.end());
  const std::uint64_t count = c.number(4);
  // A count larger than the body can hold ends at the first failed read, not after count rounds.
  for (std::uint64_t i = 0; i < count && !c.failed; ++i) {
    RecordChange rc;
    if (!kind_of(static_cast<std::uint8_t>(c.number(1)), &rc.kind)) return 0;
    rc.record = static_cast<std::uint32_t>(c.number(4));
    rc.before = c.bytes(c.number(2));
    rc.after = c.bytes(c.number(2));
    e.changes.push_back(std::move(rc));
  }
  // Bytes left over refuse the entry just as missing ones do. *entry is written only after this
  // test, so a refused entry leaves the caller's as it was.
  if (c.failed || c.left != 0) return 0;
  *entry = std::move(e);
  return length;
}

int read_journal(Drives& drives, std::string_view path, JournalContents* contents) {
  *contents = JournalContents{};
  DosHandle h = -1;
  if (int e = drives.open(path, OpenMode::kRead, &h); e != 0) {
    return e == kDosFileNotFound ? 0 : e;
  }
  contents->exists = true;
  std::vector<std::uint8_t> bytes;
  const int e = read_all(drives, h, &bytes);
  drives.close(h);
  if (e != 0) return e;
  contents->file_size = static_cast<std::uint32_t>(bytes.size());
  const std::vector<std::uint8_t> header = header_bytes();
  if (bytes.size() < header.size() && std::equal(bytes.begin(), bytes.end(), header.begin())) {
    // Part of a header or none (a crash right after the file was made): no change was
    // ever in it, so it is a journal not yet begun, which the next append makes anew.
    contents->exists = false;
    contents->file_size = 0;
    return 0;
  }
  // sound_end stays 0 while exists is true, which is how refresh() knows a file that is not a
  // journal.
  if (bytes.size() < header.size() || !std::equal(header.begin(), header.end(), bytes.begin())) {
    return 0;
  }
  std::size_t at = header.size();
  contents->sound_end = static_cast<std::uint32_t>(at);
  while (at < bytes.size()) {
    JournalEntry entry;
    const std::size_t n = decode_journal_entry(std::span(bytes).subspan(at), &entry);
    if (n == 0) break;
    // A number that does not rise ends the sound part even when the CRC holds, so last_number() is
    // the highest number read.
    if (!contents->entries.empty() && entry.number <= contents->last_number()) break;
    contents->entries.push_back(std::move(entry));
    at += n;
    contents->sound_end = static_cast<std::uint32_t>(at);
  }
  return 0;
}

std::string journal_damage(const JournalContents& contents) {
  if (!contents.damaged()) return {};
  if (contents.sound_end == 0) return "not a change journal (its header is damaged)";
  const std::uint32_t bytes = contents.file_size - contents.sound_end;
  std::string where = contents.entries.empty()
                          ? "after its header"
                          : "after change " + std::to_string(contents.last_number());
  return std::to_string(bytes) + (bytes == 1 ? " byte " : " bytes ") + where +
         " are not a whole change";
}

// Commits what is still pending before the handle goes. A failure here cannot be reported, so a
// caller that needs to know calls sync() first.
JournalWriter::~JournalWriter() {
  (void)sync();
  close();
}

void JournalWriter::close() {
  if (handle_ >= 0) drives_.close(handle_);
  handle_ = -1;
  known_ = false;
}

int JournalWriter::refresh(std::string_view path) {
  if (known_ && path == path_ && handle_ >= 0) {
    std::uint32_t size = 0;
    // A length equal to end_ is taken to mean that the file is as this writer left it, which
    // spares a full read for each append.
    if (drives_.seek(handle_, 0, SeekFrom::kEnd, &size) == 0 && size == end_) return 0;
  }
  // dirty_ speaks of the open handle, so its bytes are committed before that handle is closed and
  // another file takes its place.
  if (int e = sync(); e != 0) return e;
  close();
  path_ = std::string(path);
  JournalContents contents;
  if (int e = read_journal(drives_, path_, &contents); e != 0) return e;
  if (!contents.exists) {
    if (int e = drives_.create(path_, &handle_); e != 0) return e;
    const std::vector<std::uint8_t> header = header_bytes();
    if (int e = write_at(drives_, handle_, 0, header); e != 0) return e;
    contents.sound_end = static_cast<std::uint32_t>(header.size());
    dirty_ = true;
  } else {
    if (int e = drives_.open(path_, OpenMode::kReadWrite, &handle_); e != 0) return e;
    if (contents.sound_end == 0) {
      // A header that is not a journal's: the file is not ours to write over.
      close();
      return 5;  // access denied
    }
    // The torn tail is cut now because a shorter entry written over it would leave some of its
    // bytes behind. The cut marks the file dirty so that the next sync() commits it.
    if (contents.file_size != contents.sound_end) {
      if (int e = drives_.truncate(handle_, contents.sound_end); e != 0) return e;
      dirty_ = true;
    }
  }
  end_ = contents.sound_end;
  last_number_ = contents.last_number();
  known_ = true;
  return 0;
}

// Asking has effects: refresh() creates a missing journal and cuts a torn tail. A new journal has
// last_number_ 0, so its first change is 1.
std::uint32_t JournalWriter::next_number(std::string_view path) {
  if (refresh(path) != 0) return 0;
  return last_number_ + 1;
}

int JournalWriter::append(std::string_view path, std::uint32_t number,
                          std::span<const std::uint8_t> bytes) {
  if (int e = refresh(path); e != 0) return e;
  if (number <= last_number_) return 0;
  if (int e = write_at(drives_, handle_, end_, bytes); e != 0) {
    // Part of the entry may be in the file, so end_ no longer describes it; the next call reads
    // the journal again and cuts that part off.
    known_ = false;
    return e;
  }
  end_ += static_cast<std::uint32_t>(bytes.size());
  last_number_ = number;
  dirty_ = true;
  return 0;
}

int JournalWriter::sync() {
  if (!dirty_ || handle_ < 0) return 0;
  // On failure dirty_ stays true, so a later call tries the commit again.
  if (int e = drives_.commit(handle_); e != 0) return e;
  dirty_ = false;
  return 0;
}

}  // namespace tw::app
