#include "tools/statements/statement_ofx.h"

#include <libofx/libofx.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

#include "runtime/core/day_number.h"

// libofx's message switches: it prints every warning and parse error on its own unless
// they are off, and this reader reports what matters itself.
extern "C" {
extern int ofx_PARSER_msg, ofx_DEBUG_msg, ofx_WARNING_msg, ofx_ERROR_msg, ofx_INFO_msg,
    ofx_STATUS_msg;
}

namespace tw::tallyutil {

namespace {

// Statements larger than this are not bank statements of a checkbook.
constexpr std::size_t kMaxFileBytes = 32u << 20;

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A transaction as the file's text gives it.
struct RawTransaction {
  std::size_t line = 0;
  std::int32_t date = 0;
  std::int64_t cents = 0;
};

struct RawScan {
  std::vector<RawTransaction> transactions;
  std::optional<std::int64_t> balance;
};

class Text {
 public:
  explicit Text(const std::string& text) : text_(text), upper_(upper(text)) {}
  std::size_t find(std::string_view tag, std::size_t from) const { return upper_.find(tag, from); }
  std::size_t line_of(std::size_t pos) const {
    return 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + pos, '\n'));
  }
  // The value of the element whose tag is at pos: up to the next '<' or line end.
  std::string_view value_at(std::size_t pos, std::string_view tag) const {
    const std::size_t start = pos + tag.size();
    const std::size_t end = text_.find_first_of("<\r\n", start);
    return trim(
        std::string_view(text_).substr(start, end == std::string::npos ? end : end - start));
  }

 private:
  const std::string& text_;
  std::string upper_;
};

std::optional<std::int64_t> ofx_amount(std::string_view v) {
  // OFX allows a comma as the decimal point.
  const bool comma = v.find(',') != std::string_view::npos && v.find('.') == std::string_view::npos;
  return parse_money(v, comma ? ',' : '.');
}

std::int32_t ofx_date(std::string_view v) {
  if (v.size() < 8) return 0;
  for (int i = 0; i < 8; ++i) {
    if (v[i] < '0' || v[i] > '9') return 0;
  }
  const int y = std::stoi(std::string(v.substr(0, 4)));
  const int m = std::stoi(std::string(v.substr(4, 2)));
  const int d = std::stoi(std::string(v.substr(6, 2)));
  return valid_date(y, m, d) ? day_number(y, m, d) : 0;
}

bool scan(const std::string& file, RawScan* raw, std::string* error) {
  const Text text(file);
  std::size_t end = file.size();
  while (end > 0 && static_cast<unsigned char>(file[end - 1]) <= ' ') --end;
  if (end < 6 || upper(std::string_view(file).substr(end - 6, 6)) != "</OFX>") {
    *error = "the file is cut short or damaged (it does not end with </OFX>)";
    return false;
  }
  for (std::size_t at = text.find("<STMTTRN>", 0); at != std::string::npos;
       at = text.find("<STMTTRN>", at + 1)) {
    const std::size_t close = text.find("</STMTTRN>", at);
    const std::size_t next = text.find("<STMTTRN>", at + 1);
    RawTransaction t;
    t.line = text.line_of(at);
    const std::string where = "line " + std::to_string(t.line) + ": ";
    if (close == std::string::npos || (next != std::string::npos && next < close)) {
      *error = where + "the transaction is not closed by </STMTTRN>";
      return false;
    }
    const std::size_t amount = text.find("<TRNAMT>", at);
    const std::size_t posted = text.find("<DTPOSTED>", at);
    if (amount == std::string::npos || amount > close) {
      *error = where + "the transaction has no amount (TRNAMT)";
      return false;
    }
    if (posted == std::string::npos || posted > close) {
      *error = where + "the transaction has no date (DTPOSTED)";
      return false;
    }
    const std::string_view amount_text = text.value_at(amount, "<TRNAMT>");
    const std::optional<std::int64_t> cents = ofx_amount(amount_text);
    if (!cents) {
      *error = "line " + std::to_string(text.line_of(amount)) + ": bad amount \"" +
               std::string(amount_text) + "\"";
      return false;
    }
    const std::string_view date_text = text.value_at(posted, "<DTPOSTED>");
    t.date = ofx_date(date_text);
    if (t.date == 0) {
      *error = "line " + std::to_string(text.line_of(posted)) + ": bad date \"" +
               std::string(date_text) + "\" (YYYYMMDD from 1801 to 2099)";
      return false;
    }
    t.cents = *cents;
    raw->transactions.push_back(t);
  }
  const std::size_t ledger = text.find("<LEDGERBAL>", 0);
  if (ledger != std::string::npos) {
    const std::size_t amount = text.find("<BALAMT>", ledger);
    const std::string_view v =
        amount == std::string::npos ? std::string_view() : text.value_at(amount, "<BALAMT>");
    raw->balance = ofx_amount(v);
    if (!raw->balance) {
      *error = "line " + std::to_string(text.line_of(ledger)) + ": bad ledger balance \"" +
               std::string(v) + "\"";
      return false;
    }
  }
  return true;
}

