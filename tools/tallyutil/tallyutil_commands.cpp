/*
 * Parses the command line of tallyutil, picks a command from a table and runs it; the info,
 * verify, pack and export commands are carried out here. run_tallyutil first stores the settings
 * shared by all sessions (wait time, backup choice, command name, notice stream), and a command
 * then opens its Session, so the settings must be in place before any command runs. Each command
 * returns the exit status: 0 for success, 1 for a problem with the file, 2 for wrong usage.
 * Reports go to the out stream and failures to the err stream, except that verify writes its
 * findings to out, since they are its result.
 */
#include "tools/tallyutil/tallyutil_commands.h"

#include <cstdio>
#include <ostream>
#include <set>

#include "app/ledger/change_journal.h"
#include "app/shell/file_declarations.h"
#include "app/shell/records.h"
#include "app/shell/statements.h"
#include "runtime/core/day_number.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/error_table.h"
#include "runtime/storage/data_file_format.h"
#include "runtime/storage/file_name.h"
#include "runtime/storage/file_set_lock.h"
#include "runtime/storage/key_file_checker.h"
#include "runtime/storage/key_file_format.h"
#include "runtime/storage/leftover_pack.h"
#include "runtime/storage/transaction_log.h"
#include "tools/tallyutil/tallyutil_csv.h"
#include "tools/tallyutil/tallyutil_field_check.h"
#include "tools/tallyutil/tallyutil_history.h"
#include "tools/tallyutil/tallyutil_journal.h"
#include "tools/tallyutil/tallyutil_key_duplicates.h"
#include "tools/tallyutil/tallyutil_options.h"
#include "tools/tallyutil/tallyutil_report.h"
#include "tools/tallyutil/tallyutil_salvage.h"
#include "tools/tallyutil/tallyutil_session.h"
#include "tools/tallyutil/tallyutil_statement.h"
#include "tools/tallyutil/tallyutil_text.h"
#include "tools/tallyutil/tallyutil_usage.h"

namespace tw::tallyutil {

namespace {

constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;
// Bytes of CSV an export gathers before it writes them.
constexpr std::size_t kExportPiece = std::size_t{64} << 10;

// Number first, then the table's text, so the codes in the output can be searched for.
std::string message(std::uint16_t code) {
  return std::to_string(code) + " " + std::string(error_table_text(code));
}

std::string hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%04X", v);
  return buf;
}
std::string hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v);
  return buf;
}

std::string date_text(std::uint32_t day) {
  const CivilDate d = civil_date(static_cast<std::int32_t>(day));
  // Year 0 marks a number that is no date; it is printed bare, so that a damaged header can still
  // be shown.
  if (d.year == 0) return std::to_string(day);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d (day %u)", d.year, d.month, d.day, day);
  return buf;
}

std::string time_text(std::uint32_t t) {
  // Zero is printed as a plain 0 and not as a time of day.
  if (t == 0) return "0";
  const TimeOfDay tod = time_of_day(static_cast<std::int32_t>(t));
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%02d (%u)", tod.hour, tod.minute, tod.second,
                tod.hundredths, t);
  return buf;
}

// Reads up to size bytes from the start of a file; returns the DOS error.
int read_start(Drives& drives, const std::string& path, std::vector<std::uint8_t>* out,
               std::size_t size) {
  // Callers must compare the size of *out with what they need: a file that is too short, or a read
  // that fails partway, still returns 0 and leaves only the bytes that were read.
  DosHandle h = -1;
  if (int err = drives.open(path, OpenMode::kRead, &h); err != 0) return err;
  out->assign(size, 0);
  std::size_t got = 0;
  // One read may deliver less than was asked for, so it repeats until the buffer is full; a read
  // of zero bytes is the end of the file and stops the loop.
  while (got < size) {
    std::size_t done = 0;
    if (drives.read(h, out->data() + got, size - got, &done) != 0 || done == 0) break;
    got += done;
  }
  out->resize(got);
  drives.close(h);
  return 0;
}

// The session of a command; on failure the message is shown and *status is the exit
// status (2 bad usage, 1 a file another program writes).
std::unique_ptr<Session> open_session(const std::string& file, std::ostream& err, Access access,
                                      int* status) {
  std::string error;
  // Session::make sets *status when it fails, which is why the commands return that variable
  // unchanged when they get no session.
  std::unique_ptr<Session> s = Session::make(file, &error, access, status);
  if (!s) err << "tallyutil: " << shown(error) << "\n";
  return s;
}

