/*
 * Reads one account's transactions out of QIF text. A single pass over the lines gathers each
 * record as raw text in a Pending, under the account whose header came before it, and check_fields
 * tests the record when its ^ line closes it. Dates become day numbers only after the whole input
 * is read, because the meaning of 11/04/2024 can depend on the other dates of the chosen account:
 * settle_order finds the order, then date_in_order and transaction_of convert. Those later steps
 * dereference parse results without testing them, so they rely on check_fields having accepted
 * every stored record.
 */
#include "tools/statements/statement_qif.h"

#include <cctype>
#include <string>
#include <vector>

#include "runtime/core/day_number.h"

namespace tw::tallyutil {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because std::tolower is undefined for the negative values
  // that bytes above 0x7F have where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A QIF date split into its three numbers.
struct QifDate {
  // The numbers stand in the order written; date_in_order gives them their meaning. The digit
  // counts are kept because the value alone cannot tell a two-digit year from a four-digit one.
  int part[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  bool apostrophe = false;  // the year follows an apostrophe
};

// Checks the shape only, so 13/13/2024 passes here and fails in date_in_order. "1/ 5'24" gives
// parts 1, 5, 24 with digit counts 1, 1, 2 and apostrophe set.
std::optional<QifDate> split_date(std::string_view text) {
  QifDate d;
  int n = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      // The limit of four digits also keeps the number at 9999 or less, so the int cannot
      // overflow.
      if (++d.digits[n] > 4) return std::nullopt;
      d.part[n] = d.part[n] * 10 + (c - '0');
    } else if ((c == '/' || c == '-' || c == '.' || c == '\'') && n < 2 && d.digits[n] > 0) {
      // Each separator overwrites the flag, so in the end it describes the one before the third
      // number.
      d.apostrophe = c == '\'';
      ++n;
    } else {
      return std::nullopt;
    }
  }
  // The first two numbers were known to have digits when their separators were accepted; the third
  // has no separator after it and is tested here.
  if (n != 2 || d.digits[2] == 0) return std::nullopt;
  return d;
}

// With two digits, 24 gives 2024 and 99 gives 1999, but '99 gives 2099. Any count other than two
// or four gives 0 as the year.
int full_year(int year, int digits, bool apostrophe) {
  if (digits == 4) return year;
  if (digits != 2) return 0;
  return year + ((apostrophe || year < 50) ? 2000 : 1900);
}

// The day a date is in the given order (a four-digit year first is always year,
// month, day); 0 when it is no date the register holds.
std::int32_t date_in_order(const QifDate& d, QifDateOrder order) {
  int year = 0, month = 0, day = 0;
  // The first number's four digits overrule the order asked for: 2024-01-05 is 5 January under
  // kDmy too. The apostrophe flag is not passed on, since it belongs to the third number, here the
  // day.
  if (d.digits[0] == 4 || order == QifDateOrder::kYmd) {
    year = full_year(d.part[0], d.digits[0], false);
    month = d.part[1];
    day = d.part[2];
  } else {
    year = full_year(d.part[2], d.digits[2], d.apostrophe);
    month = order == QifDateOrder::kMdy ? d.part[0] : d.part[1];
    day = order == QifDateOrder::kMdy ? d.part[1] : d.part[0];
  }
  return valid_date(year, month, day) ? day_number(year, month, day) : 0;
}

const char* order_name(QifDateOrder order) {
  return order == QifDateOrder::kMdy   ? "month/day/year (--date-order mdy)"
         : order == QifDateOrder::kDmy ? "day/month/year (--date-order dmy)"
                                       : "year/month/day (--date-order ymd)";
}

struct Pending {
  std::size_t line = 0;
  std::string date, amount, number, payee, memo;
  // The flags record that a line was seen, even one with an empty value. Any field line sets the
  // last flag, including one whose letter is ignored, so such a record still has to be closed and
  // complete.
  bool has_date = false, has_amount = false, any = false;
};

std::string at_line(std::size_t line) { return "line " + std::to_string(line) + ": "; }

// A T line's amount. With both '.' and ',' in it, the later one is the decimal point
// and the other groups thousands ("1,234.56", "1.234,56"); a lone ',' groups thousands
// where it can ("1,234") and is the decimal point otherwise ("-1,50").
std::optional<std::int64_t> qif_cents(std::string_view amount) {
  // In "1.234,56" the last dot is at 1 and the last comma at 5, so the comma is the decimal point;
  // in "1,234.56" the positions are swapped and the dot is.
  const std::size_t comma = amount.rfind(','), dot = amount.rfind('.');
  if (comma != std::string_view::npos && (dot == std::string_view::npos || dot < comma)) {
    if (dot == std::string_view::npos) {
      // Grouping is tried first, so "1,234" is 123400 cents; "-1,50" cannot be grouped in threes
      // and falls through to be read as -150 cents.
      if (std::optional<std::int64_t> cents = parse_money(amount, '.', ',')) return cents;
    }
    return parse_money(amount, ',', '.');
  }
  return parse_money(amount, '.', ',');
}

