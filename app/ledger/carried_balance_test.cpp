// The amounts a carried balance is split into: none beyond what a record holds, all of
// the balance's sign, summing to it.

#include "app/ledger/carried_balance.h"

#include <gtest/gtest.h>

#include <vector>

namespace tw::app {
namespace {

TEST(CarriedBalanceTest, SplitsABalanceIntoAmountsARecordHolds) {
  struct Case {
    std::int64_t cents;
    std::vector<std::int64_t> amounts;
  };
  const Case cases[] = {
      {0, {0}},
      {143456, {143456}},
      {-143456, {-143456}},
      {9999999, {9999999}},
      {10000000, {9999999, 1}},
      {-16929596, {-9999999, -6929597}},  // a year's net of -169,295.96
      {19999998, {9999999, 9999999}},     // two deposits of 99,999.99
      {-30000000, {-9999999, -9999999, -9999999, -3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(carried_amounts(c.cents), c.amounts) << c.cents;
  }
}

}  // namespace
}  // namespace tw::app
