// The value statements that work through the run time: memory table statements post
// their error codes, path and the date and time functions read the platform, and an
// array subscript out of range ends the program with fatal error 21.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/memory_platform.h"
#include "runtime/core/day_number.h"
#include "runtime/core/memory_table.h"
#include "runtime/core/runtime.h"
#include "runtime/core/string_ops.h"
#include "runtime/core/variables.h"

namespace tw {
namespace {

class ValueRuntimeTest : public ::testing::Test {
 protected:
  ValueRuntimeTest() { rt.mutable_options().halt_pause = false; }
  MemoryPlatform platform;
  // Declared after platform because it is built on a reference to it: members are constructed in
  // order and destroyed in reverse, so the platform outlives the run time.
  Runtime rt{platform};
};

TEST_F(ValueRuntimeTest, TableStatementsPostTheirErrorCodes) {
  struct {
    Long N;
    String<2> S;
  } rec;
  MemoryTable table(group_ref(rec));
  // No entry has been added or fetched yet, so there is none for delete or put to act on.
  table_delete(rt, table);
  EXPECT_EQ(rt.error_code(), kEntryNotAvailable);
  table_put(rt, table);
  EXPECT_EQ(rt.error_code(), kEntryNotAvailable);
  rec.N = 2;
  table_add(rt, table);
  EXPECT_EQ(rt.error_code(), 0);
  // The table holds one entry, so position 2 does not exist; that is a different error from having
  // no current entry.
  table_get(rt, table, 2);
  EXPECT_EQ(rt.error_code(), kEntryNotFound);
  rec.N = 1;
  table_add(rt, table, 1);
  EXPECT_EQ(table_count(table), 2);
  table_sort(rt, table, rec.N);
  table_get(rt, table, 2);
  EXPECT_EQ(rt.error_code(), 0);
  // rec.N was 1 before the get, so the 2 proves that the entry was copied into the record.
  EXPECT_EQ(rec.N.get(), 2);
  // With no memory allowed the next add must fail, yet freeing the table still works and clears
  // the error.
  table.set_memory_limit(0);
  table_add(rt, table);
  EXPECT_EQ(rt.error_code(), kInsufficientMemory);
  table_free(rt, table);
  EXPECT_EQ(rt.error_code(), 0);
  EXPECT_EQ(table_count(table), 0);
}

TEST_F(ValueRuntimeTest, PathOfTheCurrentDirectory) {
  // A leftover error shows that path itself resets the code to 0.
  rt.set_error(5);
  EXPECT_EQ(path(rt), "C:\\");
  EXPECT_EQ(rt.error_code(), 0);
  ASSERT_EQ(platform.drives().make_directory("CHECKS"), 0);
  ASSERT_EQ(platform.drives().change_directory("CHECKS"), 0);
  EXPECT_EQ(path(rt), "C:\\CHECKS");
}

TEST_F(ValueRuntimeTest, TodayAndClockFromThePlatformClock) {
  // The last hundredth of a second before midnight, the upper end of the clock's range.
  platform.clock().set_now({.year = 1999,
                            .month = 12,
                            .day = 31,
                            .hour = 23,
                            .minute = 59,
                            .second = 59,
                            .hundredths = 99});
  EXPECT_EQ(today(rt.clock()), day_number(1999, 12, 31));
  EXPECT_EQ(clock(rt.clock()), kLastTime);
}

TEST_F(ValueRuntimeTest, SubscriptOutOfRangeIsFatal21) {
  Array<Long, 3> a;
  // 3 is the highest valid subscript, since they count from 1.
  a.at(rt, 3) = 7;
  EXPECT_EQ(a.at(rt, 3).get(), 7);
  // Stays -1 if nothing is thrown, which the check below would catch.
  int exit_code = -1;
  try {
    a.at(rt, 4) = 1;
  } catch (const ProgramExit& e) {
    exit_code = e.exit_code;
  }
  EXPECT_EQ(exit_code, 255);
  // The fatal error also leaves a dump file in the platform's root directory, which must carry the
  // message text.
  std::ifstream dump(platform.root() + "/QUENTAR.DMP", std::ios::binary);
  std::stringstream text;
  text << dump.rdbuf();
  EXPECT_NE(text.str().find("SUBSCRIPT OUT OF RANGE"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace tw
