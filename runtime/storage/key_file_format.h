#pragma once
// FORMAT OF A KEY FILE. Every integer is little-endian; "long" is 32 bits unsigned,
// "word" 16 bits unsigned. The file is a sequence of 512-byte blocks; block n begins at
// byte n x 512. Block 0 is the header; blocks 1, 2, ... are the nodes of a B+-tree,
// numbered by their block number. Every value below is written to disk and must never
// change.
//
// Header (block 0, kBlockSize = 512 bytes):
//
//   OFFSET SIZE CONTENTS
//        0    4 root node number
//        4    4 entry count: entries in the key
//        8    4 node count: highest node number in use (nodes are never given back)
//       12    4 last leaf: node number of the rightmost leaf
//       16    4 last record: record number of the last entry in key order, 0 when empty
//       20    4 first record: record number of the first entry in key order, 0 when empty
//       24    4 reserved, zero
//       28    1 key attribute byte (KeyAttributes, file_declaration.h)
//       29    1 node capacity: 499 div entry length
//       30    1 number of components
//       31    2 entry length: key length + 4
//       33    2 levels: 1 when the root is a leaf
//       35  477 reserved, zero
//   512 = 4+4+4+4+4+4+4+1+1+1+2+2+477
//
// Node (any block from 1 on, 512 bytes):
//
//   OFFSET SIZE CONTENTS
//        0    1 number of entries in the node
//        1    4 right sibling at the same level, 0 for the rightmost
//        5    4 left sibling at the same level, 0 for the leftmost
//        9    4 parent node, 0 for the root
//       13    n entries, packed, in key order; the rest of the block is zero
//   13 = 1+4+4+4; 13 + capacity x entry length <= 512 because capacity = 499 div length.
//
// Entry (entry length = key length + 4 bytes):
//        0    4 leaf: record number; interior node: child node number
//        4    k key value (key_value.h): in an interior node the value of the child's
//               last (highest) entry
//
// A new key file is the header (root 1, entry count 0, node count 1, last leaf 1, last
// and first record 0, levels 1) followed by block 1 all zero: 1024 bytes.
//
// INVARIANTS of a sound key file (key_file_checker.h verifies each by its number):
//  (1) The header's entry length is the declared key length + 4, its node capacity is
//      499 div the entry length, and its node count covers the file (the file holds at
//      least node_count + 1 blocks).
//  (2) root node, last leaf and every sibling, parent and child number lie in 1..node
//      count (0 where a link ends); no node is reached twice.
//  (3) Every node holds at most node capacity entries; only the root may be empty, and
//      only when the key is empty.
//  (4) All leaves are at depth levels; the root has no parent and no siblings.
//  (5) Entries are in increasing order: by key value (unsigned bytes), then by record
//      number, across each node and from each leaf to the next; a record has at most
//      one entry.
//  (6) Sibling links agree both ways at every level: A's right sibling is B exactly when
//      B's left sibling is A; the nodes of a level, left to right, are exactly the
//      children of the level above in entry order.
//  (7) Every node's parent field names the interior node that holds its entry.
//  (8) Each interior entry holds its child's last key value.
//  (9) The header's entry count is the number of leaf entries; last leaf is the
//      rightmost leaf; first and last record are the record numbers of the first and
//      last entries (0 when empty).
// (10) A key without the duplicates bit holds no two entries of equal value.

#include <cstddef>
#include <cstdint>

namespace tw::keyfmt {

inline constexpr std::size_t kBlockSize = 512;
inline constexpr std::size_t kNewFileSize = 2 * kBlockSize;

// Header offsets.
inline constexpr std::size_t kRootNode = 0;
inline constexpr std::size_t kEntryCount = 4;
inline constexpr std::size_t kNodeCount = 8;
inline constexpr std::size_t kLastLeaf = 12;
inline constexpr std::size_t kLastRecord = 16;
inline constexpr std::size_t kFirstRecord = 20;
inline constexpr std::size_t kKeyAttributes = 28;
inline constexpr std::size_t kNodeCapacity = 29;
inline constexpr std::size_t kComponentCount = 30;
inline constexpr std::size_t kEntryLength = 31;
inline constexpr std::size_t kLevels = 33;
inline constexpr std::size_t kHeaderUsed = 35;

// Node offsets.
inline constexpr std::size_t kNodeEntries = 0;
inline constexpr std::size_t kNodeNext = 1;
inline constexpr std::size_t kNodePrevious = 5;
inline constexpr std::size_t kNodeParent = 9;
inline constexpr std::size_t kNodeHeaderSize = 13;

// Entry: the record or child number, then the key value.
inline constexpr std::size_t kEntryNumberSize = 4;

// Node capacity = kCapacityBytes div entry length.
inline constexpr std::size_t kCapacityBytes = kBlockSize - kNodeHeaderSize;  // 499

inline constexpr std::size_t node_capacity(std::size_t entry_length) {
  return entry_length == 0 ? 0 : kCapacityBytes / entry_length;
}

}  // namespace tw::keyfmt
