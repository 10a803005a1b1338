/*
 * Turns the text of an OFX file into one Statement. The text is first tested for an OFX start,
 * then a Reader pulls tags from OfxMarkup and keeps a stack of the open aggregates, so that the
 * meaning of a field follows from what is innermost. A transaction is gathered as raw text and
 * converted only at its end tag; it then joins the pending statement, which moves to the list of
 * statements at its own end tag. Only after the whole text has passed is one statement chosen and
 * handed out. Failures travel up as false with a message in *error.
 */
#include "tools/statements/statement_ofx.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/core/day_number.h"
#include "tools/statements/statement_ofx_markup.h"

namespace tw::tallyutil {

namespace {

// Statements larger than this are not bank statements of a checkbook.
constexpr std::size_t kMaxFileBytes = 32u << 20;

std::string upper(std::string_view s) {
  std::string out(s);
  // The cast matters: toupper is undefined for negative values, which bytes above 127 become where
  // char is signed.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string at_line(std::size_t line) { return "line " + std::to_string(line) + ": "; }

// The decimal point of an amount, and the character grouping its thousands (0: none).
// OFX allows a comma as the decimal point. Some banks group thousands as well
// ("-1,234.56", "-1.234,56"): with both in the amount, the later one is the point.
std::pair<char, char> ofx_separators(std::string_view v) {
  // In "-1.234,56" the dot is at 2 and the comma at 6, so the comma is the point and the dot
  // groups. In "-1,234.56" the places are swapped and so are the roles.
  const std::size_t comma = v.rfind(','), dot = v.rfind('.');
  if (comma != std::string_view::npos && dot != std::string_view::npos) {
    return comma < dot ? std::pair{'.', ','} : std::pair{',', '.'};
  }
  // A lone separator is taken as the point, never as grouping: "12,5" is twelve and a half. With
  // neither in the amount the point is '.', which then does not occur.
  return {comma != std::string_view::npos ? ',' : '.', 0};
}

std::optional<BankAmount> ofx_amount(std::string_view v) {
  const auto [point, thousands] = ofx_separators(v);
  return parse_bank_amount(v, point, thousands);
}

// Gives 0 for text that is no date, and callers test for that. Only the first eight characters
// count: "20240105120000.000[-5:EST]" gives 2024, 1 and 5, and the rest is not looked at.
std::int32_t ofx_date(std::string_view v) {
  if (v.size() < 8) return 0;
  int part[3] = {0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    if (v[i] < '0' || v[i] > '9') return 0;
    // Digits 0 to 3 build the year, 4 and 5 the month, 6 and 7 the day.
    int& p = part[i < 4 ? 0 : i < 6 ? 1 : 2];
    p = p * 10 + (v[i] - '0');
  }
  return valid_date(part[0], part[1], part[2]) ? day_number(part[0], part[1], part[2]) : 0;
}

// Expects the type in upper case. Types without a kind of their own, such as DEBIT and POS, and
// unknown ones become kOther.
BankKind kind_of(std::string_view type) {
  if (type == "CHECK") return BankKind::kCheck;
  if (type == "CREDIT" || type == "DEP" || type == "INT" || type == "DIV" || type == "DIRECTDEP")
    return BankKind::kCredit;
  if (type == "FEE" || type == "SRVCHG") return BankKind::kFee;
  return BankKind::kOther;
}

// The aggregates the reader follows. Fields are read only where their aggregate is the
// innermost one open, so that the ACCTID of a transfer's BANKACCTTO or the BALAMT of
// AVAILBAL never passes for the statement's.
bool is_aggregate(std::string_view name) {
  // Names are in upper case, as OfxMarkup delivers them. A tag that is not listed is handled as a
  // field and never gets onto the stack, so a wrapper such as BANKTRANLIST does not come between a
  // transaction and its statement.
  static constexpr std::string_view kNames[] = {
      "OFX",      "STMTRS",       "CCSTMTRS",   "INVSTMTRS",  "STMTTRN",  "LEDGERBAL",
      "AVAILBAL", "BANKACCTFROM", "CCACCTFROM", "BANKACCTTO", "CCACCTTO", "PAYEE",
      "CURRENCY", "ORIGCURRENCY", "STATUS",     "BALLIST",    "BAL"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Amount and date stay text until the end tag, because a CURRENCY aggregate after TRNAMT can still
// change what the amount means.
struct PendingTransaction {
  StatementTransaction t;
  std::string payee_name;  // PAYEE's NAME, for a transaction without NAME
  // Unset means that the element never came, which is reported differently from an element with a
  // bad value.
  std::optional<std::size_t> amount_line, date_line;
  std::string amount_text, date_text;
  // A CURRENCY aggregate: the amount is in that currency, the rate converts it to the
  // statement's (ORIGCURRENCY only names where an amount already converted came from).
  std::string currency, rate;
};

// The balance stays unset when the statement has no LEDGERBAL or an empty BALAMT in it.
struct PendingStatement {
  StatementAccount account;
  std::vector<StatementTransaction> transactions;
  std::optional<std::int64_t> balance;
};

// Good for one pass: construct it, call read() once, and use the public members only if that
// returned true. The text must outlive the reader, since the markup and its tag values are views
// into it.
class Reader {
 public:
  explicit Reader(std::string_view text) : markup_(text) {}

  bool read(std::string* error);

  std::vector<PendingStatement> statements;
  int investment_statements = 0;
  // The first STATUS of severity ERROR. It does not stop read(), so the caller has to look at it.
  std::string bank_error;

 private:
  bool start(const OfxTag& tag, std::string* error);
  bool end(const OfxTag& tag, std::string* error);
  bool field(const OfxTag& tag, std::string* error);
  bool finish_transaction(std::string* error);
  // Looks at every depth, where top() asks only for the innermost aggregate.
  bool inside(std::string_view name) const {
    return std::find(stack_.begin(), stack_.end(), name) != stack_.end();
  }
  // The view points into the stack's own string, so it holds only until the stack changes. With
  // nothing open it is empty and equals no aggregate name.
  std::string_view top() const { return stack_.empty() ? "" : std::string_view(stack_.back()); }
  // Below the innermost aggregate (the statement a transaction is in, and so on).
  std::string_view below_top() const {
    return stack_.size() < 2 ? "" : std::string_view(stack_[stack_.size() - 2]);
  }

  OfxMarkup markup_;
  // Names of the open aggregates that is_aggregate knows, the outermost first.
  std::vector<std::string> stack_;
  std::optional<PendingStatement> statement_;
  // Set only while statement_ is set too; finish_transaction relies on that when it appends to the
  // statement.
  std::optional<PendingTransaction> transaction_;
  std::size_t transaction_line_ = 0, statement_line_ = 0;
  // What the open STATUS has given so far; emptied at its end tag.
  std::string severity_, code_, message_;
  bool closed_ = false;
};

bool Reader::read(std::string* error) {
  for (OfxTag tag = markup_.next(); tag.kind != OfxTag::kEndOfText; tag = markup_.next()) {
    // Comments and processing instructions never arrive here as tags, so they may follow </OFX>; a
    // start or end tag may not.
    if (closed_) {
      *error = at_line(tag.line) + "markup after </OFX>";
      return false;
    }
    const bool ok = tag.kind == OfxTag::kStart ? start(tag, error) : end(tag, error);
    if (!ok) return false;
  }
  // Three ways to end badly: </OFX> never came, a '<' had no closing '>', or plain text followed
  // the last tag.
  if (!closed_ || markup_.damaged() || markup_.trailing_text()) {
    *error = "the file is cut short or damaged (it does not end with </OFX>)";
    return false;
  }
  return true;
}

bool Reader::start(const OfxTag& tag, std::string* error) {
  // A self-closing aggregate has no end tag to take it off the stack again, so it is treated as a
  // field and not pushed.
  if (!is_aggregate(tag.name) || tag.self_closing) return field(tag, error);
  const bool investment = inside("INVSTMTRS");
  if (tag.name == "STMTRS" || tag.name == "CCSTMTRS") {
    // statement_ is set from the start tag to the end tag, so finding it here means that the
    // earlier statement is still open.
    if (statement_) {
      *error = at_line(statement_line_) + "the statement is not closed by </" + stack_.back() + ">";
      return false;
    }
    statement_.emplace();
    // A card account often comes without ACCTTYPE, so the aggregate supplies the type; a bank
    // account's type waits for its ACCTTYPE.
    statement_->account.type = tag.name == "CCSTMTRS" ? "CREDITCARD" : "";
    statement_line_ = tag.line;
  } else if (tag.name == "INVSTMTRS") {
    ++investment_statements;
  } else if (tag.name == "STMTTRN" && !investment) {
    if (transaction_) {
      *error = at_line(transaction_line_) + "the transaction is not closed by </STMTTRN>";
      return false;
    }
    if (statement_) {
      transaction_.emplace();
      transaction_->t.line = transaction_line_ = tag.line;
    }
  }
  stack_.push_back(tag.name);
  return true;
}

bool Reader::end(const OfxTag& tag, std::string* error) {
  if (!is_aggregate(tag.name)) return true;  // the end tag of an element (XML)
  // This test also guarantees that the loop below meets the name before the stack runs empty.
  if (!inside(tag.name)) {
    *error = at_line(tag.line) + "</" + tag.name + "> without its <" + tag.name + ">";
    return false;
  }
  // Aggregates left open inside the one that ends are closed with it: a </STMTTRN> also takes a
  // PAYEE still open. A recorded transaction or statement is the exception, since losing its end
  // tag may mean lost data.
  while (top() != tag.name) {
    if (top() == "STMTTRN" && transaction_) {
      *error = at_line(transaction_line_) + "the transaction is not closed by </STMTTRN>";
      return false;
    }
    if ((top() == "STMTRS" || top() == "CCSTMTRS") && statement_) {
      *error = at_line(statement_line_) + "the statement is not closed by </" + stack_.back() + ">";
      return false;
    }
    stack_.pop_back();
  }
  stack_.pop_back();
  if (tag.name == "STMTTRN" && transaction_) return finish_transaction(error);
  if ((tag.name == "STMTRS" || tag.name == "CCSTMTRS") && statement_) {
    // The count is taken before the move below empties the pending statement.
    statement_->account.transactions = statement_->transactions.size();
    statements.push_back(std::move(*statement_));
    statement_.reset();
  } else if (tag.name == "STATUS") {
    // Only the first error is kept, for example "error 2000: Try later".
    if (severity_ == "ERROR" && bank_error.empty()) {
      bank_error = "error " + (code_.empty() ? std::string("(no code)") : code_);
      if (!message_.empty()) bank_error += ": " + message_;
    }
    // Without this a later STATUS lacking a CODE or MESSAGE would inherit the previous one's.
    severity_.clear();
    code_.clear();
    message_.clear();
  } else if (tag.name == "OFX") {
    closed_ = true;
  }
  return true;
}

// Fields with no meaning in their context are passed over with true; a ledger balance that does
// not parse is the one failure here.
bool Reader::field(const OfxTag& tag, std::string* error) {
  const std::string_view context = top();
  if (context == "STATUS") {
    if (tag.name == "SEVERITY") severity_ = upper(trim(tag.value));
    if (tag.name == "CODE") code_ = std::string(trim(tag.value));
    if (tag.name == "MESSAGE") message_ = ofx_value_text(tag.value);
    return true;
  }
  if (context == "STMTTRN" && transaction_) {
    StatementTransaction& t = transaction_->t;
    if (tag.name == "TRNTYPE") {
      t.kind = kind_of(upper(tag.value));
    } else if (tag.name == "DTPOSTED") {
      // Line and text are set together, and a repeated element replaces both.
      transaction_->date_line = tag.line;
      transaction_->date_text = std::string(tag.value);
    } else if (tag.name == "TRNAMT") {
      transaction_->amount_line = tag.line;
      transaction_->amount_text = std::string(tag.value);
    } else if (tag.name == "CHECKNUM") {
      t.check_number = parse_check_number(tag.value);
    } else if (tag.name == "NAME") {
      t.payee = std::string(trim(ofx_value_text(tag.value)));
    } else if (tag.name == "MEMO") {
      t.memo = std::string(trim(ofx_value_text(tag.value)));
    }
    return true;
  }
  // ORIGCURRENCY is an aggregate of its own, so its CURRATE and CURSYM do not get here and the
  // amount stays as written.
  if (context == "CURRENCY" && below_top() == "STMTTRN" && transaction_) {
    if (tag.name == "CURRATE") transaction_->rate = std::string(trim(tag.value));
    if (tag.name == "CURSYM") transaction_->currency = upper(trim(tag.value));
    return true;
  }
  if (context == "PAYEE" && below_top() == "STMTTRN" && transaction_ && tag.name == "NAME") {
    transaction_->payee_name = std::string(trim(ofx_value_text(tag.value)));
    return true;
  }
  if (!statement_) return true;
  // The account counts only directly below the statement, not deeper inside another aggregate.
  if ((context == "BANKACCTFROM" || context == "CCACCTFROM") &&
      (below_top() == "STMTRS" || below_top() == "CCSTMTRS")) {
    if (tag.name == "ACCTID") statement_->account.id = ofx_value_text(tag.value);
    if (tag.name == "ACCTTYPE") statement_->account.type = upper(trim(tag.value));
  } else if (context == "LEDGERBAL" && tag.name == "BALAMT") {
    // An empty balance is a statement that gives none.
    if (trim(tag.value).empty()) return true;
    const std::optional<BankAmount> balance = ofx_amount(tag.value);
    if (!balance) {
      *error = at_line(tag.line) + "bad ledger balance \"" + std::string(tag.value) + "\"";
      return false;
    }
    statement_->balance = balance->cents;
  }
  return true;
}

// Checks, converts and files the pending transaction. What is missing is reported at the line of
// its <STMTTRN>, what is malformed at the line of the element itself.
bool Reader::finish_transaction(std::string* error) {
  PendingTransaction& p = *transaction_;
  StatementTransaction& t = p.t;
  if (!p.amount_line) {
    *error = at_line(t.line) + "the transaction has no amount (TRNAMT)";
    return false;
  }
  if (!p.date_line) {
    *error = at_line(t.line) + "the transaction has no date (DTPOSTED)";
    return false;
  }
  // Parsed even when a conversion follows, so that a malformed amount is reported as such and not
  // blamed on the rate.
  std::optional<BankAmount> amount = ofx_amount(p.amount_text);
  if (!amount) {
    *error = at_line(*p.amount_line) + "bad amount \"" + p.amount_text +
             "\" (a number with at most four decimals)";
    return false;
  }
  std::string bank_amount(trim(p.amount_text));
  // Either field is enough to ask for a conversion. A currency without a rate is thus refused, not
  // booked as if it were the statement's own.
  if (!p.currency.empty() || !p.rate.empty()) {
    const auto [point, thousands] = ofx_separators(bank_amount);
    amount = convert_bank_amount(bank_amount, point, thousands, p.rate);
    if (!amount) {
      *error = at_line(*p.amount_line) + "the amount " + bank_amount + " is in " +
               (p.currency.empty() ? "another currency" : p.currency) + " with the rate \"" +
               p.rate + "\" (CURRATE), which is no rate";
      return false;
    }
    // Becomes the text of rounded_from, such as "-10.01 USD at 0.91235".
    bank_amount += " " + p.currency + " at " + p.rate;
  }
  t.date = ofx_date(p.date_text);
  if (t.date == 0) {
    *error =
        at_line(*p.date_line) + "bad date \"" + p.date_text + "\" (YYYYMMDD from 1801 to 2099)";
    return false;
  }
  t.cents = amount->cents;
  if (amount->rounded) t.rounded_from = bank_amount;
  // NAME wins over the PAYEE's name, whichever came first in the file.
  if (t.payee.empty()) t.payee = p.payee_name;
  statement_->transactions.push_back(std::move(t));
  // Must stay last: p and t refer into transaction_ and dangle after the reset.
  transaction_.reset();
  return true;
}

}  // namespace

bool looks_like_ofx(std::string_view head) {
  // A UTF-8 byte order mark would otherwise hide the first characters from the tests below.
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  head = trim(head);
  // For an XML file the <?OFX or <OFX> must lie within these first 512 characters; upper case
  // makes the test accept lower-case tags.
  const std::string start = upper(head.substr(0, 512));
  if (start.starts_with("OFXHEADER:") || start.starts_with("<OFX>")) return true;
  // Some banks leave the <?OFX ...?> instruction out of an OFX 2 file.
  return start.starts_with("<?XML") &&
         (start.find("<?OFX") != std::string::npos || start.find("<OFX>") != std::string::npos);
}

bool read_ofx_statement(std::string_view text, const std::string& account, Statement* out,
                        std::string* error) {
  *out = Statement();
  out->format = "OFX";
  if (!looks_like_ofx(text)) {
    *error = "not an OFX file";
    return false;
  }
  Reader reader(text);
  if (!reader.read(error)) return false;
  // Asked before the test for no statements, because a bank that reports an error may send none,
  // and its message says more.
  if (!reader.bank_error.empty()) {
    *error = "the bank reports " + reader.bank_error;
    return false;
  }
  if (reader.statements.empty()) {
    *error = reader.investment_statements > 0
                 ? "an investment statement: only bank and credit card statements are read"
                 : "holds no bank statement";
    return false;
  }
  std::vector<StatementAccount> accounts;
  // Same order as reader.statements, so the chosen index fits both.
  for (const PendingStatement& s : reader.statements) accounts.push_back(s.account);
  const std::optional<std::size_t> chosen = choose_account(accounts, account, error);
  if (!chosen) return false;
  PendingStatement& s = reader.statements[*chosen];
  // The account is named only when there was a choice. Positions count from 1, as in "account 2 of
  // 3, AcctNum".
  if (accounts.size() > 1) {
    out->account = "account " + std::to_string(*chosen + 1) + " of " +
                   std::to_string(accounts.size()) + ", " + s.account.id;
  }
  out->transactions = std::move(s.transactions);
  out->ending_balance = s.balance;
  return true;
}

bool read_ofx_file(const std::string& path, const std::string& account, Statement* out,
                   std::string* error) {
  // Binary mode keeps the bytes unchanged where text mode would translate line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot be read";
    return false;
  }
  std::string file;
  file.assign(std::istreambuf_iterator<char>(in), {});
  if (file.size() > kMaxFileBytes) {
    *error = "is larger than 32 MiB: not a bank statement";
    return false;
  }
  // The string owns the bytes that the tag values point into, so it has to live through this call.
  return read_ofx_statement(file, account, out, error);
}

}  // namespace tw::tallyutil
