/*
 * Keeps records of one fixed size packed end to end in a byte vector and exchanges them with a
 * single record buffer. Adding and putting copy from the buffer into the table, getting copies
 * back. A successful get also selects the current entry, counted from 1 with 0 for none, and put
 * and erase need that selection. The free functions at the end run these operations and pass the
 * outcome to the runtime's error state.
 */
#include "runtime/core/memory_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

#include "runtime/core/runtime.h"

namespace tw {

namespace {

// True when every value of the field converts to a double exactly enough to compare as
// one: the integer types, and decimals of up to 15 digits, without a picture.
bool numeric_key(const ValueRef& field) {
  if (field.picture != nullptr) return false;
  switch (field.type) {
    case ValueType::kByte:
    case ValueType::kShort:
    case ValueType::kLong:
      return true;
    case ValueType::kDecimal:
      // A double holds any 15 decimal digits without two values falling together; 9 + 2 qualifies,
      // 14 + 2 goes through compare_values() instead.
      return field.digits + field.places <= 15;
    default:
      return false;
  }
}

}  // namespace

// The largest position is beyond any real count, so the entry goes to the end.
Status MemoryTable::add() { return add(std::numeric_limits<std::int64_t>::max()); }

// Inserts before the entry now at the position. With 3 entries, position 2 gives index 1, 0 or
// less gives the front, and 9 leaves index at 3, the end.
Status MemoryTable::add(std::int64_t position) {
  const std::size_t size = entry_size();
  if (record_.data == nullptr) return Status::error(kInsufficientMemory);
  std::size_t index = count_;  // from 0
  if (position < 1) {
    index = 0;
  } else if (static_cast<std::uint64_t>(position) <= count_) {
    index = static_cast<std::size_t>(position - 1);
  }
  // Dividing the limit avoids an overflow in count times size. With a limit of 100 and entries of
  // 30 bytes, 100 / 30 = 3, so a fourth is refused.
  if (size > 0 && (count_ + 1) > limit_ / size) return Status::error(kInsufficientMemory);
  try {
    // Copy the record first: it may not alias the table, but this keeps the insert a
    // single step either way.
    const std::vector<std::uint8_t> copy(record_.data, record_.data + size);
    bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(index * size), copy.begin(),
                  copy.end());
  } catch (const std::bad_alloc&) {
    return Status::error(kInsufficientMemory);
  } catch (const std::length_error&) {
    return Status::error(kInsufficientMemory);
  }
  ++count_;
  // index counts from 0 and current_ from 1: with entry 2 current, an insert at index 1 makes it
  // entry 3, while index 2 lands behind it.
  if (current_ != 0 && index < current_) ++current_;  // the current entry moved down
  return Status::ok();
}

// A position out of range changes neither the buffer nor the current entry.
Status MemoryTable::get(std::int64_t position) {
  if (position < 1 || static_cast<std::uint64_t>(position) > count_) {
    return Status::error(kEntryNotFound);
  }
  current_ = static_cast<std::size_t>(position);
  std::memcpy(record_.data, bytes_.data() + (current_ - 1) * entry_size(), entry_size());
  return Status::ok();
}

Status MemoryTable::put() {
  if (current_ == 0) return Status::error(kEntryNotAvailable);
  std::memcpy(bytes_.data() + (current_ - 1) * entry_size(), record_.data, entry_size());
  return Status::ok();
}

Status MemoryTable::erase() {
  if (current_ == 0) return Status::error(kEntryNotAvailable);
  const std::size_t size = entry_size();
  const auto at = bytes_.begin() + static_cast<std::ptrdiff_t>((current_ - 1) * size);
  bytes_.erase(at, at + static_cast<std::ptrdiff_t>(size));
  --count_;
  // No entry is current now, so a second erase without a get fails instead of removing the entry
  // that moved up.
  current_ = 0;
  return Status::ok();
}

void MemoryTable::sort(const ValueRef& field) {
  const std::size_t size = entry_size();
  // The field must lie inside the record buffer, because its offset there is used to find the same
  // field in each stored entry.
  if (count_ < 2 || field.data == nullptr || field.data < record_.data ||
      field.data + field.size > record_.data + size) {
    return;
  }
  const std::size_t offset = static_cast<std::size_t>(field.data - record_.data);
  const auto field_of = [&](std::size_t entry) {
    ValueRef v = field;
    v.data = bytes_.data() + entry * size + offset;
    return v;
  };
  // Sorts entry numbers first and moves the records once afterwards; the stable sort keeps entries
  // with equal keys in their former order.
  std::vector<std::size_t> order(count_);
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (numeric_key(field)) {
    // Each entry's value is read once: compared as numbers, integers and decimals of up
    // to 15 digits order exactly as the comparison rules order them.
    std::vector<double> keys(count_);
    for (std::size_t i = 0; i < count_; ++i) keys[i] = value_to_real(field_of(i));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return keys[x] < keys[y]; });
  } else {
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return compare_values(field_of(x), field_of(y)) < 0;
    });
  }
  std::vector<std::uint8_t> sorted(bytes_.size());
  std::size_t new_current = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    std::memcpy(sorted.data() + i * size, bytes_.data() + order[i] * size, size);
    // The current entry keeps its record: with entry 1 current and order 2, 0, 1, the match is at
    // i = 1 and it becomes entry 2.
    if (current_ != 0 && order[i] == current_ - 1) new_current = i + 1;
  }
  bytes_.swap(sorted);
  current_ = new_current;
}

void MemoryTable::free() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(bytes_);
  count_ = 0;
  current_ = 0;
}

// The pointer leads into the table's own storage and can dangle after a later add, sort or free.
const std::uint8_t* MemoryTable::entry(std::int64_t position) const {
  if (position < 1 || static_cast<std::uint64_t>(position) > count_) return nullptr;
  return bytes_.data() + static_cast<std::size_t>(position - 1) * entry_size();
}

namespace {

// Success clears an earlier error, so the state reflects the latest operation.
void post(Runtime& rt, const Status& status) {
  if (status.is_ok()) {
    rt.clear_error();
  } else {
    rt.set_error(status.code());
  }
}

}  // namespace

void table_add(Runtime& rt, MemoryTable& table) { post(rt, table.add()); }
void table_add(Runtime& rt, MemoryTable& table, std::int64_t position) {
  post(rt, table.add(position));
}
void table_get(Runtime& rt, MemoryTable& table, std::int64_t position) {
  post(rt, table.get(position));
}
void table_put(Runtime& rt, MemoryTable& table) { post(rt, table.put()); }
void table_delete(Runtime& rt, MemoryTable& table) { post(rt, table.erase()); }
void table_sort(Runtime& rt, MemoryTable& table, const ValueRef& field) {
  table.sort(field);
  rt.clear_error();
}
std::int32_t table_count(const MemoryTable& table) { return table.count(); }
void table_free(Runtime& rt, MemoryTable& table) {
  table.free();
  rt.clear_error();
}

}  // namespace tw
