// The structure checker; the invariants are listed in key_file_format.h and
// key_file_checker.h.
#include "runtime/storage/key_file_checker.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "runtime/core/error_codes.h"
#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/data_file_format.h"
#include "runtime/storage/key_file_format.h"
#include "runtime/storage/key_value.h"

namespace tw {
namespace {

// Findings past the fiftieth are dropped, so a list of 50 means at least 50 problems.
// check_key_against_data appends to the list check_key_file began, so both share one limit. ok()
// asks only whether the list is empty, so the cap can't turn a bad file good.
constexpr std::size_t kMaxFindings = 50;

// Reads a whole file; returns the DOS error of the open or of a read.
int read_whole(Drives& drives, const std::string& path, std::vector<std::uint8_t>* out) {
  DosHandle h = -1;
  if (int err = drives.open(path, OpenMode::kRead, &h); err != 0) return err;
  out->clear();
  std::uint8_t buf[65536];
  int result = 0;
  // A read may return fewer bytes than asked for, so only a read of zero bytes counts as the end
  // of the file.
  for (;;) {
    std::size_t done = 0;
    if (int err = drives.read(h, buf, sizeof buf, &done); err != 0) {
      // A failed read leaves the loop instead of returning, so the handle is still closed below.
      // The bytes read so far stay in out, and both callers discard them when the result is not 0.
      result = err;
      break;
    }
    if (done == 0) break;
    out->insert(out->end(), buf, buf + done);
  }
  drives.close(h);
  return result;
}

void add(std::vector<CheckFinding>* findings, std::uint16_t code, std::string invariant,
         std::string text) {
  if (findings->size() < kMaxFindings) {
    findings->push_back({code, std::move(invariant), std::move(text)});
  }
}

std::string num(std::uint64_t v) { return std::to_string(v); }

// Reads the fields of one node in place, without copying or bounds checks. The caller must have
// checked the node number, must keep i below a count that fits the capacity, and must keep the
// file's bytes alive and unmoved while the view is used.
class NodeView {
 public:
  NodeView(const std::uint8_t* p, std::size_t entry_length) : p_(p), el_(entry_length) {}
  std::uint8_t count() const { return p_[keyfmt::kNodeEntries]; }
  std::uint32_t next() const { return le::get32(p_ + keyfmt::kNodeNext); }
  std::uint32_t previous() const { return le::get32(p_ + keyfmt::kNodePrevious); }
  std::uint32_t parent() const { return le::get32(p_ + keyfmt::kNodeParent); }
  // An entry begins with a four-byte number: a child node in an interior node, a record in a leaf.
  // The key value follows it.
  std::uint32_t number_at(std::size_t i) const { return le::get32(entry(i)); }
  const std::uint8_t* value_at(std::size_t i) const { return entry(i) + 4; }