// After a pack: the values of a unique key that records share, which no key build
// can cure. Returns true when there were any.
bool report_shared_values(Session& s, std::ostream& err) {
  // Reads the data file afresh, because the names of the records that share a value come from its
  // contents.
  DataFileCheck data = check_data_file(s.drives(), s.full_path(), s.declaration());
  bool any = false;
  for (const SharedKeyValue& shared : shared_unique_values(s.declaration(), data)) {
    err << s.full_path() << ": " << message(err::kCreatesDuplicateKey) << ": "
        << shown(describe(shared))
        << "; give each record its own value (export, edit the CSV, import into a new "
           "register)\n";
    any = true;
  }
  return any;
}

void report_stop(const Session& s, const std::string& text, std::ostream& err) {
  err << s.full_path() << ": the program stopped:\n" << text << "\n";
}

}  // namespace

// Returns true when a pack was interrupted and has been reported; the caller then stops. The
// temporary file is looked for beside the data file, under the same name with the pack extension.
bool report_leftover_pack(Session& s, std::ostream& err) {
  const LeftoverPack left =
      find_leftover_pack(s.drives(), s.full_path(), s.declaration().slot_length());
  if (left == LeftoverPack::kNone) return false;
  const std::string temp = sibling_file_name(s.full_path(), kPackDataExtension);
  err << s.full_path() << ": " << message(err::kFileNotFound) << ": an interrupted pack left "
      << temp
      << (left == LeftoverPack::kComplete
              ? " with every record; `tallyutil pack` puts it back\n"
              : ", which is not a whole data file; `tallyutil salvage` on a copy of it named as "
                "the data file recovers what it holds\n");
  return true;
}

// Prints the header fields of the data file and of each key file as name and value lines. The data
// header must be readable, but a key file in trouble only gets a key_state line, and the exit
// status stays 0.
int info_command(const std::string& file, std::ostream& out, std::ostream& err) {
  int status = kExitUsage;
  std::unique_ptr<Session> s = open_session(file, err, Access::kReadOnly, &status);
  if (!s) return status;
  std::vector<std::uint8_t> bytes;
  if (int e = read_start(s->drives(), s->full_path(), &bytes, kHeaderSize); e != 0) {
    err << s->full_path() << ": " << message(static_cast<std::uint16_t>(e)) << "\n";
    return kExitProblem;
  }
  DataFileHeader h;
  // Given the number of bytes actually read, so a file shorter than the header is decoded with its
  // true length.
  if (!DataFileHeader::decode(bytes.data(), bytes.size(), &h)) {
    err << s->full_path() << ": " << message(53) << "\n";
    return kExitProblem;
  }
  out << "file: " << s->full_path() << "\n"
      << "signature: 0x3343\n"
      << "attributes: " << hex4(h.attributes) << "\n"
      << "key_count: " << unsigned(h.key_count) << "\n"
      << "slot_count: " << h.slot_count << "\n"
      << "deleted_count: " << h.deleted_count << "\n"
      << "live_count: " << (h.slot_count - h.deleted_count) << "\n"
      << "field_count: " << h.field_count << "\n"
      << "picture_count: " << h.picture_count << "\n"
      << "array_count: " << h.array_count << "\n"
      << "slot_length: " << h.slot_length << "\n"
      << "data_offset: " << h.data_offset << "\n"
      << "last_live: " << h.last_live << "\n"
      << "first_live: " << h.first_live << "\n"
      << "free_head: " << h.free_head << "\n"
      << "record_name: " << h.record_name << "\n"
      << "memo_name: " << h.memo_name << "\n"
      << "file_prefix: " << h.file_prefix << "\n"
      << "record_prefix: " << h.record_prefix << "\n"
      << "memo_length: " << h.memo_length << "\n"
      << "memo_width: " << h.memo_width << "\n"
      << "change_time: " << time_text(h.change_time) << "\n"
      << "change_date: " << date_text(h.change_date) << "\n";
  const FileDeclaration& decl = s->declaration();
  for (std::size_t k = 0; k < decl.keys.size(); ++k) {
    const std::string path = s->key_path(k);
    out << "\nkey: " << decl.keys[k].name << "\n"
        << "key_file: " << path << "\n";
    std::vector<std::uint8_t> block;
    if (int e = read_start(s->drives(), path, &block, keyfmt::kBlockSize); e != 0) {
      // DOS error 2 means the file was not found. For a key file that has a code of its own, 46;
      // other DOS errors are shown under their own numbers.
      out << "key_state: " << (e == 2 ? message(46) : message(static_cast<std::uint16_t>(e)))
          << "\n";
      continue;
    }
    // KeyFileHeader::decode takes a bare pointer and no length, so a short block has to be turned
    // away here, before the call.
    if (block.size() < keyfmt::kBlockSize) {
      out << "key_state: " << message(38) << "\n";
      continue;
    }
    const KeyFileHeader kh = KeyFileHeader::decode(block.data());
    out << "root_node: " << kh.root_node << "\n"
        << "entry_count: " << kh.entry_count << "\n"
        << "node_count: " << kh.node_count << "\n"
        << "last_leaf: " << kh.last_leaf << "\n"
        << "last_record: " << kh.last_record << "\n"
        << "first_record: " << kh.first_record << "\n"
        << "key_attributes: " << hex2(kh.key_attributes) << "\n"
        << "node_capacity: " << unsigned(kh.node_capacity) << "\n"
        << "component_count: " << unsigned(kh.component_count) << "\n"
        << "entry_length: " << kh.entry_length << "\n"
        << "levels: " << kh.levels << "\n";
  }
  return 0;
}

