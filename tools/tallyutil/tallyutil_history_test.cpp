// tallyutil history, undo, backups and restore over real registers: the changes of the
// program (made here through a writing session, as the register screen makes them) and
// of tallyutil's own commands, each undone back to the exact export before it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "app/ledger/change_journal.h"
#include "app/shell/records.h"
#include "runtime/core/day_number.h"
#include "tools/tallyutil/tallyutil_commands.h"
#include "tools/tallyutil/tallyutil_session.h"
#include "tools/tallyutil/tallyutil_test_run.h"

namespace tw::tallyutil {
namespace {

namespace fs = std::filesystem;

// A scratch directory with a register of five entries, imported (change 1); the
// backup settings cleared for the test and put back after it.
class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "twhistXXXXXX").string();
    root_ = mkdtemp(pattern.data());
    for (const char* v : {"TALLYWICK_BACKUPS", "TALLYWICK_BACKUP_DIR", "TALLYWICK_BACKUP_KEEP"}) {
      ::unsetenv(v);
    }
    write("reg.csv",
          "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark\n"
          "2026-01-02,0,2,Opening,0.00,1000.00,Yes,\n"
          "2026-01-05,1053,1,Grocer,60.00,0.00,Yes,\n"
          "2026-01-20,1054,1,Rent,950.00,0.00,No,\n"
          "2026-02-03,0,2,Salary,0.00,250.00,No,\n"
          "2026-02-10,0,3,Withdrawal,40.00,0.00,No,ATM\n");
    ASSERT_EQ(run({"import", reg(), path("reg.csv")}).status, 0);
  }
  void TearDown() override {
    for (const char* v : {"TALLYWICK_BACKUPS", "TALLYWICK_BACKUP_DIR", "TALLYWICK_BACKUP_KEEP"}) {
      ::unsetenv(v);
    }
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  std::string path(std::string_view name) const { return (root_ / name).string(); }
  std::string reg() const { return path("HOME.REG"); }
  void write(std::string_view name, std::string_view text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string exported() const {
    Result r = run({"export", reg()});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  // The summaries of tallyutil history, newest first.
  std::vector<std::string> summaries() const {
    Result r = run({"history", reg()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(47));
    return lines;
  }
  std::size_t backup_count() const {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path("backup"), ec)) n += e.is_regular_file();
    return n;
  }
  // Runs work on the open register as the program does: every change through the
  // register's journal (without it when journaled is false: a change outside the
  // history).
  void change(const std::function<void(RecordFile&, app::RegRecord&)>& work,
              bool journaled = true) {
    std::string error;
    session_settings() = SessionSettings{};
    std::unique_ptr<Session> s = Session::make(reg(), &error);
    ASSERT_TRUE(s) << error;
    RecordFile& f = s->file();
    if (!journaled) f.set_commit_observer(nullptr);
    std::string stop;
    ASSERT_TRUE(s->run(
        [&] {
          f.open();
          ASSERT_EQ(s->runtime().error_code(), 0);
          work(f, app::bind_record<app::RegRecord>(f));
          f.close();
        },
        &stop))
        << stop;
  }

  fs::path root_;
};

// The record of the entry with this payee (file order), read into the buffer.
std::uint32_t find_payee(RecordFile& f, app::RegRecord& r, std::string_view payee) {
  for (std::uint32_t n = 1; n <= f.data_file().header().slot_count; ++n) {
    f.get(n);
    if (f.pointer() == n && r.PAYEE.view().substr(0, payee.size()) == payee) return n;
  }
  ADD_FAILURE() << "no entry " << payee;
  return 0;
}

void add_check(RecordFile& f, app::RegRecord& r, int number, const char* payee, double amount) {
  r = app::RegRecord{};
  r.ACTION_TYPE = std::uint8_t{app::kCheck};
  r.CHECK_NUMBER = number;
  r.DATE = day_number(2026, 3, 1);
  r.PAYEE = std::string(payee);
  r.CHECK_AMT = amount;
  r.RECONCILE = std::string("No");
  f.add();
}

TEST_F(HistoryTest, EachChangeIsListedAndUndoneToTheExactExportBeforeIt) {
  struct Case {
    const char* what;
    std::function<void(RecordFile&, app::RegRecord&)> work;
    std::string summary;
  };
  const std::vector<Case> cases = {
      {"an added check",
       [](RecordFile& f, app::RegRecord& r) { add_check(f, r, 1055, "Power", 75.5); },
       "added check 1055 Power 75.50"},
      {"a changed amount",
       [](RecordFile& f, app::RegRecord& r) {
         find_payee(f, r, "Rent");
         r.CHECK_AMT = 975.0;
         f.put();
       },
       "changed check 1054 Rent 975.00"},
      {"a deleted deposit",
       [](RecordFile& f, app::RegRecord& r) {
         find_payee(f, r, "Salary");
         f.delete_();
       },
       "deleted deposit 02/03/26 250.00"},
      {"marks of a range",
       [](RecordFile& f, app::RegRecord& r) {
         f.begin_transaction("Alt+G mark a range");
         for (const char* p : {"Rent", "Salary", "Withdrawal"}) {
           find_payee(f, r, p);
           r.RECONCILE = std::string("Yes");
           f.put();
         }
         f.commit_transaction();
       },
       "marked 3 entries Yes"},
      {"a clearing with its carried entry",
       [](RecordFile& f, app::RegRecord& r) {
         f.begin_transaction("Alt+X clear a range");
         for (const char* p : {"Opening", "Grocer"}) {
           find_payee(f, r, p);
           f.delete_();
         }
         r = app::RegRecord{};
         r.ACTION_TYPE = std::uint8_t{app::kDeposit};
         r.DATE = day_number(2026, 1, 31);
         r.PAYEE = std::string("Balance carried");
         r.DEPOSIT_AMT = 940.0;
         r.RECONCILE = std::string("Yes");
         f.add();
         f.commit_transaction();
       },
       "cleared 2 entries 01/02/26-01/05/26"},
  };
  std::size_t number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = exported();
    change(c.work);
    ++number;
    ASSERT_EQ(summaries().front(), c.summary);
    EXPECT_NE(exported(), before);
    Result undo = run({"undo", reg()});
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.out, "undid change " + std::to_string(number) + ": " + c.summary + "\n");
    EXPECT_EQ(exported(), before);
    ++number;
    EXPECT_EQ(summaries().front(), "undid change " + std::to_string(number - 1));
    EXPECT_EQ(run({"verify", reg()}).status, 0);
  }
}

