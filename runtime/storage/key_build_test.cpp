#include "runtime/storage/key_build.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>

#include "runtime/storage/data_file_format.h"
#include "runtime/storage/key_file_testing.h"

namespace tw {
namespace {

using testing::Bytes;
using testing::describe;
using testing::reg_record;

constexpr const char* kDataPath = "C:\\BUILD.DAT";
constexpr const char* kKeyPath = "C:\\BUILD.K01";
constexpr const char* kSortPath = "C:\\BUILD.KTP";

FileDeclaration register_like() {
  FileDeclaration d;
  d.prefix = "REG";
  d.attributes = kFileCreate | kFileReclaim;
  d.record_length = 107;
  // Entries of the check key take 6 bytes and those of the date key 10. After a 13-byte node
  // header, 499 bytes remain in a block, which is room for 83 check entries.
  d.keys = {testing::check_key(), testing::date_key()};
  d.name.constant = "BUILD.DAT";
  return d;
}

class KeyBuildTest : public ::testing::Test {
 protected:
  KeyBuildTest()
      : decl_(register_like()), data_(drive_.drives(), clock_, testing::recording_stop(&stop_)) {
    EXPECT_TRUE(data_.create(kDataPath, decl_, {}).is_ok());
    EXPECT_TRUE(data_.open(kDataPath, decl_).is_ok());
  }
  void add(std::int16_t check, std::int32_t date) {
    Bytes r = reg_record(check, date, "PAYEE");
    data_.add_slot(r.data());
    // The checks read the data file by its path, so the header on disk must keep up with every
    // added slot.
    data_.write_header();
  }
  void remove_slot(std::uint32_t n) {
    Bytes r(107);
    data_.free_slot(n, data_.read_slot(n, r.data()));
  }
  KeyBuildStats build(std::size_t key, KeyBuildOptions options = {}) {
    return build_key_file(drive_.drives(), data_, decl_.keys[key], kKeyPath, kSortPath, options,
                          testing::recording_stop(&stop_));
  }
  Bytes key_bytes() { return drive_.read_host("BUILD.K01"); }
  KeyFileCheck check(std::size_t key) {
    KeyFileCheck c = check_key_file(drive_.drives(), kKeyPath, decl_.keys[key]);
    // The data file is checked first, because its findings are what the key's entries are then
    // compared with.
    DataFileCheck d = check_data_file(drive_.drives(), kDataPath, decl_);
    EXPECT_TRUE(d.ok()) << describe(d.findings);
    check_key_against_data(decl_.keys[key], decl_.record_length, d, &c);
    return c;
  }

