// The B+-tree of a key file; layout and invariants in key_file_format.h.
#include "runtime/storage/key_file.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/error_codes.h"
#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/key_file_format.h"
#include "runtime/storage/key_value.h"

namespace tw {

namespace {

// Keeps an ordered set of entries, each a key value with a record number, in blocks of one file,
// and finds, walks, adds and removes them. Searches go through locate, which descends from the
// root and then moves right along the linked leaves; find, refresh, insert and remove build on it.
// Reads come through the node cache, and writes go to the file first and then into the cache.
// insert and remove change header_ in memory while they rework nodes and write it once at the end.
// They also raise changes_, which tells a KeyPosition taken earlier that it must be searched for
// again.
constexpr std::string_view kAddKeyText = "ERROR IN ADDKEY ";
constexpr std::string_view kDeleteKeyText = "UNABLE TO DELETE KEY";

// Orders entries by value first and by record number second, so equal values still have one fixed
// order and a single entry can be found among duplicates. With value 7, record 4 comes before
// record 9.
int compare_entry(const std::uint8_t* entry_value, std::uint32_t entry_record,
                  std::span<const std::uint8_t> value, std::uint32_t record) {
  // An empty value counts as equal to every entry, which leaves the record number to decide.
  // Otherwise only value.size() bytes are compared, so the entry must hold at least that many.
  const int c = value.empty() ? 0 : std::memcmp(entry_value, value.data(), value.size());
  if (c != 0) return c < 0 ? -1 : 1;
  if (entry_record != record) return entry_record < record ? -1 : 1;
  return 0;
}

}  // namespace

// A node read in place from the node cache. Valid until the next node is read or
// written (the cache may be emptied then).
struct KeyFile::NodeView {
  // Points into the cache block, or into a Node when made by Node::view(), and owns nothing. Code
  // that still needs the node after another read must take a copy with copy_node.
  const std::uint8_t* bytes = nullptr;
  std::uint32_t number = 0;
  std::size_t entry_length = 0;

  std::uint8_t count() const { return bytes[keyfmt::kNodeEntries]; }
  std::uint32_t next() const { return le::get32(bytes + keyfmt::kNodeNext); }
  std::uint32_t previous() const { return le::get32(bytes + keyfmt::kNodePrevious); }
  const std::uint8_t* entry(std::size_t i) const {
    return bytes + keyfmt::kNodeHeaderSize + i * entry_length;
  }
  // The number in front of the key value is a record number in a leaf and the number of the child
  // node in an interior node.
  std::uint32_t number_at(std::size_t i) const { return le::get32(entry(i)); }
  const std::uint8_t* value_at(std::size_t i) const { return entry(i) + keyfmt::kEntryNumberSize; }
  std::size_t key_length() const { return entry_length - keyfmt::kEntryNumberSize; }
};

// One node as read from or written to the file.
struct KeyFile::Node {
  std::uint32_t number = 0;
  std::size_t entry_length = 0;
  // A private copy of the whole block, so it outlives later cache reads. It is also only a
  // snapshot: a change made to the same node through another copy does not show here.
  std::uint8_t bytes[keyfmt::kBlockSize] = {};

  std::uint8_t count() const { return bytes[keyfmt::kNodeEntries]; }
  void set_count(std::size_t n) { bytes[keyfmt::kNodeEntries] = static_cast<std::uint8_t>(n); }
  std::uint32_t next() const { return le::get32(bytes + keyfmt::kNodeNext); }
  std::uint32_t previous() const { return le::get32(bytes + keyfmt::kNodePrevious); }
  std::uint32_t parent() const { return le::get32(bytes + keyfmt::kNodeParent); }
  void set_next(std::uint32_t v) { le::put32(bytes + keyfmt::kNodeNext, v); }
  void set_previous(std::uint32_t v) { le::put32(bytes + keyfmt::kNodePrevious, v); }
  void set_parent(std::uint32_t v) { le::put32(bytes + keyfmt::kNodeParent, v); }

  std::uint8_t* entry(std::size_t i) { return bytes + keyfmt::kNodeHeaderSize + i * entry_length; }
  const std::uint8_t* entry(std::size_t i) const {
    return bytes + keyfmt::kNodeHeaderSize + i * entry_length;
  }
  std::uint32_t number_at(std::size_t i) const { return le::get32(entry(i)); }
  const std::uint8_t* value_at(std::size_t i) const { return entry(i) + keyfmt::kEntryNumberSize; }
  std::size_t key_length() const { return entry_length - keyfmt::kEntryNumberSize; }

