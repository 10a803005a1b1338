/*
 * Converts dates and times of day to single numbers and back with integer arithmetic alone. Dates
 * rest on four-year cycles of 1461 days counted from 1801, with a correction for 1900, which has
 * no leap day. day_number and civil_date undo each other over the valid range, as time_value and
 * time_of_day do. Input out of range gives 0 or an all-zero structure, so callers can test the
 * result instead of checking first.
 */
#include "runtime/core/day_number.h"

#include "platform/clock.h"

namespace tw {
namespace {

// Counts for an ordinary year; the formulas add the leap day themselves after February.
constexpr int kMonthStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
constexpr const char* kMonthAbbreviations[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

constexpr int kFirstYear = 1801;
constexpr int kLastYear = 2099;

}  // namespace

// Between 1801 and 2099 the year 1900 is the only multiple of 4 without a leap day, as 2000 has
// one.
bool leap_year(int year) { return year % 4 == 0 && year != 1900; }

int days_in_month(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return kMonthDays[month - 1] + (month == 2 && leap_year(year) ? 1 : 0);
}

bool valid_date(int year, int month, int day) {
  return year >= kFirstYear && year <= kLastYear && day >= 1 && day <= days_in_month(year, month);
}

std::int32_t day_number(int year, int month, int day) {
  if (!valid_date(year, month, day)) return 0;
  // For 1 March 2000 this is 199 * 1461 / 4 = 72684, plus 59 + 1 + 3 = 72747. The two corrections
  // below then cancel out.
  std::int32_t n = (year - kFirstYear) * 1461 / 4 + kMonthStart[month - 1] + day + 3;
  // The cycle counts a leap day for 1900 that did not exist, so later years move back by one.
  if (year > 1900) n -= 1;
  if (month > 2 && leap_year(year)) n += 1;
  return n;
}

CivilDate civil_date(std::int32_t day_number) {
  if (day_number < kFirstDayNumber || day_number > kLastDayNumber) return {};
  // Makes 1 January 1801 day 0 of the first cycle. From 1901 one less is taken off, which puts the
  // missing leap day back: 36528 - 3 is exactly 25 cycles, giving 1901.
  const std::int32_t n = day_number - (day_number < kFirstDay1901 ? 4 : 3);
  const std::int32_t rest = n % 1461;
  CivilDate d;
  int day_of_year;  // from 0
  // Dividing 1460 by 365 would give 4 and name the year after the cycle.
  if (rest == 1460) {
    // The last day of the fourth (leap) year of the cycle.
    d.year = kFirstYear + 4 * (n / 1461) + 3;
    day_of_year = 365;
  } else {
    d.year = kFirstYear + 4 * (n / 1461) + rest / 365;
    day_of_year = rest % 365;
  }
  d.month = 1;
  while (day_of_year >= days_in_month(d.year, d.month)) {
    day_of_year -= days_in_month(d.year, d.month);
    ++d.month;
  }
  d.day = day_of_year + 1;
  return d;
}

std::int32_t date(std::int64_t month, std::int64_t day, std::int64_t year) {
  if (year >= 0 && year < 100) year += 1900;
  // Months and days below 1 are refused here because the roll-over below only works forwards.
  if (year < 1 || year > kLastYear || month < 1 || day < 1) return 0;
  // Months above 12 roll into the following years, then days beyond the month's end
  // into the following months; a valid date is the case where neither rolls. Only the
  // rolled date must lie in 1801 to 2099 (13/1/1800 is 1 January 1801).
  year += (month - 1) / 12;
  // The year had to be moved on first, from the unreduced month: month 25 adds 24 / 12 = 2 years
  // and becomes 1.
  month = (month - 1) % 12 + 1;
  // Bounds the day so that the sums below cannot overflow. The limit of 877811 is more than the
  // days from year 1 to 2099, so no date that could roll into range is lost.
  if (year > kLastYear || day > kLastDayNumber + 366 * 2100) return 0;
  // The day number formula carried on before 1801 (floored), for the first of the month.
  const std::int64_t years = year - kFirstYear;
  const std::int64_t cycle_days = years * 1461;
  // Division truncates towards zero, so 3 is taken off a negative count to round down: 1800 gives
  // -1464 / 4 = -366. With that, 12/32/1800 comes out as day 4.
  std::int64_t n =
      (cycle_days >= 0 ? cycle_days : cycle_days - 3) / 4 + kMonthStart[month - 1] + 1 + 3;
  if (year > 1900) n -= 1;
  if (month > 2 && leap_year(static_cast<int>(year))) n += 1;
  n += day - 1;
  // The range is checked in 64 bits, before the value is narrowed.
  return n < kFirstDayNumber || n > kLastDayNumber ? 0 : static_cast<std::int32_t>(n);
}

std::int32_t time_value(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99) {
    return 0;
  }
  return hour * 360000 + minute * 6000 + second * 100 + hundredths + 1;
}

TimeOfDay time_of_day(std::int32_t time) {
  if (time < 1 || time > kLastTime) return {};
  // Takes off the 1 that keeps midnight apart from "no time". For 4501508 the steps then give 12,
  // 30, 15 and 7.
  std::int32_t t = time - 1;
  TimeOfDay out;
  out.hour = t / 360000;
  t %= 360000;
  out.minute = t / 6000;
  t %= 6000;
  out.second = t / 100;
  out.hundredths = t % 100;
  return out;
}

std::int32_t today(const Clock& clock) {
  const LocalDateTime now = clock.now();
  return day_number(now.year, now.month, now.day);
}

std::int32_t clock(const Clock& clock) {
  const LocalDateTime now = clock.now();
  return time_value(now.hour, now.minute, now.second, now.hundredths);
}

// The pointer is never null and refers to a constant string, so the caller must not free it.
const char* month_name(int month) {
  return month >= 1 && month <= 12 ? kMonthNames[month - 1] : "";
}

const char* month_abbreviation(int month) {
  return month >= 1 && month <= 12 ? kMonthAbbreviations[month - 1] : "";
}

}  // namespace tw
