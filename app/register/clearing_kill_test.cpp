// Alt+X on the register screen killed at each of its writes, syncs, truncates, creates
// and deletes (a child process ends at exactly that call, as a kill -9 would end it):
// the next open of the register finds it sound by every check verify makes, holding
// exactly the entries of before the clearing or of after it (the cleared entries gone
// and the carried or opening entry added, never one without the other). At the head of
// the register and in its middle.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_test_rig.h"
#include "app/shell/file_declarations.h"
#include "platform/memory_platform.h"
#include "runtime/storage/key_file_checker.h"

namespace tw::app::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Eight entries of January 1990, all reconciled.
std::vector<Entry> register_entries() {
  std::vector<Entry> out = {{.type = kDeposit,
                             .date = {1990, 1, 1},
                             .payee = "Deposit",
                             .amount = 1000,
                             .reconcile = "Yes"}};
  for (int i = 1; i <= 7; ++i) {
    out.push_back({.type = kCheck,
                   .number = 100 + i,
                   .date = {1990, 1, 1 + 3 * i},
                   .payee = "Payee " + std::to_string(i),
                   .amount = 10.0 * i,
                   .reconcile = "Yes"});
  }
  return out;
}

// Runs CHECKBOOK with Alt+X over the range in a child process that ends at its
// kill_at-th changing call (0: never). Returns the directory the register is in (the
// caller removes it) and whether the child was killed.
struct Child {
  std::string dir;
  bool killed = false;
};
Child run_in_child(const std::function<void(AppRig&)>& type_keys, int kill_at) {
  int pipe_fds[2];
  EXPECT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    AppRig rig;
    type_keys(rig);
    rig.run("CHECKBOOK", [&](Tallywick& t) {
      make_register(t, "HOME.REG");
      for (const Entry& e : register_entries()) add_entry(t, e);
      const std::string dir = rig.path("");
      (void)!::write(pipe_fds[1], dir.data(), dir.size());
      ::close(pipe_fds[1]);
      FaultyDrives& drives = rig.platform.memory.drives();
      if (kill_at > 0) drives.end_process_at_change(drives.changes() + kill_at);
    });
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  Child c;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) c.dir.append(buffer, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  c.killed = WIFEXITED(status) && WEXITSTATUS(status) == FaultyDrives::kKilledStatus;
  return c;
}

// Alt+X over the range of dates, with Clear Register chosen.
Child clear_in_child(const char* from, const char* to, int kill_at) {
  return run_in_child(
      [&](AppRig& rig) {
        rig.keys({alt_key('X')});
        rig.type(from);
        rig.keys({kKeyEnter});
        rig.type(to);
        rig.keys({kKeyEnter, kKeyEnter, kKeyEsc});
      },
      kill_at);
}

// Alt+G over the range of check numbers, with Unmark Register chosen (the entries are
// all reconciled).
Child unmark_in_child(const char* from, const char* to, int kill_at) {
  return run_in_child(
      [&](AppRig& rig) {
        rig.keys({alt_key('G')});
        rig.type(from);
        rig.keys({kKeyEnter});
        rig.type(to);
        rig.keys({kKeyEnter, kKeyDown, kKeyEnter, kKeyEsc});
      },
      kill_at);
}

// The register's records, sorted, as the next open finds them, and every finding of
// the checks verify makes ("" when sound).
struct Found {
  std::vector<Bytes> records;
  std::string findings;
};
Found open_and_check(const std::string& dir) {
  Found out;
  MemoryPlatform platform(dir);
  Runtime rt(platform);
  Storage storage(rt);
  std::uint8_t name[54];
  std::fill(std::begin(name), std::end(name), ' ');
  std::copy_n("HOME.REG", 8, name);
  RecordFile& f = storage.declare(reg_declaration(ValueRef::string(name, 54)));
  f.open();
  if (rt.error_code() != 0) {
    out.findings = "open: " + std::to_string(rt.error_code());
    return out;
  }
  f.set();
  while (f.eof() == 0) {
    f.next();
    if (rt.error_code() != 0) break;
    out.records.emplace_back(f.record(), f.record() + f.record_length());
  }
  (void)f.close_file();
  std::sort(out.records.begin(), out.records.end());
  const FileDeclaration& decl = f.declaration();
  DataFileCheck data = check_data_file(platform.drives(), "C:\\HOME.REG", decl);
  for (const CheckFinding& c : data.findings) out.findings += "data: " + c.text + "\n";
  for (std::size_t k = 0; k < decl.keys.size(); ++k) {
    const std::string path = "C:\\HOME.K0" + std::to_string(k + 1);
    KeyFileCheck key = check_key_file(platform.drives(), path, decl.keys[k]);
    if (data.readable && key.exists)
      check_key_against_data(decl.keys[k], decl.record_length, data, &key);
    for (const CheckFinding& c : key.findings) out.findings += path + ": " + c.text + "\n";
  }
  return out;
}

