#include "runtime/storage/record_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>

#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/data_file_format.h"
#include "runtime/storage/file_name.h"
#include "runtime/storage/key_file_checker.h"
#include "runtime/storage/record_file_testing.h"
#include "runtime/storage/test_declarations.h"

namespace tw {
namespace {

using testing::kDateKey;
using testing::kNameKey;
using testing::kNumberKey;
constexpr std::uint16_t kLength = testing::kSmallLength;

FileDeclaration test_declaration(std::string name = "TEST.DAT") {
  return testing::small_test_declaration(std::move(name));
}

struct Row {
  std::string name;
  std::int16_t number;
  std::int32_t date;
};

class RecordFileTest : public ::testing::Test {
 protected:
  RecordFileTest() : f_(run_.storage.declare(test_declaration())) {}

  void fill(const Row& r) {
    std::string n = r.name;
    n.resize(8, ' ');
    std::copy(n.begin(), n.end(), f_.record());
    le::put16(f_.record() + 8, static_cast<std::uint16_t>(r.number));
    le::put32(f_.record() + 10, static_cast<std::uint32_t>(r.date));
  }
  void add(const Row& r) {
    fill(r);
    f_.add();
    ASSERT_EQ(run_.rt.error_code(), 0) << r.name;
  }
  void create_with(std::initializer_list<Row> rows) {
    f_.create();
    ASSERT_EQ(run_.rt.error_code(), 0);
    for (const Row& r : rows) add(r);
  }
  std::string name() const {
    std::string n(reinterpret_cast<const char*>(f_.record()), 8);
    return n.substr(0, n.find_last_not_of(' ') + 1);
  }
  std::int16_t number() const { return static_cast<std::int16_t>(le::get16(f_.record() + 8)); }
  int code() const { return run_.rt.error_code(); }
  // Names read by NEXT from the current position to the end.
  std::vector<std::string> walk_forward() {
    std::vector<std::string> names;
    while (!f_.eof()) {
      f_.next();
      if (code() != 0) break;
      names.push_back(name());
    }
    return names;
  }

