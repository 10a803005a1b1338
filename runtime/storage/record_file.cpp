#include "runtime/storage/record_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/core/error_codes.h"
#include "runtime/storage/data_file_format.h"
#include "runtime/storage/file_name.h"
#include "runtime/storage/key_file_format.h"
#include "runtime/storage/key_value.h"
#include "runtime/storage/leftover_pack.h"
#include "runtime/storage/storage.h"
#include "runtime/storage/transaction_log_format.h"

namespace tw {
namespace {

// How far ahead of a NEXT in key order its slot is fetched into the processor's caches.
constexpr std::size_t kReadAheadEntries = 8;

}  // namespace

// ------------------------------------------------------------------------------------
// RecordFile: opening and closing

RecordFile::RecordFile(Storage& storage, FileDeclaration decl)
    : storage_(storage),
      rt_(storage.runtime()),
      decl_(std::move(decl)),
      txn_(rt_.drives(), [this](std::uint16_t code, std::string_view text) { stop(code, text); }),
      record_(decl_.record_length, 0),
      data_(
          rt_.drives(), rt_.clock(),
          [this](std::uint16_t code, std::string_view text) { stop(code, text); },
          [this] {
            rt_.clock().sleep_ms(1000);
            rt_.check_break();
          }),
      keys_(decl_.keys.size()),
      current_values_(decl_.keys.size()),
      value_from_read_(decl_.keys.size(), false),
      read_record_(decl_.record_length, 0),
      new_values_(decl_.keys.size()) {
  // Blank strings, zero numbers: the record buffer as the program starts with it.
  // Strings and groups first, so that numbers inside groups end up zero; a field of a
  // dimensioned group is cleared in every element.
  for (bool text : {true, false}) {
    for (const FieldDeclaration& f : decl_.fields) {
      if ((f.type == FieldType::kString || f.type == FieldType::kGroup) != text) continue;
      for_each_element(f, [&](std::size_t offset) {
        if (offset + f.length <= record_.size()) {
          std::fill_n(record_.begin() + static_cast<std::ptrdiff_t>(offset), f.length,
                      text ? ' ' : 0);
        }
      });
    }
  }
}

// Calls fn with the record offset of each element of f, the last dimension running fastest. With
// offset 4 and dimensions of count 2, stride 10 and count 3, stride 2, the offsets are 4, 6, 8,
// 14, 16, 18. f.array counts from 1; 0 or a number beyond the declared arrays means a single
// element.
void RecordFile::for_each_element(const FieldDeclaration& f,
                                  const std::function<void(std::size_t)>& fn) const {
  if (f.array == 0 || f.array > decl_.arrays.size()) {
    fn(f.offset);
    return;
  }
  const std::vector<ArrayDimension>& dims = decl_.arrays[f.array - 1].dimensions;
  std::function<void(std::size_t, std::size_t)> walk = [&](std::size_t d, std::size_t at) {
    if (d == dims.size()) {
      fn(at);
      return;
    }
    for (std::uint16_t i = 0; i < dims[d].count; ++i) {
      walk(d + 1, at + static_cast<std::size_t>(i) * dims[d].stride);
    }
  };
  walk(0, f.offset);
}

RecordFile::~RecordFile() = default;

void RecordFile::stop(std::uint16_t code, std::string_view text) { rt_.fatal(code, text); }

// n counts from 1 and must be within the declared fields; it is not checked here. The reference
// points into the record buffer, so a later read shows through it. For a dimensioned field it is
// the address of the first element.
ValueRef RecordFile::field(std::size_t n) {
  const FieldDeclaration& f = decl_.fields[n - 1];
  std::uint8_t* p = record_.data() + f.offset;
  switch (f.type) {
    case FieldType::kByte:
      return ValueRef::byte(p);
    case FieldType::kShort:
      return ValueRef::short_(p);
    case FieldType::kLong:
      return ValueRef::long_(p);
    case FieldType::kReal:
      return ValueRef::real(p);
    case FieldType::kDecimal:
      return ValueRef::decimal(p, f.digits, f.places);
    case FieldType::kGroup:
      return ValueRef::group(p, f.length);
    case FieldType::kString:
      break;
  }
  return ValueRef::string(p, f.length);
}

// k counts from 0. Null stands for a key that is not open, such as an index that has not been
// built, and callers must test for it.
KeyFile* RecordFile::key(std::size_t k) {
  return k < keys_.size() && keys_[k] && keys_[k]->is_open() ? keys_[k].get() : nullptr;
}

// Null in file order too, so callers can use it to ask whether a key's position needs care at all.
KeyFile* RecordFile::sequence_key() {
  return sequence_ == Sequence::kKey && is_open() ? key(sequence_key_) : nullptr;
}

std::unique_ptr<KeyFile> RecordFile::new_key_file() {
  return std::make_unique<KeyFile>(
      rt_.drives(), [this](std::uint16_t code, std::string_view text) { stop(code, text); });
}

// Leaves no order chosen: NEXT and PREVIOUS report an error until a SET, and EOF and BOF both
// hold.
void RecordFile::reset_position_state() {
  has_current_ = false;
  current_ = 0;
  current_status_ = 0;
  sequence_ = Sequence::kNone;
  file_position_ = 0;
  key_position_ = {};
  moved_record_ = 0;
  at_end_ = stay_forward_ = stay_back_ = false;
  eof_ = bof_ = true;
}

// Steps once past an entry that a PUT moved right beside the position, so that the same record is
// not met twice in a row. Say the position is on value 20 of record 7, and a PUT changes it to 25
// with 30 following: NEXT finds 25 for record 7 and goes on to 30. Had it moved to 40, NEXT finds
// 30, and 40 is read in its turn later. The mark is cleared either way, so it counts for one move
// only.
std::uint32_t RecordFile::step_over_moved(KeyFile* key, std::uint32_t r, bool forward) {
  if (moved_record_ != 0 && r == moved_record_) {
    r = forward ? key->next(&key_position_) : key->previous(&key_position_);
  }
  moved_record_ = 0;
  return r;
}

Status RecordFile::open_file(bool with_keys, OpenMode mode) {
  if (is_open()) return Status::error(err::kFileAlreadyOpen);
  std::string full;
  if (Status s = make_full_file_name(rt_.drives(), decl_.name.current(), &full); !s) return s;
  if (storage_.path_in_use(full, this)) return Status::error(err::kFileAlreadyOpen);
  holder_ = {};
  txn_.set_identity(storage_.program_name(), storage_.process_id());
  txn_.set_notice([this](const std::string& text) { storage_.notice(text); });
  auto path_of = [&](std::uint8_t n) { return logged_path(full, n); };
  const bool writing = mode != OpenMode::kRead;
  if (Status t = writing ? txn_.open_for_writing(full, path_of, &holder_)
                         : txn_.open_for_reading(full, path_of);
      !t) {
    txn_.close({});
    txn_.release();
    return t;
  }
  if (Status s = data_.open(full, decl_, mode); !s) {
    txn_.close({});
    txn_.release();
    return s;
  }
  if (with_keys) {
    for (std::size_t k = 0; k < decl_.keys.size(); ++k) {
      const KeyDeclaration& kd = decl_.keys[k];
      std::string path =
          sibling_file_name(full, key_file_extension(static_cast<int>(k + 1), kd.is_index()));
      Status s =
          storage_.path_in_use(path, this) ? Status::error(err::kFileAlreadyOpen) : Status::ok();
      std::unique_ptr<KeyFile> key = new_key_file();
      if (s) s = key->open(path, kd, mode);
      // An index has no file until it is built; that is not a failure.
      if (!s && kd.is_index() && s.code() == err::kKeyFileMustBeRebuilt) continue;
      if (!s) {
        // The open's own error is the one to report: nothing was written through the
        // files opened so far, so how their close goes does not matter.
        for (auto& other : keys_) {
          if (other) (void)other->close();
          other.reset();
        }
        (void)data_.close();
        txn_.close({});
        txn_.release();
        return s;
      }
      keys_[k] = std::move(key);
    }
  }
  if (writing) hold_writes();
  reset_position_state();
  storage_.note_opened();
  return Status::ok();
}

std::string RecordFile::logged_path(const std::string& data_path, std::uint8_t n) const {
  if (n == logfmt::kDataFileNumber) return data_path;
  if (n > decl_.keys.size()) return {};
  return sibling_file_name(data_path, key_file_extension(n, decl_.keys[n - 1].is_index()));
}

std::vector<LoggedFile> RecordFile::logged_files() {
  std::vector<LoggedFile> files;
  if (!data_.is_open()) return files;
  files.push_back({logfmt::kDataFileNumber, &data_.paged(), data_.path(), err::kInvalidDataFile});
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    if (!keys_[k] || !keys_[k]->is_open()) continue;
    const std::uint16_t code =
        decl_.keys[k].is_index() ? err::kInvalidQuentarFile : err::kInvalidKeyFile;
    files.push_back({static_cast<std::uint8_t>(k + 1), &keys_[k]->paged(), keys_[k]->path(), code});
  }
  return files;
}

