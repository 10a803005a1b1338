#pragma once
// Dates as day numbers and times of day as LONG values.
//
// A date is a LONG day number: day 4 is 1 January 1801, day 109211 is 31 December
// 2099, 0 means no date. For year y, month m, day d:
//   day = floor((y - 1801) * 1461 / 4) + start(m) + d + 3
//         - 1 when y > 1900, + 1 when m > 2 in a leap year,
// with start(m) the cumulative month starts 0, 31, 59, ..., 334. A leap year is one
// divisible by 4 other than 1900. These numbers are stored in data files and key
// files and must never change.
//
// A time is a LONG: hours * 360000 + minutes * 6000 + seconds * 100 + hundredths + 1,
// so midnight is 1, 0 means no time, and valid times run from 1 to 8640000.

#include <cstdint>

namespace tw {

class Clock;

constexpr std::int32_t kFirstDayNumber = 4;      // 1 January 1801
constexpr std::int32_t kLastDayNumber = 109211;  // 31 December 2099
constexpr std::int32_t kFirstDay1901 = 36528;    // 1 January 1901
constexpr std::int32_t kLastTime = 8640000;      // 23:59:59.99

struct CivilDate {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  bool operator==(const CivilDate&) const = default;
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  bool operator==(const TimeOfDay&) const = default;
};

bool leap_year(int year);
// Days in the month (28-31), or 0 for a month outside 1-12.
int days_in_month(int year, int month);
// True for a date from 1 January 1801 to 31 December 2099 that exists.
bool valid_date(int year, int month, int day);

// The day number of a valid date, else 0 (29 February 1900 is not a date).
std::int32_t day_number(int year, int month, int day);
// The date of a day number from 4 to 109211; any other number gives {0, 0, 0}.
CivilDate civil_date(std::int32_t day_number);

// `date`(month, day, year): the day number of that date. A year below 100 means 1900
// plus the year; when the date is not valid as given, months above 12 roll into the
// following years and days beyond the month's end into the following months
// (date(2, 30, 1990) is 2 March 1990, date(13, 1, 1800) 1 January 1801). What is still
// invalid (month or day 0 or negative, a rolled date outside 1801 to 2099) gives 0.
std::int32_t date(std::int64_t month, std::int64_t day, std::int64_t year);

// The time value of a time of day, or 0 when a part is out of range.
std::int32_t time_value(int hour, int minute, int second, int hundredths);
// The time of day of a time value from 1 to 8640000; any other value gives all zeros.
TimeOfDay time_of_day(std::int32_t time);

// `today`: the clock's date as a day number (0 outside 1801 to 2099).
std::int32_t today(const Clock& clock);
// `clock`: the clock's time of day as a time value.
std::int32_t clock(const Clock& clock);

// "January" .. "December" and "JAN" .. "DEC"; "" for a month outside 1-12.
const char* month_name(int month);
const char* month_abbreviation(int month);

}  // namespace tw
