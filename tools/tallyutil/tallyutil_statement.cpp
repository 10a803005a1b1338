/*
 * Reconciles a bank statement with a register and, on request, writes the outcome back. The
 * command checks its options, opens the register, reads the statement and the register's entries,
 * and hands both to the matcher. The report is built in memory from the matches; its figures come
 * from a copy of the entries that already carries the new marks and additions. Once the report is
 * printed, an applying run backs the register up and writes marks and additions in one
 * transaction. Entries are passed around as indexes into one vector, so that vector must keep its
 * order from matching until the last write.
 */
#include "tools/tallyutil/tallyutil_statement.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/ledger/change_summary.h"
#include "app/shell/file_declarations.h"
#include "runtime/core/error_table.h"
#include "tools/statements/bank_statement.h"
#include "tools/statements/statement_match.h"
#include "tools/statements/statement_ofx.h"
#include "tools/statements/statement_qif.h"
#include "tools/tallyutil/tallyutil_register_read.h"
#include "tools/tallyutil/tallyutil_session.h"
#include "tools/tallyutil/tallyutil_text.h"

namespace tw::tallyutil {

namespace {

constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;
// Balances are DECIMAL(9,2) in the register screen.
constexpr std::int64_t kMaxBalanceCents = 99'999'999'999;

// The balance stays empty when the option is not given; statement_command then fills it from the
// statement, and print_figures prints a hint if it is still empty.
struct Options {
  std::string file, statement, account;
  bool apply = false, add_unmatched = false;
  std::optional<std::int64_t> balance;
  QifDateOrder date_order = QifDateOrder::kAuto;
};

// Expects two operands to be present, as it indexes them without a check. Returns false once a
// message is written, which the caller turns into the usage status.
bool read_options(const ParsedOptions& parsed, Options* o, std::ostream& err) {
  o->file = parsed.operands[0];
  o->statement = parsed.operands[1];
  o->apply = parsed.has("apply");
  o->add_unmatched = parsed.has("add-unmatched");
  o->account = parsed.value("account");
  // An absent option also leaves the account empty, so the test for given() is what separates "no
  // choice made" from an empty value typed by the user.
  if (parsed.given("account") && o->account.empty()) {
    err << "tallyutil statement: --account needs an account id or a position\n";
    return false;
  }
  if (parsed.given("balance")) {
    const std::string text = parsed.value("balance");
    // Amounts become whole cents, with a point for decimals and a comma between groups:
    // "-1,000.50" is -100050. The range test below works on those cents in both directions.
    o->balance = parse_money(text, '.', ',');
    if (!o->balance || *o->balance > kMaxBalanceCents || *o->balance < -kMaxBalanceCents) {
      err << "tallyutil statement: bad --balance \"" << text
          << "\" (an amount such as 1234.56 or -12.30)\n";
      return false;
    }
  }
  if (parsed.given("date-order")) {
    const std::optional<QifDateOrder> order = qif_date_order(parsed.value("date-order"));
    if (!order) {
      err << "tallyutil statement: bad --date-order \"" << parsed.value("date-order")
          << "\" (mdy, dmy or ymd)\n";
      return false;
    }
    o->date_order = *order;
  }
  return true;
}

// Reads the statement file in whichever format its start shows. Returns the exit
// status on failure (with the message written), 0 on success.
int read_statement(const Options& o, Statement* s, std::ostream& err) {
  const std::string& path = o.statement;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << "tallyutil: " << path << ": cannot be read\n";
    return kExitUsage;
  }
  // The first 512 bytes decide the format. A shorter file is cut back to the bytes really read, so
  // the padding zeros never reach the format tests.
  std::string head(512, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::string error;
  bool ok = false;
  if (looks_like_ofx(head)) {
    ok = read_ofx_file(path, o.account, s, &error);
  } else if (looks_like_qif(head)) {
    // Reading the head of a file under 512 bytes leaves the stream at end of file with its fail
    // bit set. The state must be cleared and the position reset, or the QIF reader would find
    // nothing. The OFX reader is given the path instead.
    in.clear();
    in.seekg(0);
    ok = read_qif_statement(in, QifOptions{o.account, o.date_order}, s, &error);
  } else {
    error = "not a bank statement (OFX, QFX or QIF)";
  }
  // A statement that parses can still hold values the register has no room for. The check's text
  // replaces the error, and an empty text means it fits; entry_for relies on this when it narrows
  // the check number.
  if (ok) error = statement_fits_register(*s);
  if (!error.empty()) {
    err << path << ": " << error << "\n";
    return kExitProblem;
  }
  return 0;
}

// At most width characters of UTF-8 text, padded with blanks to width.
std::string column(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Bytes of the form 10xxxxxx continue a character and are not counted. The loop stops only
    // where a new character would begin, so the last one keeps all its bytes: "Café" is five bytes
    // but four characters, and at width 6 it gets two blanks.
    if ((c & 0xC0) != 0x80) {
      if (chars == width) break;
      ++chars;
    }
    // Control characters become blanks, so a tab or line break in a bank's text cannot break up a
    // report line.
    out += static_cast<char>(c < 0x20 ? ' ' : c);
  }
  return out + std::string(width - chars, ' ');
}

std::string amount_column(std::int64_t cents) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10s", money_text(cents).c_str());
  return buf;
}

