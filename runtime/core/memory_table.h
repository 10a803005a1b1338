#pragma once
// Memory tables: in-memory lists of entries, each a copy of the table's record (a
// group of variables). The record is where entries are copied from and to; entries are
// numbered from 1 in table order. A table may have a current entry: the one last
// fetched by get(), which put() and erase() work on.
//
// Each operation returns its outcome as a Status (0, or 8 "INSUFFICIENT MEMORY",
// 30 "ENTRY NOT FOUND", 31 "ENTRY NOT AVAILABLE"); the table_* statements below post it
// as the current error code. The table never throws: running out of memory is error 8.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/core/value.h"

namespace tw {

class Runtime;

constexpr std::uint16_t kInsufficientMemory = 8;
constexpr std::uint16_t kEntryNotFound = 30;
constexpr std::uint16_t kEntryNotAvailable = 31;

class MemoryTable {
 public:
  // A table of copies of the record's bytes. REQUIRES: record stays valid while the
  // table is used.
  explicit MemoryTable(const ValueRef& record) : record_(record) {}
  MemoryTable(const MemoryTable&) = delete;
  MemoryTable& operator=(const MemoryTable&) = delete;

  // Appends a copy of the record as the last entry. Error 8 when memory runs out.
  Status add();
  // Inserts a copy of the record at position (from 1); later entries move down one
  // place. A position beyond the end appends, one below 1 inserts first. Error 8 when
  // memory runs out.
  Status add(std::int64_t position);
  // Copies entry `position` into the record and makes it the current entry. Error 30
  // (record unchanged, current entry kept) when position is below 1 or above count().
  Status get(std::int64_t position);
  // Replaces the current entry with the record. Error 31 when there is no current
  // entry.
  Status put();
  // Removes the current entry (later entries move up); afterwards there is none.
  // Error 31 when there is no current entry.
  Status erase();
  // Sorts the entries ascending by one field of the record, compared by the value
  // comparison rules; entries with equal values keep their order. The current entry
  // stays the same entry at its new position. REQUIRES: field lies within the record
  // (other fields leave the order unchanged).
  void sort(const ValueRef& field);
  std::int32_t count() const { return static_cast<std::int32_t>(count_); }
  // Removes all entries and gives their memory back.
  void free();

  // The current entry's position (from 1), or 0 when there is none.
  std::int32_t current() const { return static_cast<std::int32_t>(current_); }
  // The bytes of entry `position` (from 1) without touching the record, or nullptr.
  const std::uint8_t* entry(std::int64_t position) const;
  // Caps the bytes the entries may take, so that running out of memory can be tried;
  // an add beyond it gives error 8.
  void set_memory_limit(std::size_t bytes) { limit_ = bytes; }

 private:
  std::size_t entry_size() const { return record_.size; }

  ValueRef record_;
  std::vector<std::uint8_t> bytes_;  // count_ entries of entry_size() bytes each
  std::size_t count_ = 0;
  std::size_t current_ = 0;  // from 1; 0 = none
  std::size_t limit_ = std::numeric_limits<std::size_t>::max();
};

// The memory table statements: each posts its outcome as the current error code (0
// on success).
void table_add(Runtime& rt, MemoryTable& table);
void table_add(Runtime& rt, MemoryTable& table, std::int64_t position);
void table_get(Runtime& rt, MemoryTable& table, std::int64_t position);
void table_put(Runtime& rt, MemoryTable& table);
void table_delete(Runtime& rt, MemoryTable& table);
void table_sort(Runtime& rt, MemoryTable& table, const ValueRef& field);
std::int32_t table_count(const MemoryTable& table);
void table_free(Runtime& rt, MemoryTable& table);

}  // namespace tw
