#pragma once
// Test support for the application's tests (included only by *_test.cpp): runs one
// procedure directly as the program's main procedure over the in-memory platform, with
// the application's files opened as TALLYWK opens them and filled beforehand by the
// test, and reads the screen by row and column, as it was at each key read or at the
// end. Keys are typed by key code; text by its characters.
//
//   AppRig rig;
//   rig.keys({kKeyEsc});
//   rig.run("CHECKBOOK", [](Tallywick& t) {
//     make_register(t, "HOME.REG");
//     add_entry(t, {.type = kCheck, .number = 101, .date = {1990, 5, 1}, .amount = 12.5});
//   });
//   EXPECT_EQ(rig.shot(0).text(3, 2, 8), " 5/01/90");

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/ledger/register_entry.h"
#include "app/ledger/register_reader.h"
#include "app/shell/records.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "runtime/core/core_test_support.h"
#include "runtime/core/day_number.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/start_up.h"
#include "runtime/core/string_ops.h"

namespace tw::app::testing {

using tw::testing::ScreenShot;
using tw::testing::ShootingPlatform;

// Thrown when the procedure waits for a key after the test's keys ran out.
struct OutOfKeys {};

class AppRig {
 public:
  AppRig() {
    platform.keys().set_exhausted_limit(2000);
    platform.keys().set_on_exhausted([] { throw OutOfKeys{}; });
  }

  // Types keys by key code (key_codes.h), and text by its characters (code page 437).
  void keys(std::initializer_list<std::uint16_t> codes) {
    for (std::uint16_t code : codes) platform.keys().push(bios_key_for(code));
  }
  void type(std::string_view text) { platform.keys().push_text(text); }

  // Runs procedure as the main procedure: the application registered (stand-ins put in
  // with stand_in()), TALLYWK.DAT and REMEMBER.DAT opened or created, the number words
  // loaded; then prepare (fill files, set globals), the procedure by name, and after
  // (still inside the run, with the files open). Returns the exit code; a test fails
  // when the procedure wanted more keys than were typed.
  int run(std::string_view procedure, const std::function<void(Tallywick&)>& prepare = {},
          const std::function<void(Tallywick&)>& after = {}) {
    std::ostringstream out;
    runtime_.emplace(platform);
    const std::string name(procedure);
    try {
      return run_program(
          *runtime_, "",
          [&](Runtime& rt) {
            Tallywick& t = register_application(rt, "");
            state_ = &t;
            for (const auto& [stand_in_name, body] : stand_ins_) {
              rt.procedures().replace(stand_in_name, [&t, body = body] { body(t); });
            }
            rt.procedures().replace("TALLYWK", [&t, name, &prepare, &after] {
              open_shell_files(t);
              t.rt.call("LOAD_LITERAL");
              if (prepare) prepare(t);
              t.rt.call(name);
              if (after) after(t);
            });
          },
          out);
    } catch (const OutOfKeys&) {
      ADD_FAILURE() << procedure << " waited for a key after the test's keys ran out";
      return -1;
    }
  }

  // Replaces a procedure of the table for the next runs (a test's stand-in).
  void stand_in(std::string name, std::function<void(Tallywick&)> body) {
    stand_ins_.emplace_back(std::move(name), std::move(body));
  }

  // The application's state of the last run (valid until the next run).
  Tallywick& t() { return *state_; }

  // The screen as it was at the i-th key read, and the last such screen.
  const ScreenShot& shot(std::size_t i) const { return platform.shots().at(i); }
  const ScreenShot& last_shot() const { return platform.shots().back(); }
  std::size_t shot_count() const { return platform.shots().size(); }
  // The screen now: text of length characters at row, column (1-based), an attribute.
  std::string text(int row, int col, int length) {
    ScreenShot now;
    now.cells = platform.memory.console().cells();
    return now.text(row, col, length);
  }
  std::uint8_t attr(int row, int col) {
    return platform.memory.console().cells()[row - 1][col - 1].attr;
  }