std::string check_column(std::int32_t n) {
  char buf[16];
  // Both branches fill six places, which keeps the amounts that follow in line.
  if (n <= 0) return std::string(6, ' ');  // none, or one beyond the register's
  std::snprintf(buf, sizeof buf, "%6d", n);
  return buf;
}

std::string transaction_text(const StatementTransaction& t) {
  // A transaction the bank describes only in its memo still shows some text in the report.
  return "  " + iso_date(t.date) + " " + check_column(t.check_number) + " " +
         amount_column(t.cents) + "  " + column(t.payee.empty() ? t.memo : t.payee, 24);
}

std::string entry_text(const RegisterEntry& e) {
  return iso_date(e.date()) + " " + check_column(e.check_number()) + " " +
         amount_column(e.signed_cents()) + "  " + column(utf8_text(e.record.PAYEE), 20);
}

const char* type_name(int type) {
  switch (type) {
    case 1:
      return "check";
    case 2:
      return "deposit";
    case 3:
      return "withdrawal";
    default:
      return "service charge";
  }
}

constexpr std::size_t kPayeeChars = 46;

// The bytes of the first `chars` characters of UTF-8 text.
std::size_t utf8_prefix_bytes(std::string_view text, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t n = 0; i < text.size(); ++i) {
    // The counter rises at each first byte of a character, and the loop stops at the first byte
    // past the limit. For "Café x" and 4 characters the result is 5, as the é takes two bytes; a
    // shorter text gives its full length.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == chars) break;
  }
  return i;
}

// The entry a statement-only transaction is added as: REG:TAX and REG:ACCOUNT blank,
// the texts cut to their fields.
RegisterEntry entry_for(const StatementTransaction& t) {
  RegisterEntry e;
  RegRecord& r = e.record;
  const int type = register_type_for(t);
  r.ACTION_TYPE = type;
  r.DATE = t.date;
  // Only checks keep a number; other types store 0 even when the bank sent one, such as a refund
  // with a reference number. The cast to 16 bits depends on the range check done in
  // read_statement.
  r.CHECK_NUMBER = type == app::kCheck ? static_cast<std::int16_t>(t.check_number) : 0;
  // The statement's signed amount is the entry's signed amount.
  if (app::is_deposit(r.ACTION_TYPE.get())) {
    r.DEPOSIT_AMT = static_cast<double>(t.cents) / 100;
  } else {
    // The register holds money out as a positive amount in its own field, hence the sign change:
    // -4520 cents becomes 45.20.
    r.CHECK_AMT = static_cast<double>(-t.cents) / 100;
  }
  static constexpr const char* kTypePayee[] = {"", "Check", "Deposit", "Withdrawal",
                                               "Service Charge"};
  std::string payee = t.payee;
  std::string remark = t.memo;
  if (payee.empty() && !t.memo.empty()) {
    // The bank's text is all there is: the memo becomes the payee and the remark keeps
    // what goes beyond the payee's field.
    const std::size_t cut = utf8_prefix_bytes(t.memo, kPayeeChars);
    payee = t.memo.substr(0, cut);
    // The cut is in characters and the rest is trimmed, so a memo of 66 characters gives a payee
    // of 46 and a remark of up to 20.
    remark = std::string(trim(std::string_view(t.memo).substr(cut)));
  }
  // A check with neither payee nor memo is entered as "Check". The type is the index into the
  // table, whose slot 0 is only a filler because types start at 1.
  if (payee.empty()) payee = kTypePayee[type];
  set_pc_text(r.PAYEE, payee);
  set_pc_text(r.REMARK, remark);
  // The bank has already processed the transaction, so the new entry starts out cleared and does
  // not count as outstanding.
  r.RECONCILE = "Yes";
  return e;
}

