#pragma once
// Day numbers and time values as the pictures read and write them. A day number counts
// days with day 4 = 1 January 1801; valid dates run to 31 December 2099 (day 109211).
// A time value is hours * 360000 + minutes * 6000 + seconds * 100 + hundredths + 1
// (1 to 8640000); 0 means no date or no time.

#include <cstdint>

namespace tw {

inline constexpr std::int32_t kFirstDayNumber = 4;       // 1 January 1801
inline constexpr std::int32_t kLastDayNumber = 109211;   // 31 December 2099
inline constexpr std::int32_t kLastTimeValue = 8640000;  // 23:59:59.99

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// True for 1801-2099 with a month 1-12 and a day inside that month (1900 is no leap
// year).
bool calendar_date_valid(int year, int month, int day);
// The day number of a valid date, 0 for an invalid one.
std::int32_t calendar_day_number(int year, int month, int day);
// The date of a valid day number (REQUIRES: kFirstDayNumber <= n <= kLastDayNumber).
CalendarDate calendar_date_of(std::int32_t day_number);

}  // namespace tw
