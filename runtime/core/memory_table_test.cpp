// Memory tables: entries as copies of the record, positions, the current entry, the
// stable sort and the error codes.

#include "runtime/core/memory_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/variables.h"

namespace tw {
namespace {

struct Entry {
  Long DATE;
  Decimal<5, 2> AMOUNT;
  String<4> NAME;
};

class MemoryTableTest : public ::testing::Test {
 protected:
  void add(std::int32_t date, double amount, const char* name) {
    rec.DATE = date;
    rec.AMOUNT = amount;
    rec.NAME = name;
    ASSERT_TRUE(table.add().is_ok());
  }
  // The names of the entries in table order.
  std::string names() const {
    std::string out;
    for (std::int32_t i = 1; i <= table.count(); ++i) {
      Entry e;
      std::memcpy(&e, table.entry(i), sizeof e);
      out += clip_name(e);
    }
    return out;
  }
  static std::string clip_name(const Entry& e) {
    std::string s(e.NAME.view());
    return s.substr(0, s.find(' '));
  }

  Entry rec;
  MemoryTable table{group_ref(rec)};
};

TEST_F(MemoryTableTest, AddAppendsOrInsertsCopies) {
  add(3, 1.0, "A");
  add(1, 2.0, "B");
  rec.NAME = "C";
  EXPECT_TRUE(table.add(1).is_ok());
  rec.NAME = "D";
  EXPECT_TRUE(table.add(3).is_ok());
  rec.NAME = "E";
  EXPECT_TRUE(table.add(99).is_ok());  // beyond the end: appended
  rec.NAME = "F";
  EXPECT_TRUE(table.add(0).is_ok());  // below 1: first
  EXPECT_EQ(names(), "FCADBE");
  EXPECT_EQ(table.count(), 6);
  rec.NAME = "Z";  // entries are copies: the record can change freely
  EXPECT_EQ(names(), "FCADBE");
}

TEST_F(MemoryTableTest, GetPutDeleteAndTheCurrentEntry) {
  add(1, 1.0, "A");
  add(2, 2.0, "B");
  add(3, 3.0, "C");
  EXPECT_EQ(table.put().code(), kEntryNotAvailable);  // nothing fetched yet
  EXPECT_EQ(table.erase().code(), kEntryNotAvailable);

  ASSERT_TRUE(table.get(2).is_ok());
  EXPECT_EQ(rec.DATE.get(), 2);
  rec.NAME = "X";
  ASSERT_TRUE(table.put().is_ok());
  EXPECT_EQ(names(), "AXC");

  rec.NAME = "R";
  EXPECT_EQ(table.get(0).code(), kEntryNotFound);
  EXPECT_EQ(table.get(4).code(), kEntryNotFound);
  EXPECT_EQ(rec.NAME.view(), "R   ");  // the record is unchanged
  EXPECT_EQ(table.current(), 2);       // and so is the current entry

  rec.NAME = "N";
  ASSERT_TRUE(table.add(1).is_ok());  // inserting before it moves it down
  EXPECT_EQ(table.current(), 3);
  ASSERT_TRUE(table.erase().is_ok());
  EXPECT_EQ(names(), "NAC");
  EXPECT_EQ(table.current(), 0);
  EXPECT_EQ(table.erase().code(), kEntryNotAvailable);

  table.free();
  EXPECT_EQ(table.count(), 0);
  EXPECT_EQ(table.get(1).code(), kEntryNotFound);
}

TEST_F(MemoryTableTest, SortIsStableByOneFieldWithTheComparisonRules) {
  add(19990105, -5.0, "a");
  add(19990101, 12.5, "B");
  add(19990105, 0.0, "c");
  add(19990101, -7.25, "D");
  add(19990102, 12.5, "E");
  ASSERT_TRUE(table.get(3).is_ok());  // "c"
  table.sort(rec.DATE);
  EXPECT_EQ(names(), "BDEac");
  EXPECT_EQ(table.current(), 5);  // the current entry followed its entry
  table.sort(rec.AMOUNT);         // DECIMAL order: negatives first
  EXPECT_EQ(names(), "DacBE");
  table.sort(rec.NAME);  // character codes: upper case before lower case
  EXPECT_EQ(names(), "BDEac");
  Long outside;
  table.sort(outside);  // not a field of the record: order unchanged
  EXPECT_EQ(names(), "BDEac");
}

// Many values of every numeric shape, with ties, sorted as a stable sort by
// compare_values sorts them: numbers read once per entry must order the same way.
TEST(MemoryTableSortTest, NumericFieldsSortAsTheComparisonRulesOrderThem) {
  struct Wide {
    Short NUMBER;
    Decimal<7, 0> DAY;
    Decimal<9, 2> MONEY;
    Decimal<12, 6> WIDE;  // beyond 15 digits: compared value by value
    Long ID;
  };
  Wide rec;
  MemoryTable table(ValueRef::group(reinterpret_cast<std::uint8_t*>(&rec), sizeof rec));
  std::uint32_t seed = 12345;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range)) - range / 2;
  };
  std::vector<Wide> entries;
  for (int i = 0; i < 500; ++i) {
    rec.NUMBER = next(40);
    rec.DAY = next(60);
    rec.MONEY = next(400) / 8.0;
    rec.WIDE = next(50) * 1234567.000001;
    rec.ID = i;
    entries.push_back(rec);
    ASSERT_TRUE(table.add().is_ok());
  }
  const auto ids = [&table] {
    std::vector<int> out;
    for (std::int32_t i = 1; i <= table.count(); ++i) {
      Wide e;
      std::memcpy(&e, table.entry(i), sizeof e);
      out.push_back(e.ID.get());
    }
    return out;
  };
  const auto check = [&](auto member) {
    table.sort(rec.*member);
    std::stable_sort(entries.begin(), entries.end(), [&](const Wide& a, const Wide& b) {
      return compare_values(a.*member, b.*member) < 0;
    });
    std::vector<int> expected;
    for (const Wide& e : entries) expected.push_back(e.ID.get());
    EXPECT_EQ(ids(), expected);
  };
  check(&Wide::WIDE);
  check(&Wide::MONEY);
  check(&Wide::NUMBER);
  check(&Wide::DAY);
}

TEST_F(MemoryTableTest, RunningOutOfMemoryIsError8) {
  table.set_memory_limit(2 * sizeof(Entry));
  add(1, 0, "A");
  add(2, 0, "B");
  EXPECT_EQ(table.add().code(), kInsufficientMemory);
  EXPECT_EQ(table.add(1).code(), kInsufficientMemory);
  EXPECT_EQ(names(), "AB");
}

}  // namespace
}  // namespace tw
