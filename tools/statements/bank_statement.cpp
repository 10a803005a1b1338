#include "tools/statements/bank_statement.h"

#include <cstdio>

#include "platform/cp437.h"
#include "runtime/core/day_number.h"

namespace tw::tallyutil {

namespace {

// An amount in ten-thousandths of the unit with at most max_places decimals.
std::optional<std::int64_t> parse_decimal(std::string_view text, char decimal_point, char thousands,
                                          int max_places) {
  text = trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::int64_t whole = 0, fraction = 0;
  int whole_digits = 0, places = 0;
  bool point = false, any_digit = false;
  for (char c : text) {
    if (c == decimal_point && !point) {
      point = true;
    } else if (c == thousands && thousands != 0 && !point && whole_digits > 0) {
      continue;
    } else if (c >= '0' && c <= '9') {
      any_digit = true;
      if (point) {
        if (++places > max_places) return std::nullopt;
        fraction = fraction * 10 + (c - '0');
      } else {
        // Leading zeros do not count; far more digits than any amount has are refused
        // before they could overflow.
        if (whole_digits > 0 || c != '0') ++whole_digits;
        if (whole_digits > 15) return std::nullopt;
        whole = whole * 10 + (c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  if (!any_digit) return std::nullopt;
  for (; places < 4; ++places) fraction *= 10;
  const std::int64_t units = whole * 10'000 + fraction;
  return negative ? -units : units;
}

}  // namespace

std::optional<std::int64_t> parse_money(std::string_view text, char decimal_point, char thousands) {
  const std::optional<std::int64_t> units = parse_decimal(text, decimal_point, thousands, 2);
  if (!units) return std::nullopt;
  return *units / 100;
}

std::optional<BankAmount> parse_bank_amount(std::string_view text, char decimal_point) {
  const std::optional<std::int64_t> units = parse_decimal(text, decimal_point, 0, 4);
  if (!units) return std::nullopt;
  const std::int64_t magnitude = *units < 0 ? -*units : *units;
  BankAmount a;
  a.rounded = magnitude % 100 != 0;
  a.cents = (magnitude + 50) / 100;
  if (*units < 0) a.cents = -a.cents;
  return a;
}

std::int32_t parse_check_number(std::string_view text) {
  text = trim(text);
  if (text.empty()) return 0;
  std::int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
    if (n > kMaxCheckNumber) return -1;
  }
  return static_cast<std::int32_t>(n);
}

std::string statement_fits_register(const Statement& s) {
  for (const StatementTransaction& t : s.transactions) {
    const std::string where = "line " + std::to_string(t.line) + ": ";
    if (t.cents > kMaxRegisterCents || t.cents < -kMaxRegisterCents) {
      return where + "the amount " + money_text(t.cents) +
             " is beyond the register's range (at most 99999.99)";
    }
    if (t.check_number < 0) {
      return where + "the check number is beyond the register's range (1 to 32767)";
    }
  }
  return "";
}

std::optional<std::size_t> choose_account(const std::vector<StatementAccount>& accounts,
                                          const std::string& choice, std::string* error) {
  if (accounts.size() == 1 && choice.empty()) return 0;
  std::vector<std::size_t> by_id;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (!choice.empty() && accounts[i].id == choice) by_id.push_back(i);
  }
  if (by_id.size() == 1) return by_id[0];
  std::string list;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const StatementAccount& a = accounts[i];
    char line[160];
    std::snprintf(line, sizeof line, "\n  %3zu  %-24s %-12s %zu transaction%s", i + 1,
                  a.id.empty() ? "(no id)" : a.id.c_str(), a.type.c_str(), a.transactions,
                  a.transactions == 1 ? "" : "s");
    list += line;
  }
  if (by_id.size() > 1) {
    *error = "the account id \"" + choice + "\" is shared by " + std::to_string(by_id.size()) +
             " accounts: give --account with the position of one" + list;
    return std::nullopt;
  }
  if (!choice.empty()) {
    const std::int32_t position = parse_check_number(choice);
    if (position >= 1 && static_cast<std::size_t>(position) <= accounts.size()) {
      return static_cast<std::size_t>(position - 1);
    }
    if (accounts.empty()) {
      *error = "holds no account \"" + choice + "\"";
    } else {
      *error =
          "holds no account \"" + choice + "\": give --account with an id or a position" + list;
    }
    return std::nullopt;
  }
  *error = "holds the statements of " + std::to_string(accounts.size()) +
           " accounts: give --account with the id or the position of one" + list;
  return std::nullopt;
}

int register_type_for(const StatementTransaction& t) {
  if (t.cents > 0) return 2;
  if (t.check_number > 0) return 1;
  if (t.kind == BankKind::kFee) return 4;
  return 3;
}

std::string money_text(std::int64_t cents) {
  const std::uint64_t magnitude =
      cents < 0 ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%llu.%02llu", cents < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100),
                static_cast<unsigned long long>(magnitude % 100));
  return buf;
}

std::string iso_date(std::int32_t day) {
  const CivilDate d = civil_date(day);
  if (d.year == 0) return "----------";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string utf8_text(std::string_view s) {
  bool valid = true;
  for (std::size_t i = 0; i < s.size() && valid;) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t len = c < 0x80             ? 1
                            : (c & 0xE0) == 0xC0 ? 2
                            : (c & 0xF0) == 0xE0 ? 3
                            : (c & 0xF8) == 0xF0 ? 4
                                                 : 0;
    valid = len != 0 && i + len <= s.size();
    for (std::size_t k = 1; valid && k < len; ++k) {
      valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    }
    i += len;
  }
  if (valid) return std::string(s);
  // The upper half of Windows-1252 is Latin-1 but for 0x80-0x9F.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else if (c < 0xA0) {
      append_utf8(kHigh[c - 0x80], &out);
    } else {
      append_utf8(c, &out);
    }
  }
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace tw::tallyutil