// The transaction log beside the data file, when there is one (transaction_log_format.h).
// A log that a writer holds is in use: only its header and its file numbers are
// checked then. One that no writer holds and that still has changes is left from a
// program that ended in the middle of a change and could not be recovered here (the
// session recovers where it can write). Returns true when nothing is wrong.
bool check_log(Session& s, std::ostream& out) {
  const std::string log_path = sibling_file_name(s.full_path(), kLogExtension);
  LogScan scan;
  if (scan_log(s.drives(), log_path, &scan) != 0 || !scan.exists) return true;
  // Prints one finding in the same form as verify's other findings: file, error, text and the
  // invariant that is broken.
  auto report = [&](const std::string& text, const char* invariant) {
    out << log_path << ": " << message(err::kInvalidDataFile) << ": " << text << " (invariant "
        << invariant << ")\n";
  };
  // With an unsound header the rest of the scan has no footing, so this is the only finding
  // reported.
  if (!scan.header_sound) {
    report(scan.problem, "L1");
    return false;
  }
  bool sound = true;
  for (const LoggedTransaction& t : scan.committed) {
    for (const LoggedChange& c : t.changes) {
      // File numbers run from 0 to the number of keys, one more than there are keys: with three
      // keys, 0 to 3 are accepted and 4 is reported.
      if (c.file > s.declaration().keys.size()) {
        report("transaction " + std::to_string(t.number) + " names file " + std::to_string(c.file) +
                   ", which the data file does not have",
               "L4");
        sound = false;
      }
    }
  }
  // The probe asks for no write access and only looks for a writer. When there is one, open
  // changes in the log are normal, and the result rests on the file numbers checked above.
  FileSetLock probe(s.drives());
  LockHolder writer;
  if (probe.attach(s.full_path(), /*writable=*/false) == 0 && probe.find_writer(&writer)) {
    return sound;
  }
  // An interrupted change takes precedence over committed ones, so at most one of L5 and L6 is
  // reported for a log.
  if (scan.interrupted) {
    report("an interrupted change (" + scan.problem + " at byte " + std::to_string(scan.sound_end) +
               "); the next open that can write undoes it",
           "L5");
    sound = false;
  } else if (!scan.committed.empty()) {
    report(std::to_string(scan.committed.size()) +
               " committed changes not yet cleared; the next open that can write completes them",
           "L6");
    sound = false;
  }
  return sound;
}