BankKind kind_of(const OfxTransactionData& d) {
  if (!d.transactiontype_valid) return BankKind::kOther;
  switch (d.transactiontype) {
    case OFX_CHECK:
      return BankKind::kCheck;
    case OFX_CREDIT:
    case OFX_DEP:
    case OFX_INT:
    case OFX_DIV:
    case OFX_DIRECTDEP:
      return BankKind::kCredit;
    case OFX_FEE:
    case OFX_SRVCHG:
      return BankKind::kFee;
    default:
      return BankKind::kOther;
  }
}

// What libofx hands over.
struct Collected {
  std::vector<StatementTransaction> transactions;
  std::vector<double> amounts;
  int statements = 0;
  std::string bank_error;
};

int on_transaction(const OfxTransactionData d, void* user) {
  auto* c = static_cast<Collected*>(user);
  StatementTransaction t;
  t.kind = kind_of(d);
  if (d.check_number_valid) t.check_number = parse_check_number(d.check_number);
  if (d.name_valid) t.payee = std::string(trim(utf8_text(d.name)));
  if (d.memo_valid) t.memo = std::string(trim(utf8_text(d.memo)));
  c->transactions.push_back(std::move(t));
  c->amounts.push_back(d.amount_valid ? d.amount : NAN);
  return 0;
}

int on_statement(const OfxStatementData, void* user) {
  ++static_cast<Collected*>(user)->statements;
  return 0;
}

int on_status(const OfxStatusData d, void* user) {
  auto* c = static_cast<Collected*>(user);
  if (d.severity_valid && d.severity == OfxStatusData::ERROR && c->bank_error.empty()) {
    c->bank_error = d.code_valid && d.description ? d.description : "an error";
    if (d.server_message_valid && d.server_message)
      c->bank_error += std::string(": ") + d.server_message;
  }
  return 0;
}

}  // namespace

bool looks_like_ofx(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  head = trim(head);
  const std::string start = upper(head.substr(0, 512));
  if (start.starts_with("OFXHEADER:") || start.starts_with("<OFX>")) return true;
  return start.starts_with("<?XML") && start.find("<?OFX") != std::string::npos;
}

bool read_ofx_statement(const std::string& path, Statement* out, std::string* error) {
  *out = Statement();
  out->format = "OFX";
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
  if (!looks_like_ofx(file)) {
    *error = "not an OFX file";
    return false;
  }
  RawScan raw;
  if (!scan(file, &raw, error)) return false;

  ofx_PARSER_msg = ofx_DEBUG_msg = ofx_WARNING_msg = ofx_ERROR_msg = ofx_INFO_msg = ofx_STATUS_msg =
      0;
  Collected collected;
  LibofxContextPtr context = libofx_get_new_context();
  ofx_set_transaction_cb(context, on_transaction, &collected);
  ofx_set_statement_cb(context, on_statement, &collected);
  ofx_set_status_cb(context, on_status, &collected);
  // The result is not used: libofx reports elements its DTD does not know (which banks
  // add freely) the same way as real damage; the checks below tell them apart.
  libofx_proc_file(context, path.c_str(), OFX);
  libofx_free_context(context);

  if (!collected.bank_error.empty()) {
    *error = "the bank reports " + collected.bank_error;
    return false;
  }
  if (collected.statements == 0) {
    *error = "holds no bank statement";
    return false;
  }
  if (collected.statements > 1) {
    *error = "holds the statements of " + std::to_string(collected.statements) +
             " accounts: give one account's statement";
    return false;
  }
  if (collected.transactions.size() != raw.transactions.size()) {
    *error = "is damaged: " + std::to_string(raw.transactions.size()) +
             " transactions in the text, " + std::to_string(collected.transactions.size()) +
             " read by the OFX parser";
    return false;
  }
  for (std::size_t i = 0; i < raw.transactions.size(); ++i) {
    StatementTransaction& t = collected.transactions[i];
    const RawTransaction& r = raw.transactions[i];
    const double parsed = collected.amounts[i];
    if (std::isnan(parsed) || std::fabs(parsed * 100.0 - static_cast<double>(r.cents)) > 0.5) {
      *error = "line " + std::to_string(r.line) +
               ": is damaged: the OFX parser read another amount than the text's " +
               money_text(r.cents);
      return false;
    }
    t.line = r.line;
    t.date = r.date;
    t.cents = r.cents;
    out->transactions.push_back(std::move(t));
  }
  out->ending_balance = raw.balance;
  return true;
}

}  // namespace tw::tallyutil
