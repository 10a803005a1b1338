#pragma once
// BlockCache: copies of the 4096-byte blocks of one open file, so that reading a slot
// that was read or written before needs no call to the drives. The owner writes every
// change through to the file as before and reports it with wrote(), which keeps the
// copies equal to the file; the cache never writes anything itself. At most
// max_blocks blocks are held; beyond that the oldest block loaded gives way.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tw {

class BlockCache {
 public:
  static constexpr std::size_t kBlockSize = 4096;
  // Reads up to size bytes at offset from the file into out; returns the bytes read
  // (fewer at the end of the file). Failures are the loader's to handle (it stops).
  using Loader =
      std::function<std::size_t(std::uint64_t offset, std::uint8_t* out, std::size_t size)>;

  BlockCache(std::size_t max_blocks, Loader load);

  // Copies size bytes at offset into out, loading the blocks it lacks. Returns the
  // bytes copied: size, or fewer where the file ends.
  std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t size);
  // Tells the cache that size bytes were written to the file at offset.
  void wrote(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size);
  // Forgets every block (the file was replaced or closed).
  void clear();

 private:
  struct Block {
    std::size_t valid = 0;  // bytes of the file the block holds (less at the end)
    std::uint8_t bytes[kBlockSize];
  };
  Block* block(std::uint64_t number);

  std::size_t max_blocks_;
  Loader load_;
  std::vector<std::unique_ptr<Block>> blocks_;  // by block number; null when not held
  std::vector<std::uint64_t> held_;             // block numbers in the order loaded
  std::size_t oldest_ = 0;                      // next to give way once held_ is full
  std::unique_ptr<Block> spare_;  // loaded into first; kept only when the file has bytes there
};

}  // namespace tw