// A transaction whose fields are complete; its date is read once the order is known.
bool check_fields(const Pending& p, std::string* error) {
  if (!p.has_date) {
    *error = at_line(p.line) + "the transaction has no date (D line)";
    return false;
  }
  if (!p.has_amount) {
    *error = at_line(p.line) + "the transaction has no amount (T line)";
    return false;
  }
  // The parsed value is dropped here and worked out again in transaction_of, which dereferences it
  // on the strength of this test. The date test below does the same for settle_order and the final
  // loop.
  if (!qif_cents(p.amount)) {
    *error = at_line(p.line) + "bad amount \"" + p.amount + "\"";
    return false;
  }
  if (!split_date(p.date)) {
    *error = at_line(p.line) + "bad date \"" + p.date + "\" (M/D/YYYY, D/M/YYYY or YYYY-MM-DD)";
    return false;
  }
  return true;
}

// The order the dates are read in: the option's, or the one order that every date fits
// (month/day or day/month; a date with a four-digit year first fits both alike).
std::optional<QifDateOrder> settle_order(const std::vector<Pending>& records, QifDateOrder asked,
                                         std::string* error) {
  // An order that was asked for is not tried against the dates here; read_qif_statement refuses
  // the first date that does not fit it.
  if (asked != QifDateOrder::kAuto) return asked;
  // Both orders start as possible and each date can only rule one out, so an account without
  // records ends as kMdy.
  bool mdy = true, dmy = true;
  const Pending* differs = nullptr;  // a date that reads as two different days
  const Pending* only_mdy = nullptr;
  const Pending* only_dmy = nullptr;
  for (const Pending& p : records) {
    const QifDate d = *split_date(p.date);
    const std::int32_t as_mdy = date_in_order(d, QifDateOrder::kMdy);
    const std::int32_t as_dmy = date_in_order(d, QifDateOrder::kDmy);
    if (as_mdy == 0 && as_dmy == 0) {
      *error = at_line(p.line) + "bad date \"" + p.date +
               "\" (M/D/YYYY, D/M/YYYY or YYYY-MM-DD, 1801 to 2099)";
      return std::nullopt;
    }
    if (as_mdy == 0 && !only_dmy) only_dmy = &p;
    if (as_dmy == 0 && !only_mdy) only_mdy = &p;
    mdy = mdy && as_mdy != 0;
    dmy = dmy && as_dmy != 0;
    // 11/04/2024 is 4 November or 11 April and counts; 11/11/2024 and 2024-04-01 give the same day
    // both ways and do not.
    if (as_mdy != 0 && as_dmy != 0 && as_mdy != as_dmy && !differs) differs = &p;
  }
  // An ambiguous date matters only while both orders survive. One 13/04/2024 elsewhere in the
  // account rules out month/day and settles 11/04/2024 as 11 April.
  if (mdy && dmy && differs) {
    *error = at_line(differs->line) + "the dates read as month/day and as day/month (\"" +
             differs->date + "\"): give --date-order mdy or --date-order dmy";
    return std::nullopt;
  }
  if (mdy) return QifDateOrder::kMdy;
  // Past this test both orders are ruled out. A date that fits neither has already returned, so
  // each order was cleared by a date that fits the other, and both pointers used below are set.
  if (dmy) return QifDateOrder::kDmy;
  *error = at_line(only_dmy->line) + "\"" + only_dmy->date + "\" is day/month but line " +
           std::to_string(only_mdy->line) + " \"" + only_mdy->date +
           "\" is month/day: the file mixes date orders";
  return std::nullopt;
}

StatementTransaction transaction_of(const Pending& p, std::int32_t date) {
  StatementTransaction t;
  t.line = p.line;
  t.date = date;
  t.cents = *qif_cents(p.amount);
  t.check_number = parse_check_number(p.number);
  // The sign is tested before the number: +25.00 with number 4711 is a credit, while -45.20 with
  // number 101 is a check. A zero amount is classed like money out.
  t.kind = t.cents > 0           ? BankKind::kCredit
           : t.check_number != 0 ? BankKind::kCheck
                                 : BankKind::kOther;
  t.payee = p.payee;
  t.memo = p.memo;
  return t;
}

// The next line of the file without its end: "\n", "\r\n" or a lone "\r" (as older
// Macintosh programs end lines) ends it. False at the end of the file.
bool next_line(std::istream& in, std::string* line) {
  line->clear();
  bool any = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    any = true;
    if (c == '\n') return true;
    if (c == '\r') {
      // Taking the LF with its CR makes one line of the pair; otherwise each CR LF would count
      // twice and the line numbers in messages would be wrong.
      if (in.peek() == '\n') in.get();
      return true;
    }
    *line += static_cast<char>(c);
  }
  // True for a last line that has characters but no line end, so its text is not lost.
  return any;
}

