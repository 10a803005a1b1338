#include "runtime/storage/block_cache.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tw {
namespace {

// A "file" in memory that the cache loads from; every write goes to it first and is
// then reported to the cache, as the data file does.
struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  int loads = 0;
  BlockCache::Loader loader() {
    return [this](std::uint64_t offset, std::uint8_t* out, std::size_t size) -> std::size_t {
      ++loads;
      if (offset >= bytes.size()) return 0;
      const std::size_t n = std::min<std::size_t>(size, bytes.size() - offset);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, out);
      return n;
    };
  }
  void write(BlockCache& cache, std::uint64_t offset, const std::vector<std::uint8_t>& data) {
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size());
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    cache.wrote(offset, data.data(), data.size());
  }
};

constexpr std::size_t kBlock = 4096;

TEST(BlockCacheTest, ReadsAcrossBlocksStopAtTheEndAndComeFromMemoryAgain) {
  MemoryFile file;
  BlockCache cache(kBlock, 4 * kBlock, file.loader());
  file.bytes.resize(kBlock + 100);
  for (std::size_t i = 0; i < file.bytes.size(); ++i) file.bytes[i] = static_cast<std::uint8_t>(i);
  std::vector<std::uint8_t> out(300);
  // 50 bytes before the block boundary and 250 after it, of which only 100 exist.
  EXPECT_EQ(cache.read(kBlock - 50, out.data(), out.size()), 150u);
  EXPECT_EQ(out[0], static_cast<std::uint8_t>(kBlock - 50));
  EXPECT_EQ(out[149], static_cast<std::uint8_t>(kBlock + 99));
  const int loads = file.loads;
  EXPECT_EQ(cache.read(10, out.data(), 20), 20u);
  EXPECT_EQ(file.loads, loads);
  EXPECT_EQ(cache.read(file.bytes.size(), out.data(), 1), 0u);
  // A damaged slot count can name a slot terabytes past the end: nothing there is kept
  // (the table of blocks would grow to the block's number), and the file's blocks stay.
  EXPECT_EQ(cache.read(std::uint64_t{1} << 52, out.data(), 5), 0u);
  EXPECT_EQ(cache.read(10, out.data(), 20), 20u);
  EXPECT_EQ(file.loads, loads + 1);
  // In place: within one block only, and only what the file has.
  ASSERT_NE(cache.view(10, 20), nullptr);
  EXPECT_EQ(cache.view(10, 20)[0], 10);
  EXPECT_EQ(cache.view(kBlock - 10, 20), nullptr);
  EXPECT_EQ(cache.view(kBlock + 90, 20), nullptr);
  EXPECT_EQ(file.loads, loads + 1);
}

// Random appends, rewrites and reads through a cache of two 256-byte blocks: every read
// (copied or in place) equals the file, whether the block was held, given way or loaded
// short at the end.
TEST(BlockCacheTest, WritesKeepTheCopiesEqualToTheFile) {
  MemoryFile file;
  BlockCache cache(256, 512, file.loader());
  std::mt19937 rng(20);
  for (int step = 0; step < 3000; ++step) {
    const std::size_t size = 1 + rng() % 300;
    std::vector<std::uint8_t> data(size);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    const bool append = file.bytes.empty() || rng() % 3 == 0;
    const std::uint64_t offset = append ? file.bytes.size() : rng() % file.bytes.size();
    file.write(cache, offset, data);
    const std::uint64_t at = rng() % file.bytes.size();
    const std::size_t want = 1 + rng() % 400;
    std::vector<std::uint8_t> out(want);
    const std::size_t got = cache.read(at, out.data(), want);
    ASSERT_EQ(got, std::min<std::size_t>(want, file.bytes.size() - at)) << step;
    ASSERT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got),
                           file.bytes.begin() + static_cast<std::ptrdiff_t>(at)))
        << step;
    const std::uint8_t* in_place = cache.view(at, got);
    if (in_place != nullptr) {
      ASSERT_TRUE(std::equal(in_place, in_place + got,
                             file.bytes.begin() + static_cast<std::ptrdiff_t>(at)))
          << step;
    }
  }
}

}  // namespace
}  // namespace tw