void print_figures(const Reconciliation& r, const std::optional<std::int64_t>& balance,
                   std::ostream& out) {
  auto line = [&](const char* label, const char* sign, std::int64_t cents) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%-34s%s %12s\n", label, sign, money_text(cents).c_str());
    out << buf;
  };
  // The register's bank balance is its checkbook balance with the outstanding items undone:
  // 1986.80 plus 168.00 in debits less 0.00 in deposits is 2154.80. Against a statement at 2043.65
  // the difference is -111.15.
  const std::int64_t bank = app::cents(r.bank_balance);
  line("Checkbook balance:", " ", app::cents(r.checkbook_balance));
  line("Outstanding checks and debits:", "+", app::cents(r.outstanding_debits));
  line("Outstanding deposits and credits:", "-", app::cents(r.outstanding_deposits));
  line("Bank balance (register):", " ", bank);
  if (balance) {
    line("Statement ending balance:", " ", *balance);
    line("Difference (statement - register):", " ", *balance - bank);
  } else {
    out << "Statement ending balance:          not in the statement (give --balance AMOUNT)\n";
  }
}

// Writes text with the blanks at the end of each line dropped.
void write_trimmed(const std::string& text, std::ostream& out) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    // For "ab  " and a line break, last moves back from 4 to 2 and "ab" is written. A final line
    // without a break gets none added.
    std::size_t last = end;
    while (last > begin && text[last - 1] == ' ') --last;
    out.write(text.data() + begin, static_cast<std::streamsize>(last - begin));
    if (end < text.size()) out << '\n';
    begin = end + 1;
  }
}

}  // namespace