// One account of the file that is read: its name and type and its records.
struct QifAccount {
  StatementAccount summary;
  std::vector<Pending> records;
};

}  // namespace

bool looks_like_qif(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  head = trim(head);
  // Eight bytes are enough for the longest of the three prefixes, "!account".
  const std::string start = lower(head.substr(0, 8));
  return start.starts_with("!type:") || start.starts_with("!option") ||
         start.starts_with("!account");
}

std::optional<QifDateOrder> qif_date_order(std::string_view text) {
  if (text == "mdy") return QifDateOrder::kMdy;
  if (text == "dmy") return QifDateOrder::kDmy;
  if (text == "ymd") return QifDateOrder::kYmd;
  return std::nullopt;
}

// *out is reset at the start and filled last. After a failure it may hold the transactions
// converted before the bad date, so use it only when the result is true.
bool read_qif_statement(std::istream& in, const QifOptions& options, Statement* out,
                        std::string* error) {
  *out = Statement();
  out->format = "QIF";
  enum class Section { kNone, kAccountList, kTransactions, kSkipped };
  Section section = Section::kNone;
  std::vector<QifAccount> accounts;
  int investment_accounts = 0;
  StatementAccount named;  // the last account record of an !Account section
  bool have_named = false;
  std::string raw;
  std::size_t line_no = 0;
  Pending p;
  while (next_line(in, &raw)) {
    ++line_no;
    if (line_no == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
    const std::string text = utf8_text(raw);
    const std::string_view line = trim(text);
    if (line.empty()) continue;
    if (line[0] == '!') {
      if (p.any) {
        *error = at_line(line_no) + "a header inside a transaction (no ^ before it)";
        return false;
      }
      const std::string header = lower(line);
      if (header.starts_with("!type:")) {
        const std::string type(trim(std::string_view(header).substr(6)));
        if (type == "bank" || type == "cash" || type == "ccard") {
          QifAccount a;
          a.summary.type = std::string(trim(line.substr(6)));
          if (have_named) a.summary.id = named.id;
          have_named = false;
          accounts.push_back(std::move(a));
          section = Section::kTransactions;
        } else {
          if (type == "invst") ++investment_accounts;
          // Dropping the name here keeps the last entry of a whole account list from being given
          // to a later account that has no !Account record of its own.
          have_named = false;
          section = Section::kSkipped;  // a list, or an account this reader does not read
        }
      } else if (header.starts_with("!account")) {
        section = Section::kAccountList;
      } else if (!header.starts_with("!option") && !header.starts_with("!clear")) {
        *error = at_line(line_no) + "unknown header \"" + std::string(line) + "\"";
        return false;
      }
      // !Option and !Clear lines arrive here with the section unchanged.
      continue;
    }
    if (section == Section::kSkipped) continue;
    if (section == Section::kNone) {
      *error = at_line(line_no) + "a transaction before the !Type:Bank header";
      return false;
    }
    if (section == Section::kAccountList) {
      if (line[0] == 'N') named.id = std::string(trim(line.substr(1)));
      if (line[0] == '^') have_named = true;
      continue;
    }
    if (line[0] == '^') {
      if (p.any) {
        if (!check_fields(p, error)) return false;
        accounts.back().records.push_back(std::move(p));
      }
      // The moved-from record still has its flags set, so it must be replaced before the next
      // field line.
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
        // T wins in either order: a U after it is ignored, and a T after a U overwrites the
        // amount.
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
  if (p.any) {
    *error =
        at_line(p.line) + "the last transaction is not closed by a ^ line (the file is cut short)";
    return false;
  }
  if (accounts.empty()) {
    *error = investment_accounts > 0
                 ? "an investment statement: only bank and credit card statements are read"
                 : "holds no bank statement (no !Type:Bank, !Type:Cash or !Type:CCard account)";
    return false;
  }
  std::vector<StatementAccount> summaries;
  // The summaries keep the order of the accounts, so the index that choose_account returns fits
  // both vectors.
  for (QifAccount& a : accounts) {
    a.summary.transactions = a.records.size();
    summaries.push_back(a.summary);
  }
  const std::optional<std::size_t> chosen = choose_account(summaries, options.account, error);
  if (!chosen) return false;
  const QifAccount& account = accounts[*chosen];
  if (accounts.size() > 1) {
    out->account = "account " + std::to_string(*chosen + 1) + " of " +
                   std::to_string(accounts.size()) + ", " + account.summary.id;
  }
  const std::optional<QifDateOrder> order =
      settle_order(account.records, options.date_order, error);
  if (!order) return false;
  for (const Pending& r : account.records) {
    const std::int32_t date = date_in_order(*split_date(r.date), *order);
    // Reached only with an order that was asked for, since one that settle_order worked out fits
    // every date.
    if (date == 0) {
      *error = at_line(r.line) + "bad date \"" + r.date + "\" as " + order_name(*order);
      return false;
    }
    out->transactions.push_back(transaction_of(r, date));
  }
  return true;
}

}  // namespace tw::tallyutil