void RecordFile::hold_writes() {
  data_.paged().hold_writes(true);
  for (auto& k : keys_) {
    if (k && k->is_open()) k->paged().hold_writes(true);
  }
}

void RecordFile::begin_statement() {
  if (txn_.begin()) reread_files();
}

void RecordFile::reread_files() {
  if (!is_open()) return;
  data_.paged().forget_clean();
  data_.reload_header();
  for (auto& k : keys_) {
    if (!k || !k->is_open()) continue;
    k->paged().forget_clean();
    k->reload();
  }
}

void RecordFile::commit_statement() { txn_.commit(logged_files()); }

void RecordFile::begin_transaction(std::string_view label) {
  rt_.clear_error();
  if (txn_.begin(label)) reread_files();
}

void RecordFile::commit_transaction() {
  rt_.clear_error();
  txn_.commit(logged_files());
}

void RecordFile::roll_back_transaction() {
  rt_.clear_error();
  if (!txn_.active()) return;
  txn_.roll_back(logged_files());
  if (!is_open()) return;
  data_.reload_header();
  for (auto& k : keys_) {
    if (!k || !k->is_open()) continue;
    // A key file a rolled-back build made (it was missing) has nothing to read.
    if (k->paged().size() < keyfmt::kNewFileSize) {
      (void)k->close();  // nothing of it is kept
      k.reset();
      continue;
    }
    k->reload();
  }
  reset_position_state();
}

