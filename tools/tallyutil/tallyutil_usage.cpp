#include "tools/tallyutil/tallyutil_usage.h"

namespace tw::tallyutil {

const std::vector<CommandUsage>& command_usages() {
  static const std::vector<CommandUsage> kCommands = {
      {"info", "tallyutil info FILE",
       "  The header fields of the data file and of every key file, one \"name: value\"\n"
       "  line each. Only reads.\n"},
      {"verify", "tallyutil verify FILE",
       "  Checks the data file and every key file against their structure rules, against\n"
       "  each other and the field values of the records; one line per problem. Exit 0\n"
       "  only when everything is sound. Only reads.\n"},
      {"pack", "tallyutil pack FILE",
       "  PACK: drops deleted slots, renumbers the records and rebuilds every key; the\n"
       "  data file is replaced in one step.\n"},
      {"export",
       "tallyutil export FILE.REG [--format csv|ledger|qif] [--account NAME]\n"
       "                 [--expense-account NAME] [--income-account NAME]",
       "  The register in date order on standard output: CSV (the default), a journal for\n"
       "  hledger and ledger, or a QIF bank file. Only reads.\n"
       "  --format FORMAT         csv, ledger or qif\n"
       "  --account NAME          the journal's checking account (assets:checking)\n"
       "  --expense-account NAME  where checks and debits go (expenses:unknown)\n"
       "  --income-account NAME   where deposits come from (income:unknown)\n"
       "  The journal declares its accounts and books the opening balance against\n"
       "  equity:opening balances. Entries without a date are left out (exit 1).\n"},
      {"import", "tallyutil import FILE.REG CSVFILE",
       "  Adds every row of CSVFILE to the register (made when missing) as one bulk job;\n"
       "  a bad row is refused with its line number. Exit 0 only when every row was added.\n"},
      {"salvage", "tallyutil salvage FILE",
       "  Copies every intact record of a damaged data file into a new one, rebuilds the\n"
       "  keys and keeps the original as .BAD.\n"},
      {"statement",
       "tallyutil statement FILE.REG STATEMENT [--apply] [--add-unmatched]\n"
       "                    [--balance AMOUNT] [--account ID] [--date-order mdy|dmy|ymd]",
       "  Matches a bank or credit card statement (OFX 1.x or 2.x, QFX, QIF) to the\n"
       "  register: a check by its number and amount, anything else by amount and a date\n"
       "  within 3 days. Prints the matches, mismatches, statement-only transactions, the\n"
       "  entries outstanding and the difference to the statement's ending balance.\n"
       "  Writes nothing without --apply.\n"
       "  --apply                 marks the matched entries \"Yes\"\n"
       "  --add-unmatched         also adds the statement-only transactions (with --apply)\n"
       "  --balance AMOUNT        the ending balance, where the statement gives none\n"
       "  --account ID            the account to read where the file holds several: its\n"
       "                          account id (QIF: its name) or its position in the list\n"
       "  --date-order ORDER      how a QIF file's dates read: mdy, dmy or ymd\n"},
  };
  return kCommands;
}

const CommandUsage* find_command_usage(std::string_view name) {
  for (const CommandUsage& c : command_usages()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

namespace {

// The synopsis lines after the first indented under "usage: ".
std::string indented(std::string_view synopsis, bool first) {
  std::string out = first ? "usage: " : "       ";
  for (char c : synopsis) {
    out += c;
    if (c == '\n') out += "       ";
  }
  return out + "\n";
}

}  // namespace

std::string usage_text() {
  std::string out;
  bool first = true;
  for (const CommandUsage& c : command_usages()) {
    out += indented(c.synopsis, first);
    first = false;
  }
  out += "       tallyutil COMMAND --help | --help | --version\n";
  out += "FILE is a register (.REG), TALLYWK.DAT, CHK_FORM.DAT, CHK_NAME.DAT or REMEMBER.DAT.\n";
  return out;
}

std::string help_text() {
  std::string out = usage_text();
  for (const CommandUsage& c : command_usages()) {
    out += "\n";
    out += c.name;
    out += "\n";
    out += c.description;
  }
  return out;
}

std::string command_synopsis_text(const CommandUsage& command) {
  return indented(command.synopsis, true);
}

std::string command_help_text(const CommandUsage& command) {
  return command_synopsis_text(command) + "\n" + std::string(command.description);
}

std::string version_text() { return std::string("tallyutil ") + TALLYWICK_VERSION + "\n"; }

}  // namespace tw::tallyutil
