/*
 * Checks the format and account options first, then writes the register to out in the chosen
 * format, so a usage error in the options leaves out untouched. CSV goes whole to export_command;
 * the journal and QIF paths open a read-only session, load the entries into memory and write a
 * header followed by one entry at a time. Exit status 1 can therefore follow real output, when
 * undated entries were skipped.
 */
#include "tools/tallyutil/tallyutil_journal.h"

#include <ostream>

#include "tools/statements/journal_export.h"
#include "tools/tallyutil/tallyutil_commands.h"
#include "tools/tallyutil/tallyutil_register_read.h"
#include "tools/tallyutil/tallyutil_session.h"
#include "tools/tallyutil/tallyutil_text.h"

namespace tw::tallyutil {

namespace {

constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;

}  // namespace

int export_format_command(const ParsedOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& file = options.operands[0];
  const std::string format = options.value("format", "csv");
  if (format != "csv" && format != "ledger" && format != "qif") {
    err << "tallyutil export: --format " << format << ": csv, ledger or qif\n";
    return kExitUsage;
  }
  JournalAccounts accounts;
  // This runs before the CSV branch, so an account option without --format ledger is refused even
  // when the format is the default csv.
  for (auto [name, account] : {std::pair{"account", &accounts.checking},
                               {"expense-account", &accounts.expense},
                               {"income-account", &accounts.income}}) {
    if (!options.given(name)) continue;
    if (format != "ledger") {
      err << "tallyutil export: --" << name << " belongs to --format ledger\n";
      return kExitUsage;
    }
    *account = options.value(name);
    if (std::string why = journal_account_problem(*account); !why.empty()) {
      err << "tallyutil export: --" << name << " \"" << *account << "\": " << why << "\n";
      return kExitUsage;
    }
  }
  if (format == "csv") return export_command(file, out, err);

  std::string error;
  std::unique_ptr<Session> s = Session::make(file, &error, Access::kReadOnly);
  if (!s) {
    err << "tallyutil: " << error << "\n";
    return kExitUsage;
  }
  if (s->kind() != AppFile::kRegister) {
    err << "tallyutil: export works on register files (.REG) only\n";
    return kExitUsage;
  }
  // The entries are read in full before any header is written: a failed read leaves out empty.
  std::vector<RegisterEntry> entries;
  if (!read_register_entries(*s, &entries, &error)) {
    err << error << "\n";
    return kExitProblem;
  }
  if (format == "qif") {
    write_qif_header(out);
  } else {
    write_journal_header(accounts, out);
  }
  std::size_t undated = 0;
  // Stays true until a dated entry has gone to the journal, so undated ones do not use it up: for
  // undated, A, B, is_opening_balance gets true with A and false with B.
  bool first = true;
  for (const RegisterEntry& e : entries) {
    if (e.date() == 0) {
      ++undated;
    } else if (format == "qif") {
      write_qif_entry(e, out);
    } else {
      write_journal_entry(e, accounts, is_opening_balance(e, first), out);
      first = false;
    }
  }
  if (undated > 0) {
    err << s->full_path() << ": " << counted(undated, "entry", "entries") << " without a date "
        << (undated == 1 ? "is" : "are") << " left out (the balance lacks them)\n";
    return kExitProblem;
  }
  return 0;
}

}  // namespace tw::tallyutil