  testing::StorageRun run_;
  RecordFile& f_;
};

using Names = std::vector<std::string>;

const std::initializer_list<Row> kFive = {
    {"eve", 5, 300}, {"bob", 2, 100}, {"dan", 0, 200}, {"amy", 1, 200}, {"cat", 3, 50}};

TEST_F(RecordFileTest, MissingFileIsCreatedEmptyAndOpen) {
  f_.open();
  EXPECT_EQ(code(), 2);
  EXPECT_FALSE(f_.is_open());
  f_.create();
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(f_.is_open());
  EXPECT_EQ(f_.eof(), 1);
  EXPECT_EQ(f_.bof(), 1);
  EXPECT_EQ(f_.records(kNumberKey), 0u);
  f_.set();
  EXPECT_EQ(f_.eof(), 1);
  f_.next();
  EXPECT_EQ(code(), 33);
  // Data file of 85 + 3 x 27 + 3 keys (19 + 6, 19 + 12, 19 + 6) bytes; key files 1024.
  EXPECT_EQ(run_.read_host("TEST.DAT").size(), 85u + 81u + 81u);
  for (const char* k : {"TEST.K01", "TEST.K02", "TEST.K03"}) {
    EXPECT_EQ(run_.read_host(k).size(), 1024u) << k;
  }
  f_.close();
  EXPECT_EQ(code(), 0);
  f_.close();
  EXPECT_EQ(code(), 37);
}

TEST_F(RecordFileTest, WalksInFileOrderAndKeyOrder) {
  create_with(kFive);
  struct Case {
    const char* label;
    std::optional<std::size_t> key;
    Names forward;
  };
  const Case cases[] = {
      {"file order", std::nullopt, {"eve", "bob", "dan", "amy", "cat"}},
      // Check number 0 has no entry in the unique key.
      {"number key", kNumberKey, {"amy", "bob", "cat", "eve"}},
      {"date key", kDateKey, {"cat", "bob", "dan", "amy", "eve"}},
      {"name key", kNameKey, {"amy", "bob", "cat", "dan", "eve"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.key ? f_.set(*c.key) : f_.set();
    EXPECT_EQ(f_.eof(), 0);
    EXPECT_EQ(walk_forward(), c.forward);
    EXPECT_EQ(f_.eof(), 1);  // true as soon as the last record was read
    f_.next();
    EXPECT_EQ(code(), 33);
    EXPECT_EQ(name(), c.forward.back());  // buffer unchanged
    f_.previous();
    EXPECT_EQ(code(), 0);
    EXPECT_EQ(name(), c.forward.back());  // the last record again
    f_.previous();
    EXPECT_EQ(name(), c.forward[c.forward.size() - 2]);
    // From SET, PREVIOUS reads the last record.
    c.key ? f_.set(*c.key) : f_.set();
    f_.previous();
    EXPECT_EQ(name(), c.forward.back());
    EXPECT_EQ(f_.bof(), 0);
  }
}

TEST_F(RecordFileTest, PreviousWalkEndsWithBof) {
  create_with(kFive);
  f_.set(kDateKey);
  Names back;
  while (!f_.bof()) {
    f_.previous();
    ASSERT_EQ(code(), 0);
    back.push_back(name());
  }
  EXPECT_EQ(back, Names({"eve", "amy", "dan", "bob", "cat"}));
  f_.previous();
  EXPECT_EQ(code(), 33);
  f_.next();
  EXPECT_EQ(name(), "cat");
}

TEST_F(RecordFileTest, SetAtAValuePositionsNextAndPrevious) {
  create_with(kFive);
  struct Case {
    std::int16_t number;
    const char* next;      // nullptr: NEXT fails with 33
    const char* previous;  // nullptr: PREVIOUS fails with 33
    int eof, bof;
  };
  const Case cases[] = {
      {3, "cat", "cat", 0, 0},     // equal: both read it
      {4, "eve", "cat", 0, 0},     // between 3 and 5
      {-7, "amy", nullptr, 0, 1},  // before the first: BOF
      {9, nullptr, "eve", 1, 0},   // past the end: EOF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    for (bool forward : {true, false}) {
      fill({"", c.number, 0});
      f_.set_at(kNumberKey);
      EXPECT_EQ(f_.eof(), c.eof);
      EXPECT_EQ(f_.bof(), c.bof);
      forward ? f_.next() : f_.previous();
      const char* want = forward ? c.next : c.previous;
      if (want == nullptr) {
        EXPECT_EQ(code(), 33);
      } else {
        EXPECT_EQ(code(), 0);
        EXPECT_EQ(name(), want);
      }
    }
  }
}

TEST_F(RecordFileTest, SkipMovesWithoutReading) {
  create_with(kFive);
  struct Case {
    std::optional<std::size_t> key;
    std::int32_t n;
    bool then_next;
    const char* reads;  // what the following NEXT / PREVIOUS reads
  };
  const Case cases[] = {
      {kDateKey, 3, true, "amy"},      // the 4th in key order
      {kDateKey, -1, false, "dan"},    // the 3rd from the end
      {kDateKey, 9, true, "cat"},      // beyond the end: NEXT starts again from the first
      {kDateKey, -9, false, "eve"},    // before the first: PREVIOUS from the last
      {std::nullopt, 2, true, "dan"},  // file order: the 3rd slot
      {std::nullopt, -2, false, "bob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    c.key ? f_.set(*c.key) : f_.set();
    fill({"zzz", 99, 99});
    f_.skip(c.n);
    EXPECT_EQ(name(), "zzz");  // nothing read
    c.then_next ? f_.next() : f_.previous();
    EXPECT_EQ(code(), 0);
    EXPECT_EQ(name(), c.reads);
  }
  f_.set(kDateKey);
  f_.skip(9);
  EXPECT_EQ(f_.eof(), 1);
}

TEST_F(RecordFileTest, DuplicatesAndNulls) {
  create_with(kFive);
  const std::uint32_t slots = f_.data_file().header().slot_count;
  const auto k01 = run_.read_host("TEST.K01");
  fill({"new", 2, 400});
  f_.add();
  EXPECT_EQ(code(), 40);
  EXPECT_EQ(f_.data_file().header().slot_count, slots);
  EXPECT_EQ(run_.read_host("TEST.K01"), k01);
  EXPECT_EQ(f_.records(kDateKey), 5u);
  // A second null check number has no entry in the unique key and is accepted.
  add({"zed", 0, 400});
  EXPECT_EQ(f_.records(kNumberKey), 4u);
  EXPECT_EQ(f_.records(kDateKey), 6u);
  // Case-folded names are equal values of the upper-casing key.
  add({"AMY", 7, 1});
  fill({"Amy", 0, 0});
  f_.get_by_key(kNameKey);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(name(), "amy");  // the lower record number first
}

TEST_F(RecordFileTest, DuplicateAndNullRulesComeFromTheKeyFileHeader) {
  struct Case {
    const char* key_file;
    std::uint8_t header_attributes;  // differs from the declaration's
    Row first, second;
  };
  const Case cases[] = {
      {"TEST.K03", kKeyUpperCase, {"amy", 1, 1}, {"AMY", 2, 2}},   // declared with duplicates
      {"TEST.K01", kKeyStoreNulls, {"amy", 0, 1}, {"bob", 0, 2}},  // declared without nulls
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key_file);
    f_.create();
    f_.close();
    auto key = run_.read_host(c.key_file);
    key[28] = c.header_attributes;
    run_.write_host(c.key_file, key);
    f_.open();
    ASSERT_EQ(code(), 0);
    add(c.first);
    fill(c.second);
    f_.add();
    EXPECT_EQ(code(), 40);
    // PUT of a record to the value the other holds is refused the same way.
    Row other = c.second;
    other.name = "zed";
    other.number = 9;
    add(other);
    fill(c.second);
    f_.put();
    EXPECT_EQ(code(), 40);
    f_.close();
  }
}

TEST_F(RecordFileTest, GetByNumberAndByKey) {
  create_with(kFive);
  f_.get(4);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(name(), "amy");
  EXPECT_EQ(f_.pointer(), 4u);
  f_.delete_();
  EXPECT_EQ(f_.pointer(), 0u);
  for (std::uint32_t n : {0u, 4u, 6u, 0xFFFFFFFFu}) {
    fill({"keep", 0, 0});
    f_.get(n);
    EXPECT_EQ(code(), 35) << n;
    EXPECT_EQ(name(), "keep");
    EXPECT_EQ(f_.pointer(), 0u);
  }
  f_.put();
  EXPECT_EQ(code(), 33);  // a failed GET leaves no current record
  fill({"", 3, 0});
  f_.get_by_key(kNumberKey);
  EXPECT_EQ(name(), "cat");
  fill({"", 4, 0});
  f_.get_by_key(kNumberKey);
  EXPECT_EQ(code(), 35);
}

TEST_F(RecordFileTest, PutMovesOnlyChangedKeys) {
  create_with(kFive);
  f_.get(2);  // bob, 2
  const auto k01 = run_.read_host("TEST.K01");
  const auto k02 = run_.read_host("TEST.K02");
  const std::string k03 = "TEST.K03";
  std::copy_n("BOB", 3, f_.record());  // only the name key changes
  f_.put();
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(run_.read_host("TEST.K01"), k01);
  EXPECT_EQ(run_.read_host("TEST.K02"), k02);
  std::vector<std::uint8_t> slot = run_.read_host("TEST.DAT");
  EXPECT_EQ(slot[f_.data_file().slot_position(2)], kSlotAdded | kSlotChanged);
  // A number another record holds: 40 and nothing changes.
  const auto dat = run_.read_host("TEST.DAT");
  le::put16(f_.record() + 8, 5);
  f_.put();
  EXPECT_EQ(code(), 40);
  EXPECT_EQ(run_.read_host("TEST.DAT"), dat);
  EXPECT_EQ(run_.read_host("TEST.K01"), k01);
  // A free number moves the entry.
  le::put16(f_.record() + 8, 8);
  f_.put();
  EXPECT_EQ(code(), 0);
  f_.set(kNumberKey);
  EXPECT_EQ(walk_forward(), Names({"amy", "cat", "eve", "BOB"}));
}

TEST_F(RecordFileTest, DeletingInsideANextLoopVisitsEveryRecordOnce) {
  f_.create();
  std::mt19937 rng(7);
  std::map<int, int> dates;  // number -> date
  for (int i = 1; i <= 300; ++i) {
    int date = static_cast<int>(rng() % 40);
    dates[i] = date;
    add({"n" + std::to_string(i), static_cast<std::int16_t>(i), date});
  }
  for (std::size_t key : {kDateKey, kNumberKey, kNameKey}) {
    SCOPED_TRACE(key);
    std::set<int> seen;
    f_.set(key);
    int deleted = 0;
    while (!f_.eof()) {
      f_.next();
      ASSERT_EQ(code(), 0);
      ASSERT_TRUE(seen.insert(number()).second) << "visited twice: " << number();
      if (rng() % 3 == 0) {
        f_.delete_();
        ASSERT_EQ(code(), 0);
        dates.erase(number());
        ++deleted;
      }
    }
    std::set<int> expected;
    for (const auto& [n, d] : dates) expected.insert(n);
    for (int n : seen) expected.insert(n);  // deleted ones were seen too
    EXPECT_EQ(seen, expected);
    EXPECT_GT(deleted, 0);
  }
  // The same in file order.
  std::set<int> seen;
  f_.set();
  while (!f_.eof()) {
    f_.next();
    ASSERT_EQ(code(), 0);
    ASSERT_TRUE(seen.insert(number()).second);
    if (number() % 2 == 0) f_.delete_();
  }
  EXPECT_EQ(seen.size(), dates.size());
}

TEST_F(RecordFileTest, AddInsideANextLoopIsVisitedWhenItSortsAfter) {
  create_with({{"a", 1, 10}, {"b", 2, 20}});
  f_.set(kDateKey);
  f_.next();  // a
  add({"c", 3, 30});
  EXPECT_EQ(f_.eof(), 0);
  EXPECT_EQ(walk_forward(), Names({"b", "c"}));
}

TEST_F(RecordFileTest, PutThatMovesTheEntryLeavesThePositionBetweenItsNeighbours) {
  struct Case {
    bool forward;
    std::int32_t new_date;
    int eof, bof;
    Names then;  // read on in the same direction
  };
  const Case cases[] = {
      // The first moves to the end: b and c still follow, nothing precedes.
      {true, 40, 0, 1, {"b", "c", "a"}},
      // The last moves to the front: b and a still precede, nothing follows.
      {false, 5, 1, 0, {"b", "a", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forward);
    create_with({{"a", 1, 10}, {"b", 2, 20}, {"c", 3, 30}});
    f_.set(kDateKey);
    c.forward ? f_.next() : f_.previous();
    le::put32(f_.record() + 10, static_cast<std::uint32_t>(c.new_date));
    f_.put();
    ASSERT_EQ(code(), 0);
    EXPECT_EQ(f_.eof(), c.eof);
    EXPECT_EQ(f_.bof(), c.bof);
    Names read;
    while (!(c.forward ? f_.eof() : f_.bof())) {
      c.forward ? f_.next() : f_.previous();
      ASSERT_EQ(code(), 0);
      read.push_back(name());
    }
    EXPECT_EQ(read, c.then);
  }
}

// The position after a PUT that moves the current entry follows the removal as after a
// DELETE: the next NEXT reads the entry that followed it, the next PREVIOUS the one
// that preceded it, whether the entry landed right beside its old place or far away.
TEST_F(RecordFileTest, PutThatMovesTheEntryNextToItsOldPlaceIsNotReadAgain) {
  struct Case {
    const char* label;
    const char* moved;
    std::int32_t new_date;
    const char* next_reads;      // "" when NEXT finds nothing (33, EOF)
    const char* previous_reads;  // "" when PREVIOUS finds nothing (33, BOF)
  };
  const Case cases[] = {
      {"just after", "c", 35, "d", "b"},      {"just before", "c", 25, "d", "b"},
      {"far after", "b", 45, "c", "a"},       {"far before", "d", 5, "e", "c"},
      {"last, just after", "e", 55, "", "d"}, {"first, just before", "a", 5, "b", ""},
  };
  for (const Case& c : cases) {
    for (bool forward : {true, false}) {
      SCOPED_TRACE(std::string(c.label) + (forward ? ", NEXT" : ", PREVIOUS"));
      f_.close();
      create_with({{"a", 1, 10}, {"b", 2, 20}, {"c", 3, 30}, {"d", 4, 40}, {"e", 5, 50}});
      f_.set(kDateKey);
      do {
        f_.next();
        ASSERT_EQ(code(), 0);
      } while (name() != c.moved);
      le::put32(f_.record() + 10, static_cast<std::uint32_t>(c.new_date));
      f_.put();
      ASSERT_EQ(code(), 0);
      const std::string want = forward ? c.next_reads : c.previous_reads;
      EXPECT_EQ(forward ? f_.eof() : f_.bof(), want.empty() ? 1 : 0);
      forward ? f_.next() : f_.previous();
      if (want.empty()) {
        EXPECT_EQ(code(), 33);
      } else {
        EXPECT_EQ(code(), 0);
        EXPECT_EQ(name(), want);
      }
    }
  }
}

TEST_F(RecordFileTest, SkipInFileOrderStepsOverDeletedSlots) {
  create_with({{"a", 1, 10}, {"b", 2, 20}, {"c", 3, 30}, {"d", 4, 40}, {"e", 5, 50}});
  for (std::uint32_t n : {1u, 3u, 5u}) {
    f_.get(n);
    f_.delete_();
    ASSERT_EQ(code(), 0);
  }
  // Live slots 2 (b) and 4 (d) only.
  struct Case {
    std::int32_t n;
    bool then_next;
    const char* reads;  // what the following NEXT / PREVIOUS reads
    int eof, bof;
  };
  const Case cases[] = {
      {1, true, "d", 0, 1},    // from at-end, the first live slot counts as the step
      {2, false, "b", 1, 0},   // over deleted slot 3 to the last live slot
      {3, true, "b", 1, 0},    // beyond the end: at-end, NEXT starts from the first
      {0, false, "b", 1, 0},   // from at-end, 0 goes to the last live slot
      {-1, true, "d", 0, 1},   // from the last live slot back over slot 3
      {-2, false, "d", 0, 1},  // before the first: at-end, PREVIOUS starts from the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    f_.set();
    f_.skip(c.n);
    EXPECT_EQ(f_.eof(), c.eof);
    EXPECT_EQ(f_.bof(), c.bof);
    c.then_next ? f_.next() : f_.previous();
    EXPECT_EQ(code(), 0);
    EXPECT_EQ(name(), c.reads);
  }
}

TEST_F(RecordFileTest, PutAndDeleteOfAHeldRecordReturn33) {
  create_with({{"a", 1, 10}, {"b", 2, 20}});
  const std::uint64_t at = f_.data_file().slot_position(2);
  f_.close();
  std::vector<std::uint8_t> bytes = run_.read_host("TEST.DAT");
  bytes[at] |= kSlotHeld;
  run_.write_host("TEST.DAT", bytes);
  f_.open();
  ASSERT_EQ(code(), 0);
  f_.get(2);
  ASSERT_EQ(code(), 0);
  fill({"zed", 9, 90});
  f_.put();
  EXPECT_EQ(code(), 33);
  f_.delete_();
  EXPECT_EQ(code(), 33);
  f_.close();
  EXPECT_EQ(run_.read_host("TEST.DAT"), bytes);  // nothing was written
}

// A reused slot has a lower record number than the entries already in the key: among
// equal values it comes first, because equal values are ordered by record number.
TEST_F(RecordFileTest, EqualValuesInAReusedSlotComeInRecordNumberOrder) {
  create_with({{"yan", 1, 10}, {"xia", 2, 20}, {"xia", 3, 30}});
  f_.get(1);
  f_.delete_();
  add({"Xia", 4, 40});  // takes slot 1 again
  ASSERT_EQ(f_.pointer(), 1u);
  f_.set(kNameKey);
  std::vector<std::uint32_t> records;
  std::vector<std::int16_t> numbers;
  while (!f_.eof()) {
    f_.next();
    ASSERT_EQ(code(), 0);
    records.push_back(f_.pointer());
    numbers.push_back(number());
  }
  EXPECT_EQ(records, (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(numbers, (std::vector<std::int16_t>{4, 2, 3}));
}

TEST_F(RecordFileTest, BufferedReadsInFileOrder) {
  f_.create();
  for (int i = 1; i <= 50; ++i) add({"r" + std::to_string(i), static_cast<std::int16_t>(i), i});
  f_.buffer(0.25);
  EXPECT_EQ(f_.data_file().read_ahead_slots(), 50u);
  f_.buffer(7);
  EXPECT_EQ(f_.data_file().read_ahead_slots(), 7u);
  f_.buffer(2000);                                    // bytes: 2000 / 19 = 105 slots
  EXPECT_EQ(f_.data_file().read_ahead_slots(), 50u);  // capped at the slot count
  f_.buffer(5);
  f_.set();
  int count = 0;
  while (!f_.eof()) {
    f_.next();
    ASSERT_EQ(number(), ++count);
    if (count == 20) {
      le::put32(f_.record() + 10, 999);
      f_.put();  // inside the buffered run: the copy follows
    }
  }
  EXPECT_EQ(count, 50);
  f_.get(20);
  EXPECT_EQ(le::get32(f_.record() + 10), 999u);
  f_.free_buffer();
  EXPECT_EQ(f_.data_file().read_ahead_slots(), 0u);
}

TEST_F(RecordFileTest, MissingKeyFileIsReportedAndPackCuresIt) {
  create_with(kFive);
  f_.close();
  ASSERT_EQ(run_.platform.drives().remove("C:\\TEST.K02"), 0);
  f_.open();
  EXPECT_EQ(code(), 46);
  EXPECT_FALSE(f_.is_open());
  f_.pack();
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(f_.is_open());
  f_.set(kDateKey);
  EXPECT_EQ(walk_forward(), Names({"cat", "bob", "dan", "amy", "eve"}));
}

TEST_F(RecordFileTest, PackRenumbersSlotsAndKeys) {
  create_with(kFive);
  f_.get(1);
  f_.delete_();
  f_.get(3);
  f_.delete_();
  f_.pack();
  EXPECT_EQ(f_.data_file().header().slot_count, 3u);
  EXPECT_FALSE(run_.exists("TEST.T00"));
  EXPECT_FALSE(run_.exists("TEST.KTP"));
  f_.set(kNumberKey);
  Names names;
  std::vector<std::uint32_t> pointers;
  while (!f_.eof()) {
    f_.next();
    names.push_back(name());
    pointers.push_back(f_.pointer());
  }
  EXPECT_EQ(names, Names({"amy", "bob", "cat"}));
  EXPECT_EQ(pointers, std::vector<std::uint32_t>({2, 1, 3}));
}

// At every step of a PACK the data file is on disk and whole: the compacted file is
// put in its place in one step, never after deleting it.
TEST_F(RecordFileTest, PackNeverLeavesTheFileWithoutAWholeDataFile) {
  create_with(kFive);
  f_.get(2);
  f_.delete_();
  f_.close();
  int steps = 0;
  std::vector<std::string> gaps;
  run_.platform.drives().watch_changes([&] {
    ++steps;
    const std::vector<std::uint8_t> bytes = run_.read_host("TEST.DAT");
    DataFileHeader h;
    if (!DataFileHeader::decode(bytes.data(), bytes.size(), &h)) {
      gaps.push_back("no data file at step " + std::to_string(steps));
    } else if (bytes.size() != h.data_offset + std::size_t{h.slot_count} * h.slot_length) {
      gaps.push_back("a data file of the wrong length at step " + std::to_string(steps));
    }
  });
  f_.pack();
  run_.platform.drives().watch_changes({});
  EXPECT_EQ(code(), 0);
  EXPECT_GT(steps, 0);
  EXPECT_EQ(gaps, std::vector<std::string>{});
  EXPECT_EQ(f_.data_file().header().slot_count, 4u);
  EXPECT_FALSE(run_.exists("TEST.T00"));
}

// A complete ".T00" beside a missing data file (a PACK that ended between the two
// steps of the old way of replacing) is put back by PACK; a short one is left alone.
TEST_F(RecordFileTest, PackPutsBackTheDataFileOfAnInterruptedPack) {
  create_with(kFive);
  f_.close();
  const std::vector<std::uint8_t> whole = run_.read_host("TEST.DAT");
  ASSERT_EQ(std::rename(run_.host("TEST.DAT").c_str(), run_.host("TEST.T00").c_str()), 0);
  f_.open();
  EXPECT_EQ(code(), 2);
  f_.pack();
  EXPECT_EQ(code(), 0);
  EXPECT_FALSE(run_.exists("TEST.T00"));
  f_.set(kNumberKey);
  EXPECT_EQ(walk_forward(), Names({"amy", "bob", "cat", "eve"}));  // dan has number 0
  f_.close();

  std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 1);
  ASSERT_EQ(std::remove(run_.host("TEST.DAT").c_str()), 0);
  run_.write_host("TEST.T00", cut);
  testing::StorageRun::Stop stop = run_.stop_of([&] { f_.pack(); });
  EXPECT_TRUE(stop.stopped);
  EXPECT_EQ(stop.code, 2);
  EXPECT_EQ(run_.read_host("TEST.T00"), cut);
}

TEST_F(RecordFileTest, PackWithASmallSortAreaBuildsSoundKeys) {
  run_.storage.key_build_options.sort_area_bytes = 64 * 18;  // 64 entries of the date key
  f_.create();
  std::mt19937 rng(3);
  for (int i = 1; i <= 700; ++i) {
    add({"p" + std::to_string(rng() % 50), static_cast<std::int16_t>(i <= 400 ? i : 0),
         static_cast<std::int32_t>(rng() % 90)});
    if (i % 5 == 0) f_.delete_();
  }
  f_.pack();
  EXPECT_EQ(code(), 0);
  EXPECT_FALSE(run_.exists("TEST.KTP"));
  const std::string path = f_.path();
  f_.close();
  DataFileCheck data = check_data_file(run_.platform.drives(), path, f_.declaration());
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.slot_count, 560u);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const KeyDeclaration& kd = f_.declaration().keys[k];
    KeyFileCheck key = check_key_file(
        run_.platform.drives(),
        sibling_file_name(path, key_file_extension(static_cast<int>(k + 1), false)), kd);
    check_key_against_data(kd, kLength, data, &key);
    EXPECT_TRUE(key.ok()) << (key.findings.empty() ? "" : key.findings.front().text);
  }
}

TEST_F(RecordFileTest, StatementsThatOpenOnTheirOwnStopNamingTheFileWhenThatFails) {
  struct Case {
    const char* label;
    std::function<void(RecordFile&)> statement;
    const char* text;
  };
  const Case cases[] = {
      {"GET", [](RecordFile& f) { f.get(1); }, "C:\\TEST.DAT: ERROR FROM GET"},
      {"ADD", [](RecordFile& f) { f.add(); }, "C:\\TEST.DAT: FILE SYSTEM ERROR IN ADD"},
      {"SET", [](RecordFile& f) { f.set(); }, "C:\\TEST.DAT: FILE SYSTEM ERROR IN SET"},
      {"BUFFER", [](RecordFile& f) { f.buffer(5); }, "C:\\TEST.DAT: ERROR IN BUFFER"},
      {"PACK", [](RecordFile& f) { f.pack(); }, "C:\\TEST.DAT: ERROR IN PACK"},
      {"records", [](RecordFile& f) { f.records(0); }, "C:\\TEST.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::StorageRun run;
    RecordFile& f = run.storage.declare(test_declaration());
    testing::StorageRun::Stop stop = run.stop_of([&] { c.statement(f); });
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.code, 2);
    EXPECT_EQ(stop.text, c.text);
  }
}

// An ADD that the disk has room for only part of leaves the file as it was: the part
// of the slot that was written is cut off again, and the halt text names the cause
// instead of the DOS error of an earlier call.
TEST(RecordFileFaults, AnAddOnAFullDiskLeavesTheFileAsItWas) {
  testing::StorageRun run;
  RecordFile& f = run.storage.declare(test_declaration());
  run.rt.drives().remove("C:\\MISSING.DAT");  // an earlier call that failed with 2
  f.create();
  std::fill_n(f.record(), 8, 'x');
  le::put16(f.record() + 8, 1);
  f.add();
  ASSERT_EQ(run.rt.error_code(), 0);
  const std::vector<std::uint8_t> before = run.read_host("TEST.DAT");
  le::put16(f.record() + 8, 2);
  run.platform.drives().set_space_left(7);  // a part of the 19-byte slot
  testing::StorageRun::Stop stop = run.stop_of([&] { f.add(); });
  run.platform.drives().set_space_left(-1);
  EXPECT_TRUE(stop.stopped);
  EXPECT_EQ(run.read_host("TEST.DAT"), before);
  // The disk is too full for the dump file: the halt window has the text.
  std::string text;
  for (const auto& row : run.rt.halt_window().area()) text += std::string(row.begin(), row.end());
  EXPECT_NE(text.find("C:\\TEST.DAT: DISK FULL"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR CODE:36 INVALID DATA FILE"), std::string::npos) << text;
  EXPECT_NE(text.find("DOS ERROR :0 "), std::string::npos) << text;
  DataFileCheck check = check_data_file(run.platform.drives(), "C:\\TEST.DAT", f.declaration());
  EXPECT_TRUE(check.ok()) << check.findings.front().text;
}

// A failing disk during a statement stops the program with the data file's path.
TEST(RecordFileFaults, InputOutputFailuresStopWithThePath) {
  struct Case {
    const char* label;
    DiskOp op;
    int err;
    std::function<void(RecordFile&)> statement;
    const char* text = "C:\\TEST.DAT";
  };
  const Case cases[] = {
      {"full disk during ADD", DiskOp::kWrite, ENOSPC, [](RecordFile& f) { f.add(); },
       "C:\\TEST.DAT: DISK FULL"},
      // The log is the file a change is first written to and synced.
      {"commit after ADD", DiskOp::kCommit, EIO, [](RecordFile& f) { f.add(); }, "C:\\TEST.LOG"},
      {"read during GET", DiskOp::kRead, EIO, [](RecordFile& f) { f.get(1); }},
      {"read during NEXT", DiskOp::kRead, EIO,
       [](RecordFile& f) {
         f.set();
         f.next();
       }},
      {"write during DELETE", DiskOp::kWrite, ENOSPC,
       [](RecordFile& f) {
         f.get(1);
         f.delete_();
       },
       "C:\\TEST.DAT: DISK FULL"},
      {"failing write during DELETE", DiskOp::kWrite, EIO,
       [](RecordFile& f) {
         f.get(1);
         f.delete_();
       },
       "C:\\TEST.LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::StorageRun run;
    RecordFile& f = run.storage.declare(test_declaration());
    f.create();
    std::fill_n(f.record(), 8, 'x');
    le::put16(f.record() + 8, 1);
    f.add();
    ASSERT_EQ(run.rt.error_code(), 0);
    le::put16(f.record() + 8, 2);
    int before = run.platform.drives().calls(c.op);
    run.platform.drives().fail(c.op, c.err, 1);  // once: the dump file must still be written
    testing::StorageRun::Stop stop = run.stop_of([&] { c.statement(f); });
    run.platform.drives().clear_faults();
    EXPECT_GT(run.platform.drives().calls(c.op), before);
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.code, 36);
    EXPECT_EQ(stop.text, c.text);
  }
}

// A write the disk reports only when the file is closed stops the program wherever a
// file is closed; the exit list closes every other file first.
TEST(RecordFileFaults, AFailureAtTheCloseStops) {
  struct Case {
    const char* label;
    std::function<void(testing::StorageRun&, RecordFile&)> closing;
    bool closes_every_file = false;
  };
  const Case cases[] = {
      {"CLOSE", [](testing::StorageRun&, RecordFile& f) { f.close(); }},
      {"CREATE over the open file", [](testing::StorageRun&, RecordFile& f) { f.create(); }},
      {"the exit list's close of every file",
       [](testing::StorageRun& run, RecordFile&) { run.storage.close_all(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::StorageRun run;
    RecordFile& f = run.storage.declare(test_declaration());
    RecordFile& other = run.storage.declare(test_declaration("OTHER.DAT"));
    f.create();
    other.create();
    ASSERT_EQ(run.rt.error_code(), 0);
    run.platform.drives().fail(DiskOp::kClose, EIO, 1);  // the first close: TEST.DAT's
    testing::StorageRun::Stop stop = run.stop_of([&] { c.closing(run, f); });
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.code, 13);
    EXPECT_EQ(stop.text, "ERROR IN CLOSE");
    EXPECT_FALSE(f.is_open());
    EXPECT_EQ(other.is_open(), !c.closes_every_file);
  }
}

// Random damage to any file of a small file set: every statement either works, posts
// its code or stops the program; none crashes, reads out of bounds or loops forever.
TEST(RecordFileDamage, RandomDamageGivesCodesOrStopsNeverACrash) {
  std::vector<std::vector<std::uint8_t>> sound;
  const char* names[] = {"TEST.DAT", "TEST.K01", "TEST.K02", "TEST.K03"};
  {
    testing::StorageRun run;
    RecordFile& f = run.storage.declare(test_declaration());
    f.create();
    for (int i = 1; i <= 120; ++i) {
      std::fill_n(f.record(), 8, static_cast<std::uint8_t>('a' + i % 26));
      le::put16(f.record() + 8, static_cast<std::uint16_t>(i % 90));
      le::put32(f.record() + 10, static_cast<std::uint32_t>(i % 7));
      f.add();
      if (i % 4 == 0) f.delete_();
    }
    f.close();
    for (const char* n : names) sound.push_back(run.read_host(n));
  }
  std::mt19937 rng(11);
  int stops = 0, codes = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    testing::StorageRun run;
    std::size_t target = rng() % 4;
    for (std::size_t i = 0; i < 4; ++i) {
      std::vector<std::uint8_t> b = sound[i];
      if (i == target) {
        int hits = 1 + static_cast<int>(rng() % 4);
        for (int h = 0; h < hits; ++h) {
          // Mostly the headers and first nodes, where the numbers live.
          std::size_t at = rng() % std::min<std::size_t>(b.size(), rng() % 2 ? 600 : b.size());
          b[at] = static_cast<std::uint8_t>(rng());
        }
        if (rng() % 8 == 0) b.resize(rng() % b.size());
        if (i == 0 && b.size() > kHdrAttributes) b[kHdrAttributes] &= 0xFE;  // not locked
      }
      run.write_host(names[i], b);
    }
    RecordFile& f = run.storage.declare(test_declaration());
    int steps = 0;
    testing::StorageRun::Stop stop = run.stop_of([&] {
      f.open();
      if (run.rt.error_code() != 0) {
        ++codes;
        f.pack();
      }
      for (std::optional<std::size_t> key :
           {std::optional<std::size_t>{}, std::optional<std::size_t>{kDateKey}}) {
        key ? f.set(*key) : f.set();
        while (!f.eof() && ++steps < 1000) f.next();
        while (!f.bof() && ++steps < 2000) f.previous();
      }
      le::put16(f.record() + 8, 500);
      f.add();
      f.get_by_key(kNumberKey);
      f.delete_();
    });
    if (stop.stopped) ++stops;
    EXPECT_LT(steps, 2000);
  }
  EXPECT_GT(stops, 0);
  EXPECT_GT(codes, 0);
}

TEST_F(RecordFileTest, RecordLengthMismatchStopsEvenOpen) {
  create_with(kFive);
  f_.close();
  auto bytes = run_.read_host("TEST.DAT");
  bytes[kHdrSlotLength] += 1;
  run_.write_host("TEST.DAT", bytes);
  testing::StorageRun::Stop stop = run_.stop_of([&] { f_.open(); });
  EXPECT_TRUE(stop.stopped);
  EXPECT_EQ(stop.code, 47);
  EXPECT_EQ(stop.text, "C:\\TEST.DAT");
}

TEST_F(RecordFileTest, DamagedHeaderOrKeyFileIsReturnedByOpen) {
  create_with(kFive);
  f_.close();
  const auto dat = run_.read_host("TEST.DAT");
  auto bad = dat;
  bad[0] = 'X';
  run_.write_host("TEST.DAT", bad);
  f_.open();
  EXPECT_EQ(code(), 53);
  run_.write_host("TEST.DAT", dat);
  auto key = run_.read_host("TEST.K03");
  key[31] = 99;  // entry length
  run_.write_host("TEST.K03", key);
  f_.open();
  EXPECT_EQ(code(), 38);
  EXPECT_FALSE(f_.is_open());
  // PACK rebuilds the damaged key file.
  f_.pack();
  f_.close();
  f_.open();
  EXPECT_EQ(code(), 0);
}

TEST_F(RecordFileTest, OnePathOpenOnceAndRemoveNeedsItClosed) {
  create_with(kFive);
  RecordFile& twin = run_.storage.declare(test_declaration("test"));
  twin.open();
  EXPECT_EQ(code(), 51);
  twin.create();
  EXPECT_EQ(code(), 51);
  f_.open();
  EXPECT_EQ(code(), 51);
  f_.remove();
  EXPECT_EQ(code(), 51);
  f_.close();
  f_.remove();
  EXPECT_EQ(code(), 0);
  for (const char* n : {"TEST.DAT", "TEST.K01", "TEST.K02", "TEST.K03"}) {
    EXPECT_FALSE(run_.exists(n)) << n;
  }
  f_.remove();
  EXPECT_EQ(code(), 2);
}

TEST_F(RecordFileTest, NamesAreCheckedAndReadFromTheVariable) {
  std::uint8_t name_var[12];
  FileDeclaration d = test_declaration();
  d.name.variable = ValueRef::string(name_var, sizeof name_var);
  RecordFile& g = run_.storage.declare(d);
  auto set_name = [&](std::string s) {
    s.resize(sizeof name_var, ' ');
    std::copy(s.begin(), s.end(), name_var);
  };
  set_name("bad*name");
  g.create();
  EXPECT_EQ(code(), 45);
  set_name("home.reg");
  g.create();
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(g.path(), "C:\\HOME.REG");
  EXPECT_TRUE(run_.exists("HOME.K01"));
  g.close();
  set_name("work");
  g.open();
  EXPECT_EQ(code(), 2);  // C:\WORK.DAT does not exist
}

TEST_F(RecordFileTest, CreateNeedsTheCreateAttribute) {
  FileDeclaration d = test_declaration("LOCKED.DAT");
  d.attributes = 0;
  RecordFile& g = run_.storage.declare(d);
  g.create();
  EXPECT_EQ(code(), 54);
  EXPECT_FALSE(run_.exists("LOCKED.DAT"));
}

TEST_F(RecordFileTest, ErrorCodeIsClearedByTheNextStatement) {
  create_with(kFive);
  f_.get(99);
  EXPECT_EQ(code(), 35);
  EXPECT_EQ(f_.eof(), 1);  // no SET since OPEN; EOF leaves the code alone...
  EXPECT_EQ(f_.pointer(), 0u);
  EXPECT_EQ(code(), 35);
  f_.set();  // ...every other statement clears it
  EXPECT_EQ(code(), 0);
}

TEST_F(RecordFileTest, ExitListClosesEveryOpenFile) {
  create_with(kFive);
  run_.rt.run_exit_list();
  EXPECT_FALSE(f_.is_open());
}

}  // namespace
}  // namespace tw
