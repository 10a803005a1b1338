/*
 * Holds the command line's help as one table and builds the usage, help and version texts from it.
 * command_usages() owns the table; find_command_usage() looks up one entry, which the command_
 * functions then format, while usage_text() and help_text() go through all entries in table order.
 * The functions return text and print nothing. The synopses share indented(), so the short and the
 * long help line up in the same way.
 */
#include "tools/tallyutil/tallyutil_usage.h"

namespace tw::tallyutil {

// Each entry gives the name, the synopsis and the description, in that order. A synopsis has no
// line feed at its end, because indented() adds one; a description must bring its own, because the
// help texts add none after it.
const std::vector<CommandUsage>& command_usages() {
  // Built once, on the first call, and kept until the program ends, so references and pointers
  // into it stay valid. Later lines of a synopsis carry the spaces that put them under the first
  // argument: 20 for "tallyutil statement ", to which indented() adds 7 more.
  static const std::vector<CommandUsage> kCommands = {
      {"info", "tallyutil info FILE",
       "  The header fields of the data file and of every key file, one \"name: value\"\n"
       "  line each. Only reads.\n"},
      {"verify", "tallyutil verify FILE",
       "  Checks the data file and every key file against their structure rules, against\n"
       "  each other and the field values of the records; one line per problem. Exit 0\n"
       "  only when everything is sound. Only reads.\n"},
      {"pack", "tallyutil pack FILE [--wait SECONDS] [--no-backup]",
       "  PACK: drops deleted slots, renumbers the records and rebuilds every key, as one\n"
       "  change: an interrupted pack leaves the old files or the new ones.\n"
       "  --wait SECONDS          wait that long for another program to let the file go\n"
       "  --no-backup             go on when the backup before the change cannot be written\n"},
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
      {"import", "tallyutil import FILE.REG CSVFILE [--wait SECONDS] [--no-backup]",
       "  Adds every row of CSVFILE to the register (made when missing) as one change;\n"
       "  a bad row is refused with its line number. Exit 0 only when every row was added.\n"
       "  --wait SECONDS          wait that long for another program to let the file go\n"
       "  --no-backup             go on when the backup before the change cannot be written\n"},
      {"salvage", "tallyutil salvage FILE [--wait SECONDS] [--no-backup]",
       "  Copies every intact record of a damaged data file into a new one, rebuilds the\n"
       "  keys and keeps the original as .BAD.\n"
       "  --wait SECONDS          wait that long for another program to let the file go\n"
       "  --no-backup             go on when the backup before the change cannot be written\n"},
      {"statement",
       "tallyutil statement FILE.REG STATEMENT [--apply] [--add-unmatched]\n"
       "                    [--balance AMOUNT] [--account ID] [--date-order mdy|dmy|ymd]\n"
       "                    [--wait SECONDS] [--no-backup]",
       "  Matches a bank or credit card statement (OFX 1.x or 2.x, QFX, QIF) to the\n"
       "  register: a check by its number and amount, anything else by amount and a date\n"
       "  within 3 days. Prints the matches, mismatches, statement-only transactions, the\n"
       "  entries outstanding and the difference to the statement's ending balance.\n"
       "  Writes nothing without --apply.\n"
       "  --apply                 marks the matched entries \"Yes\"\n"
       "  --add-unmatched         also adds the statement-only transactions (with --apply)\n"
       "  --balance AMOUNT        the ending balance, where the statement gives none or\n"
       "                          in place of its own\n"
       "  --account ID            the account to read where the file holds several: its\n"
       "                          account id (QIF: its name) or its position in the list\n"
       "  --date-order ORDER      how a QIF file's dates read: mdy, dmy or ymd\n"
       "  --wait SECONDS          wait that long for another program to let the file go\n"
       "  --no-backup             go on when the backup before the change cannot be written\n"
       "  The marks and the added entries are written as one change.\n"},
      {"report",
       "tallyutil report FILE.REG --html OUT.html [--from DATE] [--to DATE]\n"
       "                 [--title TEXT] [--entries N]",
       "  The register as one HTML page that a browser opens and prints, self-contained\n"
       "  (no script, nothing fetched): the opening and closing balance of the period,\n"
       "  money in and out, the reconcile figures, a chart of the running balance, money\n"
       "  in and out by month, the ten payees with the most money out, and the entries.\n"
       "  Only reads the register.\n"
       "  --html OUT.html         the page to write (its name ends in .html or .htm)\n"
       "  --from DATE, --to DATE  the first and last date of the period, as YYYY-MM-DD\n"
       "                          (the whole register unless given)\n"
       "  --title TEXT            the page's title (the register's file name)\n"
       "  --entries N             only the newest N entries in the table (all)\n"},
      {"history", "tallyutil history FILE.REG [--last N]",
       "  The register's changes, newest first, one line each: number, date and time,\n"
       "  source and what the change did (\"added check 1054 Rent 950.00\").\n"
       "  --last N                only the newest N changes\n"},
      {"undo", "tallyutil undo FILE.REG [N] [--wait SECONDS] [--no-backup]",
       "  Reverts the newest N changes (1), newest first, as one new change (so an undo\n"
       "  can be undone), and prints what it reverted. Changes nothing when a record no\n"
       "  longer holds what a change left it, or a pack came between (restore then).\n"
       "  --wait SECONDS          wait that long for another program to let the file go\n"
       "  --no-backup             go on when the backup before the change cannot be written\n"},
      {"backups", "tallyutil backups FILE.REG",
       "  The register's backups, oldest first: name, time, entries, checkbook balance.\n"
       "  A backup is taken before the first change of every program run and before\n"
       "  every change of many entries, into \"backup\" beside the register\n"
       "  (TALLYWICK_BACKUP_DIR: elsewhere; TALLYWICK_BACKUPS=0: none); the newest\n"
       "  TALLYWICK_BACKUP_KEEP (20) are kept.\n"},
      {"restore", "tallyutil restore FILE.REG [NAME] [--wait SECONDS] [--no-backup]",
       "  Puts back the newest backup (or the one named) as one change, after a backup\n"
       "  of the register as it stands; then verifies the register. A register whose\n"
       "  files do not open gets the backup's data file and its keys built afresh.\n"
       "  --wait SECONDS          wait that long for another program to let the file go\n"
       "  --no-backup             go on when the backup before the change cannot be written\n"},
  };
  return kCommands;
}

// The name must match exactly, case included. The result points into the static table, so the
// caller must not free it.
const CommandUsage* find_command_usage(std::string_view name) {
  // Taken by reference, because the address returned must be that of the table's entry and not of
  // a copy that ends with the loop.
  for (const CommandUsage& c : command_usages()) {
    if (c.name == name) return &c;
  }
  // An unknown name gives null, which callers have to test before they pass the entry on by
  // reference.
  return nullptr;
}

namespace {

// The synopsis lines after the first indented under "usage: ".
std::string indented(std::string_view synopsis, bool first) {
  // Both prefixes are 7 characters wide, so the commands after the first start in the same column
  // as the one behind "usage: ".
  std::string out = first ? "usage: " : "       ";
  for (char c : synopsis) {
    out += c;
    // A line feed inside the synopsis is followed by the same 7 spaces, which keeps the alignment
    // written in the table intact.
    if (c == '\n') out += "       ";
  }
  return out + "\n";
}

}  // namespace

// Lists the synopsis of each command in table order, then closes with fixed lines on the general
// options, the files and the backups.
std::string usage_text() {
  std::string out;
  bool first = true;
  for (const CommandUsage& c : command_usages()) {
    out += indented(c.synopsis, first);
    // Only the first synopsis gets the word "usage:"; the others are indented beneath it.
    first = false;
  }
  // This line does not pass through indented(), so its 7 spaces are written out by hand.
  out += "       tallyutil COMMAND --help | --help [COMMAND] | --version\n";
  out += "FILE is a register (.REG), TALLYWK.DAT, CHK_FORM.DAT, CHK_NAME.DAT or REMEMBER.DAT.\n";
  // The commands named here are those whose table entries offer --no-backup. The list is plain
  // text, so a change to the table has to be repeated here.
  out += "A change of many entries (pack, import, salvage, statement --apply, undo, restore)\n";
  out += "backs the register up first; --no-backup lets it go on when the backup cannot be\n";
  out += "written. history, undo, backups and restore refuse while the register is in use.\n";
  return out;
}

// The long help: the whole usage text, then a block for each command.
std::string help_text() {
  std::string out = usage_text();
  for (const CommandUsage& c : command_usages()) {
    // The description before it ends in a line feed, so this one makes the blank line between
    // blocks.
    out += "\n";
    out += c.name;
    out += "\n";
    out += c.description;
  }
  return out;
}

// Always asks for the "usage: " prefix, since a single command is its own first line wherever it
// stands in the table.
std::string command_synopsis_text(const CommandUsage& command) {
  return indented(command.synopsis, true);
}

// The synopsis already ends its line, so the extra line feed leaves a blank line before the
// description.
std::string command_help_text(const CommandUsage& command) {
  return command_synopsis_text(command) + "\n" + std::string(command.description);
}

// Starting from a std::string makes + join the two texts; two string literals could not be added.
std::string version_text() { return std::string("tallyutil ") + TALLYWICK_VERSION + "\n"; }

}  // namespace tw::tallyutil