TEST_F(HistoryTest, ToolChangesAreListedUndoneAndAnUndoIsUndone) {
  const std::string imported = exported();
  write("more.csv",
        "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark\n"
        "2026-03-02,1060,1,Phone,30.00,0.00,No,\n"
        "2026-03-04,1061,1,Water,20.00,0.00,No,\n");
  ASSERT_EQ(run({"import", reg(), path("more.csv")}).status, 0);
  const std::string after_import = exported();
  write("march.qif",
        "!Type:Bank\nD01/21/2026\nT-950.00\nN1054\nPRENT\n^\n"
        "D03/31/2026\nT-3.50\nPMonthly fee\n^\n");
  Result st = run({"statement", reg(), path("march.qif"), "--apply", "--add-unmatched"});
  ASSERT_EQ(st.status, 0) << st.err;
  const std::string after_statement = exported();
  EXPECT_EQ(summaries(), (std::vector<std::string>{"statement march.qif: 1 marked, 1 added",
                                                   "imported 2 entries", "imported 5 entries"}));

  // The two newest changes at once, newest first; then the undo undone.
  Result undo = run({"undo", reg(), "2"});
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(undo.out,
            "undid change 3: statement march.qif: 1 marked, 1 added\n"
            "undid change 2: imported 2 entries\n");
  EXPECT_EQ(exported(), imported);
  EXPECT_EQ(summaries().front(), "undid changes 2-3");
  ASSERT_EQ(run({"undo", reg()}).status, 0);
  EXPECT_EQ(exported(), after_statement);

  // A pack renumbers the records: nothing before it is undone, and the command says so.
  ASSERT_EQ(run({"pack", reg()}).status, 0);
  EXPECT_EQ(summaries().front(), "packed");
  Result refused = run({"undo", reg()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("can be undone only by restoring a backup"), std::string::npos)
      << refused.err;
  EXPECT_EQ(exported(), after_statement);

  Result last = run({"history", reg(), "--last", "2"});
  EXPECT_EQ(std::count(last.out.begin(), last.out.end(), '\n'), 2);
  EXPECT_EQ(run({"history", reg(), "--last", "0"}).status, 2);
  EXPECT_EQ(run({"undo", reg(), "99"}).status, 1);
}

TEST_F(HistoryTest, UndoStopsAtARecordChangedOutsideTheHistory) {
  change([](RecordFile& f, app::RegRecord& r) { add_check(f, r, 1055, "Power", 75.5); });
  change(
      [](RecordFile& f, app::RegRecord& r) {
        find_payee(f, r, "Power");
        r.CHECK_AMT = 80.0;
        f.put();
      },
      /*journaled=*/false);
  const std::string before = exported();
  const std::size_t backups = backup_count();
  Result r = run({"undo", reg()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tallyutil undo: cannot undo change 2 (added check 1055 Power 75.50): record 6 "
            "(check 1055 Power 80.00 now) no longer holds what that change left (it was changed "
            "since, outside the history); nothing was undone\n");
  EXPECT_EQ(exported(), before);
  EXPECT_EQ(summaries().size(), 2u);
  EXPECT_EQ(backup_count(), backups + 1);  // the backup before the attempt stays
}

TEST_F(HistoryTest, AChangeTheLogStillHoldsReachesTheJournal) {
  // A program that ends (killed) after a commit, before its journal append reached the
  // file: the entry travels in the log and the next open appends it.
  const auto journal_size = fs::file_size(path("HOME.JNL"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    session_settings() = SessionSettings{};
    std::unique_ptr<Session> s = Session::make(reg(), &error);
    std::string stop;
    s->run(
        [&] {
          RecordFile& f = s->file();
          f.open();
          add_check(f, app::bind_record<app::RegRecord>(f), 1055, "Power", 75.5);
        },
        &stop);
    ::truncate(path("HOME.JNL").c_str(), static_cast<off_t>(journal_size));
    _exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(fs::file_size(path("HOME.JNL")), journal_size);
  EXPECT_EQ(summaries().front(), "added check 1055 Power 75.50");
  EXPECT_EQ(summaries().size(), 2u);  // appended once, not again at a second open
  ASSERT_EQ(run({"undo", reg()}).status, 0);
}

TEST_F(HistoryTest, BackupsAreTakenPrunedAndRestoredExactly) {
  const std::string first = exported();
  EXPECT_EQ(backup_count(), 0u);  // the import made the register: nothing to keep
  ASSERT_EQ(run({"pack", reg()}).status, 0);
  EXPECT_EQ(backup_count(), 1u);
  change([](RecordFile& f, app::RegRecord& r) { add_check(f, r, 1055, "Power", 75.5); });
  ASSERT_EQ(run({"undo", reg()}).status, 0);
  EXPECT_EQ(backup_count(), 2u);
  Result list = run({"backups", reg()});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("5 entries, balance 200.00"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("6 entries, balance 124.50"), std::string::npos) << list.out;

  // The newest backup is the register with the check; restoring it gives it back, and
  // the state before the restore is backed up first.
  Result restored = run({"restore", reg()});
  ASSERT_EQ(restored.status, 0) << restored.err;
  EXPECT_NE(restored.out.find("verify: sound"), std::string::npos) << restored.out;
  EXPECT_NE(summaries().front().find("restored HOME-"), std::string::npos);
  EXPECT_EQ(backup_count(), 3u);
  EXPECT_NE(exported(), first);
  // The oldest backup by name (the first listed): the register as imported.
  list = run({"backups", reg()});
  const std::size_t name_at = list.out.find('\n') + 3;
  const std::string oldest = list.out.substr(name_at, list.out.find(' ', name_at) - name_at);
  ASSERT_EQ(run({"restore", reg(), oldest}).status, 0) << oldest;
  EXPECT_EQ(exported(), first);
  EXPECT_EQ(run({"restore", reg(), "NOPE.REG"}).status, 1);
  // A register that lost a key file: the backup's data file goes in its place and the
  // keys are built again.
  fs::remove(path("HOME.K02"));
  Result rebuilt = run({"restore", reg(), oldest});
  ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
  EXPECT_NE(rebuilt.out.find("verify: sound"), std::string::npos) << rebuilt.out;
  EXPECT_EQ(exported(), first);
  EXPECT_EQ(summaries().front(), "restored " + oldest);

  ::setenv("TALLYWICK_BACKUP_KEEP", "2", 1);
  ASSERT_EQ(run({"pack", reg()}).status, 0);
  EXPECT_EQ(backup_count(), 2u);
  ::setenv("TALLYWICK_BACKUPS", "0", 1);
  ASSERT_EQ(run({"pack", reg()}).status, 0);
  EXPECT_EQ(backup_count(), 2u);
  ::unsetenv("TALLYWICK_BACKUPS");
  ::setenv("TALLYWICK_BACKUP_DIR", path("elsewhere").c_str(), 1);
  ASSERT_EQ(run({"pack", reg()}).status, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(path("elsewhere")), fs::directory_iterator{}), 1);
}

TEST_F(HistoryTest, ImportIntoARegisterAndAStatementAppliedAreBackedUpFirst) {
  write("none.csv", "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark\n");
  ASSERT_EQ(run({"import", reg(), path("none.csv")}).status, 0);
  EXPECT_EQ(backup_count(), 1u);
  write("feb.qif", "!Type:Bank\nD01/21/2026\nT-950.00\nN1054\nPRENT\n^\n");
  ASSERT_EQ(run({"statement", reg(), path("feb.qif")}).status, 0);
  EXPECT_EQ(backup_count(), 1u);  // without --apply it only reads
  ASSERT_EQ(run({"statement", reg(), path("feb.qif"), "--apply"}).status, 0);
  EXPECT_EQ(backup_count(), 2u);
  // The newest backup is the register before the statement: the check still "No".
  Result list = run({"backups", reg()});
  EXPECT_NE(list.out.find("5 entries, balance 200.00"), std::string::npos) << list.out;
}

TEST_F(HistoryTest, ABackupThatCannotBeWrittenStopsTheChangeUnlessToldToGoOn) {
  // A folder that cannot be made (a file stands where its parent would be), for
  // every user.
  write("afile", "");
  ::setenv("TALLYWICK_BACKUP_DIR", path("afile/backup").c_str(), 1);
  const std::string before = exported();
  write("more.csv",
        "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark\n"
        "2026-03-02,1060,1,Phone,30.00,0.00,No,\n");
  Result refused = run({"import", reg(), path("more.csv")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("no backup could be written"), std::string::npos) << refused.err;
  EXPECT_EQ(exported(), before);
  Result forced = run({"import", reg(), path("more.csv"), "--no-backup"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_NE(forced.err.find("going on without one"), std::string::npos) << forced.err;
  EXPECT_NE(exported(), before);
}

TEST_F(HistoryTest, TheFourCommandsRefuseARegisterInUse) {
  std::string error;
  session_settings() = SessionSettings{};
  std::unique_ptr<Session> s = Session::make(reg(), &error);
  std::string stop;
  s->run([&] { s->file().open(); }, &stop);
  const std::string before = exported();
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"history", reg()}, {"undo", reg()}, {"backups", reg()}, {"restore", reg()}}) {
    // A child process: the writer lock binds other processes.
    const pid_t child = fork();
    if (child == 0) {
      std::ostringstream out, err;
      const int status = run_tallyutil(args, out, err);
      _exit(status == 1 && err.str().find("in use") != std::string::npos ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[0];
  }
  s.reset();
  EXPECT_EQ(exported(), before);
}

// A journal that is not whole, sound changes is said to be damaged by verify, history
// and undo; undo changes nothing, and nothing stops at the garbage.
TEST_F(HistoryTest, ADamagedJournalIsReportedAndNothingIsUndone) {
  std::string sound;
  {
    std::ifstream in(path("HOME.JNL"), std::ios::binary);
    sound.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(sound.size(), 30u);
  const std::string before = exported();
  struct Case {
    const char* what;
    std::string bytes;
    const char* said;
  };
  const Case cases[] = {
      {"garbage header", std::string(40, '\x5A'), "its header is damaged"},
      {"bytes after the last change", sound + "xyz", "3 bytes after change 1"},
      {"a change cut short", sound.substr(0, 30), "14 bytes after its header"},
      {"a change's CRC", sound.substr(0, sound.size() - 1) + "\x01", "after its header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("HOME.JNL", c.bytes);
    Result v = run({"verify", reg()});
    EXPECT_NE(v.status, 0);
    EXPECT_NE(v.out.find("the change journal is damaged"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find(c.said), std::string::npos) << v.out;
    Result h = run({"history", reg()});
    EXPECT_NE(h.status, 0);
    EXPECT_NE(h.err.find("the change journal is damaged"), std::string::npos) << h.err;
    Result u = run({"undo", reg()});
    EXPECT_NE(u.status, 0);
    EXPECT_NE(u.err.find("nothing was undone"), std::string::npos) << u.err;
    EXPECT_EQ(exported(), before);
  }
}

// A change the journal cannot take is made, and the user is told once that the
// history lacks it.
TEST_F(HistoryTest, AChangeTheJournalCannotTakeIsMadeAndSaid) {
  write("HOME.JNL", std::string(40, '\x5A'));
  write("more.csv",
        "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark\n"
        "2026-03-01,0,2,Refund,0.00,5.00,No,\n");
  Result r = run({"import", reg(), path("more.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(exported().find("Refund"), std::string::npos);
  const std::string said = "the history could not record it";
  const std::size_t at = r.err.find(said);
  ASSERT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("undo cannot take it back"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tw::tallyutil