Status RecordFile::close_file() {
  if (txn_.is_open()) txn_.close(logged_files());
  // The locks go last, once the files are closed.
  struct ReleaseLocks {
    Transaction& txn;
    ~ReleaseLocks() { txn.release(); }
  } release{txn_};
  Status result = data_.close();
  for (auto& k : keys_) {
    if (k) {
      Status s = k->close();
      if (result && !s) result = s;
      k.reset();
    }
  }
  reset_position_state();
  return result;
}

void RecordFile::ensure_open(const char* stop_text, bool with_keys) {
  if (is_open()) return;
  Status s = open_file(with_keys);
  if (s) return;
  // The halt names the file, so that a damaged or unreadable one can be found among
  // the program's files.
  std::string full;
  if (!make_full_file_name(rt_.drives(), decl_.name.current(), &full)) {
    full = decl_.name.current();
  }
  stop(s.code(), full + ": " + stop_text);
}

void RecordFile::open() {
  rt_.clear_error();
  rt_.check_break();
  if (Status s = open_file(true); !s) rt_.set_error(s.code());
}

void RecordFile::create() {
  rt_.clear_error();
  rt_.check_break();
  std::string full;
  if (Status s = make_full_file_name(rt_.drives(), decl_.name.current(), &full); !s) {
    rt_.set_error(s.code() == 0 ? err::kInvalidFilename : s.code());
    return;
  }
  if ((decl_.attributes & kFileCreate) == 0) {
    rt_.set_error(err::kNoCreateAttribute);
    return;
  }
  if (is_open()) {
    // The file open until now is closed as CLOSE closes it: a write that fails only at
    // the close stops the program instead of passing unseen.
    if (Status c = close_file(); !c) stop(c.code(), "ERROR IN CLOSE");
  }
  if (storage_.path_in_use(full, this)) {
    rt_.set_error(err::kFileAlreadyOpen);
    return;
  }
  // A file set another program writes is not made anew under it.
  if (FileSetLock probe(rt_.drives());
      probe.attach(full, /*writable=*/false) == 0 && probe.find_writer(&holder_)) {
    rt_.set_error(err::kFileIsAlreadyLocked);
    return;
  }
  // All or nothing: the key files are made first, then the data file under a name of
  // its own, synced, and put in place in one step. Until then OPEN finds no file (2);
  // after it, the whole set.
  const std::string fresh = sibling_file_name(full, kNewDataExtension);
  Status s = data_.create(fresh, decl_, [&](std::size_t k) {
    std::string path = sibling_file_name(full, key_file_extension(static_cast<int>(k + 1), false));
    if (!KeyFile::create(rt_.drives(), path, decl_.keys[k]))
      stop(err::kInvalidFilename, "ERROR IN CREATE");
  });
  if (!s) {
    rt_.set_error(s.code());
    return;
  }
  // A log left beside an earlier file of this name belongs to that file.
  rt_.drives().remove(sibling_file_name(full, kLogExtension));
  if (int e = rt_.drives().replace(fresh, full); e != 0) {
    rt_.drives().remove(fresh);
    rt_.set_error(static_cast<std::uint16_t>(e));
    return;
  }
  if (Status o = open_file(true); !o) rt_.set_error(o.code());
}

void RecordFile::close() {
  rt_.clear_error();
  if (!is_open()) {
    rt_.set_error(err::kFileNotOpen);
    return;
  }
  if (Status s = close_file(); !s) stop(s.code(), "ERROR IN CLOSE");
}

// ------------------------------------------------------------------------------------
// Reading

void RecordFile::take_key_values() {
  // The values are built from this copy only when a PUT or DELETE needs them.
  std::memcpy(read_record_.data(), record_.data(), record_.size());
  // Marks the value of each key as out of date, so current_value() rebuilds it from the copy on
  // first use.
  std::fill(value_from_read_.begin(), value_from_read_.end(), true);
}

// Gives the key value under which the current record is entered in key k. It is built from the
// copy made at the read, not from record_, which the program may have changed since. The result is
// kept until the next read.
const std::vector<std::uint8_t>& RecordFile::current_value(std::size_t k) {
  if (value_from_read_[k]) {
    current_values_[k].resize(decl_.keys[k].key_length());
    make_key_value(decl_.keys[k], read_record_.data(), current_values_[k].data());
    value_from_read_[k] = false;
  }
  return current_values_[k];
}

// Clearing the flag matters after a PUT: the copy still holds the record as it was read, and
// rebuilding from it would bring back the old value, so the next PUT or DELETE would look for an
// entry that is gone.
void RecordFile::set_current_value(std::size_t k, const std::vector<std::uint8_t>& value) {
  current_values_[k] = value;
  value_from_read_[k] = false;
}

// Builds the values of all keys from the record buffer as the program left it. PUT compares them
// with current_value() to see which keys changed.
void RecordFile::build_values() {
  for (std::size_t k = 0; k < decl_.keys.size(); ++k) {
    new_values_[k].resize(decl_.keys[k].key_length());
    make_key_value(decl_.keys[k], record_.data(), new_values_[k].data());
  }
}

bool RecordFile::read_record(std::uint32_t n, bool read_ahead) {
  // A deleted slot leaves the record buffer as it is.
  std::uint8_t status = data_.read_slot(n, record_.data(), read_ahead);
  // has_current_ is not cleared here; the public methods do that before they read, so a run over
  // deleted slots ends with no current record.
  if ((status & kSlotDeleted) != 0) return false;
  has_current_ = true;
  current_ = n;
  current_status_ = status;
  take_key_values();
  return true;
}