// The change journal beside a register, when there is one (change_journal_format.h):
// its header and whole, sound entries to its end. Bytes after the last sound entry are
// an append a crash cut short only while the transaction log still holds that change.
// Returns true when nothing is wrong.
bool check_journal(Session& s, std::ostream& out) {
  // Only registers have a change journal, so other kinds of file pass without a look at the disk.
  if (s.kind() != AppFile::kRegister) return true;
  const std::string path = app::journal_path_for(s.full_path());
  app::JournalContents journal;
  if (int e = app::read_journal(s.drives(), path, &journal); e != 0) {
    out << path << ": cannot be read (DOS error " << e << ")\n";
    return false;
  }
  if (!journal.damaged()) return true;
  // A journal with no sound bytes at all is broken from its header on, and no log can excuse that.
  // Otherwise the open below only tests whether a log exists: if it does, the damaged tail may
  // belong to a change that is still to be recovered.
  if (journal.sound_end != 0) {
    DosHandle log = -1;
    if (s.drives().open(sibling_file_name(s.full_path(), kLogExtension), OpenMode::kRead, &log) ==
        0) {
      s.drives().close(log);
      return true;
    }
  }
  // J1 is a journal whose header is not sound, J2 one with damage after its sound part.
  const char* invariant = journal.sound_end == 0 ? "J1" : "J2";
  out << path << ": the change journal is damaged: " << app::journal_damage(journal)
      << " (invariant " << invariant << ")\n";
  return false;
}

// Runs the checks from the data file outwards: its structure, field values and unique values, then
// each key file against it, then the log and the journal. Findings do not stop the later checks,
// so one run lists as much as it can; only a leftover pack or an unreadable data file ends it
// early.
int verify_command(const std::string& file, std::ostream& out, std::ostream& err) {
  int status = kExitUsage;
  std::unique_ptr<Session> s = open_session(file, err, Access::kReadOnly, &status);
  if (!s) return status;
  if (report_leftover_pack(*s, out)) return kExitProblem;
  const FileDeclaration& decl = s->declaration();
  bool sound = true;
  // Any finding that is printed also clears the sound flag, so the exit status cannot disagree
  // with the output.
  auto print = [&](const std::string& path, const std::vector<CheckFinding>& findings) {
    for (const CheckFinding& f : findings) {
      out << path << ": " << message(f.code) << ": " << f.text << " (invariant " << f.invariant
          << ")\n";
      sound = false;
    }
  };
  DataFileCheck data = check_data_file(s->drives(), s->full_path(), decl);
  print(s->full_path(), data.findings);
  // The checks below all work on the contents gathered in data, so without them there is nothing
  // to compare.
  if (!data.readable) return kExitProblem;
  for (const FieldFinding& f : check_field_values(s->kind(), decl, data)) {
    out << s->full_path() << ": " << message(err::kInvalidDataFile) << ": record " << f.record
        << ": " << f.text << " (invariant V)\n";
    sound = false;
  }
  for (const SharedKeyValue& shared : shared_unique_values(decl, data)) {
    out << s->full_path() << ": " << message(err::kCreatesDuplicateKey) << ": "
        << shown(describe(shared)) << "; pack cannot cure this (see the README)\n";
    sound = false;
  }
  std::uint32_t live = 0;
  // Each status byte belongs to one slot; those with the deleted bit set are left out of the count
  // in the summary.
  for (std::uint8_t st : data.status) live += (st & kSlotDeleted) ? 0 : 1;
  std::string summary = counted(live, "record", "records");
  for (std::size_t k = 0; k < decl.keys.size(); ++k) {
    const KeyDeclaration& key = decl.keys[k];
    const std::string path = s->key_path(k);
    KeyFileCheck check = check_key_file(s->drives(), path, key);
    // Only an index may be missing without a finding. For any other key the findings of
    // check_key_file are printed, whether or not the file exists.
    if (key.is_index() && !check.exists) continue;  // an index that was never built
    // The result is added to the same check object, so the print below shows the findings about
    // the key file itself and about its match with the data together.
    if (check.exists) check_key_against_data(key, decl.record_length, data, &check);
    print(path, check.findings);
    summary += ", " + key.name + " " + counted(check.entries.size(), "entry", "entries");
  }
  // Both calls are made even when something was found before, so that their findings are printed
  // too.
  if (!check_log(*s, out)) sound = false;
  if (!check_journal(*s, out)) sound = false;
  if (!sound) return kExitProblem;
  out << s->full_path() << ": sound (" << summary << ")\n";
  return 0;
}