 private:
  const std::uint8_t* entry(std::size_t i) const { return p_ + keyfmt::kNodeHeaderSize + i * el_; }
  const std::uint8_t* p_;
  std::size_t el_;
};

}  // namespace

// Checks the header first, since the walk depends on it, then descends the tree level by level,
// then compares the collected leaf entries with the header. A wrong field that later steps need
// for finding nodes or entries ends the check; others add a finding and let it go on.
KeyFileCheck check_key_file(Drives& drives, const std::string& full_path,
                            const KeyDeclaration& key) {
  KeyFileCheck out;
  std::vector<std::uint8_t> bytes;
  if (int err = read_whole(drives, full_path, &bytes); err != 0) {
    // DOS error 2 is "file not found". exists stays false, which later makes
    // check_key_against_data skip the search for missing entries.
    if (err == 2) {
      add(&out.findings, err::kKeyFileMustBeRebuilt, "1", "the key file is missing");
    } else {
      add(&out.findings, static_cast<std::uint16_t>(err), "1", "the key file cannot be read");
    }
    return out;
  }
  out.exists = true;
  auto& f = out.findings;
  if (bytes.size() < keyfmt::kBlockSize) {
    add(&f, err::kInvalidKeyFile, "1",
        "the header block is short (" + num(bytes.size()) + " bytes)");
    return out;
  }
  const KeyFileHeader h = KeyFileHeader::decode(bytes.data());
  out.header = h;
  const std::size_t el = h.entry_length;
  const std::size_t klen = key.key_length();
  // The entry length is the stride of each entry access. With a wrong one, numbers and values
  // would be read from the wrong bytes, so nothing after this would mean anything.
  if (el != key.entry_length()) {
    add(&f, err::kInvalidKeyFile, "1",
        "entry length " + num(el) + " instead of " + num(key.entry_length()));
    return out;
  }
  // The capacity is recomputed from the entry length and not taken from the file, because the
  // count checks below rely on it as their upper limit.
  if (h.node_capacity != keyfmt::node_capacity(el)) {
    add(&f, err::kInvalidKeyFile, "1",
        "node capacity " + num(h.node_capacity) + " instead of " + num(keyfmt::node_capacity(el)));
    return out;
  }
  // Neither the component count nor the attributes are needed to locate nodes, so a mismatch in
  // them doesn't end the check.
  if (h.component_count != key.components.size()) {
    add(&f, err::kInvalidKeyFile, "1", "component count " + num(h.component_count));
  }
  if (h.key_attributes != key.attributes) {
    add(&f, err::kKeyFileMustBeRebuilt, "1",
        "attribute byte " + num(h.key_attributes) + " instead of " + num(key.attributes));
  }
  // Block 0 is the header and node n is block n, so node_count nodes need one block more: a count
  // of 9 needs ten blocks. 1ull makes the sum 64 bits wide, so a huge count can't wrap to 0. A
  // partial block at the end is not counted.
  const std::uint64_t blocks = bytes.size() / keyfmt::kBlockSize;
  if (h.node_count == 0 || h.node_count + 1ull > blocks) {
    add(&f, err::kInvalidKeyFile, "1",
        "node count " + num(h.node_count) + " but the file holds " + num(blocks) + " blocks");
    return out;
  }
  // Node numbers start at 1, and 0 stands for "no node" in links. After the block count check, a
  // number in this range names a block that is wholly in bytes.
  auto in_range = [&](std::uint32_t n) { return n >= 1 && n <= h.node_count; };
  if (!in_range(h.root_node)) {
    add(&f, err::kInvalidKeyFile, "2", "root node " + num(h.root_node) + " out of range");
    return out;
  }
  // last_leaf is only compared later and never followed, so the walk can go on without it.
  if (!in_range(h.last_leaf)) {
    add(&f, err::kInvalidKeyFile, "2", "last leaf " + num(h.last_leaf) + " out of range");
  }
  if (h.levels == 0) {
    add(&f, err::kInvalidKeyFile, "4", "levels 0");
    return out;
  }
  // Does no range check of its own: n must have passed in_range, as the root does above and each
  // child does before it is used.
  auto node = [&](std::uint32_t n) {
    return NodeView(bytes.data() + static_cast<std::size_t>(n) * keyfmt::kBlockSize, el);
  };

  // level holds the nodes of the current depth from left to right. visited holds each node reached
  // so far, so a child link that points back up or sideways can't make the walk repeat a node.
  std::set<std::uint32_t> visited{h.root_node};
  std::vector<std::uint32_t> level{h.root_node};
  {
    NodeView root = node(h.root_node);
    if (root.parent() != 0 || root.next() != 0 || root.previous() != 0) {
      add(&f, err::kKeyFileMustBeRebuilt, "4", "the root has a parent or siblings");
    }
  }
  // Cleared when a count, a child link or an empty level makes the tree impossible to follow.
  // Wrong sibling links, parents or copied values leave it set, since the descent uses child
  // numbers alone.
  bool structure_ok = true;
  for (std::uint16_t depth = 1; depth <= h.levels && structure_ok; ++depth) {
    const bool leaf = depth == h.levels;
    // (6): the level's nodes, left to right, are linked both ways.
    for (std::size_t i = 0; i < level.size(); ++i) {
      // The expected neighbours come from the parents' entries, not from the links themselves, so
      // they also run across the boundary between two parents. The first node expects 0 on its
      // left and the last expects 0 on its right.
      NodeView nv = node(level[i]);
      const std::uint32_t want_prev = i == 0 ? 0 : level[i - 1];
      const std::uint32_t want_next = i + 1 == level.size() ? 0 : level[i + 1];
      if (nv.previous() != want_prev || nv.next() != want_next) {
        add(&f, err::kKeyFileMustBeRebuilt, "6",
            "node " + num(level[i]) + " at level " + num(depth) + " has links " +
                num(nv.previous()) + "/" + num(nv.next()) + " instead of " + num(want_prev) + "/" +
                num(want_next));
      }
    }
    // (3): counts.
    for (std::uint32_t n : level) {
      // All counts of the level are checked before any entry of it is read. An empty node is right
      // only as the root leaf of a key without entries; elsewhere it is reported, but the walk can
      // continue because it simply adds nothing.
      NodeView nv = node(n);
      if (nv.count() > h.node_capacity) {
        add(&f, err::kInvalidKeyFile, "3",
            "node " + num(n) + " holds " + num(nv.count()) + " entries, more than its capacity");
        structure_ok = false;
      } else if (nv.count() == 0 && !(n == h.root_node && leaf && h.entry_count == 0)) {
        add(&f, err::kKeyFileMustBeRebuilt, "3", "node " + num(n) + " is empty");
      }
    }
    if (!structure_ok) break;
    if (leaf) {
      // level can't be empty here: it starts with the root, and an empty next level ends the loop.
      if (h.last_leaf != level.back()) {
        add(&f, err::kKeyFileMustBeRebuilt, "9",
            "last leaf " + num(h.last_leaf) + " instead of " + num(level.back()));
      }
      for (std::uint32_t n : level) {
        NodeView nv = node(n);
        for (std::size_t i = 0; i < nv.count(); ++i) {
          // Taking the leaves from left to right gives the entries in key order, which the checks
          // after the loop need. The values are copied because bytes ends with this function.
          out.entries.push_back(
              {nv.number_at(i), std::vector<std::uint8_t>(nv.value_at(i), nv.value_at(i) + klen)});
        }
      }
      break;
    }
    std::vector<std::uint32_t> below;
    for (std::uint32_t n : level) {
      NodeView nv = node(n);
      for (std::size_t i = 0; i < nv.count(); ++i) {
        const std::uint32_t child = nv.number_at(i);
        // The range must be checked before node(child) forms a pointer. A bad child is skipped so
        // that its siblings are still examined, but the next level is not entered.
        if (!in_range(child)) {
          add(&f, err::kInvalidKeyFile, "2",
              "node " + num(n) + " names child " + num(child) + " out of range");
          structure_ok = false;
          continue;
        }
        // insert reports false for a child that is already known, whether two entries share it or
        // it is one of its own ancestors.
        if (!visited.insert(child).second) {
          add(&f, err::kInvalidKeyFile, "2", "node " + num(child) + " is reached twice");
          structure_ok = false;
          continue;
        }
        NodeView cv = node(child);
        if (cv.parent() != n) {
          add(&f, err::kKeyFileMustBeRebuilt, "7",
              "node " + num(child) + " names parent " + num(cv.parent()) + " instead of " + num(n));
        }
        // An interior entry repeats the last value of its child, so a child with 83 entries is
        // compared at index 82. The child's own count is not checked until the next round, so both
        // limits are tested here: 0 has no last entry, and a count above capacity would index past
        // the node's entries.
        if (cv.count() > 0 && cv.count() <= h.node_capacity &&
            std::memcmp(cv.value_at(cv.count() - 1u), nv.value_at(i), klen) != 0) {
          add(&f, err::kKeyFileMustBeRebuilt, "8",
              "entry " + num(i) + " of node " + num(n) + " does not hold the last value of node " +
                  num(child));
        }
        below.push_back(child);
      }
    }
    level = std::move(below);
    // This happens when every node of the level is empty or all their children were rejected.
    if (level.empty()) {
      add(&f, err::kKeyFileMustBeRebuilt, "4", "level " + num(depth + 1) + " has no nodes");
      structure_ok = false;
    }
  }
  // No leaf entries have been collected in this case, so the order and count checks would only add
  // findings that follow from the broken tree.
  if (!structure_ok) return out;

  // (5), (10): order across the whole key, one entry per record.
  std::set<std::uint32_t> records;
  for (std::size_t i = 0; i < out.entries.size(); ++i) {
    const KeyEntry& e = out.entries[i];
    if (!records.insert(e.record).second) {
      add(&f, err::kKeyFileMustBeRebuilt, "5",
          "record " + num(e.record) + " has more than one entry");
    }
    if (i == 0) continue;
    const KeyEntry& p = out.entries[i - 1];
    const int c = compare_key_values(p.value, e.value);
    // Entries are ordered by value, then by rising record number: equal values with records 5 and
    // 7 are in order, 7 and 5 are not. The duplicate test comes second, so a pair out of order is
    // reported under (5) alone.
    if (c > 0 || (c == 0 && p.record >= e.record)) {
      add(&f, err::kKeyFileMustBeRebuilt, "5",
          "entry of record " + num(e.record) + " is out of order after record " + num(p.record));
    } else if (c == 0 && !h.duplicates()) {
      add(&f, err::kKeyFileMustBeRebuilt, "10",
          "records " + num(p.record) + " and " + num(e.record) + " share a value");
    }
  }
  // (9): header counts.
  if (h.entry_count != out.entries.size()) {
    add(&f, err::kKeyFileMustBeRebuilt, "9",
        "entry count " + num(h.entry_count) + " but the leaves hold " + num(out.entries.size()));
  }
  // These are the records of the lowest and highest key values, not the lowest and highest record
  // numbers. An empty key expects 0 for both.
  const std::uint32_t first = out.entries.empty() ? 0 : out.entries.front().record;
  const std::uint32_t last = out.entries.empty() ? 0 : out.entries.back().record;
  if (h.first_record != first) {
    add(&f, err::kKeyFileMustBeRebuilt, "9",
        "first record " + num(h.first_record) + " instead of " + num(first));
  }
  if (h.last_record != last) {
    add(&f, err::kKeyFileMustBeRebuilt, "9",
        "last record " + num(h.last_record) + " instead of " + num(last));
  }
  return out;
}

// Checks the header before any slot, then copies out the slots that are present, then compares the
// header's totals and the deleted chain with them. readable is set at the very end, so each early
// return leaves it false.
DataFileCheck check_data_file(Drives& drives, const std::string& full_path,
                              const FileDeclaration& decl) {
  DataFileCheck out;
  auto& f = out.findings;
  std::vector<std::uint8_t> bytes;
  if (int err = read_whole(drives, full_path, &bytes); err != 0) {
    add(&f, static_cast<std::uint16_t>(err), "D1", "the data file cannot be read");
    return out;
  }
  // The size is tested first, so the signature and the header fields below are read from bytes
  // that exist.
  if (bytes.size() < kHeaderSize || le::get16(bytes.data() + kHdrSignature) != kDataSignature) {
    add(&f, err::kInvalidQuentarFile, "D1", "the header is short or has no signature");
    return out;
  }
  const std::uint8_t* hp = bytes.data();
  const std::uint16_t slot_length = le::get16(hp + kHdrSlotLength);
  const std::uint32_t data_offset = le::get32(hp + kHdrDataOffset);
  const std::uint32_t slot_count = le::get32(hp + kHdrSlotCount);
  const std::uint32_t deleted_count = le::get32(hp + kHdrDeletedCount);
  const std::uint32_t first_live = le::get32(hp + kHdrFirstLive);
  const std::uint32_t last_live = le::get32(hp + kHdrLastLive);
  const std::uint32_t free_head = le::get32(hp + kHdrFreeHead);
  // The slot length is used as a divisor and as the stride below, so a mismatch ends the check.
  if (slot_length != decl.slot_length()) {
    add(&f, err::kInvalidRecordDeclaration, "D2",
        "slot length " + num(slot_length) + " instead of " + num(decl.slot_length()));
    return out;
  }
  if (data_offset < kHeaderSize) {
    add(&f, err::kInvalidDataFile, "D2", "data offset " + num(data_offset));
    return out;
  }
  // The product is computed in 64 bits because count times length can exceed 32. With data offset
  // 85, four slots of 15 bytes give 145. A file of 144 bytes is reported but still examined, with
  // (144 - 85) / 15 = 3 whole slots.
  const std::uint64_t expected = data_offset + static_cast<std::uint64_t>(slot_count) * slot_length;
  if (bytes.size() != expected) {
    add(&f, err::kInvalidDataFile, "D3",
        "the file is " + num(bytes.size()) + " bytes, the header says " + num(expected));
  }
  // Only whole slots that are in the file can be read.
  const std::uint64_t present =
      bytes.size() < data_offset ? 0 : (bytes.size() - data_offset) / slot_length;
  const std::uint32_t readable =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(present, slot_count));
  out.slot_count = readable;
  const std::size_t rlen = decl.record_length;
  // readable is limited by the file's real size, so a false slot count in the header can't cause a
  // huge allocation.
  out.status.resize(readable);
  out.records.resize(static_cast<std::size_t>(readable) * rlen);
  std::uint32_t deleted = 0, lowest = 0, highest = 0;
  for (std::uint32_t n = 1; n <= readable; ++n) {
    const std::uint8_t* slot =
        bytes.data() + data_offset + static_cast<std::size_t>(n - 1) * slot_length;
    out.status[n - 1] = slot[0];
    std::memcpy(out.records.data() + static_cast<std::size_t>(n - 1) * rlen, slot + kSlotPrefixSize,
                rlen);
    if (slot[0] & kSlotDeleted) {
      ++deleted;
    } else {
      // 0 means that no live slot has been seen yet, which works because slot numbers start at 1.
      // It is also the value the header must hold when none is live.
      if (lowest == 0) lowest = n;
      highest = n;
    }
  }
  // With slots cut off, the totals and the chain can't be judged, and the shortage has already
  // been reported under (D3).
  if (readable == slot_count) {
    if (deleted != deleted_count) {
      add(&f, err::kInvalidDataFile, "D4",
          "deleted count " + num(deleted_count) + " but " + num(deleted) + " slots are deleted");
    }
    if (first_live != lowest || last_live != highest) {
      add(&f, err::kInvalidDataFile, "D4",
          "first/last live " + num(first_live) + "/" + num(last_live) + " instead of " +
              num(lowest) + "/" + num(highest));
    }
    std::set<std::uint32_t> seen;
    std::uint32_t n = free_head;
    while (n != 0) {
      // The range test must come first, since it guards the index into status.
      if (n > readable || !(out.status[n - 1] & kSlotDeleted)) {
        add(&f, err::kInvalidDataFile, "D5", "the deleted chain reaches slot " + num(n));
        break;
      }
      // Without seen, a chain that loops would never end.
      if (!seen.insert(n).second) {
        add(&f, err::kInvalidDataFile, "D5", "the deleted chain visits slot " + num(n) + " twice");
        break;
      }
      const std::uint8_t* slot =
          bytes.data() + data_offset + static_cast<std::size_t>(n - 1) * slot_length;
      // The link to the next deleted slot follows the status byte.
      n = le::get32(slot + 1);
    }
    // n is 0 only if the chain ran to its end. After a break the chain already has its finding,
    // and its length would say nothing.
    if (n == 0 && seen.size() != deleted) {
      add(&f, err::kInvalidDataFile, "D5",
          "the deleted chain holds " + num(seen.size()) + " of " + num(deleted) + " deleted slots");
    }
  }
  out.readable = true;
  return out;
}

