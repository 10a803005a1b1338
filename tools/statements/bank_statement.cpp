#include "tools/statements/bank_statement.h"

#include <cstdio>

#include "platform/cp437.h"
#include "runtime/core/day_number.h"

namespace tw::tallyutil {

namespace {

// An amount in ten-thousandths of the unit with at most max_places decimals. Where
// thousands groups the digits, every group after the first has three digits, so that
// "1,50" is no amount rather than 150.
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
  int group = 0;  // digits written since the last thousands separator (or the start)
  bool point = false, any_digit = false, grouped = false;
  for (char c : text) {
    if (c == decimal_point && !point) {
      if (grouped && group != 3) return std::nullopt;
      point = true;
    } else if (c == thousands && thousands != 0 && !point && group > 0) {
      if (grouped ? group != 3 : group > 3) return std::nullopt;
      grouped = true;
      group = 0;
    } else if (c >= '0' && c <= '9') {
      if (!point) ++group;
      any_digit = true;
      if (point) {
        if (++places > max_places) return std::nullopt;
        fraction = fraction * 10 + (c - '0');
      } else {
        // Leading zeros do not count; far more digits than any amount has are refused
        // before they could overflow (fourteen digits and four decimals fit 63 bits).
        if (whole_digits > 0 || c != '0') ++whole_digits;
        if (whole_digits > 14) return std::nullopt;
        whole = whole * 10 + (c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  if (!any_digit || (grouped && !point && group != 3)) return std::nullopt;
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

std::optional<BankAmount> parse_bank_amount(std::string_view text, char decimal_point,
                                            char thousands) {
  const std::optional<std::int64_t> units = parse_decimal(text, decimal_point, thousands, 4);
  if (!units) return std::nullopt;
  const std::int64_t magnitude = *units < 0 ? -*units : *units;
  BankAmount a;
  a.rounded = magnitude % 100 != 0;
  a.cents = (magnitude + 50) / 100;
  if (*units < 0) a.cents = -a.cents;
  return a;
}

namespace {

// A positive exchange rate in hundred-millionths: digits with at most one point ('.'
// or ',') and at most eight decimals.
std::optional<std::int64_t> parse_rate(std::string_view text) {
  text = trim(text);
  std::int64_t value = 0;
  int digits = 0, places = -1;  // places: -1 before the point
  for (char c : text) {
    if ((c == '.' || c == ',') && places < 0) {
      places = 0;
    } else if (c >= '0' && c <= '9') {
      if (places >= 0 && ++places > 8) return std::nullopt;
      if (++digits > 17) return std::nullopt;
      value = value * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  for (int k = places < 0 ? 0 : places; k < 8; ++k) value *= 10;
  if (digits == 0 || value <= 0 || value > 1'000'000'000'000) return std::nullopt;
  return value;
}

}  // namespace

std::optional<BankAmount> convert_bank_amount(std::string_view amount, char decimal_point,
                                              char thousands, std::string_view rate) {
  const std::optional<std::int64_t> units = parse_decimal(amount, decimal_point, thousands, 4);
  const std::optional<std::int64_t> rate_e8 = parse_rate(rate);
  if (!units || !rate_e8) return std::nullopt;
  // The amount is in ten-thousandths and the rate in hundred-millionths: the product
  // holds cents times 1e10.
  constexpr __int128 kScale = 10'000'000'000;
  const __int128 product = static_cast<__int128>(*units) * *rate_e8;
  const __int128 magnitude = product < 0 ? -product : product;
  const __int128 cents = (magnitude + kScale / 2) / kScale;
  if (cents > 1'000'000'000'000'000) return std::nullopt;
  BankAmount a;
  a.rounded = magnitude % kScale != 0;
  a.cents = static_cast<std::int64_t>(product < 0 ? -cents : cents);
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
    // Money in is added as a deposit, without its number: any number fits.
    if (t.check_number < 0 && t.cents < 0) {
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
