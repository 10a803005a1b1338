#include "tools/tallyutil/tallyutil_journal.h"

#include <ostream>

#include "tools/statements/journal_export.h"
#include "tools/tallyutil/tallyutil_commands.h"
#include "tools/tallyutil/tallyutil_register_read.h"
#include "tools/tallyutil/tallyutil_session.h"

namespace tw::tallyutil {

namespace {

constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: tallyutil export FILE.REG [--format csv|ledger|qif] [--account NAME]\n"
    "                         [--expense-account NAME] [--income-account NAME]\n";

}  // namespace

int export_format_command(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
  std::string file, format = "csv";
  JournalAccounts accounts;
  bool account_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string* value = a == "--format"            ? &format
                         : a == "--account"         ? &accounts.checking
                         : a == "--expense-account" ? &accounts.expense
                         : a == "--income-account"  ? &accounts.income
                                                    : nullptr;
    if (value != nullptr && i + 1 < args.size()) {
      *value = args[++i];
      if (value != &format) {
        account_given = true;
        if (std::string why = journal_account_problem(*value); !why.empty()) {
          err << "tallyutil: " << a << " \"" << *value << "\": " << why << "\n";
          return kExitUsage;
        }
      }
    } else if (a.starts_with("--") || !file.empty()) {
      err << kUsage;
      return kExitUsage;
    } else {
      file = a;
    }
  }
  if (file.empty() || (format != "csv" && format != "ledger" && format != "qif") ||
      (account_given && format != "ledger")) {
    err << kUsage;
    return kExitUsage;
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
  std::vector<RegisterEntry> entries;
  if (!read_register_entries(*s, &entries, &error)) {
    err << error << "\n";
    return kExitProblem;
  }
  if (format == "qif") write_qif_header(out);
  std::size_t undated = 0;
  for (const RegisterEntry& e : entries) {
    if (e.date() == 0) {
      ++undated;
    } else if (format == "qif") {
      write_qif_entry(e, out);
    } else {
      write_journal_entry(e, accounts, out);
    }
  }
  if (undated > 0) {
    err << s->full_path() << ": " << undated
        << " entries without a date are left out (the balance lacks them)\n";
    return kExitProblem;
  }
  return 0;
}

}  // namespace tw::tallyutil
