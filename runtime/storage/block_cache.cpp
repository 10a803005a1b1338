#include "runtime/storage/block_cache.h"

#include <algorithm>
#include <cstring>

namespace tw {

BlockCache::BlockCache(std::size_t block_size, std::size_t max_bytes, Loader load)
    : block_size_(block_size),
      max_blocks_(std::max<std::size_t>(1, max_bytes / block_size)),
      load_(std::move(load)) {}

void BlockCache::load(std::uint64_t number, Block* b) {
  // Not zeroed: the loader fills what the file has, and valid says how much that is.
  if (!b->bytes) b->bytes = std::make_unique_for_overwrite<std::uint8_t[]>(block_size_);
  b->valid = load_(number * block_size_, b->bytes.get(), block_size_);
}

BlockCache::Block* BlockCache::block(std::uint64_t number) {
  if (number < blocks_.size() && blocks_[number]) return blocks_[number].get();
  if (!spare_) spare_ = std::make_unique<Block>();
  load(number, spare_.get());
  // A block wholly past the end of the file is not kept: the table grows with the
  // block number, and a damaged count can name a slot far beyond the file.
  if (spare_->valid == 0) return spare_.get();
  std::unique_ptr<Block> given_way;
  if (held_.size() < max_blocks_) {
    held_.push_back(number);
  } else {
    given_way = std::move(blocks_[held_[oldest_]]);
    held_[oldest_] = number;
    oldest_ = (oldest_ + 1) % held_.size();
  }
  if (number >= blocks_.size()) blocks_.resize(number + 1);
  blocks_[number] = std::move(spare_);
  spare_ = std::move(given_way);
  return blocks_[number].get();
}

const std::uint8_t* BlockCache::view(std::uint64_t offset, std::size_t size) {
  const std::uint64_t number = offset / block_size_;
  const std::size_t in_block = static_cast<std::size_t>(offset % block_size_);
  if (in_block + size > block_size_) return nullptr;
  const Block* b = block(number);
  if (in_block + size > b->valid) return nullptr;
  return b->bytes.get() + in_block;
}

const std::uint8_t* BlockCache::held(std::uint64_t offset, std::size_t size) const {
  const std::uint64_t number = offset / block_size_;
  const std::size_t in_block = static_cast<std::size_t>(offset % block_size_);
  if (number >= blocks_.size() || !blocks_[number]) return nullptr;
  if (in_block + size > blocks_[number]->valid) return nullptr;
  return blocks_[number]->bytes.get() + in_block;
}

std::size_t BlockCache::read(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  std::size_t copied = 0;
  while (copied < size) {
    const std::uint64_t at = offset + copied;
    const Block* b = block(at / block_size_);
    const std::size_t in_block = static_cast<std::size_t>(at % block_size_);
    if (in_block >= b->valid) break;  // the file ends here
    const std::size_t n = std::min(size - copied, b->valid - in_block);
    std::memcpy(out + copied, b->bytes.get() + in_block, n);
    copied += n;
    if (b->valid < block_size_ && in_block + n == b->valid) break;
  }
  return copied;
}

void BlockCache::wrote(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const std::uint64_t at = offset + done;
    const std::uint64_t number = at / block_size_;
    const std::size_t in_block = static_cast<std::size_t>(at % block_size_);
    const std::size_t n = std::min(size - done, block_size_ - in_block);
    if (number < blocks_.size() && blocks_[number]) {
      Block& b = *blocks_[number];
      if (in_block <= b.valid) {
        std::memcpy(b.bytes.get() + in_block, bytes + done, n);
        b.valid = std::max(b.valid, in_block + n);
      } else {
        // A write beyond the held end leaves a gap the block knows nothing of: the
        // file, which has the write already, is read again.
        load(number, &b);
      }
    }
    done += n;
  }
}

void BlockCache::clear() {
  blocks_.clear();
  held_.clear();
  oldest_ = 0;
}

}  // namespace tw
