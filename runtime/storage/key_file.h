#pragma once
// KeyFile: one open key file, a B+-tree of (key value, record number) entries in
// 512-byte nodes (layout and invariants in key_file_format.h). Entries are ordered by
// key value (unsigned bytes) and, among equal values, by record number; a record has at
// most one entry. KeyFile finds, inserts and removes entries, walks the key in order,
// and writes every changed node and then the header straight to the file.
//
// Failures of ordinary use come back as a Status (OPEN's 46 and 38). Damage found while
// working on an open key file stops the program: KeyFile calls its stop function, which
// must not return (the run time's fatal error), with
//   38 and the file's path            a failed read or write, a node number out of
//                                     range, a node holding more than its capacity
//   38 "ERROR IN ADDKEY "             an insert whose search fails on a damaged tree
//   46 "UNABLE TO DELETE KEY"         a removal whose entry is not in the key
// ("ERROR IN GETNODE" / "ERROR IN PUTNODE" stand in for the path when it is empty).
// The file of an index stops with 53 instead of 38 for a failed read or write or a
// damaged node.
//
// POSITIONS. A KeyPosition names one entry: its leaf and index, plus the entry's key
// value and record number and the key's change count when the position was taken. The
// statements keep one per file for the key they read in (SET, NEXT, PREVIOUS, SKIP).
// Every insert and removal bumps changes(); a position taken before that is stale and
// is found again from its (value, record) before it is used. If that entry is still in
// the key the position is back on it; if it was removed the position falls between its
// neighbours, and then:
//   next(p)          reads the entry that followed the removed one,
//   previous(p)      reads the entry that preceded it,
//   at_or_after(p)   (NEXT with stay-forward) also the entry that followed it,
//   at_or_before(p)  (PREVIOUS with stay-back) also the entry that preceded it.
// So a caller keeps its position across its own ADD, PUT and DELETE simply by keeping
// the KeyPosition: a NEXT loop that deletes the record it just read goes on with the
// record that followed it, and one that adds records sees those that sort after it.
// A walk that finds no entry returns 0 and leaves the position on the last entry
// (next, at_or_after) or the first entry (previous, at_or_before), or empty (node 0)
// when the key has no entries.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "runtime/core/status.h"
#include "runtime/storage/block_cache.h"
#include "runtime/storage/file_declaration.h"
#include "runtime/storage/paged_file.h"

namespace tw {

// The header block of a key file as numbers.
struct KeyFileHeader {
  std::uint32_t root_node = 1;
  std::uint32_t entry_count = 0;
  std::uint32_t node_count = 1;
  std::uint32_t last_leaf = 1;
  std::uint32_t last_record = 0;
  std::uint32_t first_record = 0;
  std::uint8_t key_attributes = 0;
  std::uint8_t node_capacity = 0;
  std::uint8_t component_count = 0;
  std::uint16_t entry_length = 0;
  std::uint16_t levels = 1;

  // The header of a new, empty key file for the declaration.
  static KeyFileHeader for_key(const KeyDeclaration& key);
  // The 512 header bytes (reserved bytes zero).
  void encode(std::uint8_t* block) const;
  // Decodes the 512 header bytes.
  static KeyFileHeader decode(const std::uint8_t* block);

  bool duplicates() const { return (key_attributes & kKeyDuplicates) != 0; }
  bool stores_nulls() const { return (key_attributes & kKeyStoreNulls) != 0; }
};

// Where a value lookup ended.
enum class FindResult : std::uint8_t {
  kFound,    // an entry with an equal value; the position is the first such entry
  kBefore,   // no equal value; the position is the first greater entry
  kPastEnd,  // every entry is smaller; the position is the last entry (empty if none)
};

struct KeyPosition {
  std::uint32_t node = 0;           // leaf node number; 0: no position
  std::uint16_t index = 0;          // entry index in the leaf
  std::uint32_t record = 0;         // the entry's record number
  std::vector<std::uint8_t> value;  // the entry's key value
  std::uint64_t stamp = 0;          // KeyFile::changes() when the position was taken

  bool valid() const { return node != 0; }
};

class KeyFile {
 public:
  // The bytes of a key file its cache holds at most (the whole of the keys of a register
  // of a few million entries), and the size of the cache's blocks, each loaded with one
  // positioned read.
  static constexpr std::size_t kCacheBytes = std::size_t{32} << 20;
  static constexpr std::size_t kCacheBlockBytes = std::size_t{64} << 10;

  // The stop function must not return (it ends the program).
  using StopFunction = std::function<void(std::uint16_t code, std::string_view text)>;

  KeyFile(Drives& drives, StopFunction stop);
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;
  ~KeyFile();  // closes the file if open

  // Creates (or truncates) the key file at full_path as a new, empty key: the header
  // and an empty leaf, 1024 bytes; nothing stays open. Returns ok or the DOS error of
  // the create or write (CREATE then stops with 45 "ERROR IN CREATE").
  static Status create(Drives& drives, const std::string& full_path, const KeyDeclaration& key);

  // Opens the key file at full_path for key and loads its header and root node. Returns
  // ok, 46 when the file does not exist, 38 when the header is short or its entry length
  // is not key.key_length() + 4 (or its capacity does not follow from it), or the DOS
  // error of a failed open; on failure nothing stays open. A root node that cannot be
  // read stops the program (38, path). REQUIRES: not open; key outlives the open file.
  Status open(const std::string& full_path, const KeyDeclaration& key,
              OpenMode mode = OpenMode::kReadWrite);
  // Closes the file (its header is already current). Returns the DOS error of a failing
  // close; the key counts as closed anyway. Closing a closed key does nothing.
  Status close();
  // Makes every write so far reach the disk; stops (38, path) on failure. For a key
  // file used on its own; a file set's writes are committed by its Transaction.
  void commit();
  // Opens the key file at full_path (creating it when missing) for a key build to write
  // it afresh through paged(); nothing is read. reload() afterwards reads the header
  // and root the build wrote. Returns the DOS error of the open or create.
  Status open_for_build(const std::string& full_path, const KeyDeclaration& key);
  // Reads the header and root node again (after a build, or a rollback that dropped
  // what was pending) and forgets the nodes read before. Stops (38, path) on damage.
  void reload();
  // Every read and write of the file's blocks goes through this (paged_file.h).
  PagedFile& paged() { return file_; }

