// Day numbers, the date function's roll-over, and time values.

#include "runtime/core/day_number.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace tw {
namespace {

// Walks the calendar day by day from 1 January 1801 and checks that every date gets
// the next number, that the formula's day number and the reverse agree, and that the
// walk ends at the last valid day.
TEST(DayNumber, EveryDayFrom1801To2099InSequence) {
  std::int32_t expected = kFirstDayNumber;
  for (int y = 1801; y <= 2099; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= days_in_month(y, m); ++d) {
        // ASSERT stops at the first wrong day; with EXPECT one gap would be reported again for
        // each later date.
        ASSERT_EQ(day_number(y, m, d), expected) << y << "-" << m << "-" << d;
        ASSERT_EQ(civil_date(expected), (CivilDate{y, m, d})) << expected;
        ++expected;
      }
    }
  }
  // The counter has already moved past the last date, hence the subtraction.
  EXPECT_EQ(expected - 1, kLastDayNumber);
}

// 36527 and 36528 lie on either side of the point where the correction for 1900 sets in, so an
// error there shows up as a gap or a repeated number.
TEST(DayNumber, FixedPointsAndInvalidDates) {
  EXPECT_EQ(day_number(1801, 1, 1), 4);
  EXPECT_EQ(day_number(1901, 1, 1), 36528);
  EXPECT_EQ(day_number(1900, 12, 31), 36527);
  EXPECT_EQ(day_number(2099, 12, 31), 109211);
  EXPECT_EQ(day_number(2000, 2, 29), day_number(2000, 2, 28) + 1);  // 2000 is a leap year
  EXPECT_EQ(day_number(1900, 2, 29), 0);
  EXPECT_EQ(day_number(1899, 2, 29), 0);
  EXPECT_EQ(day_number(1800, 12, 31), 0);
  EXPECT_EQ(day_number(2100, 1, 1), 0);
  EXPECT_EQ(day_number(1990, 4, 31), 0);
  EXPECT_EQ(day_number(1990, 0, 1), 0);
  EXPECT_EQ(day_number(1990, 13, 1), 0);
  // Includes the nearest number outside each end of the range, 3 and 109212, and the largest
  // 32-bit value.
  for (const std::int32_t n : {0, 1, 3, 109212, -5, 2147483647}) {
    EXPECT_EQ(civil_date(n), CivilDate{}) << n;
  }
}

TEST(DateFunction, RollsOverAsGiven) {
  // Results are written as dates to keep the table readable. In the row for day 400 of January
  // 1990, the 365 days of that year leave day 35 of 1991, which is 4 February.
  const struct {
    std::int64_t month, day, year;
    CivilDate expected;  // {} for 0
  } cases[] = {
      {12, 31, 1999, {1999, 12, 31}},
      {13, 1, 90, {1991, 1, 1}},
      {2, 30, 1990, {1990, 3, 2}},
      {2, 29, 1992, {1992, 2, 29}},
      {2, 29, 1900, {1900, 3, 1}},
      {25, 1, 1990, {1992, 1, 1}},
      {1, 400, 1990, {1991, 2, 4}},
      {12, 32, 2098, {2099, 1, 1}},
      {1, 1, 0, {1900, 1, 1}},
      {1, 1, 99, {1999, 1, 1}},
      {0, 1, 90, {}},
      {1, 0, 1990, {}},
      {-1, 1, 1990, {}},
      {1, -5, 1990, {}},
      {1, 1, 1800, {}},
      {13, 1, 1800, {1801, 1, 1}},  // only the rolled date must lie in 1801 to 2099
      {12, 32, 1800, {1801, 1, 1}},
      {12, 31, 1800, {}},
      {1, 1, 2100, {}},
      {13, 1, 2099, {}},
      {12, 32, 2099, {}},
      {1, 1, 100, {}},
      {2147483647, 2147483647, 1990, {}},
  };
  for (const auto& c : cases) {
    const std::int32_t n = date(c.month, c.day, c.year);
    EXPECT_EQ(civil_date(n), c.expected) << c.month << "/" << c.day << "/" << c.year;
    // civil_date gives an empty date for any number out of range, so the comparison above would
    // accept a wrong non-zero result. This check insists on 0 itself.
    if (c.expected == CivilDate{}) {
      EXPECT_EQ(n, 0);
    }
  }
}

TEST(TimeValue, HundredthsSinceMidnightPlusOne) {
  EXPECT_EQ(time_value(0, 0, 0, 0), 1);
  EXPECT_EQ(time_value(23, 59, 59, 99), kLastTime);
  // Written out by parts, with 1500 for the 15 seconds, so that the expected value does not come
  // from the function under test.
  EXPECT_EQ(time_value(12, 30, 15, 7), 12 * 360000 + 30 * 6000 + 1500 + 7 + 1);
  EXPECT_EQ(time_value(24, 0, 0, 0), 0);
  EXPECT_EQ(time_value(0, 60, 0, 0), 0);
  EXPECT_EQ(time_value(0, 0, 0, 100), 0);
  EXPECT_EQ(time_value(-1, 0, 0, 0), 0);
  // Covers the day in samples. The step of 997 is prime, so the hundredths, seconds and minutes
  // all keep changing instead of landing on round times.
  for (std::int32_t t = 1; t <= kLastTime; t += 997) {
    const TimeOfDay tod = time_of_day(t);
    ASSERT_EQ(time_value(tod.hour, tod.minute, tod.second, tod.hundredths), t);
  }
  EXPECT_EQ(time_of_day(kLastTime), (TimeOfDay{23, 59, 59, 99}));
  EXPECT_EQ(time_of_day(0), TimeOfDay{});
  EXPECT_EQ(time_of_day(kLastTime + 1), TimeOfDay{});
}

// Returns the same moment on each call, which makes today and clock predictable. The other two
// overrides exist only because the interface asks for them.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalDateTime t) : t_(t) {}
  LocalDateTime now() const override { return t_; }
  std::uint32_t ticks() const override { return 0; }
  void sleep_ms(int) override {}

 private:
  LocalDateTime t_;
};

TEST(TodayAndClock, FromTheClock) {
  const FixedClock c({.year = 1999,
                      .month = 12,
                      .day = 31,
                      .hour = 23,
                      .minute = 59,
                      .second = 58,
                      .hundredths = 50});
  EXPECT_EQ(civil_date(today(c)), (CivilDate{1999, 12, 31}));
  EXPECT_EQ(clock(c), time_value(23, 59, 58, 50));
  // The date is one day past the range and gives 0, but the time is judged separately: its parts
  // are left at zero, which is midnight and therefore 1.
  const FixedClock future({.year = 2100, .month = 1, .day = 1});
  EXPECT_EQ(today(future), 0);
  EXPECT_EQ(clock(future), 1);
}

// The months 0 and 13 lie just outside the tables and must give an empty string rather than a null
// pointer.
TEST(MonthNames, LongAndShort) {
  EXPECT_STREQ(month_name(1), "January");
  EXPECT_STREQ(month_name(12), "December");
  EXPECT_STREQ(month_abbreviation(9), "SEP");
  EXPECT_STREQ(month_name(0), "");
  EXPECT_STREQ(month_abbreviation(13), "");
}

}  // namespace
}  // namespace tw