// The order of the steps matters: back up, pack, take the counts from the open file, close, and
// only then report success. Nothing is packed when the backup fails.
int pack_command(const std::string& file, std::ostream& out, std::ostream& err) {
  int status = kExitUsage;
  std::unique_ptr<Session> s = open_session(file, err, Access::kReadWrite, &status);
  if (!s) return status;
  if (!s->back_up_first(err)) return kExitProblem;
  std::string stop;
  // run returns false when the engine stopped the program during the call and puts the reason in
  // stop; the pack cannot be counted as done then.
  if (!s->run([&] { s->file().pack(); }, &stop)) {
    report_stop(*s, stop, err);
    return kExitProblem;
  }
  const DataFileHeader& h = s->file().data_file().header();
  // Copied as a number before the close, because h refers to the header inside the open file while
  // the messages below are printed after it.
  const std::uint32_t records = h.slot_count;
  // The key build counts values a unique key holds twice; only then is the file read
  // again, to name the records.
  const bool shared = s->file().shared_unique_values() > 0;
  // A write that fails only at the close stops the program there: the pack has failed.
  if (!s->run([&] { s->file().close(); }, &stop)) {
    report_stop(*s, stop, err);
    return kExitProblem;
  }
  // The file is read again only after the close, so the check sees what was written. The pack
  // itself has succeeded by then, but the status is 1 because a unique key is missing its build.
  if (shared && report_shared_values(*s, err)) {
    err << s->full_path() << ": packed, " << counted(records, "record", "records")
        << ", but a unique key cannot be built\n";
    return kExitProblem;
  }
  out << s->full_path() << ": packed, " << counted(records, "record", "records") << "\n";
  return 0;
}

// Writes the whole register as CSV in the order of the date key. The rows are streamed, so a
// failure partway leaves the earlier rows in the output, and the exit status tells whether it is
// complete.
int export_command(const std::string& file, std::ostream& out, std::ostream& err) {
  int status = kExitUsage;
  std::unique_ptr<Session> s = open_session(file, err, Access::kReadOnly, &status);
  if (!s) return status;
  if (s->kind() != AppFile::kRegister) {
    err << "tallyutil: export works on register files (.REG) only\n";
    return kExitUsage;
  }
  RecordFile& f = s->file();
  std::uint16_t code = 0;
  std::string stop;
  const bool ran = s->run(
      [&] {
        code = f.open_file(true, OpenMode::kRead).code();
        // Returns from the lambda only; run still counts as completed, and the code is reported
        // after it.
        if (code != 0) return;
        // The rows are gathered and written in pieces of about 64 KiB.
        std::string rows = std::string(kRegisterCsvHeader) + "\r\n";
        std::string scratch;
        // A reference to the record bound to the file, not a copy: the loop below reads each
        // record into it, and the row is made from what it holds at that moment.
        const app::RegRecord& record = app::bind_record<app::RegRecord>(f);
        code = app::for_each_record(s->runtime(), f, kRegDateKey, [&] {
          append_register_csv_row(record, &rows, &scratch);
          rows += "\r\n";
          // The test comes after a whole row has been added, so a piece may be somewhat longer
          // than the limit but never ends inside a row.
          if (rows.size() >= kExportPiece) {
            out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
            rows.clear();
          }
          return true;
        });
        // Writes what is left below the limit. For a register without records that is the heading
        // line alone.
        out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
      },
      &stop);
  if (!ran) {
    report_stop(*s, stop, err);
    return kExitProblem;
  }
  // Set by the failed open or by the walk over the records; both end up here.
  if (code != 0) {
    err << s->full_path() << ": " << message(code) << "\n";
    return kExitProblem;
  }
  return 0;
}

