#pragma once
// BlockCache: copies of the blocks of one open file, so that reading bytes that were
// read or written before needs no call to the drives. A block is loaded whole, with
// one positioned read, the first time any of its bytes is read; the owner writes every
// change through to the file as before and reports it with wrote(), which keeps the
// copies equal to the file; the cache never writes anything itself. Blocks are large
// (a data file uses 64 KiB), so that a file read through is loaded in few reads, and
// the cache holds up to max_bytes of them, the whole of any file of ordinary size;
// beyond that the oldest block loaded gives way.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tw {

class BlockCache {
 public:
  // Reads up to size bytes at offset from the file into out; returns the bytes read
  // (fewer at the end of the file). Failures are the loader's to handle (it stops).
  // Called once per block loaded.
  using Loader =
      std::function<std::size_t(std::uint64_t offset, std::uint8_t* out, std::size_t size)>;

  // REQUIRES: block_size > 0.
  BlockCache(std::size_t block_size, std::size_t max_bytes, Loader load);

  // Copies size bytes at offset into out, loading the blocks it lacks. Returns the
  // bytes copied: size, or fewer where the file ends.
  std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t size);
  // The size bytes at offset in place, when one block holds them all and the file has
  // them (loading the block); nullptr otherwise (they cross a block boundary, or the
  // file ends first), when read() gives them. Valid until the next call on the cache.
  const std::uint8_t* view(std::uint64_t offset, std::size_t size);
  // As view(), but only from a block already held (never loads; const).
  const std::uint8_t* held(std::uint64_t offset, std::size_t size) const;
  // Tells the cache that size bytes were written to the file at offset.
  void wrote(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size);
  // Forgets every block (the file was replaced or closed).
  void clear();

  std::size_t block_size() const { return block_size_; }

 private:
  struct Block {
    std::size_t valid = 0;  // bytes of the file the block holds (less at the end)
    std::unique_ptr<std::uint8_t[]> bytes;
  };
  Block* block(std::uint64_t number);
  void load(std::uint64_t number, Block* b);

  std::size_t block_size_;
  std::size_t max_blocks_;
  Loader load_;
  std::vector<std::unique_ptr<Block>> blocks_;  // by block number; null when not held
  std::vector<std::uint64_t> held_;             // block numbers in the order loaded
  std::size_t oldest_ = 0;                      // next to give way once held_ is full
  std::unique_ptr<Block> spare_;  // loaded into first; kept only when the file has bytes there
};

}  // namespace tw
