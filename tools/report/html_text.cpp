/*
 * Turns register values into text for the report page and reads dates back from text. Amounts
 * arrive as cents and are split into sign, grouped whole part and fraction, with parentheses in
 * place of a minus sign. Day number 0 stands for no date in both directions: date_text gives an
 * empty string when civil_date finds no year, and parse_date returns 0 for text it refuses.
 */
#include "tools/report/html_text.h"

#include <cstdio>

#include "platform/cp437.h"
#include "runtime/core/day_number.h"

namespace tw::report {

std::string html_escaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Going byte by byte cannot damage a longer UTF-8 character, since all of its bytes are 0x80 or
  // above.
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Only padding at the end is cut; spaces inside or in front stay. A PC character can take several
// bytes in UTF-8, so the result may outgrow the reserved size.
std::string pc_field_text(std::string_view field) {
  while (!field.empty() && (field.back() == ' ' || field.back() == '\0')) field.remove_suffix(1);
  std::string out;
  out.reserve(field.size());
  for (char ch : field) append_utf8(cp437_to_unicode_display(static_cast<std::uint8_t>(ch)), &out);
  return out;
}

bool is_clean_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      // Tab is the one control character let through; line breaks are refused.
      if ((b < 0x20 && b != '\t') || b == 0x7F) return false;
      ++i;
      continue;
    }
    int length = 0;
    char32_t c = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the refusal.
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, c = b & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each further byte adds six bits: C3 A9 starts with 3 and ends as 0xE9.
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates, beyond U+10FFFF and the C1 controls are not text.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF) || (c >= 0x80 && c <= 0x9F)) {
      return false;
    }
    i += length;
  }
  return true;
}

namespace {

// Digits of a whole number in groups of three.
std::string grouped(std::uint64_t whole) {
  std::string digits = std::to_string(whole);
  std::string out;
  // The first group takes the odd digits: 1428 gives "1" and then ",428".
  const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out += digits.substr(0, first);
  for (std::size_t i = first; i < digits.size(); i += 3) out += "," + digits.substr(i, 3);
  return out;
}

std::uint64_t magnitude(std::int64_t v) {
  // Negating as unsigned also works for the lowest int64 value, whose positive counterpart does
  // not fit in an int64.
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

std::string signed_text(std::int64_t v, const std::string& digits) {
  return v < 0 ? "(" + digits + ")" : digits;
}

}  // namespace

std::string count_digits(std::size_t n) { return grouped(n); }

std::string money_text(std::int64_t cents) {
  const std::uint64_t m = magnitude(cents);
  char fraction[4];
  std::snprintf(fraction, sizeof fraction, "%02u", static_cast<unsigned>(m % 100));
  return signed_text(cents, grouped(m / 100) + "." + fraction);
}

std::string whole_money_text(std::int64_t cents) {
  // Adding 50 rounds half a unit away from zero: -150 becomes (2).
  return signed_text(cents, grouped((magnitude(cents) + 50) / 100));
}

std::string date_text(std::int32_t day) {
  const CivilDate d = civil_date(day);
  if (d.year == 0) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string month_text(int year, int month) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d", year, month);
  return buf;
}

std::int32_t parse_date(std::string_view text) {
  // The fixed length makes leading zeros compulsory, so 2026-1-5 is refused.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return 0;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (text[i] < '0' || text[i] > '9') return 0;
      parts[p] = parts[p] * 10 + (text[i] - '0');
    }
  }
  return valid_date(parts[0], parts[1], parts[2]) ? day_number(parts[0], parts[1], parts[2]) : 0;
}

}  // namespace tw::report