// Works in two passes: each entry against the slot it names (12), then each live slot against the
// entries (11).
void check_key_against_data(const KeyDeclaration& key, std::uint16_t record_length,
                            const DataFileCheck& data, KeyFileCheck* key_check) {
  auto& f = key_check->findings;
  // An existing key file is judged by its own header, which can differ from the declaration; that
  // difference is reported by check_key_file.
  const bool stores_nulls =
      key_check->exists ? key_check->header.stores_nulls() : key.stores_nulls();
  auto takes = [&](const std::uint8_t* value) {
    return stores_nulls || !is_null_key_value(key, value);
  };
  std::map<std::uint32_t, const KeyEntry*> by_record;
  for (const KeyEntry& e : key_check->entries) {
    // The pointers stay valid because entries is not changed here. emplace keeps the first entry
    // of a repeated record; the repetition itself is reported under (5).
    by_record.emplace(e.record, &e);
    // Record 0 is tested explicitly because record - 1 would wrap around as an index.
    if (e.record == 0 || e.record > data.slot_count) {
      add(&f, err::kKeyFileMustBeRebuilt, "12",
          "an entry names slot " + num(e.record) + " beyond the file");
    } else if (data.status[e.record - 1] & kSlotDeleted) {
      add(&f, err::kKeyFileMustBeRebuilt, "12", "an entry names deleted slot " + num(e.record));
    } else if (!takes(e.value.data())) {
      add(&f, err::kKeyFileMustBeRebuilt, "12",
          "slot " + num(e.record) + " has an entry for a null value");
    }
  }
  // Without a key file, each live slot would lack its entry, so the one finding for the missing
  // file stands for them all.
  if (!key_check->exists) return;
  std::vector<std::uint8_t> value(key.key_length());
  for (std::uint32_t n = 1; n <= data.slot_count; ++n) {
    if (data.status[n - 1] & kSlotDeleted) continue;
    make_key_value(key, data.records.data() + static_cast<std::size_t>(n - 1) * record_length,
                   value.data());
    // A slot whose value the key doesn't take needs no entry, so its absence is right.
    if (!takes(value.data())) continue;
    auto it = by_record.find(n);
    if (it == by_record.end()) {
      add(&f, err::kKeyFileMustBeRebuilt, "11", "live slot " + num(n) + " has no entry");
    } else if (it->second->value != value) {
      add(&f, err::kKeyFileMustBeRebuilt, "11",
          "the entry of slot " + num(n) + " holds another value");
    }
  }
}

}  // namespace tw
