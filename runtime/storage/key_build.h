#pragma once
// The key build: makes a key file afresh from the live slots of its data file, in one
// sequential read of the data file, a sort of the entries and a write of a densely
// packed tree (layout in key_file_format.h):
//
//   block 0 the header; node 1 the root; then each interior level from the top down;
//   the leaves last. Within a level the nodes are numbered consecutively in key order;
//   every node but the last of its level holds node capacity entries. With n entries
//   and capacity c the leaf level has ceil(n / c) nodes, each level above ceil(size of
//   the level below / c), up to the first level of a single node, the root. A key of at
//   most c entries is one leaf, node 1. An empty key is the 1024 bytes of a new file.
//
// Sorting: entries go into a sort area of a given size (entry length + 8 bytes per
// entry, as the build workspace always counted them). When the area is full it is
// sorted and written as one run to the sort file (the data file's path with ".KTP");
// the runs are then merged, at most merge_fan_in at a time, and the sort file is
// deleted when the build ends. Order: key value (unsigned bytes), then record number.
//
// The caller closes the key's KeyFile before the build and opens it again after it.
// Failures stop the program through the stop function, with the text "ERROR IN BUILD"
// and the code: 8 "INSUFFICIENT MEMORY" when the sort area holds no entry, 42 "INVALID
// KEY DECLARATION" when the sort file cannot be written or read back, the DOS error
// when the key file cannot be created or the data file not opened or read (36 for a
// data file shorter than its slot count); a failed write of the key file stops with
// 38 and the key file's path.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "runtime/storage/data_file.h"
#include "runtime/storage/file_declaration.h"
#include "runtime/storage/key_file.h"

namespace tw {

struct KeyBuildOptions {
  std::size_t sort_area_bytes = std::size_t{16} << 20;
  std::size_t merge_fan_in = 64;  // at least 2
};

// What a build did, for tests and tools.
struct KeyBuildStats {
  std::uint32_t entries = 0;
  std::uint32_t runs = 0;          // runs written to the sort file (0: sorted in memory)
  std::uint32_t merge_passes = 0;  // merges before the last one
  std::uint32_t node_count = 0;
  std::uint16_t levels = 1;
  // Values of a unique key (no duplicates bit) that two or more entries hold, seen as
  // adjacent equal values while the sorted entries are written.
  std::uint32_t shared_values = 0;
};

// Builds the key file at key_path for key from the slots of data (open, header loaded),
// using sort_path for runs. On return the key file is closed and complete.
// REQUIRES: data.is_open(); the key file is not open in this program.
KeyBuildStats build_key_file(Drives& drives, DataFile& data, const KeyDeclaration& key,
                             const std::string& key_path, const std::string& sort_path,
                             const KeyBuildOptions& options, const KeyFile::StopFunction& stop);
// The same into key_file, the open key file at key_path, which is cut and written
// afresh through its PagedFile (inside a file set's transaction: held until commit).
// The data file is read as the transaction has it.
KeyBuildStats build_key_file(Drives& drives, DataFile& data, const KeyDeclaration& key,
                             PagedFile& key_file, const std::string& key_path,
                             const std::string& sort_path, const KeyBuildOptions& options,
                             const KeyFile::StopFunction& stop);

// Builds the key files of keys (keys[i] into key_files[i], the open key file at
// key_paths[i]) from the slots of data as build_key_file builds each, to the same bytes.
// When each key's entries fit in the sort area, all keys are built from a single read
// of the data file (as the transaction has it): the entries of every key are collected
// in that pass as fixed-width sort forms and sorted by a radix sort of their values (the
// slots come in record order and the sort is stable); otherwise each key is built on
// its own by build_key_file. Failures stop as build_key_file's do.
// REQUIRES: as build_key_file; keys, key_files and key_paths of one size.
std::vector<KeyBuildStats> build_key_files(Drives& drives, DataFile& data,
                                           const std::vector<const KeyDeclaration*>& keys,
                                           const std::vector<PagedFile*>& key_files,
                                           const std::vector<std::string>& key_paths,
                                           const std::string& sort_path,
                                           const KeyBuildOptions& options,
                                           const KeyFile::StopFunction& stop);

// The level sizes of a packed tree of n entries at capacity c, leaves first (a single
// element for a key of at most c entries; {1} for an empty key). REQUIRES: c > 0.
std::vector<std::uint32_t> packed_level_sizes(std::uint32_t n, std::uint32_t c);

}  // namespace tw
