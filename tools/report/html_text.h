#pragma once
// The texts of the HTML report: markup-safe text, amounts and dates as the page shows
// them, and register fields (PC characters, code page 437) in UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::report {

// The UTF-8 text with the five characters that markup gives a meaning (& < > " ')
// written as character references, so that it reads as text in an element or in a
// quoted attribute.
std::string html_escaped(std::string_view utf8);

// A blank-padded register field in UTF-8 as the register screen shows it: trailing
// blanks and NULs dropped, a NUL inside as a blank, every other byte as its PC glyph
// (the control range as its smiley and arrow glyphs, so no control character reaches
// the page).
std::string pc_field_text(std::string_view field);

// True when the text is valid UTF-8 without control characters other than tab.
bool is_clean_utf8(std::string_view text);

// A count with thousands separators: 100000 gives "100,000".
std::string count_digits(std::size_t n);

// An amount in cents with thousands separators and two decimals; a negative one in
// parentheses: 123456 gives "1,234.56", -5 gives "(0.05)".
std::string money_text(std::int64_t cents);

// Whole units of an amount in cents, for the axis of a chart: "12,000", "(2,500)".
std::string whole_money_text(std::int64_t cents);

// A day number as YYYY-MM-DD; "" for 0 (no date) or a number outside the calendar.
std::string date_text(std::int32_t day);

// A month as YYYY-MM.
std::string month_text(int year, int month);

// A date given as YYYY-MM-DD (1801-01-01 to 2099-12-31) as its day number, or 0 when
// the text is not such a date.
std::int32_t parse_date(std::string_view text);

}  // namespace tw::report