void RecordFile::set() {
  rt_.clear_error();
  rt_.check_break();
  ensure_open("FILE SYSTEM ERROR IN SET");
  eof_ = bof_ = stay_forward_ = stay_back_ = at_end_ = false;
  sequence_ = Sequence::kFile;
  if (data_.live_count() > 0) {
    // at_end_ serves both directions: the next NEXT starts at slot 1 and the next PREVIOUS at the
    // last live slot, whatever file_position_ holds.
    file_position_ = 1;
    at_end_ = stay_forward_ = stay_back_ = true;
  } else {
    file_position_ = 0;
    eof_ = bof_ = true;
  }
}

// Callers index decl_.keys[k] right after this, so stop() must not return here.
void RecordFile::check_key_number(std::size_t k, const char* stop_text) {
  if (k >= decl_.keys.size()) stop(err::kInvalidRecordDeclaration, stop_text);
}

void RecordFile::set(std::size_t k) {
  rt_.clear_error();
  rt_.check_break();
  check_key_number(k, "FILE SYSTEM ERROR IN SET");
  ensure_open("FILE SYSTEM ERROR IN SET");
  eof_ = bof_ = stay_forward_ = stay_back_ = at_end_ = false;
  sequence_ = Sequence::kKey;
  sequence_key_ = k;
  // An empty position is not valid(), which makes NEXT start at the first entry and PREVIOUS at
  // the last. The moved mark belongs to the old position and goes with it.
  key_position_ = {};
  moved_record_ = 0;
  KeyFile* key = sequence_key();
  if (key != nullptr && key->entry_count() > 0) {
    at_end_ = stay_forward_ = stay_back_ = true;
  } else {
    eof_ = bof_ = true;
  }
}

// Positions key k by the key fields now in the record buffer, without reading a record.
void RecordFile::set_at(std::size_t k) {
  rt_.clear_error();
  rt_.check_break();
  check_key_number(k, "FILE SYSTEM ERROR IN SET");
  ensure_open("FILE SYSTEM ERROR IN SET");
  eof_ = bof_ = stay_forward_ = stay_back_ = at_end_ = false;
  sequence_ = Sequence::kKey;
  sequence_key_ = k;
  key_position_ = {};
  moved_record_ = 0;
  std::vector<std::uint8_t> value = make_key_value(decl_.keys[k], record_.data());
  set_current_value(k, value);
  KeyFile* key = sequence_key();
  if (key == nullptr || key->entry_count() == 0) {
    eof_ = bof_ = true;
    return;
  }
  // The stay flags decide which entry each direction reads first. With entries 10, 20 and 30, a
  // SET to 20 lets both NEXT and PREVIOUS read 20; a SET to 25 gives 30 for NEXT and 20 for
  // PREVIOUS; a SET to 40 is at the end, and PREVIOUS reads 30.
  switch (key->find(value, &key_position_)) {
    case FindResult::kPastEnd:
      eof_ = stay_back_ = true;
      break;
    case FindResult::kFound:
      stay_forward_ = stay_back_ = true;
      break;
    case FindResult::kBefore: {
      stay_forward_ = true;
      // previous() moves the position it is given, so the look backwards works on a copy.
      KeyPosition probe = key_position_;
      bof_ = key->previous(&probe) == 0;
      break;
    }
  }
}

bool RecordFile::next_in_file_order() {
  const DataFileHeader& h = data_.header();
  std::uint32_t n;
  if (at_end_) {
    at_end_ = stay_forward_ = false;
    n = 1;
  } else if (stay_forward_) {
    stay_forward_ = false;
    // stay_forward_ means the slot at the position has not been read in this direction yet, so the
    // search starts on it and not behind it. A position of 0 starts at slot 1.
    n = std::max<std::uint32_t>(file_position_, 1);
  } else {
    n = file_position_ + 1;
  }
  // Deleted slots are stepped over (reading one leaves the record buffer untouched).
  for (; n <= h.slot_count; ++n) {
    if (read_record(n, /*read_ahead=*/true)) {
      file_position_ = n;
      // EOF holds as soon as the last live record has been read, so a loop that tests it before
      // each NEXT ends without a failed read.
      eof_ = n == data_.header().last_live;
      return true;
    }
  }
  // The position stays on the last record read, and stay_back_ lets PREVIOUS read that record
  // again instead of the one before it.
  eof_ = stay_back_ = true;
  return false;
}

bool RecordFile::previous_in_file_order() {
  const DataFileHeader& h = data_.header();
  // Signed and wider than a slot number, so that a position of 0 gives -1 and ends the loop, where
  // an unsigned value would wrap to a huge number.
  std::int64_t n;
  if (at_end_) {
    at_end_ = stay_back_ = false;
    n = h.last_live;
  } else if (stay_back_) {
    stay_back_ = false;
    n = std::min<std::uint32_t>(file_position_, h.slot_count);
  } else {
    n = static_cast<std::int64_t>(file_position_) - 1;
  }
  for (; n >= 1; --n) {
    if (read_record(static_cast<std::uint32_t>(n))) {
      file_position_ = static_cast<std::uint32_t>(n);
      bof_ = file_position_ == data_.header().first_live;
      return true;
    }
  }
  bof_ = stay_forward_ = true;
  return false;
}

