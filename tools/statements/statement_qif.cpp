#include "tools/statements/statement_qif.h"

#include <cctype>

#include "runtime/core/day_number.h"

namespace tw::tallyutil {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A QIF date into a day number; 0 when it is not a date the register holds.
std::int32_t qif_date(std::string_view text) {
  std::string s;
  for (char c : text) {
    if (c != ' ') s += c;
  }
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  char seps[2] = {0, 0};
  int n = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      if (++digits[n] > 4) return 0;
      parts[n] = parts[n] * 10 + (c - '0');
    } else if ((c == '/' || c == '-' || c == '.' || c == '\'') && n < 2 && digits[n] > 0) {
      seps[n++] = c;
    } else {
      return 0;
    }
  }
  if (n != 2 || digits[2] == 0) return 0;
  int year = 0, month = 0, day = 0;
  if (digits[0] == 4) {
    year = parts[0];
    month = parts[1];
    day = parts[2];
  } else {
    month = parts[0];
    day = parts[1];
    year = parts[2];
    if (digits[2] == 2) {
      year += (seps[1] == '\'' || year < 50) ? 2000 : 1900;
    } else if (digits[2] != 4) {
      return 0;
    }
  }
  return valid_date(year, month, day) ? day_number(year, month, day) : 0;
}

struct Pending {
  std::size_t line = 0;
  std::string date, amount, number, payee, memo;
  bool has_date = false, has_amount = false, any = false;
};

bool finish(const Pending& p, Statement* out, std::string* error) {
  const std::string where = "line " + std::to_string(p.line) + ": ";
  if (!p.has_date) {
    *error = where + "the transaction has no date (D line)";
    return false;
  }
  if (!p.has_amount) {
    *error = where + "the transaction has no amount (T line)";
    return false;
  }
  StatementTransaction t;
  t.line = p.line;
  t.date = qif_date(p.date);
  if (t.date == 0) {
    *error = where + "bad date \"" + p.date + "\" (M/D/YYYY or YYYY-MM-DD, 1801 to 2099)";
    return false;
  }
  const std::optional<std::int64_t> cents = parse_money(p.amount, '.', ',');
  if (!cents) {
    *error = where + "bad amount \"" + p.amount + "\"";
    return false;
  }
  t.cents = *cents;
  t.check_number = parse_check_number(p.number);
  t.kind = t.check_number != 0 ? BankKind::kCheck
           : t.cents > 0       ? BankKind::kCredit
                               : BankKind::kOther;
  t.payee = p.payee;
  t.memo = p.memo;
  out->transactions.push_back(std::move(t));
  return true;
}

}  // namespace

bool looks_like_qif(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  head = trim(head);
  const std::string start = lower(head.substr(0, 8));
  return start.starts_with("!type:") || start.starts_with("!option") ||
         start.starts_with("!account");
}

bool read_qif_statement(std::istream& in, Statement* out, std::string* error) {
  *out = Statement();
  out->format = "QIF";
  std::string raw;
  std::size_t line_no = 0;
  bool in_bank = false, skipping = false, seen_type = false;
  Pending p;
  while (std::getline(in, raw)) {
    ++line_no;
    if (line_no == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string text = utf8_text(raw);
    const std::string_view line = trim(text);
    if (line.empty()) continue;
    const std::string where = "line " + std::to_string(line_no) + ": ";
    if (line[0] == '!') {
      if (p.any) {
        *error = where + "a header inside a transaction (no ^ before it)";
        return false;
      }
      const std::string header = lower(line);
      if (header.starts_with("!type:")) {
        const std::string type(trim(std::string_view(header).substr(6)));
        if (type != "bank") {
          *error = where + "a QIF file of type \"" + std::string(line.substr(6)) +
                   "\": only bank accounts (!Type:Bank) are read";
          return false;
        }
        if (seen_type) {
          *error = where + "a second account in the file: give one account's statement";
          return false;
        }
        seen_type = in_bank = true;
        skipping = false;
      } else if (header.starts_with("!account")) {
        skipping = true;  // an account description, up to the next header
        in_bank = false;
      } else if (!header.starts_with("!option") && !header.starts_with("!clear")) {
        *error = where + "unknown header \"" + std::string(line) + "\"";
        return false;
      }
      continue;
    }
    if (skipping) continue;
    if (!in_bank) {
      *error = where + "a transaction before the !Type:Bank header";
      return false;
    }
    if (line[0] == '^') {
      if (p.any && !finish(p, out, error)) return false;
      p = Pending();
      continue;
    }
    if (!p.any) p.line = line_no;
    p.any = true;
    const std::string value(line.substr(1));
    switch (line[0]) {
      case 'D':
        p.date = value;
        p.has_date = true;
        break;
      case 'T':
        p.amount = value;
        p.has_amount = true;
        break;
      case 'U':
        if (!p.has_amount) p.amount = value;
        p.has_amount = true;
        break;
      case 'N':
        p.number = value;
        break;
      case 'P':
        p.payee = std::string(trim(value));
        break;
      case 'M':
        p.memo = std::string(trim(value));
        break;
      default:
        break;  // cleared status, category, address, splits: not the register's
    }
  }
  if (!seen_type) {
    *error = "line 1: not a QIF bank file (no !Type:Bank header)";
    return false;
  }
  if (p.any) {
    *error = "line " + std::to_string(p.line) +
             ": the last transaction is not closed by a ^ line (the file is cut short)";
    return false;
  }
  return true;
}

}  // namespace tw::tallyutil
