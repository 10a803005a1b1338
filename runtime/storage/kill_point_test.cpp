// The kill-point harness: each operation is run once to count its changing calls
// (writes, syncs, truncates, creates, renames, removes) and once more for every one of
// them in a child process that ends with _exit at exactly that call, as a kill -9
// there would end it. After each kill the register is opened again (recovery runs),
// must be sound by every check `tallyutil verify` makes, and must hold exactly the
// records of before or of after the operation; from before, running the operation
// again must give after.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/memory_platform.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/key_file_checker.h"
#include "runtime/storage/storage.h"
#include "runtime/storage/test_declarations.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::kRegisterLength;
using testing::register_test_declaration;

// One program run over the directory dir as drive C:.
struct Run {
  explicit Run(const std::string& dir) : platform(dir) {}
  MemoryPlatform platform;
  Runtime rt{platform};
  Storage storage{rt};
  RecordFile& file = storage.declare(register_test_declaration("HOME.REG"));
};

void set_entry(RecordFile& f, const std::string& payee, std::int16_t check, std::uint32_t date) {
  std::fill_n(f.record(), kRegisterLength, ' ');
  std::copy(payee.begin(), payee.end(), f.record());
  le::put16(f.record() + 46, static_cast<std::uint16_t>(check));
  le::put32(f.record() + 48, date);
  f.record()[106] = check > 0 ? 1 : 2;
}

// The live records, sorted (PACK renumbers them).
std::vector<Bytes> contents(const std::string& dir) {
  Run run(dir);
  run.file.open();
  EXPECT_EQ(run.rt.error_code(), 0) << dir;
  std::vector<Bytes> out;
  if (run.rt.error_code() != 0) return out;
  run.file.set();
  while (run.file.eof() == 0) {
    run.file.next();
    if (run.rt.error_code() != 0) break;
    out.emplace_back(run.file.record(), run.file.record() + kRegisterLength);
  }
  run.file.close();
  std::sort(out.begin(), out.end());
  return out;
}

// Every finding of the checks verify makes, as text (empty: sound).
std::string findings(const std::string& dir) {
  MemoryPlatform platform(dir);
  const FileDeclaration decl = register_test_declaration("HOME.REG");
  std::string out;
  DataFileCheck data = check_data_file(platform.drives(), "C:\\HOME.REG", decl);
  for (const CheckFinding& f : data.findings) out += "data: " + f.text + "\n";
  for (std::size_t k = 0; k < decl.keys.size(); ++k) {
    const std::string path = "C:\\HOME.K0" + std::to_string(k + 1);
    KeyFileCheck key = check_key_file(platform.drives(), path, decl.keys[k]);
    if (data.readable && key.exists)
      check_key_against_data(decl.keys[k], decl.record_length, data, &key);
    if (!key.exists) out += path + ": missing\n";
    for (const CheckFinding& f : key.findings) out += path + ": " + f.text + "\n";
  }
  return out;
}

void copy_dir(const std::string& from, const std::string& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) fs::copy(e.path(), to / e.path().filename());
}

struct Scenario {
  const char* name;
  std::function<void(RecordFile&)> prepare;
  std::function<void(RecordFile&)> operation;
};

// Runs the operation on the register in dir (opened, run, closed). Returns the changing
// calls it made; with kill_at > 0 the process ends at that call.
int run_operation(const std::string& dir, const Scenario& s, int kill_at) {
  Run run(dir);
  run.file.open();
  const int base = run.platform.drives().changes();
  if (kill_at > 0) run.platform.drives().end_process_at_change(base + kill_at);
  s.operation(run.file);
  run.file.close();
  return run.platform.drives().changes() - base;
}

void run_scenario(const Scenario& s) {
  SCOPED_TRACE(s.name);
  const std::string root = fs::temp_directory_path() / ("tw_kill_" + std::to_string(::getpid()));
  const std::string before = root + "/before", after = root + "/after", trial = root + "/trial";
  fs::remove_all(root);
  fs::create_directories(before);
  {
    Run run(before);
    run.file.create();
    ASSERT_EQ(run.rt.error_code(), 0);
    s.prepare(run.file);
    run.file.close();
  }
  const std::vector<Bytes> records_before = contents(before);
  copy_dir(before, after);
  const int calls = run_operation(after, s, 0);
  const std::vector<Bytes> records_after = contents(after);
  ASSERT_NE(records_before, records_after);
  ASSERT_EQ(findings(after), "");
  ASSERT_GT(calls, 0);
  int completed = 0, undone = 0;
  for (int k = 1; k <= calls; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k) + " of " + std::to_string(calls));
    copy_dir(before, trial);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        run_operation(trial, s, k);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), FaultyDrives::kKilledStatus);
    const std::vector<Bytes> records = contents(trial);  // the open recovers
    ASSERT_EQ(findings(trial), "");
    ASSERT_TRUE(records == records_before || records == records_after);
    if (records == records_before) {
      ++undone;
      run_operation(trial, s, 0);
      ASSERT_EQ(contents(trial), records_after);
      ASSERT_EQ(findings(trial), "");
    } else {
      ++completed;
    }
  }
  // Both outcomes occur: the commit point lies inside the operation.
  EXPECT_GT(undone, 0);
  EXPECT_GT(completed, 0);
  fs::remove_all(root);
}