  bool is_open() const { return handle_ >= 0; }
  const std::string& path() const { return path_; }
  const KeyDeclaration& declaration() const { return *key_; }
  const KeyFileHeader& header() const { return header_; }
  std::uint32_t entry_count() const { return header_.entry_count; }
  // Bumped by every insert and removal that changes the key.
  std::uint64_t changes() const { return changes_; }

  // The key value of a record (key_value.h) for this key. REQUIRES: open.
  std::vector<std::uint8_t> value_of(const std::uint8_t* record) const;
  // True when the key keeps an entry for this value: the header's attribute byte stores
  // nulls, or the value is not null.
  bool takes(std::span<const std::uint8_t> value) const;

  // Looks value up (values only, record numbers not compared) and stores the position
  // of the result in *pos. Stops (38, path) on a damaged tree. REQUIRES: open;
  // value.size() == key length.
  FindResult find(std::span<const std::uint8_t> value, KeyPosition* pos);
  // True when some entry has exactly this value (the duplicate test).
  bool contains(std::span<const std::uint8_t> value);

  // Inserts (value, record) at its place. A value the key does not take (null, without
  // the store-nulls bit) is ignored. Stops with 38 "ERROR IN ADDKEY " when the search
  // fails on a damaged tree. REQUIRES: open; the record has no entry yet.
  void insert(std::span<const std::uint8_t> value, std::uint32_t record);
  // Removes the entry (value, record). A value the key does not take is ignored. Stops
  // with 46 "UNABLE TO DELETE KEY" when there is no such entry. REQUIRES: open.
  void remove(std::span<const std::uint8_t> value, std::uint32_t record);

  // Walking. Each returns the record number of the entry reached and stores it in *pos,
  // or 0 when there is none (see POSITIONS above). REQUIRES: open.
  std::uint32_t first(KeyPosition* pos);
  std::uint32_t last(KeyPosition* pos);
  std::uint32_t next(KeyPosition* pos);
  // The record number of the entry distance places after *pos in its leaf, or 0 when
  // the leaf ends first or *pos is not current (a hint for reading ahead; never stops).
  std::uint32_t record_ahead(const KeyPosition& pos, std::size_t distance) const;
  std::uint32_t previous(KeyPosition* pos);
  // The entry at *pos, or when it is gone the one that followed it / preceded it.
  std::uint32_t at_or_after(KeyPosition* pos);
  std::uint32_t at_or_before(KeyPosition* pos);
  // The n-th entry in key order (n from 1): its record number, 0 when n is 0 or above
  // the entry count; *pos (optional) is left on it.
  std::uint32_t nth(std::uint32_t n, KeyPosition* pos = nullptr);
  // The 1-based place of the record's entry in key order, 0 when it has none.
  std::uint32_t ordinal(std::uint32_t record);

 private:
  struct Node;
  struct NodeView;
  struct Location;

  [[noreturn]] void stop(std::uint16_t code, std::string_view text);
  [[noreturn]] void stop_io();
  // The node in place in the cache (read from the file when missing); stops (38) for a
  // number out of range, a failed read or a count beyond the capacity.
  NodeView view_node(std::uint32_t n);
  // The cache's loader: up to size bytes at offset, fewer at the end of the file.
  std::size_t load_block(std::uint64_t offset, std::uint8_t* out, std::size_t size);
  void copy_node(const NodeView& view, Node* node);
  void read_node(std::uint32_t n, Node* node);
  void write_node(const Node& node);
  void write_zero_node(std::uint32_t n);
  void write_header();
  void write_block(std::uint32_t n, const std::uint8_t* bytes);
  void set_parent(std::uint32_t child, std::uint32_t parent);
  void set_position(const NodeView& leaf, std::uint16_t index, KeyPosition* pos);
  void clear_position(KeyPosition* pos);
  bool locate(std::span<const std::uint8_t> value, std::uint32_t record, bool value_only,
              Location* loc);
  bool refresh(KeyPosition* pos, bool* exact);
  std::uint32_t step_forward(KeyPosition* pos);
  std::uint32_t step_back(KeyPosition* pos);
  std::uint32_t entry_before(const Node& leaf, std::uint16_t index);
  std::uint32_t entry_after(const Node& leaf, std::uint16_t index);
  std::uint16_t child_index(const Node& parent, std::uint32_t child);
  void propagate_last(Node node);
  void append_last(Node node, const std::uint8_t* entry, bool leaf);
  void insert_before(Node node, std::uint16_t index, const std::uint8_t* entry, bool leaf);
  void remove_at(Node node, std::uint16_t index, bool leaf);
  void collapse_root(Node root, std::uint16_t removed);

  Drives& drives_;
  StopFunction stop_;
  const KeyDeclaration* key_ = nullptr;
  std::string path_;
  DosHandle handle_ = -1;
  PagedFile file_{drives_};
  KeyFileHeader header_;
  std::uint64_t changes_ = 0;
  // The file's blocks already read, kept in step with every write of a node or the
  // header; nodes are walked in place there.
  BlockCache cache_;
};

}  // namespace tw