// The range test must come first, because a key entry can name a slot beyond the end of the data
// file.
bool RecordFile::read_entry(std::uint32_t record) {
  return record <= data_.header().slot_count && read_record(record);
}

bool RecordFile::next_in_key_order() {
  KeyFile* key = sequence_key();
  if (key == nullptr) {
    eof_ = true;
    return false;
  }
  std::uint32_t r;
  if (at_end_ || !key_position_.valid()) {
    at_end_ = stay_forward_ = false;
    moved_record_ = 0;
    r = key->first(&key_position_);
  } else if (stay_forward_) {
    stay_forward_ = false;
    r = key->at_or_after(&key_position_);
  } else {
    r = key->next(&key_position_);
  }
  r = step_over_moved(key, r, /*forward=*/true);
  // An entry whose slot is deleted (or lies beyond the file) is stepped over.
  while (r != 0 && !read_entry(r)) r = key->next(&key_position_);
  if (r == 0) {
    eof_ = stay_back_ = true;
    return false;
  }
  // A loop of NEXTs reads the slots in key order, scattered over the file: the slot a
  // few entries on is fetched into the processor's caches while this one is used.
  data_.prefetch_slot(key->record_ahead(key_position_, kReadAheadEntries));
  eof_ = r == key->header().last_record;
  return true;
}

// The mirror of next_in_key_order(): stay_back_ takes the place of stay_forward_, and the header's
// first record decides BOF.
bool RecordFile::previous_in_key_order() {
  KeyFile* key = sequence_key();
  if (key == nullptr) {
    bof_ = true;
    return false;
  }
  std::uint32_t r;
  if (at_end_ || !key_position_.valid()) {
    at_end_ = stay_back_ = false;
    moved_record_ = 0;
    r = key->last(&key_position_);
  } else if (stay_back_) {
    stay_back_ = false;
    r = key->at_or_before(&key_position_);
  } else {
    r = key->previous(&key_position_);
  }
  r = step_over_moved(key, r, /*forward=*/false);
  while (r != 0 && !read_entry(r)) r = key->previous(&key_position_);
  if (r == 0) {
    bof_ = stay_forward_ = true;
    return false;
  }
  bof_ = r == key->header().first_record;
  return true;
}

void RecordFile::next() {
  rt_.clear_error();
  rt_.check_break();
  if (!is_open() || data_.live_count() == 0 || sequence_ == Sequence::kNone) {
    eof_ = true;
    has_current_ = false;
    rt_.set_error(err::kRecordNotAvailable);
    return;
  }
  // stay_back_ belongs to the other direction and ends with this move. stay_forward_ and at_end_
  // are left alone, because the helper still has to read them and clears them itself. Without a
  // successful read there is no current record afterwards, so a PUT is refused.
  eof_ = bof_ = stay_back_ = has_current_ = false;
  bool ok = sequence_ == Sequence::kFile ? next_in_file_order() : next_in_key_order();
  if (!ok) rt_.set_error(err::kRecordNotAvailable);
}

void RecordFile::previous() {
  rt_.clear_error();
  rt_.check_break();
  if (!is_open() || data_.live_count() == 0 || sequence_ == Sequence::kNone) {
    bof_ = true;
    has_current_ = false;
    rt_.set_error(err::kRecordNotAvailable);
    return;
  }
  eof_ = bof_ = stay_forward_ = has_current_ = false;
  bool ok = sequence_ == Sequence::kFile ? previous_in_file_order() : previous_in_key_order();
  if (!ok) rt_.set_error(err::kRecordNotAvailable);
}

// Moves the position without reading: the record buffer and the current record stay as they were
// until the next NEXT, PREVIOUS or GET.
void RecordFile::skip(std::int32_t n) {
  rt_.clear_error();
  rt_.check_break();
  if (!is_open() || sequence_ == Sequence::kNone) return;
  if (data_.live_count() == 0) {
    eof_ = bof_ = true;
    return;
  }
  if (sequence_ == Sequence::kKey) {
    KeyFile* key = sequence_key();
    if (key == nullptr) return;
    eof_ = bof_ = stay_forward_ = stay_back_ = false;
    std::int64_t steps = n;
    if (at_end_ || !key_position_.valid()) {
      at_end_ = false;
      std::uint32_t r = steps > 0 ? key->first(&key_position_) : key->last(&key_position_);
      if (r == 0) {
        eof_ = bof_ = true;
        return;
      }
      // Arriving on the first entry uses up one step: SKIP(3) right after a SET takes first() and
      // then next() twice, ending on the third entry.
      if (steps > 0) --steps;
      moved_record_ = 0;
    }
    for (; steps > 0; --steps) {
      if (step_over_moved(key, key->next(&key_position_), true) == 0) {
        at_end_ = eof_ = true;
        break;
      }
    }
    for (; steps < 0; ++steps) {
      if (step_over_moved(key, key->previous(&key_position_), false) == 0) {
        at_end_ = bof_ = true;
        break;
      }
    }
    // With a single entry both flags hold.
    if (key_position_.record == key->header().last_record) eof_ = true;
    if (key_position_.record == key->header().first_record) bof_ = true;
    return;
  }

  // File order, over live slots.
  const DataFileHeader& h = data_.header();
  eof_ = bof_ = stay_forward_ = stay_back_ = false;
  std::int64_t steps = n;
  if (at_end_) {
    at_end_ = false;
    if (steps > 0) {
      file_position_ = h.first_live;
      --steps;
    } else {
      file_position_ = h.last_live;
    }
  }
  for (; steps > 0; --steps) {
    // Only the status byte is looked at, so the record buffer is not touched. With slot 3 deleted,
    // SKIP(1) from slot 2 ends on slot 4.
    std::uint32_t m = file_position_ + 1;
    while (m <= h.slot_count && (data_.read_status(m) & kSlotDeleted) != 0) ++m;
    if (m > h.slot_count) {
      at_end_ = eof_ = true;
      break;
    }
    file_position_ = m;
  }
  for (; steps < 0; ++steps) {
    std::uint32_t m = file_position_ - 1;
    while (m >= 1 && (data_.read_status(m) & kSlotDeleted) != 0) --m;
    if (m < 1) {
      at_end_ = bof_ = true;
      break;
    }
    file_position_ = m;
  }
  if (file_position_ == h.last_live) eof_ = true;
  if (file_position_ == h.first_live) bof_ = true;
}