int statement_command(const ParsedOptions& parsed, std::ostream& out, std::ostream& err) {
  Options o;
  if (!read_options(parsed, &o, err)) return kExitUsage;
  std::string error;
  int status = kExitUsage;
  // Without --apply the register is only read.
  std::unique_ptr<Session> s =
      Session::make(o.file, &error, o.apply ? Access::kReadWrite : Access::kReadOnly, &status);
  if (!s) {
    err << "tallyutil: " << error << "\n";
    return status;
  }
  // Checked before the statement is read, since the matching and the record layout below apply to
  // registers alone.
  if (s->kind() != AppFile::kRegister) {
    err << "tallyutil: statement works on register files (.REG) only\n";
    return kExitUsage;
  }
  Statement statement;
  if (int status = read_statement(o, &statement, err); status != 0) return status;
  // A balance from the command line wins over the one in the statement.
  if (!o.balance) o.balance = statement.ending_balance;
  std::vector<RegisterEntry> entries;
  if (!read_register_entries(*s, &entries, &error)) {
    err << error << "\n";
    return kExitProblem;
  }
  const MatchResult result = match_statement(statement, entries);
  const std::vector<StatementTransaction>& txns = statement.transactions;

  std::ostringstream report;
  report << s->full_path() << " and " << o.statement << " (" << statement.format << ", "
         << (statement.account.empty() ? "" : statement.account + ", ")
         << counted(txns.size(), "transaction", "transactions") << ")\n";
  // Each transaction lands in exactly one of the first four lists; rounded is an extra list that
  // may name it again. They hold transaction numbers, which also index result.matches below, so
  // the matcher must return its matches in transaction order.
  std::vector<std::size_t> matched, mismatched, only, zero, rounded;
  for (const StatementMatch& m : result.matches) {
    (m.kind == MatchKind::kMatched    ? matched
     : m.kind == MatchKind::kMismatch ? mismatched
     : m.kind == MatchKind::kZero     ? zero
                                      : only)
        .push_back(m.transaction);
    if (!txns[m.transaction].rounded_from.empty()) rounded.push_back(m.transaction);
  }
  if (!rounded.empty()) {
    report << "\nRounded to the cent (" << rounded.size() << "):\n";
    for (std::size_t i : rounded) {
      report << transaction_text(txns[i]) << "  the bank's amount " << txns[i].rounded_from << "\n";
    }
  }
  std::vector<std::size_t> to_mark;  // entries to mark "Yes"
  report << "\nMatched (" << matched.size() << "):\n";
  for (std::size_t i : matched) {
    const RegisterEntry& e = entries[*result.matches[i].entry];
    const bool yes = e.marked_yes();
    // Entries already marked are left out, which is why applying the same statement twice writes
    // nothing the second time.
    if (!yes) to_mark.push_back(*result.matches[i].entry);
    const std::string mark = utf8_text(e.record.RECONCILE);
    report << transaction_text(txns[i]) << "  = " << entry_text(e) << "  "
           << (yes ? "already Yes" : (mark.empty() ? "blank" : mark) + " -> Yes") << "\n";
  }
  report << "\nAmount mismatches (" << mismatched.size() << ", not changed):\n";
  for (std::size_t i : mismatched) {
    report << transaction_text(txns[i])
           << "  register: " << entry_text(entries[*result.matches[i].entry]) << "\n";
  }
  std::vector<RegisterEntry> to_add;
  report << "\nOn the statement only (" << only.size() << "):\n";
  for (std::size_t i : only) {
    // Built even when nothing is to be added, because the report names the type the entry would
    // have.
    const RegisterEntry e = entry_for(txns[i]);
    report << transaction_text(txns[i]) << "  ";
    // With the same check number on two lines, neither choice is made for the user: a line flagged
    // as a duplicate is reported and kept out of to_add.
    if (result.matches[i].duplicate_check) {
      report << "check " << txns[i].check_number << " twice on the statement: not added\n";
      continue;
    }
    report << (o.add_unmatched ? (o.apply ? "added as " : "would be added as ")
                               : "not in the register, ")
           << type_name(e.type()) << "\n";
    // Filled without --apply too, so that the figures and the closing counts show what applying
    // would do.
    if (o.add_unmatched) to_add.push_back(e);
  }
  if (!zero.empty()) {
    report << "\nAmounts of 0.00 (" << zero.size() << ", never added):\n";
    for (std::size_t i : zero) report << transaction_text(txns[i]) << "\n";
  }
  // The marks as they stand once the statement is applied.
  std::vector<RegisterEntry> after = entries;
  // The indexes into entries hold for the copy as well, because the additions go in behind the
  // existing entries.
  for (std::size_t e : to_mark) after[e].record.RECONCILE = "Yes";
  after.insert(after.end(), to_add.begin(), to_add.end());
  report << "\nOutstanding in the register (" << result.outstanding.size() << "):\n";
  for (std::size_t e : result.outstanding) report << "  " << entry_text(entries[e]) << "\n";
  report << "\n";
  print_figures(reconcile(after), o.balance, report);

  // Printed before the backup and the writes, so the user has the full report even if one of those
  // fails.
  write_trimmed(report.str(), out);
  if (!o.apply) {
    out << "\nNothing written (--apply marks " << counted(to_mark.size(), "entry", "entries")
        << " \"Yes\""
        << (o.add_unmatched ? " and adds " + counted(to_add.size(), "entry", "entries") : "")
        << ").\n";
    return 0;
  }
  if (!s->back_up_first(err)) return kExitProblem;
  RecordFile& f = s->file();
  // The record is tied to the file's buffer: get fills it, and put and add write what it holds at
  // that moment.
  RegRecord& reg = app::bind_record<RegRecord>(f);
  std::uint16_t code = 0;
  std::size_t marked = 0, added = 0;
  std::string stop;
  const bool ran = s->run(
      [&] {
        // Every mark and every added entry are one transaction, committed once; a
        // statement that is refused (a duplicate check number) writes nothing and
        // ends the run with what was done before it.
        f.begin_transaction(std::string(app::kStatementCommand) + " " +
                            std::filesystem::path(o.statement).filename().string());
        auto apply = [&] {
          for (std::size_t e : to_mark) {
            // The record is fetched again by number so that put rewrites that one; only the mark
            // differs from what was just read.
            f.get(entries[e].record_no);
            if ((code = s->runtime().error_code()) != 0) return;
            reg.RECONCILE = "Yes";
            f.put();
            if ((code = s->runtime().error_code()) != 0) return;
            // Counted after the error check, so the closing message gives the writes that
            // succeeded.
            ++marked;
          }
          for (const RegisterEntry& e : to_add) {
            reg = e.record;
            f.add();
            if ((code = s->runtime().error_code()) != 0) return;
            ++added;
          }
        };
        // A return inside the lambda skips the remaining writes but still reaches the commit, so
        // the transaction is closed on the error path and earlier writes stay.
        apply();
        f.commit_transaction();
      },
      &stop);
  // A write may fail only at the close: that stops the program as any failed write does.
  if (!ran || !s->close_files(&stop)) {
    err << s->full_path() << ": the program stopped:\n" << stop << "\n";
    return kExitProblem;
  }
  out << "\n"
      << s->full_path() << ": " << counted(marked, "entry", "entries") << " marked \"Yes\", "
      << counted(added, "entry", "entries") << " added\n";
  // A refused write does not stop the program, so its code is reported here, after the counts of
  // what was done before it.
  if (code != 0) {
    err << s->full_path() << ": " << code << " " << error_table_text(code) << "\n";
    return kExitProblem;
  }
  return 0;
}

}  // namespace tw::tallyutil