void add_entries(RecordFile& f, int count, std::int16_t first_check, std::uint32_t first_date) {
  for (int i = 0; i < count; ++i) {
    set_entry(f, "Payee " + std::to_string(i), static_cast<std::int16_t>(first_check + i),
              first_date + static_cast<std::uint32_t>(2 * i));
    f.add();
  }
}

TEST(KillPoint, AddWithANodeSplit) {
  // 49 date-key entries fill a leaf (capacity 49); the added one splits it.
  run_scenario({"ADD", [](RecordFile& f) { add_entries(f, 49, 100, 80000); },
                [](RecordFile& f) {
                  set_entry(f, "Split", 500, 80041);
                  f.add();
                }});
}

TEST(KillPoint, PutThatMovesBothKeys) {
  run_scenario({"PUT", [](RecordFile& f) { add_entries(f, 30, 100, 80000); },
                [](RecordFile& f) {
                  f.get(7);
                  le::put16(f.record() + 46, 900);
                  le::put32(f.record() + 48, 90000);
                  f.put();
                }});
}

TEST(KillPoint, Delete) {
  run_scenario({"DELETE", [](RecordFile& f) { add_entries(f, 30, 100, 80000); },
                [](RecordFile& f) {
                  f.get(12);
                  f.delete_();
                }});
}

// A clearing: the entries up to a date are deleted and the carried entry added, as one
// transaction (from the head of the register, and from its middle).
void clearing(RecordFile& f, std::uint32_t from, std::uint32_t to) {
  f.begin_transaction("clear");
  for (std::uint32_t n = 1; n <= f.data_file().header().slot_count; ++n) {
    f.get(n);
    if (f.pointer() != n) continue;  // a deleted slot
    const std::uint32_t date = le::get32(f.record() + 48);
    if (date >= from && date <= to) f.delete_();
  }
  set_entry(f, "Carried forward", 0, to);
  f.add();
  f.commit_transaction();
}

TEST(KillPoint, ClearingAtTheHead) {
  run_scenario({"clearing at the head", [](RecordFile& f) { add_entries(f, 40, 100, 80000); },
                [](RecordFile& f) { clearing(f, 0, 80030); }});
}

TEST(KillPoint, ClearingInTheMiddle) {
  run_scenario({"clearing in the middle", [](RecordFile& f) { add_entries(f, 40, 100, 80000); },
                [](RecordFile& f) { clearing(f, 80020, 80050); }});
}

// A layout save: the same record written twice in one transaction (the layout, then
// its compiled form).
TEST(KillPoint, TwoPutsOfOneRecordAsOneChange) {
  run_scenario({"layout save", [](RecordFile& f) { add_entries(f, 5, 100, 80000); },
                [](RecordFile& f) {
                  f.begin_transaction("layout save");
                  f.get(2);
                  std::copy_n("Layout", 6, f.record());
                  f.put();
                  std::copy_n("Compiled", 8, f.record() + 60);
                  f.put();
                  f.commit_transaction();
                }});
}

TEST(KillPoint, Pack) {
  run_scenario({"PACK",
                [](RecordFile& f) {
                  add_entries(f, 40, 100, 80000);
                  for (std::uint32_t n : {3u, 9u, 10u, 22u}) {
                    f.get(n);
                    f.delete_();
                  }
                },
                [](RecordFile& f) {
                  // PACK keeps the records: only the deleted slots go, so the check
                  // also needs a change of records to tell before from after.
                  f.begin_transaction("rebuild");
                  f.get(1);
                  f.delete_();
                  f.pack();
                  f.commit_transaction();
                }});
}

TEST(KillPoint, BulkImport) {
  run_scenario({"import", [](RecordFile& f) { add_entries(f, 10, 100, 80000); },
                [](RecordFile& f) {
                  f.begin_transaction("import");
                  std::vector<std::uint8_t> rows;
                  for (int i = 0; i < 30; ++i) {
                    set_entry(f, "Imported " + std::to_string(i),
                              static_cast<std::int16_t>(300 + i),
                              81000 + static_cast<std::uint32_t>(i));
                    rows.insert(rows.end(), f.record(), f.record() + kRegisterLength);
                  }
                  f.append_records(rows.data(), 30);
                  f.finish_append();
                  f.commit_transaction();
                }});
}

}  // namespace
}  // namespace tw