namespace {

// A command: its options, how many operands it takes, and what runs it.
struct Command {
  std::string_view name;
  std::vector<OptionRule> options;
  std::size_t operands;
  // A plain function pointer, so the lambdas in the table must not capture anything. Functions
  // that already take these three parameters are named directly.
  int (*run)(const ParsedOptions& options, std::ostream& out, std::ostream& err);
  bool optional_operand = false;  // one more operand may follow (undo's N, restore's NAME)
};

const std::vector<Command>& commands() {
  // Built once, on first use, and kept for the life of the program, so the pointer run_tallyutil
  // takes into it stays valid. The flag in an option's rule says whether a value follows it: true
  // for wait, false for no-backup.
  static const std::vector<Command> kCommands = {
      {"info",
       {},
       1,
       [](const ParsedOptions& o, std::ostream& out, std::ostream& err) {
         return info_command(o.operands[0], out, err);
       }},
      {"verify",
       {},
       1,
       [](const ParsedOptions& o, std::ostream& out, std::ostream& err) {
         return verify_command(o.operands[0], out, err);
       }},
      {"pack",
       {{"wait", true}, {"no-backup", false}},
       1,
       [](const ParsedOptions& o, std::ostream& out, std::ostream& err) {
         return pack_command(o.operands[0], out, err);
       }},
      {"export",
       {{"format", true}, {"account", true}, {"expense-account", true}, {"income-account", true}},
       1,
       export_format_command},
      {"import",
       {{"wait", true}, {"no-backup", false}},
       2,
       [](const ParsedOptions& o, std::ostream& out, std::ostream& err) {
         return import_command(o.operands[0], o.operands[1], out, err);
       }},
      {"salvage",
       {{"wait", true}, {"no-backup", false}},
       1,
       [](const ParsedOptions& o, std::ostream& out, std::ostream& err) {
         return salvage_command(o.operands[0], out, err);
       }},
      {"statement",
       {{"apply", false},
        {"add-unmatched", false},
        {"wait", true},
        {"no-backup", false},
        {"balance", true},
        {"account", true},
        {"date-order", true}},
       2,
       statement_command},
      {"report",
       {{"html", true}, {"from", true}, {"to", true}, {"title", true}, {"entries", true}},
       1,
       report_command},
      {"history", {{"last", true}}, 1, history_command},
      {"undo", {{"wait", true}, {"no-backup", false}}, 1, undo_command, true},
      {"backups", {}, 1, backups_command},
      {"restore", {{"wait", true}, {"no-backup", false}}, 1, restore_command, true},
  };
  return kCommands;
}

}  // namespace

// Goes from the general to the particular: help and version, the command's name, its options, its
// own --help, the settings, the number of operands. Anything wrong on the way returns 2 before a
// file is touched.
int run_tallyutil(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << help_text();
    return 0;
  }
  // "tallyutil help export" and "tallyutil --help export" ask what "export --help" asks.
  if (args.size() == 2 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    if (const CommandUsage* usage = find_command_usage(args[1])) {
      out << command_help_text(*usage);
      return 0;
    }
    err << "tallyutil: unknown command \"" << shown(args[1]) << "\"\n" << usage_text();
    return kExitUsage;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << version_text();
    return 0;
  }
  // Stays null for an unknown name and for an empty command line; the second prints the usage
  // without complaining about a name.
  const Command* command = nullptr;
  for (const Command& c : commands()) {
    if (!args.empty() && c.name == args[0]) command = &c;
  }
  if (command == nullptr) {
    if (!args.empty()) err << "tallyutil: unknown command \"" << shown(args[0]) << "\"\n";
    err << usage_text();
    return kExitUsage;
  }
  // Dereferenced without a test, so each command in the table needs an entry in the usage texts as
  // well; one added without it would crash here.
  const CommandUsage& usage = *find_command_usage(command->name);
  ParsedOptions options;
  std::string error;
  // Skips the command's name. There is one to skip, because a command was found only if args is
  // not empty.
  if (!parse_options({args.begin() + 1, args.end()}, command->options, &options, &error)) {
    err << "tallyutil " << command->name << ": " << shown(error) << "\n"
        << command_synopsis_text(usage);
    return kExitUsage;
  }
  // Comes before the operands are counted, so "tallyutil import --help" works without any.
  if (options.help) {
    out << command_help_text(usage);
    return 0;
  }
  // --wait SECONDS: how long a writing command waits for another program to stop
  // writing the file. The engine's notices (a recovery) go to standard error.
  session_settings() = SessionSettings{};
  session_settings().notices = &err;
  if (options.given("wait")) {
    const std::string v = options.value("wait");
    // At most five characters, all of them digits, means that std::stoi below can neither throw
    // nor overflow: the largest value is 99999.
    if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos) {
      err << "tallyutil " << command->name << ": --wait needs a number of seconds (0-99999)\n"
          << command_synopsis_text(usage);
      return kExitUsage;
    }
    session_settings().wait_seconds = std::stoi(v);
  }
  session_settings().no_backup = options.has("no-backup");
  // For undo, with one operand and an optional one, 1 or 2 are accepted; import needs exactly 2.
  const std::size_t most = command->operands + (command->optional_operand ? 1 : 0);
  if (options.operands.size() < command->operands || options.operands.size() > most) {
    err << "tallyutil " << command->name << ": "
        << (options.operands.size() < command->operands ? "too few" : "too many") << " operands\n"
        << command_synopsis_text(usage);
    return kExitUsage;
  }
  session_settings().command = std::string(command->name);
  return command->run(options, out, err);
}

}  // namespace tw::tallyutil
