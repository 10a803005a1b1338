#pragma once
// The tallyutil commands over the application's files (see tallyutil_session.h for how
// a file is recognised):
//
//   info FILE            the data file's header fields and each key file's header, as
//                        "name: value" lines
//   verify FILE          the structure checker over the data file and every key file;
//                        each problem as "path: code MESSAGE: what"; exit 0 only when
//                        everything is sound
//   pack FILE            PACK: drops deleted slots, renumbers, rebuilds every key
//   export FILE.REG      the register in date-key order as CSV on standard output
//                        (--format ledger|qif: tallyutil_journal.h)
//   import FILE.REG CSV  creates the register when it does not exist and adds every row
//                        as one bulk job (tallyutil_import.h); a bad row is refused with
//                        its line number and nothing of it is written; exit 0 only when
//                        every row was added
//   statement FILE.REG STATEMENT ...  a bank statement matched (tallyutil_statement.h)
//
// Every command's command line is read by one parser (tallyutil_options.h); `COMMAND
// --help` (or -h) prints its usage (tallyutil_usage.h), `--help` alone all of them and
// `--version` the version.
//
// Exit status: 0 success, 1 a problem with the file or its contents, 2 bad usage.

#include <iosfwd>
#include <string>
#include <vector>

namespace tw::tallyutil {

// Runs the command args name (args: the command line without the program's name).
// Returns the exit status.
int run_tallyutil(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int info_command(const std::string& file, std::ostream& out, std::ostream& err);
int verify_command(const std::string& file, std::ostream& out, std::ostream& err);
int pack_command(const std::string& file, std::ostream& out, std::ostream& err);
int export_command(const std::string& file, std::ostream& out, std::ostream& err);
class Session;
// When the data file is missing and the ".T00" of an interrupted pack lies beside it:
// says so on err (and what cures it) and returns true.
bool report_leftover_pack(Session& s, std::ostream& err);

int import_command(const std::string& file, const std::string& csv_file, std::ostream& out,
                   std::ostream& err);

}  // namespace tw::tallyutil