  testing::TempDrive drive_;
  testing::StillClock clock_;
  testing::RecordedStop stop_;
  FileDeclaration decl_;
  // Declared last because it is constructed from the drive, the clock and the stop record above.
  DataFile data_;
};

TEST_F(KeyBuildTest, EmptyBuildIsANewKeyFile) {
  build(0);
  const Bytes built = key_bytes();
  ASSERT_TRUE(KeyFile::create(drive_.drives(), "C:\\NEW.K01", decl_.keys[0]).is_ok());
  EXPECT_EQ(built, drive_.read_host("NEW.K01"));
  EXPECT_EQ(built.size(), 1024u);
}

TEST_F(KeyBuildTest, PackedLayoutByEntryCount) {
  struct Case {
    int entries;
    std::vector<std::uint32_t> sizes;  // leaves first
  } cases[] = {
      {1, {1}},
      {83, {1}},
      {84, {2, 1}},
      {166, {2, 1}},
      {167, {3, 1}},
      {83 * 83, {83, 1}},
      {83 * 83 + 1, {84, 2, 1}},
  };
  // The interesting counts lie on either side of a full level: 83 * 83 = 6889 entries fill 83
  // leaves under one root, and one more entry needs a third level.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    EXPECT_EQ(packed_level_sizes(c.entries, 83), c.sizes);
  }
  EXPECT_EQ(packed_level_sizes(0, 83), (std::vector<std::uint32_t>{1}));
}

TEST_F(KeyBuildTest, EightyFourEntriesGiveTwoLeavesUnderRootOne) {
  // Adding the checks in falling order makes key order the opposite of record order, so a build
  // that forgot to sort would be noticed: record 84 holds check 1.
  for (int c = 84; c >= 1; --c) add(static_cast<std::int16_t>(c), 80000);
  const KeyBuildStats stats = build(0);
  EXPECT_EQ(stats.entries, 84u);
  const Bytes b = key_bytes();
  // One block for the header, one for the root and two for the leaves.
  ASSERT_EQ(b.size(), 4u * 512);
  const KeyFileHeader h = KeyFileHeader::decode(b.data());
  EXPECT_EQ(h.root_node, 1u);
  EXPECT_EQ(h.node_count, 3u);
  EXPECT_EQ(h.levels, 2);
  EXPECT_EQ(h.last_leaf, 3u);
  EXPECT_EQ(h.entry_count, 84u);
  EXPECT_EQ(h.first_record, 84u);  // check 1 was added last
  EXPECT_EQ(h.last_record, 1u);
  EXPECT_EQ(b[512], 2);       // root
  EXPECT_EQ(b[2 * 512], 83);  // node 2
  EXPECT_EQ(b[3 * 512], 1);   // node 3
  // The root's first entry starts after the 13-byte node header and the second 6 bytes later, at
  // 19; each begins with the number of a child.
  EXPECT_EQ(le::get32(&b[512 + 13]), 2u);
  EXPECT_EQ(le::get32(&b[512 + 19]), 3u);
  EXPECT_EQ(le::get32(&b[2 * 512 + 1]), 3u);  // node 2's right sibling
  EXPECT_EQ(le::get32(&b[3 * 512 + 5]), 2u);  // node 3's left sibling
  EXPECT_EQ(le::get32(&b[3 * 512 + 9]), 1u);  // parent
  KeyFileCheck c = check(0);
  EXPECT_TRUE(c.ok()) << describe(c.findings);
}

TEST_F(KeyBuildTest, SingleFullLeafIsTheRoot) {
  for (int c = 1; c <= 83; ++c) add(static_cast<std::int16_t>(c), 80000);
  build(0);
  const Bytes b = key_bytes();
  ASSERT_EQ(b.size(), 2u * 512);
  EXPECT_EQ(b[512], 83);
  EXPECT_EQ(KeyFileHeader::decode(b.data()).levels, 1);
}

TEST_F(KeyBuildTest, NullValuesAndDeletedSlotsGetNoEntry) {
  add(5, 80000);
  add(0, 80001);  // no check number: no entry in the check key
  add(7, 80002);
  add(9, 80003);
  // Frees the slot of check 7. The later record keeps its number, so the entries left are records
  // 1 and 4.
  remove_slot(3);
  build(0);
  KeyFileCheck c = check(0);
  EXPECT_TRUE(c.ok()) << describe(c.findings);
  ASSERT_EQ(c.entries.size(), 2u);
  EXPECT_EQ(c.entries[0].record, 1u);
  EXPECT_EQ(c.entries[1].record, 4u);
  build(1);  // the date key stores nulls: every live slot
  EXPECT_EQ(check(1).entries.size(), 3u);
}

// A tiny sort area forces many runs and several merge passes; the result must be the
// same bytes as a build sorted in memory, and the sort file must be gone.
TEST_F(KeyBuildTest, ExternalSortGivesTheSameFileAsAnInMemorySort) {
  // The seed is fixed, so every run sees the same data. At most 800 different pairs of check and
  // date occur among 5000 records, so many values repeat and the record number has to decide their
  // order.
  std::mt19937 rng(7);
  for (int i = 0; i < 5000; ++i) {
    add(static_cast<std::int16_t>(rng() % 20), 80000 + static_cast<std::int32_t>(rng() % 40));
  }
  // Frees 714 slots and leaves 4286 entries. At 40 per run these make 108 runs, which merge three
  // at a time to 36, 12, 4 and 2 before the last merge.
  for (std::uint32_t n = 3; n <= 5000; n += 7) remove_slot(n);
  const KeyBuildStats in_memory = build(1);
  EXPECT_EQ(in_memory.runs, 0u);
  const Bytes expected = key_bytes();
  KeyBuildOptions small;
  small.sort_area_bytes = 40 * (10 + 8);  // 40 entries of the date key
  small.merge_fan_in = 3;
  const KeyBuildStats external = build(1, small);
  EXPECT_GT(external.runs, 100u);
  EXPECT_GT(external.merge_passes, 1u);
  EXPECT_EQ(external.entries, in_memory.entries);
  EXPECT_EQ(key_bytes(), expected);
  EXPECT_FALSE(drive_.exists("BUILD.KTP"));
  KeyFileCheck c = check(1);
  EXPECT_TRUE(c.ok()) << describe(c.findings);
  EXPECT_GE(c.header.levels, 2);
}

// The one-pass build of both keys (radix-sorted in memory) writes the same bytes as the
// build of each key alone, dates spread over several bytes of the value, negative and
// zero check numbers among them; check numbers held twice are counted once per value.
TEST_F(KeyBuildTest, OnePassBuildOfBothKeysGivesTheSameFilesAndCountsSharedValues) {
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    const auto check = static_cast<std::int16_t>(static_cast<int>(rng() % 4000) - 500);
    add(check, static_cast<std::int32_t>(rng() % 90000));
  }
  for (std::uint32_t n = 2; n <= 3000; n += 9) remove_slot(n);
  const std::vector<std::string> paths = {kKeyPath, "C:\\BUILD.K02"};
  std::vector<Bytes> alone;
  std::vector<std::uint32_t> alone_shared;
  for (std::size_t k = 0; k < 2; ++k) {
    const KeyBuildStats st = build_key_file(drive_.drives(), data_, decl_.keys[k], paths[k],
                                            kSortPath, {}, testing::recording_stop(&stop_));
    alone_shared.push_back(st.shared_values);
    alone.push_back(drive_.read_host(k == 0 ? "BUILD.K01" : "BUILD.K02"));
  }
  // Built again over the files the builds alone wrote, written through: cut and
  // written afresh.
  std::vector<DosHandle> handles(2, -1);
  PagedFile k1(drive_.drives()), k2(drive_.drives());
  for (std::size_t k = 0; k < 2; ++k) {
    ASSERT_EQ(drive_.drives().open(paths[k], OpenMode::kReadWrite, &handles[k]), 0);
    ASSERT_EQ((k == 0 ? k1 : k2).attach(handles[k]), 0);
  }
  const std::vector<KeyBuildStats> both =
      build_key_files(drive_.drives(), data_, {&decl_.keys[0], &decl_.keys[1]}, {&k1, &k2}, paths,
                      kSortPath, {}, testing::recording_stop(&stop_));
  for (DosHandle h : handles) ASSERT_EQ(drive_.drives().close(h), 0);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(drive_.read_host("BUILD.K01"), alone[0]);
  EXPECT_EQ(drive_.read_host("BUILD.K02"), alone[1]);
  EXPECT_GT(both[0].shared_values, 0u);  // 3000 checks over 4000 numbers share some
  EXPECT_EQ(both[0].shared_values, alone_shared[0]);
  EXPECT_EQ(both[1].shared_values, 0u);  // the date key has the duplicates bit
  // Counted by value: a value held by three records counts once.
  std::map<std::int16_t, int> held;
  for (std::uint32_t n = 1; n <= data_.header().slot_count; ++n) {
    Bytes r(107);
    if ((data_.read_slot(n, r.data()) & kSlotDeleted) != 0) continue;
    std::int16_t check = 0;
    std::memcpy(&check, r.data() + 46, 2);
    if (check != 0) ++held[check];
  }
  std::uint32_t shared = 0;
  for (const auto& [check, count] : held) shared += count > 1 ? 1 : 0;
  EXPECT_EQ(both[0].shared_values, shared);
}