// A closed or empty file counts as being at its end, so a loop that runs until EOF does nothing on
// it.
int RecordFile::eof() const {
  if (!is_open() || data_.live_count() == 0) return 1;
  return eof_ ? 1 : 0;
}

int RecordFile::bof() const {
  if (!is_open() || data_.live_count() == 0) return 1;
  return bof_ ? 1 : 0;
}

// Reads by slot number and leaves the sequence alone: a later NEXT goes on from where it was, not
// from this record. Slot numbers count from 1, and a deleted slot is reported as not found.
void RecordFile::get(std::uint32_t number) {
  rt_.clear_error();
  rt_.check_break();
  has_current_ = false;
  ensure_open("ERROR FROM GET");
  if (data_.live_count() == 0 || number < 1 || number > data_.header().slot_count ||
      !read_record(number)) {
    rt_.set_error(err::kRecordNotFound);
  }
}

void RecordFile::get_by_key(std::size_t k) {
  rt_.clear_error();
  rt_.check_break();
  has_current_ = false;
  check_key_number(k, "ERROR FROM GET");
  ensure_open("ERROR FROM GET");
  KeyFile* key = this->key(k);
  std::vector<std::uint8_t> value = make_key_value(decl_.keys[k], record_.data());
  // A position of its own keeps the lookup from disturbing the one that NEXT and PREVIOUS use. If
  // no entry matches, the record buffer still holds the key fields the program put there.
  KeyPosition found;
  if (key == nullptr || key->entry_count() == 0 || key->find(value, &found) != FindResult::kFound ||
      !read_entry(found.record)) {
    rt_.set_error(err::kRecordNotFound);
  }
}

// ------------------------------------------------------------------------------------
// Writing

void RecordFile::set_key_flags_after_change() {
  KeyFile* key = sequence_key();
  if (key == nullptr) return;
  // After a SET with no move yet there is no entry to follow, and the entries may just have
  // changed, so neither end is claimed.
  if (at_end_ || !key_position_.valid()) {
    eof_ = bof_ = false;
    return;
  }
  // While the position's entry is in the key, the flags follow that entry. When a PUT
  // has moved it away, the position lies between its old neighbours: at the end when
  // nothing follows it, at the beginning when nothing precedes it.
  // The entry a PUT moved right beside the position is stepped over, as NEXT and
  // PREVIOUS will.
  KeyPosition probe = key_position_;
  std::uint32_t r = key->at_or_after(&probe);
  // The record number alone is not enough: a record moved from 20 to 25 can still be the first
  // entry found from 20 on, but it is then no longer the entry of this position.
  if (r != 0 && r == key_position_.record && probe.value == key_position_.value) {
    eof_ = r == key->header().last_record;
    bof_ = r == key->header().first_record;
    return;
  }
  // With 10 and the moved 25 as the only entries and the position still on 20, stepping over 25
  // leaves nothing behind it, so EOF holds; 10 precedes it, so BOF does not.
  if (moved_record_ != 0 && r == moved_record_) r = key->next(&probe);
  eof_ = r == 0;
  probe = key_position_;
  r = key->at_or_before(&probe);
  if (moved_record_ != 0 && r == moved_record_) r = key->previous(&probe);
  bof_ = r == 0;
}

void RecordFile::add() {
  rt_.clear_error();
  rt_.check_break();
  ensure_open("FILE SYSTEM ERROR IN ADD");
  build_values();
  const std::vector<std::vector<std::uint8_t>>& values = new_values_;
  for (std::size_t k = 0; k < decl_.keys.size(); ++k) {
    KeyFile* key = this->key(k);
    const KeyDeclaration& kd = decl_.keys[k];
    // The duplicate and null rules are the key file's own (its header's attribute byte).
    if (key == nullptr || kd.is_index() || key->header().duplicates()) continue;
    if (key->takes(values[k]) && key->contains(values[k])) {
      rt_.set_error(err::kCreatesDuplicateKey);
      return;
    }
  }
  begin_statement();
  std::uint32_t n = data_.add_slot(record_.data());
  has_current_ = true;
  current_ = n;
  current_status_ = kSlotAdded;
  data_.stamp_change();
  data_.write_header();
  for (std::size_t k = 0; k < decl_.keys.size(); ++k) {
    set_current_value(k, values[k]);
    KeyFile* key = this->key(k);
    if (key == nullptr || decl_.keys[k].is_index()) continue;
    key->insert(values[k], n);
  }
  set_key_flags_after_change();
  if (txn_.wants_changes()) {
    txn_.note_change({RecordChange::Kind::kAdd, n, {}, record_});
  }
  commit_statement();
}

