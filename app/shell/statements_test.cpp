// The statement kit's record loops: where they start, where they stop, what they return.

#include "app/shell/statements.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/shell/records.h"
#include "runtime/storage/record_file_testing.h"

namespace tw::app {
namespace {

// A register holding a deposit (check number 0) and checks 101 to 105, added in the
// order 103, 101, 0, 105, 102, 104.
struct RegisterRun : tw::testing::StorageRun {
  ApplicationFiles files = declare_application_files(storage);
  RecordFile& reg = files.reg;
  RegRecord& REG = bind_record<RegRecord>(reg);
  RegisterRun() {
    bind_record<ChkRecord>(files.chk).FILE_NAME = "HOME.REG";  // the register's name
    reg.create();
    for (int number : {103, 101, 0, 105, 102, 104}) {
      REG = RegRecord{};
      REG.CHECK_NUMBER = number;
      REG.ACTION_TYPE = static_cast<int>(number == 0 ? kDeposit : kCheck);
      reg.add();
    }
  }
  // The check numbers a loop visits, stopping after `limit` of them.
  template <class Loop>
  std::vector<int> visited(Loop loop, std::size_t limit = 99) {
    std::vector<int> numbers;
    loop([&] {
      numbers.push_back(REG.CHECK_NUMBER.get());
      return numbers.size() < limit;
    });
    return numbers;
  }
};

TEST(RecordLoopsTest, StartAtTheKeyOrAKeyValueAndStopWhereTheVisitSays) {
  RegisterRun r;
  const auto from = [&](int number, std::size_t limit = 99) {
    r.REG.CHECK_NUMBER = number;
    return r.visited(
        [&](auto visit) {
          EXPECT_EQ(for_each_record_from(r.rt, r.reg, kRegCheckKey, visit), err::kNone);
        },
        limit);
  };
  EXPECT_EQ(from(103), (std::vector<int>{103, 104, 105}));
  EXPECT_EQ(from(102, 2), (std::vector<int>{102, 103}));
  EXPECT_EQ(from(106), std::vector<int>{});  // past the last value: nothing
  EXPECT_EQ(r.visited([&](auto visit) { for_each_record(r.rt, r.reg, kRegCheckKey, visit); }),
            (std::vector<int>{101, 102, 103, 104, 105}));  // check number 0 is not in the key
  EXPECT_EQ(r.visited([&](auto visit) { for_each_record_in_file_order(r.rt, r.reg, visit); }),
            (std::vector<int>{103, 101, 0, 105, 102, 104}));
}

TEST(RecordLoopsTest, ReadingOnGoesFromThePositionToTheEnd) {
  RegisterRun r;
  EXPECT_EQ(r.visited([&](auto visit) { for_each_record(r.rt, r.reg, kRegCheckKey, visit); }, 2),
            (std::vector<int>{101, 102}));
  EXPECT_EQ(r.visited([&](auto visit) { for_each_next(r.rt, r.reg, visit); }),
            (std::vector<int>{103, 104, 105}));
  // At the end (EOF after the last record) a further loop reads nothing and succeeds.
  EXPECT_EQ(
      r.visited([&](auto visit) { EXPECT_EQ(for_each_next(r.rt, r.reg, visit), err::kNone); }),
      std::vector<int>{});
}

}  // namespace
}  // namespace tw::app
