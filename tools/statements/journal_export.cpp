#include "tools/statements/journal_export.h"

#include <cstdio>

#include "runtime/core/day_number.h"
#include "tools/statements/bank_statement.h"

namespace tw::tallyutil {

namespace {

// One line of text: control characters (which the register's PC characters include)
// as blanks, trailing blanks dropped.
std::string line_text(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void posting(std::ostream& out, const std::string& account, std::int64_t cents) {
  const std::string amount = money_text(cents);
  // The account ends at two blanks; the amounts line up at column 48 where they can.
  const std::size_t used = 4 + account.size() + amount.size();
  out << "    " << account << std::string(used < 46 ? 48 - used : 2, ' ') << amount << "\n";
}

}  // namespace

std::string journal_account_problem(std::string_view name) {
  if (name.empty()) return "an account name cannot be empty";
  if (name.front() == ' ' || name.back() == ' ')
    return "an account name cannot begin or end with a blank";
  if (name.find("  ") != std::string_view::npos || name.find('\t') != std::string_view::npos) {
    return "two blanks or a tab would end the account name";
  }
  if (name.find_first_of(";\r\n") != std::string_view::npos) {
    return "an account name cannot hold ';' or a line break";
  }
  return "";
}

void write_journal_header(const JournalAccounts& a, std::ostream& out) {
  for (const std::string* account : {&a.checking, &a.expense, &a.income, &a.equity}) {
    out << "account " << *account << "\n";
  }
  // The amounts carry no symbol: this declares that commodity and its two decimals.
  out << "commodity 1000.00\n\n";
}

bool is_opening_balance(const RegisterEntry& e, bool first) {
  if (!app::is_deposit(e.type())) return false;
  const std::string remark = utf8_text(e.record.REMARK);
  if (remark == "System Initial Deposit" || remark == "System Carried Balance") return true;
  return first && utf8_text(e.record.PAYEE) == "Deposit";
}

void write_journal_entry(const RegisterEntry& e, const JournalAccounts& a, bool opening_balance,
                         std::ostream& out) {
  out << iso_date(e.date());
  if (e.cleared()) out << " *";
  std::string payee(trim(line_text(utf8_text(e.record.PAYEE))));
  for (char& c : payee) c = c == ';' ? ',' : c;
  if (e.check_number() != 0) {
    out << " (" << e.check_number() << ")";
  } else if (!payee.empty() && (payee[0] == '*' || payee[0] == '!' || payee[0] == '(')) {
    // Read as a status or a code after the date; behind an empty code it is the payee.
    out << " ()";
  }
  if (!payee.empty()) out << " " << payee;
  const std::string remark = line_text(utf8_text(e.record.REMARK));
  if (!remark.empty()) {
    // Right after the date, ledger would read the comment as the payee.
    out << (payee.empty() ? "\n    ; " : "  ; ") << remark;
  }
  out << "\n";
  // Into checking for a deposit, out of it for every other type.
  const std::int64_t cents = e.signed_cents();
  if (app::is_deposit(e.type())) {
    posting(out, a.checking, cents);
    posting(out, opening_balance ? a.equity : a.income, -cents);
  } else {
    posting(out, a.expense, -cents);
    posting(out, a.checking, cents);
  }
  out << "\n";
}

void write_qif_header(std::ostream& out) { out << "!Type:Bank\n"; }

void write_qif_entry(const RegisterEntry& e, std::ostream& out) {
  const CivilDate d = civil_date(e.date());
  char date[16];
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", d.month, d.day, d.year);
  out << "D" << date << "\n"
      << "T" << money_text(e.signed_cents()) << "\n";
  if (e.check_number() != 0) out << "N" << e.check_number() << "\n";
  const std::string payee = line_text(utf8_text(e.record.PAYEE));
  const std::string remark = line_text(utf8_text(e.record.REMARK));
  if (!payee.empty()) out << "P" << payee << "\n";
  if (!remark.empty()) out << "M" << remark << "\n";
  if (e.cleared()) out << "CX\n";
  out << "^\n";
}

}  // namespace tw::tallyutil