void RecordFile::put() {
  rt_.clear_error();
  rt_.check_break();
  if (!is_open() || !has_current_ || (current_status_ & kSlotHeld) != 0) {
    rt_.set_error(err::kRecordNotAvailable);
    return;
  }
  build_values();
  const std::vector<std::vector<std::uint8_t>>& values = new_values_;
  std::vector<bool>& changed = changed_;
  changed.assign(decl_.keys.size(), false);
  for (std::size_t k = 0; k < decl_.keys.size(); ++k) {
    const KeyDeclaration& kd = decl_.keys[k];
    KeyFile* key = this->key(k);
    if (key == nullptr || kd.is_index() || values[k] == current_value(k)) continue;
    changed[k] = true;
    if (!key->header().duplicates() && key->takes(values[k]) && key->contains(values[k])) {
      rt_.set_error(err::kCreatesDuplicateKey);
      return;
    }
  }
  begin_statement();
  if (txn_.wants_changes()) {
    txn_.note_change({RecordChange::Kind::kPut, current_, read_record_, record_});
  }
  current_status_ = data_.rewrite_slot(current_, current_status_, record_.data());
  data_.stamp_change();
  data_.write_header();
  bool sequence_changed = false;
  for (std::size_t k = 0; k < decl_.keys.size(); ++k) {
    if (!changed[k]) continue;
    KeyFile* key = this->key(k);
    // A position on the old entry stays where it was, as after a DELETE; the entry's
    // new place is stepped over by the next move if it lies right beside the old one.
    if (sequence_key() == key) {
      sequence_changed = true;
      if (key_position_.valid() && key_position_.record == current_) moved_record_ = current_;
    }
    key->remove(current_value(k), current_);
    key->insert(values[k], current_);
    set_current_value(k, values[k]);
  }
  if (sequence_changed) set_key_flags_after_change();
  // The record as it now is on file: the before image of a further PUT. Keys that did
  // not change have the same value in it.
  std::memcpy(read_record_.data(), record_.data(), record_.size());
  commit_statement();
}

void RecordFile::delete_() {
  rt_.clear_error();
  rt_.check_break();
  if (!is_open() || !has_current_ || (current_status_ & (kSlotDeleted | kSlotHeld)) != 0) {
    rt_.set_error(err::kRecordNotAvailable);
    return;
  }
  begin_statement();
  if (txn_.wants_changes()) {
    txn_.note_change({RecordChange::Kind::kDelete, current_, read_record_, {}});
  }
  data_.free_slot(current_, current_status_);
  for (std::size_t k = 0; k < decl_.keys.size(); ++k) {
    KeyFile* key = this->key(k);
    if (key == nullptr || decl_.keys[k].is_index()) continue;
    // A position on this entry stays where it was: the next NEXT reads the entry that
    // followed it and the next PREVIOUS the one that preceded it.
    key->remove(current_value(k), current_);
  }
  has_current_ = false;
  current_status_ = 0;
  commit_statement();
}

std::uint32_t RecordFile::pointer() const { return is_open() && has_current_ ? current_ : 0; }

std::uint32_t RecordFile::records(std::size_t k) {
  rt_.clear_error();
  rt_.check_break();
  check_key_number(k, "FILE SYSTEM ERROR IN RECORDS");
  if (!is_open()) {
    Status s = open_file(true);
    if (!s) {
      std::string full;
      // Only names the file in the stop text: a name that cannot be made leaves it empty.
      (void)make_full_file_name(rt_.drives(), decl_.name.current(), &full);
      stop(s.code(), full);
    }
  }
  KeyFile* key = this->key(k);
  return key == nullptr ? 0 : key->entry_count();
}

void RecordFile::buffer(double v) {
  rt_.clear_error();
  rt_.check_break();
  // Written this way round so that a NaN is refused too. Zero and negative values leave an
  // existing read-ahead in place.
  if (!(v > 0)) return;
  ensure_open("ERROR IN BUFFER");
  data_.drop_read_ahead();
  const DataFileHeader& h = data_.header();
  if (h.slot_count == 0) return;
  const double fit = std::floor(static_cast<double>(Storage::kBufferMemory) / h.slot_length);
  double slots;
  // The size of v selects its unit: up to 1 it is a share of the slots that fit in the buffer
  // memory, up to 1000 a number of slots, above that a number of bytes. If 600 slots of 100 bytes
  // fit, 0.5 gives 300 slots, 20 gives 20 and 5000 gives 50. The result is then limited to what
  // fits and to the slots in the file.
  if (v <= 1) {
    slots = std::floor(v * fit);
  } else if (v <= 1000) {
    slots = std::floor(v);
  } else {
    slots = std::floor(v / h.slot_length);
  }
  slots = std::min({slots, fit, static_cast<double>(h.slot_count)});
  if (slots >= 1) data_.set_read_ahead(static_cast<std::uint32_t>(slots));
}

