#include "app/register/register_find.h"

#include <algorithm>
#include <optional>

#include "app/ledger/register_entry.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The day number of a date typed as the date fields take it: month/day/year with one
// or two digits for month and day and two or four for the year, or the six digits
// mmddyy that a date field shows as mm/dd/yy. None when the text is not in one of these
// forms or is no valid date.
std::optional<std::int32_t> typed_date(std::string_view s) {
  std::string shown;
  if (s.size() == 6 && all_digits(s)) {
    shown = std::string(s.substr(0, 2)) + "/" + std::string(s.substr(2, 2)) + "/" +
            std::string(s.substr(4, 2));
  } else {
    const std::size_t a = s.find('/');
    const std::size_t b = a == std::string_view::npos ? a : s.find('/', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    const std::string_view month = s.substr(0, a), day = s.substr(a + 1, b - a - 1),
                           year = s.substr(b + 1);
    if (!all_digits(month) || month.size() > 2 || !all_digits(day) || day.size() > 2 ||
        !all_digits(year) || (year.size() != 2 && year.size() != 4)) {
      return std::nullopt;
    }
    shown = std::string(s);
  }
  const std::int64_t day_number = std::stoll(picture_deformat(shown, &pic_date));
  if (day_number <= 0) return std::nullopt;
  return static_cast<std::int32_t>(day_number);
}

// The digits of a whole number written with or without thousands commas (1250,
// 1,250); none for any other text. An empty text gives empty digits.
std::optional<std::string> whole_digits(std::string_view s) {
  if (s.find(',') == std::string_view::npos) {
    for (char c : s) {
      if (!is_digit(c)) return std::nullopt;
    }
    return std::string(s);
  }
  // Commas: one to three digits, then groups of a comma and three digits.
  const std::size_t first = s.find(',');
  if (first == 0 || first > 3) return std::nullopt;
  std::string digits(s.substr(0, first));
  for (std::size_t at = first; at < s.size(); at += 4) {
    if (s[at] != ',' || at + 4 > s.size() || !all_digits(s.substr(at + 1, 3))) return std::nullopt;
    digits += s.substr(at + 1, 3);
  }
  if (!all_digits(digits)) return std::nullopt;
  return digits;
}

// Whole numbers of more digits than this match nothing the register holds (a check
// number is at most 32767, an amount below 100,000).
constexpr std::size_t kMostDigits = 12;

}  // namespace

FindText read_find_text(std::string_view typed) {
  FindText f;
  const std::string_view s = trimmed(typed);
  if (s.empty()) return f;
  if (const std::optional<std::int32_t> date = typed_date(s)) {
    f.kind = FindKind::kDate;
    f.date = *date;
    return f;
  }
  const std::size_t point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  const std::optional<std::string> digits = whole_digits(whole);
  if (digits && digits->size() <= kMostDigits) {
    if (point == std::string_view::npos && !digits->empty()) {
      f.kind = FindKind::kWholeNumber;
      f.number = std::stoll(*digits);
      f.cents = f.number * 100;
      return f;
    }
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : s.substr(point + 1);
    if (point != std::string_view::npos && all_digits(fraction) && fraction.size() <= 2) {
      f.kind = FindKind::kAmount;
      const std::int64_t units = digits->empty() ? 0 : std::stoll(*digits);
      const std::int64_t hundredths =
          fraction.size() == 1 ? (fraction[0] - '0') * 10 : std::stoll(std::string(fraction));
      f.cents = units * 100 + hundredths;
      return f;
    }
  }
  f.kind = FindKind::kText;
  f.text.reserve(s.size());
  for (char c : s) f.text += find_case(c);
  return f;
}

bool find_matches(const FindText& text, const RegisterRow& row, const RegisterTexts& texts) {
  switch (text.kind) {
    case FindKind::kNothing:
      return false;
    case FindKind::kDate:
      return row.DATE.get() >= text.date;
    case FindKind::kWholeNumber:
      // A check number of 0 is no number (it shows blank): 0 finds amounts only.
      if (text.number > 0 && row.CHECK_NUMBER.get() == text.number) return true;
      return cents(row.AMOUNT.get()) == text.cents;
    case FindKind::kAmount:
      return cents(row.AMOUNT.get()) == text.cents;
    case FindKind::kText: {
      const std::int32_t record_no = row.RECORD_NO.get();
      return texts.payee(record_no).find(text.text) != std::string_view::npos ||
             texts.remark(record_no).find(text.text) != std::string_view::npos;
    }
  }
  return false;
}

std::int32_t find_entry(RegisterTable& table, const FindText& text, std::int32_t from,
                        FindDirection direction) {
  const std::int32_t n = table.count();
  if (text.kind == FindKind::kNothing || n == 0) return 0;
  const bool forward = direction == FindDirection::kForward;
  from = std::clamp<std::int32_t>(from, 0, n);
  if (from == 0 && !forward) from = n + 1;  // so that the last entry comes first
  for (std::int32_t k = 1; k <= n; ++k) {
    std::int32_t p = forward ? from + k : from - k;
    if (p > n) p -= n;
    if (p < 1) p += n;
    (void)table.get(p);  // within 1 to count(): cannot fail
    if (find_matches(text, table.entry, table.texts())) return p;
  }
  return 0;
}

}  // namespace tw::app