// A built tree is an ordinary key file: inserts and removals keep it sound.
TEST_F(KeyBuildTest, BuiltTreeTakesInsertsAndRemovals) {
  for (int c = 1; c <= 500; ++c) add(static_cast<std::int16_t>(c * 2), 80000);
  build(0);
  testing::RecordedStop stop;
  KeyFile key(drive_.drives(), testing::recording_stop(&stop));
  ASSERT_TRUE(key.open(kKeyPath, decl_.keys[0]).is_ok());
  for (int c = 1; c <= 400; c += 3)
    key.insert(testing::value_of(decl_.keys[0], c * 2 + 1), 1000 + c);
  for (int c = 1; c <= 500; c += 2) key.remove(testing::value_of(decl_.keys[0], c * 2), c);
  ASSERT_TRUE(key.close().is_ok());
  KeyFileCheck k = check_key_file(drive_.drives(), kKeyPath, decl_.keys[0]);
  EXPECT_TRUE(k.ok()) << describe(k.findings);
}

TEST_F(KeyBuildTest, FailuresStopWithErrorInBuild) {
  add(1, 80000);
  add(2, 80000);
  KeyBuildOptions none;
  // An entry of the check key counts 6 + 8 = 14 bytes, so 10 bytes hold none.
  none.sort_area_bytes = 10;
  EXPECT_THROW(build(0, none), ProgramExit);
  EXPECT_EQ(stop_.code, 8);
  EXPECT_EQ(stop_.text, "ERROR IN BUILD");

  std::filesystem::create_directory(drive_.host("BUILD.KTP"));  // the sort file cannot be made
  KeyBuildOptions one;
  // Room for exactly one entry: the second record forces a spill, and with it the attempt to
  // create the sort file.
  one.sort_area_bytes = 1 * (6 + 8);
  EXPECT_THROW(build(0, one), ProgramExit);
  EXPECT_EQ(stop_.code, 42);
  EXPECT_EQ(stop_.text, "ERROR IN BUILD");
}

}  // namespace
}  // namespace tw