  // What went to the printer.
  const std::string& printed() { return platform.memory.printer().output(); }
  // A file of drive C: (the start directory) on the host, and its bytes.
  std::string path(std::string_view name) const {
    return platform.memory.root() + "/" + std::string(name);
  }
  std::string file_bytes(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool exists(std::string_view name) const { return std::filesystem::exists(path(name)); }

  ShootingPlatform platform;

 private:
  // TALLYWK.DAT with its one record (blank on a first run) and REMEMBER.DAT, open.
  static void open_shell_files(Tallywick& t) {
    t.chk_file.open();
    if (t.rt.error_code() == err::kFileNotFound) {
      t.chk_file.create();
      t.CHK.FILE_NAME.clear();
      t.chk_file.add();
    } else {
      t.chk_file.set();
      t.chk_file.next();
    }
    open_or_create(t.rt, t.rem_file);
  }

  std::optional<Runtime> runtime_;
  Tallywick* state_ = nullptr;
  std::vector<std::pair<std::string, std::function<void(Tallywick&)>>> stand_ins_;
};

// A calendar date for the tests' entries.
struct Ymd {
  int year = 0, month = 0, day = 0;
  std::int32_t day_number() const { return year == 0 ? 0 : tw::day_number(year, month, day); }
};

// One register entry as a test writes it.
struct Entry {
  int type = kCheck;
  int number = 0;
  Ymd date{};
  std::string payee{};
  double amount = 0;  // the check amount, or the deposit amount of a deposit
  std::string reconcile = "No";
  std::string remark{};
};

// Creates (or empties) the register file name in the current directory, opens it and
// makes it the current register (CHK.FILE_NAME, written to TALLYWK.DAT).
inline void make_register(Tallywick& t, std::string_view name) {
  t.reg_file.close();
  t.rt.clear_error();
  t.CHK.FILE_NAME = std::string(name);
  t.chk_file.put();
  t.reg_file.remove();
  t.reg_file.create();
  EXPECT_EQ(t.rt.error_code(), 0) << t.rt.error_message();
}

// Adds the entry to the open register file.
inline void add_entry(Tallywick& t, const Entry& e) {
  RegRecord& r = t.REG;
  r.PAYEE = e.payee;
  r.CHECK_NUMBER = e.number;
  r.DATE = e.date.day_number();
  r.CHECK_AMT = e.type == kDeposit ? 0.0 : e.amount;
  r.DEPOSIT_AMT = e.type == kDeposit ? e.amount : 0.0;
  r.REMARK = e.remark;
  r.RECONCILE = e.reconcile;
  r.TAX.clear();
  r.ACCOUNT.clear();
  r.ACTION_TYPE = e.type;
  t.reg_file.add();
  EXPECT_EQ(t.rt.error_code(), 0) << t.rt.error_message();
}

// One register entry as read back from the file.
struct ReadEntry {
  std::uint32_t record = 0;  // its record number
  int number = 0;
  std::int32_t date = 0;  // the day number
  int type = 0;
  double amount = 0;  // the amount its type uses
  double check_amt = 0;
  double deposit_amt = 0;
  std::string payee;      // without trailing blanks
  std::string remark;     // without trailing blanks
  std::string reconcile;  // the three characters as stored
  double balance = 0;     // the running balance after the entry, summed here
  bool operator==(const ReadEntry&) const = default;
};

inline void PrintTo(const ReadEntry& e, std::ostream* out) {
  *out << "{record " << e.record << ", check " << e.number << ", day " << e.date << ", type "
       << e.type << ", amount " << e.amount << " (" << e.check_amt << " / " << e.deposit_amt
       << "), '" << e.payee << "', '" << e.remark << "', '" << e.reconcile << "', balance "
       << e.balance << "}";
}

// Every entry of the open register in date order.
inline std::vector<ReadEntry> read_entries(Tallywick& t) {
  std::vector<RegisterEntry> read;
  read_register(t.rt, t.reg_file, &read);
  std::vector<ReadEntry> entries;
  double balance = 0;
  for (const RegisterEntry& e : read) {
    const RegRecord& r = e.record;
    balance += signed_amount(r);
    entries.push_back({.record = e.record_no,
                       .number = r.CHECK_NUMBER.get(),
                       .date = r.DATE.get(),
                       .type = r.ACTION_TYPE.get(),
                       .amount = entry_amount(r),
                       .check_amt = r.CHECK_AMT.get(),
                       .deposit_amt = r.DEPOSIT_AMT.get(),
                       .payee = clip(r.PAYEE.view()),
                       .remark = clip(r.REMARK.view()),
                       .reconcile = std::string(r.RECONCILE.view()),
                       .balance = balance});
  }
  return entries;
}

}  // namespace tw::app::testing