void killed_everywhere(const std::function<Child(int kill_at)>& run) {
  // Before: the register as made; after: the operation run to its end.
  Child whole = run(0);
  ASSERT_FALSE(whole.killed);
  const Found after = open_and_check(whole.dir);
  ASSERT_EQ(after.findings, "");
  fs::remove_all(whole.dir);
  std::vector<Bytes> before;
  int undone = 0, completed = 0;
  for (int k = 1;; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k));
    Child c = run(k);
    const Found found = open_and_check(c.dir);
    fs::remove_all(c.dir);
    if (!c.killed) break;  // the clearing made fewer changing calls
    ASSERT_EQ(found.findings, "");
    if (found.records == after.records) {
      ++completed;
      continue;
    }
    if (before.empty()) before = found.records;  // the first kills leave the register as made
    ASSERT_EQ(found.records, before) << "neither before nor after";
    ASSERT_EQ(found.records.size(), register_entries().size());
    ++undone;
  }
  EXPECT_GT(undone, 0);
  EXPECT_GT(completed, 0);
  EXPECT_NE(after.records, before);
}

// Whether the screen at any key read showed text.
bool some_shot_has(const AppRig& rig, const std::string& text) {
  for (std::size_t i = 0; i < rig.shot_count(); ++i) {
    for (int row = 1; row <= 25; ++row) {
      if (rig.shot(i).text(row, 1, 80).find(text) != std::string::npos) return true;
    }
  }
  return false;
}

// Opens the register a killed clearing left in dir on the register screen of a fresh
// program (the files copied into its drive C:); returns whether the screen showed the
// recovery's notice, and the same for a second open after it.
// Copies the files and folders of dir (the register's, the program's, its backups) to
// the rig's drive C:.
void copy_files(const std::string& dir, const AppRig& rig) {
  for (const auto& f : fs::directory_iterator(dir))
    fs::copy(f.path(), rig.path(f.path().filename().string()),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

struct Shown {
  bool first = false;
  bool second = false;
};
Shown open_on_screen(const std::string& dir) {
  Shown out;
  AppRig rig;
  copy_files(dir, rig);
  const std::string notice = "C:\\HOME.REG: an interrupted change was completed";
  rig.keys({kKeyEsc, kKeyEsc});  // the notice's key, if it shows, and the screen's
  rig.run("CHECKBOOK", [](Tallywick& t) { t.CHK.FILE_NAME = std::string("HOME.REG"); });
  out.first = some_shot_has(rig, notice);
  AppRig again;
  copy_files(rig.path(""), again);
  again.keys({kKeyEsc, kKeyEsc});
  again.run("CHECKBOOK", [](Tallywick& t) { t.CHK.FILE_NAME = std::string("HOME.REG"); });
  out.second = some_shot_has(again, notice);
  return out;
}

// A clearing killed after its commit reached the log and before all of it reached the
// files: the next open on the register screen completes it and says so, naming the
// file, once.
TEST(ClearingKillTest, TheProgramSaysOnceThatItCompletedTheClearing) {
  bool seen = false;
  for (int k = 1; !seen; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k));
    Child c = clear_in_child("010590", "011590", k);
    if (!c.killed) {
      fs::remove_all(c.dir);
      break;
    }
    const Shown shown = open_on_screen(c.dir);
    fs::remove_all(c.dir);
    EXPECT_FALSE(shown.second);
    seen = shown.first;
  }
  EXPECT_TRUE(seen) << "no kill point left a change to complete on the screen";
}

void clearing_killed_everywhere(const char* from, const char* to) {
  killed_everywhere([&](int k) { return clear_in_child(from, to, k); });
}

TEST(ClearingKillTest, AtTheHeadWithItsOpeningEntry) {
  clearing_killed_everywhere("010190", "011090");
}

TEST(ClearingKillTest, InTheMiddleWithItsCarriedEntry) {
  clearing_killed_everywhere("010590", "011590");
}

// Alt+G is one change too: every entry of the range unmarked, or none.
TEST(ClearingKillTest, MarkingAGroupWithAltG) {
  killed_everywhere([](int k) { return unmark_in_child("102", "106", k); });
}

}  // namespace
}  // namespace tw::app::testing
