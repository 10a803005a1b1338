/*
 * Carries out four shell commands on a register: listing its change journal, undoing the newest
 * changes, listing its backups and putting one back. Each command gets a writing session from
 * register_session, which also turns away other kinds of file. The two that change the register
 * check the request first, then take a backup, and only then work inside Session::run, which hands
 * back the text of a stop. Journals and backups are read whole into memory before they are used.
 * Status 0 means success, 1 a problem met on the way and 2 a wrong call.
 */
#include "tools/tallyutil/tallyutil_history.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/ledger/change_journal.h"
#include "app/ledger/change_summary.h"
#include "app/ledger/change_undo.h"
#include "app/ledger/reconciliation.h"
#include "app/ledger/register_backup.h"
#include "app/shell/file_declarations.h"
#include "runtime/core/error_codes.h"
#include "runtime/storage/data_file.h"
#include "runtime/storage/data_file_format.h"
#include "tools/tallyutil/tallyutil_commands.h"
#include "tools/tallyutil/tallyutil_session.h"
#include "tools/tallyutil/tallyutil_text.h"

namespace tw::tallyutil {

namespace {

constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;

// A count operand or option value: a whole number from 1 to 99999.
bool read_count(const std::string& text, std::size_t* n) {
  // The length is tested before the conversion, so stoul gets one to five digits and cannot throw.
  // "00012" gives 12; "100000" is refused for its six characters.
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *n = static_cast<std::size_t>(std::stoul(text));
  // "0" passes the digit test and is refused here, with *n already set to 0; callers use *n only
  // after true.
  return *n >= 1;
}

// A writing session on a register; nullptr after saying why (status in *status).
std::unique_ptr<Session> register_session(const std::string& file, const char* command,
                                          std::ostream& err, int* status) {
  std::string error;
  *status = kExitUsage;
  // Session::make gets status too, so a failure can leave a code other than the usage error set
  // above; a register in use by another process ends with 1.
  std::unique_ptr<Session> s = Session::make(file, &error, Access::kReadWrite, status);
  if (!s) {
    err << "tallyutil: " << error << "\n";
    return nullptr;
  }
  if (s->kind() != AppFile::kRegister) {
    err << "tallyutil: " << command << " works on register files (.REG) only\n";
    *status = kExitUsage;
    return nullptr;
  }
  return s;
}

// The journal of the session's register; false after saying why.
bool read_history(Session& s, app::JournalContents* journal, std::ostream& err) {
  // A change that was committed but had not reached the journal is still in the log; it is
  // completed first so that the list includes it. undo_command calls this again with the file
  // open, and then the step is skipped.
  if (!s.file().is_open()) s.complete_logged_change();
  const std::string path = app::journal_path_for(s.full_path());
  if (int e = app::read_journal(s.drives(), path, journal); e != 0) {
    err << "tallyutil: " << path << ": cannot be read (DOS error " << e << ")\n";
    return false;
  }
  return true;
}

std::string history_line(const app::JournalEntry& e) {
  char number[16];
  std::snprintf(number, sizeof number, "%5u", e.number);
  std::string source = app::change_source(e);
  // Pads the source to 19 characters so that the summaries line up. A longer source is kept whole
  // and pushes its own summary to the right.
  source.resize(std::max<std::size_t>(source.size(), 19), ' ');
  return std::string(number) + "  " + app::change_time_text(e) + "  " + source + "  " +
         app::change_summary(e);
}

// The live records of a backup's data file. False with *error when it is not a sound
// register data file.
bool read_backup_records(const std::string& path, std::vector<app::RegisterEntry>* entries,
                         std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  DataFileHeader h;
  // The iterators read the buffer directly and do not touch the stream's state, so this catches a
  // file that did not open: its fail bit is set without end of file.
  if (!in.eof() && !in.good()) {
    *error = path + ": cannot be read";
    return false;
  }
  // These bounds are what the loop below relies on. The slot length must be exactly a register
  // record plus its prefix, and the product is taken in 64 bits so that a huge slot count in a
  // damaged header cannot wrap round and pass.
  if (!DataFileHeader::decode(bytes.data(), bytes.size(), &h) ||
      h.slot_length != kRegRecordLength + kSlotPrefixSize ||
      h.data_offset + static_cast<std::uint64_t>(h.slot_count) * h.slot_length > bytes.size()) {
    *error = path + ": not a register's data file";
    return false;
  }
  entries->clear();
  for (std::uint32_t n = 1; n <= h.slot_count; ++n) {
    const std::uint8_t* slot = bytes.data() + h.data_offset + (n - 1) * h.slot_length;
    // A deleted slot still uses up its number, so record_no stays the slot's place in the file:
    // with slot 2 deleted, the entries are 1, 3 and so on.
    if ((slot[0] & kSlotDeleted) != 0) continue;
    app::RegisterEntry e;
    e.record_no = n;
    std::memcpy(&e.record, slot + kSlotPrefixSize, kRegRecordLength);
    entries->push_back(e);
  }
  return true;
}

std::string amount_text(double amount) {
  char text[32];
  const std::int64_t c = app::cents(amount);
  // The sign is written apart from the digits because whole units alone would lose it: -5 cents
  // divides to 0, yet must print as -0.05.
  std::snprintf(text, sizeof text, "%s%lld.%02lld", c < 0 ? "-" : "",
                static_cast<long long>((c < 0 ? -c : c) / 100),
                static_cast<long long>((c < 0 ? -c : c) % 100));
  return text;
}

// "20270102-140509" as "01/02/27 14:05:09".
std::string stamp_text(const std::string& stamp) {
  // Needs the full 15-character stamp: substr throws when its start lies past the end of the text.
  return stamp.substr(4, 2) + "/" + stamp.substr(6, 2) + "/" + stamp.substr(2, 2) + " " +
         stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

// Puts the backup's entries in place of the register's in one change of the history
// (so that it can be undone). *opened says whether the register opened (when not,
// nothing changed); *code is the error that rolled the change back (0: done).
void restore_entries(Session& s, const std::vector<app::RegisterEntry>& entries,
                     const std::string& label, bool* opened, std::uint16_t* code) {
  RecordFile& f = s.file();
  f.open();
  if (s.runtime().error_code() == err::kFileNotFound) f.create();
  // An error left by the open or the create returns with *opened still false, which sends
  // restore_command to its second way of restoring.
  if (s.runtime().error_code() != 0) return;
  *opened = true;
  f.begin_transaction(label);
  const std::uint32_t slots = f.data_file().header().slot_count;
  // The slot count was taken before the first delete, and the loop ends at the first delete that
  // fails.
  for (std::uint32_t n = 1; n <= slots && *code == 0; ++n) {
    f.get(n);
    // A slot that get cannot deliver is passed over; its error does not go into *code and so does
    // not roll the change back.
    if (s.runtime().error_code() != 0) continue;
    f.delete_();
    *code = s.runtime().error_code();
  }
  for (const app::RegisterEntry& e : entries) {
    if (*code != 0) break;
    // The entry's bytes go straight into the file's record buffer, from which add writes them as a
    // new record.
    std::memcpy(f.record(), &e.record, kRegRecordLength);
    f.add();
    *code = s.runtime().error_code();
  }
  // Deletes and adds share one transaction, so a failure at the last entry also brings back the
  // records deleted at the start.
  if (*code != 0) {
    f.roll_back_transaction();
    return;
  }
  f.commit_transaction();
  f.close();
}

}  // namespace

int history_command(const ParsedOptions& o, std::ostream& out, std::ostream& err) {
  std::size_t last = 0;
  // read_count refuses 0, so last stays 0 only when the option was not given, and 0 can mean no
  // limit below.
  if (o.given("last") && !read_count(o.value("last"), &last)) {
    err << "tallyutil history: --last needs a number of changes (1-99999)\n";
    return kExitUsage;
  }
  int status = kExitUsage;
  std::unique_ptr<Session> s = register_session(o.operands[0], "history", err, &status);
  if (!s) return status;
  app::JournalContents journal;
  if (!read_history(*s, &journal, err)) return kExitProblem;
  if (journal.entries.empty()) {
    out << s->full_path() << ": no changes in the history\n";
    return 0;
  }
  std::size_t shown = 0;
  // The journal holds the oldest change first, so it is walked backwards.
  for (auto it = journal.entries.rbegin(); it != journal.entries.rend(); ++it) {
    if (last != 0 && shown == last) break;
    out << history_line(*it) << "\n";
    ++shown;
  }
  return 0;
}

int undo_command(const ParsedOptions& o, std::ostream& out, std::ostream& err) {
  std::size_t count = 1;
  if (o.operands.size() > 1 && !read_count(o.operands[1], &count)) {
    err << "tallyutil undo: N is a number of changes (1-99999)\n";
    return kExitUsage;
  }
  int status = kExitUsage;
  std::unique_ptr<Session> s = register_session(o.operands[0], "undo", err, &status);
  if (!s) return status;
  app::JournalContents journal;
  if (!read_history(*s, &journal, err)) return kExitProblem;
  std::vector<const app::JournalEntry*> changes;
  std::string message;
  // A first look, before the backup, so that a request such as 99 changes out of 3 is refused
  // without leaving a backup behind.
  if (!app::changes_to_undo(journal.entries, count, &changes, &message)) {
    err << "tallyutil undo: " << message << "; nothing was undone\n";
    return kExitProblem;
  }
  if (!s->back_up_first(err)) return kExitProblem;
  RecordFile& f = s->file();
  app::UndoResult result;
  std::string stop;
  const bool ran = s->run(
      [&] {
        // A return in here leaves only the lambda; run still reports success, and the failure is
        // seen later through result.done.
        f.open();
        if (s->runtime().error_code() != 0) {
          result.message = "the register would not open (error " +
                           std::to_string(s->runtime().error_code()) + ")";
          return;
        }
        // The journal as the open found it: a change recovery completed is in it.
        if (!read_history(*s, &journal, err)) return;
        // The result lists reverted changes as pointers, so journal is not read again before the
        // loop that prints them.
        result = app::undo_changes(s->runtime(), f, journal.entries, count);
        f.close();
      },
      &stop);
  if (!ran) {
    err << s->full_path() << ": the program stopped:\n" << stop << "\n";
    return kExitProblem;
  }
  // undo_changes can refuse after the first look passed, for instance when a record no longer
  // holds what the change left. The backup taken above then stays.
  if (!result.done) {
    err << "tallyutil undo: " << result.message << "; nothing was undone\n";
    return kExitProblem;
  }
  for (const app::JournalEntry* e : result.reverted) {
    out << "undid change " << e->number << ": " << app::change_summary(*e) << "\n";
  }
  return 0;
}

int backups_command(const ParsedOptions& o, std::ostream& out, std::ostream& err) {
  int status = kExitUsage;
  std::unique_ptr<Session> s = register_session(o.operands[0], "backups", err, &status);
  if (!s) return status;
  const app::BackupSettings settings = app::backup_settings_from_environment();
  const std::vector<app::BackupFile> backups = app::list_backups(s->host_path(), settings);
  if (backups.empty()) {
    out << s->full_path() << ": no backups in " << app::backup_folder(s->host_path(), settings)
        << "\n";
    return 0;
  }
  out << "backups in " << app::backup_folder(s->host_path(), settings) << ", oldest first:\n";
  for (const app::BackupFile& b : backups) {
    std::vector<app::RegisterEntry> entries;
    std::string error;
    out << "  " << b.name << "  " << stamp_text(b.stamp) << "  ";
    // A damaged backup is said to be so on its own line and the listing goes on; the command still
    // returns 0.
    if (!read_backup_records(b.path, &entries, &error)) {
      out << "damaged (" << error << ")\n";
      continue;
    }
    // The balance is worked out from the backup's entries: deposits of 1000.00 and 250.00 less
    // 60.00, 950.00 and 40.00 give 200.00.
    out << counted(entries.size(), "entry", "entries") << ", balance "
        << amount_text(app::reconcile(entries).checkbook_balance) << "\n";
  }
  return 0;
}

int restore_command(const ParsedOptions& o, std::ostream& out, std::ostream& err) {
  int status = kExitUsage;
  std::unique_ptr<Session> s = register_session(o.operands[0], "restore", err, &status);
  if (!s) return status;
  const app::BackupSettings settings = app::backup_settings_from_environment();
  const std::vector<app::BackupFile> backups = app::list_backups(s->host_path(), settings);
  const app::BackupFile* chosen = nullptr;
  if (o.operands.size() > 1) {
    for (const app::BackupFile& b : backups) {
      // The operand is only compared with the listed names and not used as a path, so a file
      // outside the register's backups cannot be named.
      if (b.name == o.operands[1]) chosen = &b;
    }
    if (chosen == nullptr) {
      err << "tallyutil restore: no backup \"" << o.operands[1] << "\" of the register in "
          << app::backup_folder(s->host_path(), settings) << " (tallyutil backups lists them)\n";
      return kExitProblem;
    }
  } else if (!backups.empty()) {
    // The list runs from oldest to newest, so the last one is the newest.
    chosen = &backups.back();
  } else {
    err << "tallyutil restore: no backups of the register in "
        << app::backup_folder(s->host_path(), settings) << "\n";
    return kExitProblem;
  }
  std::vector<app::RegisterEntry> entries;
  std::string error;
  // The backup is read and checked in full before the register is touched.
  if (!read_backup_records(chosen->path, &entries, &error)) {
    err << "tallyutil restore: " << error << "; nothing was changed\n";
    return kExitProblem;
  }
  const app::BackupFile backup = *chosen;  // the listing may drop it when pruning
  // The present state is kept first, so the restore can itself be taken back from a backup.
  if (!s->back_up_first(err)) return kExitProblem;
  const std::string label = std::string(app::kRestoreCommand) + " " + backup.name;
  std::uint16_t code = 0;
  std::string stop;
  bool opened = false;
  if (!s->run([&] { restore_entries(*s, entries, label, &opened, &code); }, &stop)) {
    err << s->full_path() << ": the program stopped:\n" << stop << "\n";
    // A stop after the register opened ends the command. A stop before that goes on to the second
    // way below, as a failed open does.
    if (opened) return kExitProblem;
  }
  if (!opened) {
    // A register whose files do not open (a key file lost or damaged): the backup's
    // data file is put in its place and the keys are built from it, as one change.
    s.reset();
    // The old session has been let go before a new one is made on the same register, whose data
    // file is about to be replaced.
    s = register_session(o.operands[0], "restore", err, &status);
    if (!s) return status;
    if (!app::put_back_backup(backup.path, s->host_path(), &error)) {
      err << "tallyutil restore: " << error << "; nothing was changed\n";
      return kExitProblem;
    }
    RecordFile& f = s->file();
    if (!s->run(
            [&] {
              // The label makes the history show this as a restore of the named backup instead of
              // a plain pack.
              f.begin_transaction(label);
              f.pack();
              f.commit_transaction();
              f.close();
            },
            &stop)) {
      err << s->full_path() << ": the program stopped:\n" << stop << "\n";
      return kExitProblem;
    }
    code = 0;
  }
  if (code != 0) {
    err << "tallyutil restore: the backup could not be put back (error " << code
        << "); nothing was changed\n";
    return kExitProblem;
  }
  // The path is copied out because the session ends on the next line, before verify_command goes
  // to the same files by itself.
  const std::string file = s->host_path();
  s.reset();
  std::ostringstream verify_out, verify_err;
  const int verified = verify_command(file, verify_out, verify_err);
  out << file << ": restored " << backup.name << ", " << counted(entries.size(), "entry", "entries")
      << (verified == 0 ? "; verify: sound\n" : "; verify found problems:\n");
  // Verify's own output was held back and is shown only when it found something. The restored
  // entries stay in place then, though the status is 1.
  if (verified != 0) {
    out << verify_out.str();
    err << verify_err.str();
    return kExitProblem;
  }
  return 0;
}

}  // namespace tw::tallyutil