  // Puts entry e at index i, moving the entries from i on one place right.
  void insert(std::size_t i, const std::uint8_t* e) {
    // The caller must have checked that the node has room, since nothing here compares the count
    // with the capacity. With 5 entries and i = 2, entries 2 to 4 move to 3 to 5; the ranges
    // overlap, hence memmove.
    const std::size_t n = count();
    std::memmove(entry(i + 1), entry(i), (n - i) * entry_length);
    std::memcpy(entry(i), e, entry_length);
    set_count(n + 1);
  }
  // Takes out entry i, moving the later entries one place left; the freed bytes become
  // zero, as the rest of a node always is.
  void erase(std::size_t i) {
    // Needs at least one entry and i below the count. With 5 entries and i = 1, entries 2 to 4
    // move to 1 to 3 and the old place 4 is zeroed.
    const std::size_t n = count();
    std::memmove(entry(i), entry(i + 1), (n - i - 1) * entry_length);
    std::memset(entry(n - 1), 0, entry_length);
    set_count(n - 1);
  }
  void append(const std::uint8_t* e) { insert(count(), e); }
  NodeView view() const { return NodeView{bytes, number, entry_length}; }
};

// The result of a search in the leaves.
struct KeyFile::Location {
  // Held as a copy because insert and remove go on to read and write other nodes while they still
  // use it.
  Node leaf;
  std::uint16_t index = 0;
  bool past_end = false;  // every entry is smaller; index is the leaf's count
  bool exact = false;     // the entry at index equals the value (and record)
};

// Sets only what follows from the key declaration; root, counts and levels keep the defaults of
// the header type.
KeyFileHeader KeyFileHeader::for_key(const KeyDeclaration& key) {
  KeyFileHeader h;
  h.key_attributes = key.attributes;
  h.entry_length = key.entry_length();
  h.node_capacity = static_cast<std::uint8_t>(keyfmt::node_capacity(h.entry_length));
  h.component_count = static_cast<std::uint8_t>(key.components.size());
  return h;
}

void KeyFileHeader::encode(std::uint8_t* block) const {
  // Clearing the block first makes the bytes that no field covers zero rather than leftovers from
  // the caller's stack.
  std::memset(block, 0, keyfmt::kBlockSize);
  le::put32(block + keyfmt::kRootNode, root_node);
  le::put32(block + keyfmt::kEntryCount, entry_count);
  le::put32(block + keyfmt::kNodeCount, node_count);
  le::put32(block + keyfmt::kLastLeaf, last_leaf);
  le::put32(block + keyfmt::kLastRecord, last_record);
  le::put32(block + keyfmt::kFirstRecord, first_record);
  block[keyfmt::kKeyAttributes] = key_attributes;
  block[keyfmt::kNodeCapacity] = node_capacity;
  block[keyfmt::kComponentCount] = component_count;
  le::put16(block + keyfmt::kEntryLength, entry_length);
  le::put16(block + keyfmt::kLevels, levels);
}

KeyFileHeader KeyFileHeader::decode(const std::uint8_t* block) {
  // Takes the fields as they stand. open and reload do the checking, by comparing entry length and
  // node capacity with the key declaration.
  KeyFileHeader h;
  h.root_node = le::get32(block + keyfmt::kRootNode);
  h.entry_count = le::get32(block + keyfmt::kEntryCount);
  h.node_count = le::get32(block + keyfmt::kNodeCount);
  h.last_leaf = le::get32(block + keyfmt::kLastLeaf);
  h.last_record = le::get32(block + keyfmt::kLastRecord);
  h.first_record = le::get32(block + keyfmt::kFirstRecord);
  h.key_attributes = block[keyfmt::kKeyAttributes];
  h.node_capacity = block[keyfmt::kNodeCapacity];
  h.component_count = block[keyfmt::kComponentCount];
  h.entry_length = le::get16(block + keyfmt::kEntryLength);
  h.levels = le::get16(block + keyfmt::kLevels);
  return h;
}

KeyFile::KeyFile(Drives& drives, StopFunction stop)
    : drives_(drives),
      stop_(std::move(stop)),
      cache_(kCacheBlockBytes, kCacheBytes,
             [this](std::uint64_t offset, std::uint8_t* out, std::size_t size) {
               return load_block(offset, out, size);
             }) {}

// A destructor has no one to report to: the record file closes its key files itself
// and reports the outcome; one still open here is being given up.
KeyFile::~KeyFile() { (void)close(); }

void KeyFile::stop(std::uint16_t code, std::string_view text) {
  stop_(code, text);
  // Callers count on not coming back: child_index, for one, has no return value after stop_io.
  std::abort();  // the stop function ends the program; it never returns
}

// Input/output failures and damage: 38 for a key file, 53 for the file of an index.
void KeyFile::stop_io() {
  // key_ is null until a file has been opened, and such an early failure is reported as a key file
  // error.
  stop(key_ != nullptr && key_->is_index() ? err::kInvalidQuentarFile : err::kInvalidKeyFile,
       path_);
}

Status KeyFile::create(Drives& drives, const std::string& full_path, const KeyDeclaration& key) {
  DosHandle handle = -1;
  if (int err = drives.create(full_path, &handle); err != 0) return Status::error(err);
  // The buffer starts as zeros and only the header is filled in, so what follows the header reads
  // as a node with no entries and no neighbours.
  std::uint8_t bytes[keyfmt::kNewFileSize] = {};
  KeyFileHeader::for_key(key).encode(bytes);
  std::size_t done = 0;
  int err = drives.write(handle, bytes, sizeof bytes, &done);
  if (err == 0 && done != sizeof bytes) err = err::kInvalidKeyFile;  // the disk is full
  if (err == 0) err = drives.commit(handle);  // on disk before the data file shows the set
  // The handle is closed whatever happened before, but a close error is reported only when no
  // earlier step failed, so the first cause is kept.
  const int close_err = drives.close(handle);
  if (err == 0) err = close_err;
  return err == 0 ? Status::ok() : Status::error(static_cast<std::uint16_t>(err));
}

Status KeyFile::open(const std::string& full_path, const KeyDeclaration& key, OpenMode mode) {
  DosHandle handle = -1;
  // A missing file gets its own answer, that the key file must be rebuilt; other errors pass
  // through unchanged.
  if (int err = drives_.open(full_path, mode, &handle); err != 0) {
    return Status::error(err == err::kFileNotFound ? err::kKeyFileMustBeRebuilt
                                                   : static_cast<std::uint16_t>(err));
  }
  std::uint8_t block[keyfmt::kBlockSize];
  std::size_t got = 0;
  bool ok = true;
  std::uint32_t pos = 0;
  if (drives_.seek(handle, 0, SeekFrom::kStart, &pos) != 0) ok = false;
  // A read may deliver less than asked, so the loop continues until the block is full. An error or
  // a read of zero bytes leaves got short, and the check below then rejects the file.
  while (ok && got < sizeof block) {
    std::size_t done = 0;
    if (drives_.read(handle, block + got, sizeof block - got, &done) != 0 || done == 0) break;
    got += done;
  }
  KeyFileHeader h;
  if (ok && got == sizeof block) h = KeyFileHeader::decode(block);
  // The tree is walked with the entry length and capacity from the header, so both must agree with
  // the declared key before the file is accepted. Members are still untouched here, and a refusal
  // only has to close the handle.
  if (!ok || got != sizeof block || h.entry_length != key.entry_length() ||
      h.node_capacity != keyfmt::node_capacity(h.entry_length)) {
    drives_.close(handle);
    return Status::error(err::kInvalidKeyFile);
  }
  // Only the address of the declaration is kept, so it must outlive its use by this object.
  key_ = &key;
  path_ = full_path;
  handle_ = handle;
  file_.attach(handle_);
  header_ = h;
  cache_.clear();
  // Positions taken before this open carry an older stamp and are searched for again at their next
  // use.
  ++changes_;
  // The view is discarded; the call is made for its checks, so a root number out of range or an
  // impossible entry count shows up now and not in the first search.
  view_node(header_.root_node);
  return Status::ok();
}

Status KeyFile::open_for_build(const std::string& full_path, const KeyDeclaration& key) {
  DosHandle handle = -1;
  int err = drives_.open(full_path, OpenMode::kReadWrite, &handle);
  // The file may or may not exist already. If it does, its old header is not read: header_ is made
  // new from the key below, and nothing is written to the file here.
  if (err == err::kFileNotFound) err = drives_.create(full_path, &handle);
  if (err != 0) return Status::error(static_cast<std::uint16_t>(err));
  key_ = &key;
  path_ = full_path;
  // handle_ has to be set before attach, because close() on the failure path closes whatever
  // handle_ holds.
  handle_ = handle;
  if (int e = file_.attach(handle_); e != 0) {
    (void)close();  // the open failed: nothing was written
    return Status::error(static_cast<std::uint16_t>(e));
  }
  header_ = KeyFileHeader::for_key(key);
  cache_.clear();
  ++changes_;
  return Status::ok();
}

void KeyFile::reload() {
  std::uint8_t block[keyfmt::kBlockSize];
  std::size_t got = 0;
  // Takes the header from the file again and drops the cached nodes and old positions with it.
  // Unlike open, a header that does not fit the key ends the program. The file must be open, as
  // key_ is used unchecked.
  if (file_.read(0, block, sizeof block, &got) != 0 || got != sizeof block) stop_io();
  const KeyFileHeader h = KeyFileHeader::decode(block);
  if (h.entry_length != key_->entry_length() ||
      h.node_capacity != keyfmt::node_capacity(h.entry_length)) {
    stop_io();
  }
  header_ = h;
  cache_.clear();
  ++changes_;
  view_node(header_.root_node);
}

Status KeyFile::close() {
  // Closing twice is harmless: the first call sets handle_ to -1 even when the drive reports an
  // error, and later calls, the destructor's included, return at once.
  if (handle_ < 0) return Status::ok();
  file_.detach();
  const int err = drives_.close(handle_);
  handle_ = -1;
  cache_.clear();
  ++changes_;
  return err == 0 ? Status::ok() : Status::error(static_cast<std::uint16_t>(err));
}

void KeyFile::commit() {
  if (handle_ >= 0 && drives_.commit(handle_) != 0) stop_io();
}

std::vector<std::uint8_t> KeyFile::value_of(const std::uint8_t* record) const {
  return make_key_value(*key_, record);
}

bool KeyFile::takes(std::span<const std::uint8_t> value) const {
  // Both insert and remove ask this first. If remove did not, it would look for a null value that
  // insert had left out and stop the program with an error.
  return header_.stores_nulls() || !is_null_key_value(*key_, value.data());
}

// ---------------------------------------------------------------------------------
// Node input and output

KeyFile::NodeView KeyFile::view_node(std::uint32_t n) {
  // Node n lies at n times the block size, and block 0 is the header, so valid node numbers run
  // from 1 to node_count.
  if (n == 0 || n > header_.node_count) {
    stop(err::kInvalidKeyFile, path_.empty() ? std::string_view("ERROR IN GETNODE") : path_);
  }
  // The file may end before a node its header counts (a damaged file): no view then.
  const std::uint8_t* bytes =
      cache_.view(static_cast<std::uint64_t>(n) * keyfmt::kBlockSize, keyfmt::kBlockSize);
  if (bytes == nullptr) stop_io();
  // A count beyond the capacity would reach past the block: the node is damaged.
  if (bytes[keyfmt::kNodeEntries] > header_.node_capacity) stop_io();
  return NodeView{bytes, n, header_.entry_length};
}

std::size_t KeyFile::load_block(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  std::size_t done = 0;
  if (file_.read(offset, out, size, &done) != 0) stop_io();
  // A short count is handed back to the cache and is not an error at this point; only a failed
  // read stops the program.
  return done;
}

void KeyFile::copy_node(const NodeView& view, Node* node) {
  node->number = view.number;
  node->entry_length = view.entry_length;
  std::memcpy(node->bytes, view.bytes, keyfmt::kBlockSize);
}

void KeyFile::read_node(std::uint32_t n, Node* node) { copy_node(view_node(n), node); }

void KeyFile::write_node(const Node& node) {
  // A new node must raise node_count before it is written, or this check rejects its number.
  if (node.number == 0 || node.number > header_.node_count) {
    stop(err::kInvalidKeyFile, path_.empty() ? std::string_view("ERROR IN PUTNODE") : path_);
  }
  write_block(node.number, node.bytes);
}

void KeyFile::write_zero_node(std::uint32_t n) {
  // Blanks a node that has left the tree. node_count is not lowered, so the block keeps its place
  // in the file, and new nodes take numbers from the end.
  Node zero;
  zero.number = n;
  zero.entry_length = header_.entry_length;
  write_node(zero);
}

void KeyFile::write_header() {
  std::uint8_t block[keyfmt::kBlockSize];
  header_.encode(block);
  write_block(0, block);
}

void KeyFile::write_block(std::uint32_t n, const std::uint8_t* bytes) {
  bool disk_full = false;
  // A full disk is handled like a failed write. The cache is told only after the write succeeded,
  // so it does not show bytes that were not accepted.
  if (file_.write(static_cast<std::uint64_t>(n) * keyfmt::kBlockSize, bytes, keyfmt::kBlockSize,
                  &disk_full) != 0 ||
      disk_full) {
    stop_io();
  }
  // The cache holds what the transaction has written: reads see the pending bytes.
  cache_.wrote(static_cast<std::uint64_t>(n) * keyfmt::kBlockSize, bytes, keyfmt::kBlockSize);
}

void KeyFile::set_parent(std::uint32_t child, std::uint32_t parent) {
  // Changes the child through a fresh copy, so the child must already be written, and a copy the
  // caller still holds keeps its old parent. An unchanged parent costs no write.
  Node c;
  read_node(child, &c);
  if (c.parent() == parent) return;
  c.set_parent(parent);
  write_node(c);
}

// ---------------------------------------------------------------------------------
// Searching

// Finds the place of (value, record) in the leaves: the first entry whose value is
// greater, or equal with a greater or equal record number (value_only: the first entry
// whose value is greater or equal). Interior nodes compare values only. Returns false
// when the search fails on a damaged tree.
bool KeyFile::locate(std::span<const std::uint8_t> value, std::uint32_t record, bool value_only,
                     Location* loc) {
  // A value shorter than the key compares by its leading bytes only; one longer than the key would
  // read past the entry.
  const std::size_t klen = value.size();
  // Every step visits another node; more steps than nodes means the links loop.
  std::uint64_t budget = static_cast<std::uint64_t>(header_.node_count) + header_.levels + 2;
  // With no entries the root is itself the leaf, and index 0 past the end tells insert to append
  // there.
  if (header_.entry_count == 0) {
    read_node(header_.root_node, &loc->leaf);
    loc->index = 0;
    loc->past_end = true;
    loc->exact = false;
    return true;
  }
  NodeView node = view_node(header_.root_node);
  // Levels count from 1 at the root, so a tree with one level skips this loop and the root is
  // searched as a leaf.
  for (std::uint16_t level = 1; level < header_.levels; ++level) {
    for (;;) {
      if (budget-- == 0) return false;
      std::size_t i = 0;
      // An interior entry carries the last key value of its child, so the first entry not smaller
      // than the wanted value leads to the first leaf that can hold it. With child values 20, 40
      // and 60, a search for 35 goes to the second child.
      const std::size_t n = node.count();
      while (i < n && std::memcmp(node.value_at(i), value.data(), klen) < 0) ++i;
      if (i < n) {
        node = view_node(node.number_at(i));
        break;
      }
      // All entries here are smaller and nothing lies to the right, so the value is beyond the
      // whole key and the place is the end of the last leaf.
      if (node.next() == 0) {
        read_node(header_.last_leaf, &loc->leaf);
        loc->index = loc->leaf.count();
        loc->past_end = true;
        loc->exact = false;
        return true;
      }
      node = view_node(node.next());
    }
  }
  // Duplicates can run over several leaves, and the descent finds only the first of them. With
  // leaves (5,1) (7,2) and (7,4) (7,9), a search for (7,6) arrives in the first, finds both
  // entries smaller, moves right and stops at (7,9) with exact false.
  for (;;) {
    if (budget-- == 0) return false;
    const std::size_t n = node.count();
    std::size_t i = 0;
    if (value_only) {
      while (i < n && std::memcmp(node.value_at(i), value.data(), klen) < 0) ++i;
    } else {
      while (i < n && compare_entry(node.value_at(i), node.number_at(i), value, record) < 0) ++i;
    }
    if (i < n) {
      loc->exact = value_only
                       ? std::memcmp(node.value_at(i), value.data(), klen) == 0
                       : compare_entry(node.value_at(i), node.number_at(i), value, record) == 0;
      copy_node(node, &loc->leaf);
      loc->index = static_cast<std::uint16_t>(i);
      loc->past_end = false;
      return true;
    }
    if (node.next() == 0) {
      copy_node(node, &loc->leaf);
      loc->index = static_cast<std::uint16_t>(n);
      loc->past_end = true;
      loc->exact = false;
      return true;
    }
    node = view_node(node.next());
  }
}

void KeyFile::set_position(const NodeView& leaf, std::uint16_t index, KeyPosition* pos) {
  // Needs an index below the leaf's count. The value is copied into the position because refresh
  // needs value and record to find the entry again after a change.
  pos->node = leaf.number;
  pos->index = index;
  pos->record = leaf.number_at(index);
  pos->value.assign(leaf.value_at(index), leaf.value_at(index) + leaf.key_length());
  pos->stamp = changes_;
}

void KeyFile::clear_position(KeyPosition* pos) {
  pos->node = 0;
  pos->index = 0;
  pos->record = 0;
  pos->value.clear();
  pos->stamp = changes_;
}

FindResult KeyFile::find(std::span<const std::uint8_t> value, KeyPosition* pos) {
  Location loc;
  if (!locate(value, 0, true, &loc)) stop_io();
  // A value beyond all entries leaves the position on the last entry, or cleared when the key is
  // empty. kBefore means the position is on the first greater entry.
  if (loc.past_end) {
    last(pos);
    return FindResult::kPastEnd;
  }
  set_position(loc.leaf.view(), loc.index, pos);
  return loc.exact ? FindResult::kFound : FindResult::kBefore;
}

bool KeyFile::contains(std::span<const std::uint8_t> value) {
  Location loc;
  if (!locate(value, 0, true, &loc)) stop_io();
  return !loc.past_end && loc.exact;
}

// ---------------------------------------------------------------------------------
// Walking

std::uint32_t KeyFile::first(KeyPosition* pos) {
  if (header_.entry_count == 0) {
    clear_position(pos);
    return 0;
  }
  NodeView node = view_node(header_.root_node);
  for (std::uint16_t level = 1; level < header_.levels; ++level) {
    if (node.count() == 0) stop_io();
    node = view_node(node.number_at(0));
  }
  std::uint64_t budget = header_.node_count;
  // Leaves without entries are skipped to the right. The budget ends the walk if the links form a
  // loop, and the result is then 0, as for an empty key.
  while (node.count() == 0) {
    if (node.next() == 0 || budget-- == 0) {
      clear_position(pos);
      return 0;
    }
    node = view_node(node.next());
  }
  set_position(node, 0, pos);
  return pos->record;
}

std::uint32_t KeyFile::last(KeyPosition* pos) {
  if (header_.entry_count == 0) {
    clear_position(pos);
    return 0;
  }
  // Starts at the last leaf named in the header instead of descending, so insert and remove must
  // keep last_leaf right.
  NodeView node = view_node(header_.last_leaf);
  std::uint64_t budget = header_.node_count;
  while (node.count() == 0) {
    if (node.previous() == 0 || budget-- == 0) {
      clear_position(pos);
      return 0;
    }
    node = view_node(node.previous());
  }
  set_position(node, static_cast<std::uint16_t>(node.count() - 1), pos);
  return pos->record;
}

// Brings a stale position up to date. Returns false when it cannot be placed (no
// position, or an empty key); *exact tells whether the entry is still there. A position
// whose entry is gone is left on the first greater entry, or past the end with node 0.
bool KeyFile::refresh(KeyPosition* pos, bool* exact) {
  if (!pos->valid() || header_.entry_count == 0) return false;
  // An equal stamp means that no entry was added or removed since the position was set, so node
  // and index still hold and no search is needed.
  if (pos->stamp == changes_) {
    *exact = true;
    return true;
  }
  Location loc;
  if (!locate(pos->value, pos->record, false, &loc)) stop_io();
  if (loc.past_end) {
    *exact = false;
    pos->node = 0;  // past the end: the caller moves to the last entry
    return true;
  }
  *exact = loc.exact;
  // When the entry is gone, this overwrites the saved value and record with those of the entry
  // that follows it.
  set_position(loc.leaf.view(), loc.index, pos);
  return true;
}

std::uint32_t KeyFile::step_forward(KeyPosition* pos) {
  // Needs a position that refresh has brought up to date. When no entry follows, it returns 0 and
  // leaves the position where it was.
  NodeView node = view_node(pos->node);
  if (pos->index + 1u < node.count()) {
    set_position(node, static_cast<std::uint16_t>(pos->index + 1), pos);
    return pos->record;
  }
  std::uint64_t budget = header_.node_count;
  while (node.next() != 0 && budget-- > 0) {
    node = view_node(node.next());
    if (node.count() > 0) {
      set_position(node, 0, pos);
      return pos->record;
    }
  }
  return 0;
}

std::uint32_t KeyFile::step_back(KeyPosition* pos) {
  // Mirrors step_forward: at index 0 it goes to the last entry of the nearest filled leaf on the
  // left, and at the start of the key it returns 0 without moving.
  NodeView node = view_node(pos->node);
  if (pos->index > 0 && pos->index <= node.count()) {
    set_position(node, static_cast<std::uint16_t>(pos->index - 1), pos);
    return pos->record;
  }
  std::uint64_t budget = header_.node_count;
  while (node.previous() != 0 && budget-- > 0) {
    node = view_node(node.previous());
    if (node.count() > 0) {
      set_position(node, static_cast<std::uint16_t>(node.count() - 1), pos);
      return pos->record;
    }
  }
  return 0;
}

std::uint32_t KeyFile::next(KeyPosition* pos) {
  bool exact = false;
  if (!refresh(pos, &exact)) {
    last(pos);
    return 0;
  }
  if (pos->node == 0) {
    last(pos);
    return 0;
  }
  // If the entry is gone, refresh already stands on its successor, and another step would skip
  // one. With records 3, 5, 8 in order, the position on 5 and 5 removed, refresh moves to 8 and 8
  // is the answer.
  if (!exact) return pos->record;
  if (std::uint32_t r = step_forward(pos)) return r;
  return 0;
}

std::uint32_t KeyFile::record_ahead(const KeyPosition& pos, std::size_t distance) const {
  // Looks ahead only inside the leaf of a current position and only if the cache gives that leaf,
  // so 0 means "not known here" and not the end of the key. With index 3, distance 2 and 5
  // entries, place 5 is outside the leaf and the result is 0.
  if (pos.stamp != changes_ || !pos.valid() || pos.node > header_.node_count) return 0;
  const std::uint8_t* leaf =
      cache_.held(static_cast<std::uint64_t>(pos.node) * keyfmt::kBlockSize, keyfmt::kBlockSize);
  if (leaf == nullptr) return 0;
  const std::size_t index = pos.index + distance;
  if (index >= leaf[keyfmt::kNodeEntries] || index >= header_.node_capacity) return 0;
  return le::get32(leaf + keyfmt::kNodeHeaderSize + index * header_.entry_length);
}

std::uint32_t KeyFile::previous(KeyPosition* pos) {
  bool exact = false;
  if (!refresh(pos, &exact)) {
    first(pos);
    return 0;
  }
  if (pos->node == 0) return last(pos);  // its entry was the last and is gone
  // Correct in both cases: from an entry that is still there, and from the successor of a removed
  // one, one step back gives the entry that came before it.
  if (std::uint32_t r = step_back(pos)) return r;
  return 0;
}

std::uint32_t KeyFile::at_or_after(KeyPosition* pos) {
  bool exact = false;
  if (!refresh(pos, &exact)) {
    last(pos);
    return 0;
  }
  if (pos->node == 0) {
    last(pos);
    return 0;
  }
  return pos->record;
}

std::uint32_t KeyFile::at_or_before(KeyPosition* pos) {
  bool exact = false;
  if (!refresh(pos, &exact)) {
    first(pos);
    return 0;
  }
  if (pos->node == 0) return last(pos);
  // Without an exact match the position is on a greater entry, so the wanted one is a step back.
  // If there is none, the result is 0 and the position stays on the greater entry.
  if (exact) return pos->record;
  if (std::uint32_t r = step_back(pos)) return r;
  return 0;
}

std::uint32_t KeyFile::nth(std::uint32_t n, KeyPosition* pos) {
  KeyPosition local;
  KeyPosition* p = pos != nullptr ? pos : &local;
  if (n == 0 || n > header_.entry_count) {
    if (pos != nullptr) clear_position(pos);
    return 0;
  }
  if (first(p) == 0) return 0;
  NodeView node = view_node(p->node);
  // Counts from 1 and passes whole leaves by their entry counts. With leaves of 4, 3 and 5 entries
  // and n = 6, left is 5, then 1 after the first leaf, which is index 1 of the second.
  std::uint32_t left = n - 1;
  std::uint64_t budget = header_.node_count;
  while (left >= node.count()) {
    left -= node.count();
    if (node.next() == 0 || budget-- == 0) {
      clear_position(p);
      return 0;
    }
    node = view_node(node.next());
  }
  set_position(node, static_cast<std::uint16_t>(left), p);
  return p->record;
}

std::uint32_t KeyFile::ordinal(std::uint32_t record) {
  KeyPosition pos;
  // The inverse of nth. Leaves are ordered by value and not by record number, so they are scanned
  // from the start: a record at index 1 of the second leaf, after a first leaf of 4, gives 4 + 1 +
  // 1 = 6. A record that is not found gives 0.
  if (record == 0 || first(&pos) == 0) return 0;
  NodeView node = view_node(pos.node);
  std::uint32_t before = 0;
  std::uint64_t budget = header_.node_count;
  for (;;) {
    for (std::size_t i = 0; i < node.count(); ++i) {
      if (node.number_at(i) == record) return before + static_cast<std::uint32_t>(i) + 1;
    }
    before += node.count();
    if (node.next() == 0 || budget-- == 0) return 0;
    node = view_node(node.next());
  }
}

// ---------------------------------------------------------------------------------
// Inserting

std::uint16_t KeyFile::child_index(const Node& parent, std::uint32_t child) {
  // Interior entries are ordered by key value, not by child number, so the child has to be looked
  // for one by one.
  for (std::size_t i = 0; i < parent.count(); ++i) {
    if (parent.number_at(i) == child) return static_cast<std::uint16_t>(i);
  }
  stop_io();  // a parent that does not hold its child: the tree is damaged
}

// Gives the entry standing for node in its parent node's last key value, and goes on
// upwards while the changed entry is the last of its node.
void KeyFile::propagate_last(Node node) {
  // Parent links that form a loop would keep the climb going for ever; the number of levels bounds
  // it.
  std::uint16_t guard = header_.levels;
  while (node.parent() != 0 && node.count() > 0 && guard-- > 0) {
    Node parent;
    read_node(node.parent(), &parent);
    const std::uint16_t j = child_index(parent, node.number);
    std::uint8_t* value = parent.entry(j) + keyfmt::kEntryNumberSize;
    const std::uint8_t* last = node.value_at(node.count() - 1u);
    const bool changed = std::memcmp(value, last, node.key_length()) != 0;
    if (changed) {
      std::memcpy(value, last, node.key_length());
      write_node(parent);
    }
    // Only the last entry of the parent decides the value standing for the parent one level up. If
    // a leaf's last value goes from 40 to 45, its parent entry becomes 45, and the grandparent
    // changes only if that entry is the parent's last.
    if (j + 1u != parent.count()) return;
    node = parent;
  }
}

// The append rule at the end of a level: entry is greater than every entry of node,
// which is the last node of its level.
void KeyFile::append_last(Node node, const std::uint8_t* entry, bool leaf) {
  const std::size_t cap = header_.node_capacity;
  if (node.count() < cap) {
    node.append(entry);
    write_node(node);
    if (!leaf) set_parent(le::get32(entry), node.number);
    propagate_last(node);
    return;
  }
  // A full last node is not split; the entry starts a new node on its right. Keys added in rising
  // order therefore leave full nodes behind: with a capacity of 4, keys 1 to 9 give leaves of 4, 4
  // and 1.
  Node fresh;
  fresh.entry_length = node.entry_length;
  fresh.number = ++header_.node_count;
  fresh.append(entry);
  fresh.set_previous(node.number);
  fresh.set_parent(node.parent());
  node.set_next(fresh.number);
  write_node(node);
  // Both nodes must be written before the parent is extended: if the parent is full too, the call
  // for the level above uses set_parent, which reads the new node from storage.
  write_node(fresh);
  if (!leaf) set_parent(le::get32(entry), fresh.number);
  if (leaf) header_.last_leaf = fresh.number;
  // A node without a parent is the root, so the tree grows by a level: a new root gets one entry
  // for each half, and both halves are written again with their new parent.
  if (node.parent() == 0) {
    Node root;
    root.entry_length = node.entry_length;
    root.number = ++header_.node_count;
    std::vector<std::uint8_t> e(node.entry_length);
    le::put32(e.data(), node.number);
    std::memcpy(e.data() + 4, node.value_at(node.count() - 1u), node.key_length());
    root.append(e.data());
    le::put32(e.data(), fresh.number);
    std::memcpy(e.data() + 4, fresh.value_at(0), fresh.key_length());
    root.append(e.data());
    write_node(root);
    node.set_parent(root.number);
    fresh.set_parent(root.number);
    write_node(node);
    write_node(fresh);
    header_.root_node = root.number;
    ++header_.levels;
    return;
  }
  Node parent;
  read_node(node.parent(), &parent);
  std::vector<std::uint8_t> e(node.entry_length);
  le::put32(e.data(), fresh.number);
  std::memcpy(e.data() + 4, fresh.value_at(0), fresh.key_length());
  // The new node is the last of its level, so its entry belongs at the end of the parent level,
  // and the same rule applies there.
  append_last(parent, e.data(), false);
}

// Puts entry before the entry at index of node (index < count): into the node when it
// has room, else by moving one entry into the left sibling when that has room, else by
// splitting the node to the left.
void KeyFile::insert_before(Node node, std::uint16_t index, const std::uint8_t* entry, bool leaf) {
  const std::size_t cap = header_.node_capacity;
  const std::size_t elen = node.entry_length;
  // The entry goes before an existing one, so the node's last value stays the same and the parent
  // needs no update.
  if (node.count() < cap) {
    node.insert(index, entry);
    write_node(node);
    if (!leaf) set_parent(le::get32(entry), node.number);
    return;
  }
  if (node.previous() != 0) {
    Node left;
    read_node(node.previous(), &left);
    if (left.count() < cap) {
      std::uint32_t moved_child = 0;
      // At index 0 the new entry is smaller than all in this node and follows all in the left one,
      // so it goes straight to the left. Otherwise entry 0 makes room, and the target index drops
      // by one because the entries have shifted.
      if (index == 0) {
        left.append(entry);
        moved_child = le::get32(entry);
      } else {
        left.append(node.entry(0));
        moved_child = node.number_at(0);
        node.erase(0);
        node.insert(index - 1u, entry);
      }
      write_node(left);
      write_node(node);
      if (!leaf) {
        // In interior nodes an entry that changes node takes its child along, so that child's
        // parent link must follow.
        set_parent(moved_child, left.number);
        if (index != 0) set_parent(le::get32(entry), node.number);
      }
      // The left node has a new last value, which its parent entry must show; this node keeps its
      // last value.
      propagate_last(left);
      return;
    }
  }
  // Split to the left: a new node S takes the lower part.
  Node split;
  split.entry_length = elen;
  split.number = ++header_.node_count;
  split.set_previous(node.previous());
  split.set_next(node.number);
  split.set_parent(node.parent());
  if (node.previous() != 0) {
    Node left;
    read_node(node.previous(), &left);
    left.set_next(split.number);
    write_node(left);
  }
  node.set_previous(split.number);
  std::vector<std::uint32_t> moved;  // children that now belong to S
  if (leaf) {
    // With a capacity of 5, h is 2: the new node takes entries 0 and 1 and this one keeps 2 to 4.
    // An entry for index 3 then goes to index 3 - 2 = 1 here; one for index 2 goes to the end of
    // the new node, right after entry 1.
    const std::size_t h = cap / 2;
    const std::size_t n = node.count();
    for (std::size_t k = 0; k < h; ++k) split.append(node.entry(k));
    std::memmove(node.entry(0), node.entry(h), (n - h) * elen);
    std::memset(node.entry(n - h), 0, h * elen);
    node.set_count(n - h);
    if (index < h) {
      split.insert(index, entry);
    } else if (index == h) {
      split.append(entry);
    } else {
      node.insert(index - h, entry);
    }
  } else {
    // An interior split moves just one entry out, so this node stays full and the new left node
    // has room for later entries.
    if (index == 0) {
      split.append(entry);
    } else {
      split.append(node.entry(0));
      node.erase(0);
      node.insert(index - 1u, entry);
    }
    moved.push_back(split.number_at(0));
  }
  write_node(split);
  write_node(node);
  if (!leaf) {
    for (std::uint32_t child : moved) set_parent(child, split.number);
    if (index != 0) set_parent(le::get32(entry), node.number);
  }
  std::vector<std::uint8_t> e(elen);
  le::put32(e.data(), split.number);
  // Only the new node needs an entry in the parent. This node keeps the upper part with its last
  // value, so its own parent entry remains right.
  std::memcpy(e.data() + 4, split.value_at(split.count() - 1u), split.key_length());
  if (node.parent() == 0) {
    Node root;
    root.entry_length = elen;
    root.number = ++header_.node_count;
    root.append(e.data());
    le::put32(e.data(), node.number);
    std::memcpy(e.data() + 4, node.value_at(node.count() - 1u), node.key_length());
    root.append(e.data());
    write_node(root);
    split.set_parent(root.number);
    node.set_parent(root.number);
    write_node(split);
    write_node(node);
    header_.root_node = root.number;
    ++header_.levels;
    return;
  }
  Node parent;
  read_node(node.parent(), &parent);
  // The new node precedes this one on its level, so its entry goes directly before this one's in
  // the parent, which may itself shift or split.
  insert_before(parent, child_index(parent, node.number), e.data(), false);
}

void KeyFile::insert(std::span<const std::uint8_t> value, std::uint32_t record) {
  if (!takes(value)) return;
  Location loc;
  // The value must have the key's full length, since it is copied whole into an entry of the
  // declared size below.
  if (!locate(value, record, false, &loc)) stop(err::kInvalidKeyFile, kAddKeyText);
  std::vector<std::uint8_t> e(header_.entry_length);
  le::put32(e.data(), record);
  std::memcpy(e.data() + 4, value.data(), value.size());
  // Index 0 of a leaf with no left neighbour is the very start of the key. This also covers the
  // first entry of an empty key, which takes the branch below as well and so becomes both first
  // and last record.
  if (loc.index == 0 && loc.leaf.previous() == 0) header_.first_record = record;
  ++header_.entry_count;
  ++changes_;
  if (loc.past_end) {
    Node last_leaf;
    read_node(header_.last_leaf, &last_leaf);
    append_last(last_leaf, e.data(), true);
    header_.last_record = record;
  } else {
    insert_before(loc.leaf, loc.index, e.data(), true);
  }
  // Root, levels, node count and last leaf may all have changed in memory on the way; one write at
  // the end stores them together.
  write_header();
}

// ---------------------------------------------------------------------------------
// Removing

std::uint32_t KeyFile::entry_before(const Node& leaf, std::uint16_t index) {
  // Runs before the removal, so index still names the entry about to go. Empty leaves are passed
  // over, and 0 means that nothing comes before it.
  if (index > 0) return leaf.number_at(index - 1u);
  Node node = leaf;
  std::uint64_t budget = header_.node_count;
  while (node.previous() != 0 && budget-- > 0) {
    read_node(node.previous(), &node);
    if (node.count() > 0) return node.number_at(node.count() - 1u);
  }
  return 0;
}

std::uint32_t KeyFile::entry_after(const Node& leaf, std::uint16_t index) {
  if (index + 1u < leaf.count()) return leaf.number_at(index + 1u);
  Node node = leaf;
  std::uint64_t budget = header_.node_count;
  while (node.next() != 0 && budget-- > 0) {
    read_node(node.next(), &node);
    if (node.count() > 0) return node.number_at(0);
  }
  return 0;
}

// Replaces a root of two entries by the child that stays, and so on down while the new
// root holds a single entry.
void KeyFile::collapse_root(Node root, std::uint16_t removed) {
  // Needs a root with exactly two entries; the child that stays is the one not at removed.
  std::uint32_t child = root.number_at(removed == 0 ? 1 : 0);
  write_zero_node(root.number);
  for (;;) {
    Node c;
    read_node(child, &c);
    c.set_parent(0);
    c.set_next(0);
    c.set_previous(0);
    header_.root_node = child;
    --header_.levels;
    // An interior node with one entry only leads on to its child, so it is dropped too. With 3
    // levels, a root over A and B, B removed and A holding only leaf L, levels goes to 2, A is
    // blanked, L becomes the root and levels ends at 1.
    if (header_.levels > 1 && c.count() == 1) {
      write_zero_node(c.number);
      child = c.number_at(0);
      continue;
    }
    write_node(c);
    if (header_.levels == 1) header_.last_leaf = child;
    return;
  }
}

void KeyFile::remove_at(Node node, std::uint16_t index, bool leaf) {
  // Nodes that become sparse are not merged with a neighbour; a node leaves the tree only when its
  // last entry goes.
  if (node.count() == 1 && node.parent() != 0) {
    // The node's only entry: the node leaves its level and its parent loses its entry.
    if (node.previous() != 0) {
      Node left;
      read_node(node.previous(), &left);
      left.set_next(node.next());
      write_node(left);
    }
    if (node.next() != 0) {
      Node right;
      read_node(node.next(), &right);
      right.set_previous(node.previous());
      write_node(right);
    }
    if (leaf && header_.last_leaf == node.number) header_.last_leaf = node.previous();
    // The block is blank from here on, but the copy in node still has the parent and number that
    // the next steps use.
    write_zero_node(node.number);
    Node parent;
    read_node(node.parent(), &parent);
    const std::uint16_t j = child_index(parent, node.number);
    // Taking one of two entries from the root would leave a root with a single child, so the tree
    // is made lower instead.
    if (parent.parent() == 0 && parent.count() == 2) {
      collapse_root(parent, j);
    } else {
      remove_at(parent, j, false);
    }
    return;
  }
  if (node.count() == 1) {
    // The root's only entry: the key is empty and its root an empty leaf.
    node.erase(0);
    write_node(node);
    header_.levels = 1;
    header_.last_leaf = node.number;
    return;
  }
  // Must be worked out before erase lowers the count. Taking 30 out of 10, 20, 30 makes 20 the
  // last value, and the parent entry has to change from 30 to 20.
  const bool was_last = index + 1u == node.count();
  node.erase(index);
  write_node(node);
  if (was_last) propagate_last(node);
}

void KeyFile::remove(std::span<const std::uint8_t> value, std::uint32_t record) {
  if (!takes(value)) return;
  Location loc;
  // The exact pair of value and record must be present; a missing entry means the tree no longer
  // matches the data, and the program stops.
  if (!locate(value, record, false, &loc) || loc.past_end || !loc.exact) {
    stop(err::kKeyFileMustBeRebuilt, kDeleteKeyText);
  }
  --header_.entry_count;
  ++changes_;
  // The neighbours are read while the tree is still whole, because remove_at may unlink and blank
  // the leaf that index refers to.
  if (record == header_.last_record) header_.last_record = entry_before(loc.leaf, loc.index);
  if (record == header_.first_record) header_.first_record = entry_after(loc.leaf, loc.index);
  // The only entry of a key whose root is a leaf: the root stays in place as an empty leaf, and
  // both record numbers go back to 0.
  if (header_.levels == 1 && loc.leaf.number == header_.root_node && loc.leaf.count() == 1) {
    loc.leaf.erase(0);
    write_node(loc.leaf);
    header_.first_record = 0;
    header_.last_record = 0;
  } else {
    remove_at(loc.leaf, loc.index, true);
  }
  write_header();
}

}  // namespace tw