void RecordFile::free_buffer() {
  rt_.clear_error();
  data_.drop_read_ahead();
}

void RecordFile::pack() {
  rt_.clear_error();
  rt_.check_break();
  // A data file missing beside the complete ".T00" of an interrupted PACK is put back
  // first: the records are all in it.
  if (std::string full;
      !is_open() && make_full_file_name(rt_.drives(), decl_.name.current(), &full)) {
    restore_leftover_pack(rt_.drives(), full, decl_.slot_length());
  }
  ensure_open("ERROR IN PACK", /*with_keys=*/false);
  // The compacted data file and every rebuilt key file are one transaction: on disk
  // the old files stay until the commit, and all the new ones are there after it.
  begin_statement();
  data_.compact();
  build_keys();
  if (txn_.wants_changes()) txn_.note_change({RecordChange::Kind::kPack, 0, {}, {}});
  commit_statement();
}

void RecordFile::build_keys() {
  const bool held = data_.paged().holds_writes();
  // Every ordinary key is built, from one read of the data file. An open key file is
  // written afresh where it is; a missing or unreadable one is opened (made when
  // missing) just for the build.
  std::vector<std::size_t> built;
  std::vector<const KeyDeclaration*> keys;
  std::vector<PagedFile*> files;
  std::vector<std::string> paths;
  for (std::size_t k = 0; k < decl_.keys.size(); ++k) {
    const KeyDeclaration& kd = decl_.keys[k];
    if (kd.is_index()) continue;
    std::string path =
        sibling_file_name(data_.path(), key_file_extension(static_cast<int>(k + 1), false));
    if (key(k) == nullptr) {
      std::unique_ptr<KeyFile> fresh = new_key_file();
      if (Status s = fresh->open_for_build(path, kd); !s) stop(s.code(), "ERROR IN BUILD");
      keys_[k] = std::move(fresh);
    }
    keys_[k]->paged().hold_writes(held);
    built.push_back(k);
    keys.push_back(&kd);
    files.push_back(&keys_[k]->paged());
    paths.push_back(std::move(path));
  }
  const std::vector<KeyBuildStats> stats =
      build_key_files(rt_.drives(), data_, keys, files, paths,
                      sibling_file_name(data_.path(), kSortExtension), storage_.key_build_options,
                      [this](std::uint16_t code, std::string_view text) { stop(code, text); });
  shared_unique_values_ = 0;
  for (std::size_t i = 0; i < built.size(); ++i) {
    shared_unique_values_ += stats[i].shared_values;
    keys_[built[i]]->reload();
  }
  // Indexes that were built before keep their files.
  for (std::size_t k = 0; k < decl_.keys.size(); ++k) {
    const KeyDeclaration& kd = decl_.keys[k];
    if (!kd.is_index() || key(k) != nullptr) continue;
    std::string path =
        sibling_file_name(data_.path(), key_file_extension(static_cast<int>(k + 1), true));
    std::unique_ptr<KeyFile> key = new_key_file();
    if (key->open(path, kd)) {
      key->paged().hold_writes(held);
      keys_[k] = std::move(key);
    }
  }
  reset_position_state();
}

void RecordFile::append_records(const std::uint8_t* records, std::uint32_t count) {
  has_current_ = false;
  if (txn_.wants_changes()) {
    const std::size_t length = record_.size();
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* r = records + static_cast<std::size_t>(i) * length;
      txn_.note_change({RecordChange::Kind::kAdd,
                        data_.header().slot_count + 1 + i,
                        {},
                        std::vector<std::uint8_t>(r, r + length)});
    }
  }
  data_.append_slots(records, count);
}

void RecordFile::finish_append() {
  // The appended slots are still pending; they, the header and the keys built afresh
  // are committed as one transaction.
  begin_statement();
  data_.stamp_change();
  data_.write_header();
  build_keys();
  commit_statement();
}

void RecordFile::remove() {
  rt_.clear_error();
  rt_.check_break();
  if (is_open()) {
    rt_.set_error(err::kFileAlreadyOpen);
    return;
  }
  std::string full;
  if (Status s = make_full_file_name(rt_.drives(), decl_.name.current(), &full); !s) {
    rt_.set_error(s.code());
    return;
  }
  if (FileSetLock probe(rt_.drives());
      probe.attach(full, /*writable=*/false) == 0 && probe.find_writer(&holder_)) {
    rt_.set_error(err::kFileIsAlreadyLocked);
    return;
  }
  if (int err = rt_.drives().remove(full); err != 0) {
    rt_.set_error(static_cast<std::uint16_t>(err));
    return;
  }
  for (std::size_t k = 0; k < decl_.keys.size(); ++k) {
    const KeyDeclaration& kd = decl_.keys[k];
    std::string path =
        sibling_file_name(full, key_file_extension(static_cast<int>(k + 1), kd.is_index()));
    int err = rt_.drives().remove(path);
    // An index that was never built has no file to delete.
    if (err == err::kFileNotFound && kd.is_index()) continue;
    if (err != 0) {
      rt_.set_error(static_cast<std::uint16_t>(err));
      return;
    }
  }
  // The file's log goes with it (there is none unless a program ended in a change).
  rt_.drives().remove(sibling_file_name(full, kLogExtension));
}

}  // namespace tw
