/*
 * Converts dates to day numbers and back, counting in four-year cycles of 1461 days and using one
 * leap rule and month table for both directions.
 */
#include "runtime/screen/picture_calendar.h"

namespace tw {
namespace {

constexpr int kMonthStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Enough for 1801 to 2099: 1900 is the only century year there that is not a leap year.
bool leap_year(int year) { return year % 4 == 0 && year != 1900; }

int month_length(int year, int month) {
  return kMonthLength[month - 1] + (month == 2 && leap_year(year) ? 1 : 0);
}

}  // namespace

bool calendar_date_valid(int year, int month, int day) {
  // The month test must precede month_length, which indexes its table with month - 1.
  return year >= 1801 && year <= 2099 && month >= 1 && month <= 12 && day >= 1 &&
         day <= month_length(year, month);
}

std::int32_t calendar_day_number(int year, int month, int day) {
  if (!calendar_date_valid(year, month, day)) return 0;
  std::int32_t n = (year - 1801) * 1461 / 4 + kMonthStart[month - 1] + day + 3;
  if (year > 1900) n -= 1;
  if (month > 2 && leap_year(year)) n += 1;
  return n;
}

CalendarDate calendar_date_of(std::int32_t day_number) {
  // Four-year cycles from 1801 end with their leap year; 1900 breaks the cycle, which
  // the smaller offset from 1901 on makes up for.
  std::int32_t n = day_number - (day_number < 36528 ? 4 : 3);
  std::int32_t remainder = n % 1461;
  CalendarDate date;
  // Remainder 1460 is 31 December of a leap year; 1460 / 365 would give 4, a year too far.
  int year_in_cycle = remainder == 1460 ? 3 : remainder / 365;
  int day_of_year = remainder - 365 * year_in_cycle;
  date.year = 1801 + 4 * (n / 1461) + year_in_cycle;
  date.month = 1;
  while (date.month < 12 && day_of_year >= month_length(date.year, date.month)) {
    day_of_year -= month_length(date.year, date.month);
    ++date.month;
  }
  date.day = day_of_year + 1;
  return date;
}

}  // namespace tw
