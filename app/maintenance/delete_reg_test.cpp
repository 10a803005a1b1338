// DELETE_REG: clearing a date range of reconciled entries, its messages, the carried
// balance of a cleared run in the middle of the register and a DELETE that fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <vector>

#include "app/app_test_rig.h"
#include "app/register/opening_balance.h"
#include "runtime/storage/data_file_format.h"

namespace tw::app::testing {
namespace {

// The window's message line: row 4, column 3 of the window at row 6, column 17.
std::string message_at(AppRig& rig, std::size_t shot) { return rig.shot(shot).text(9, 19, 42); }

// One clearing round: a range typed (first and last date as MMDDYY), then Clear
// Register. The first round starts on the first date (the pause field completes at
// once); a later one goes back from the
// menu to the first date.
void clear_round(AppRig& rig, std::string_view from, std::string_view to, bool first = true) {
  if (!first) rig.keys({kKeyEsc, kKeyEsc});
  rig.type(from);
  rig.keys({kKeyEnter});
  rig.type(to);
  rig.keys({kKeyEnter, kKeyEnter});
}

struct ClearRun {
  std::vector<ReadEntry> before;  // the register in date order before the call
  std::vector<ReadEntry> after;
  int request = -1;
};

// Runs DELETE_REG over the entries with the keys typed beforehand. held: record
// numbers whose slots another program holds (their DELETE fails).
ClearRun run_clear(AppRig& rig, const std::vector<Entry>& entries,
                   const std::vector<std::uint32_t>& held = {}) {
  ClearRun result;
  rig.run(
      "DELETE_REG",
      [&](Tallywick& t) {
        make_register(t, "HOME.REG");
        for (const Entry& e : entries) add_entry(t, e);
        result.before = read_entries(t);
        if (held.empty()) return;
        t.reg_file.close();
        std::fstream f(rig.path("HOME.REG"), std::ios::in | std::ios::out | std::ios::binary);
        char offset_bytes[4];
        f.seekg(21);
        f.read(offset_bytes, 4);
        std::uint32_t data_offset = 0;
        for (int i = 3; i >= 0; --i) data_offset = data_offset << 8 | std::uint8_t(offset_bytes[i]);
        for (std::uint32_t n : held) {
          f.seekp(data_offset + (n - 1) * (kRegRecordLength + kSlotPrefixSize));
          f.put(static_cast<char>(kSlotHeld));
        }
      },
      [&](Tallywick& t) {
        result.request = t.g.REQUEST.get();
        result.after = read_entries(t);
      });
  return result;
}

std::vector<std::uint32_t> records_of(const std::vector<ReadEntry>& entries) {
  std::vector<std::uint32_t> r;
  for (const ReadEntry& e : entries) r.push_back(e.record);
  return r;
}

const std::vector<Entry> kJanuary = {{.type = kDeposit,
                                      .date = {1989, 12, 20},
                                      .payee = "Deposit",
                                      .amount = 1000,
                                      .reconcile = "Yes"},
                                     {.type = kCheck,
                                      .number = 101,
                                      .date = {1990, 1, 3},
                                      .payee = "a",
                                      .amount = 10,
                                      .reconcile = "Yes"},
                                     {.type = kCheck,
                                      .number = 102,
                                      .date = {1990, 1, 10},
                                      .payee = "b",
                                      .amount = 20,
                                      .reconcile = "yes"},
                                     {.type = kCheck,
                                      .number = 103,
                                      .date = {1990, 1, 20},
                                      .payee = "c",
                                      .amount = 30,
                                      .reconcile = "Yes"},
                                     {.type = kCheck,
                                      .number = 104,
                                      .date = {1990, 2, 5},
                                      .payee = "d",
                                      .amount = 40,
                                      .reconcile = "Yes"}};

TEST(DeleteRegTest, AllMarkedEntriesOfTheRangeGoAndTheWindowCloses) {
  AppRig rig;
  clear_round(rig, "010190", "013190");
  ClearRun run = run_clear(rig, kJanuary);
  EXPECT_EQ(run.request, 1);
  // 3, 10 (marked in lower case) and 20 January go; the carried entry, dated the last of
  // them, keeps the balance of 5 February: a net of -60.00 is a withdrawal of 60.00.
  ASSERT_EQ(run.after.size(), 3u);
  EXPECT_EQ(run.after[0].record, 1u);
  const ReadEntry& carried = run.after[1];
  EXPECT_EQ(carried.date, day_number(1990, 1, 20));
  EXPECT_EQ(carried.type, kWithdrawal);
  EXPECT_EQ(carried.payee, "Withdrawal");
  EXPECT_EQ(carried.remark, "System Carried Balance");
  EXPECT_EQ(carried.reconcile, "Yes");
  EXPECT_EQ(carried.number, 0);
  EXPECT_DOUBLE_EQ(carried.amount, 60);
  EXPECT_DOUBLE_EQ(run.after[2].balance, run.before[4].balance);
}

TEST(DeleteRegTest, AnUnmarkedEntryStopsTheClearingWithThePartialMessage) {
  std::vector<Entry> entries = kJanuary;
  entries[2].reconcile = "No";
  AppRig rig;
  clear_round(rig, "010190", "013190");
  rig.keys({kKeyDown, kKeyEnter});  // Return to Register
  ClearRun run = run_clear(rig, entries);
  EXPECT_EQ(message_at(rig, rig.shot_count() - 2), "Partial deletion...found entry marked 'NO'");
  EXPECT_EQ(run.request, 1);
  // 3 January goes and is carried; 10 and 20 January remain, with their balances.
  ASSERT_EQ(run.after.size(), 5u);
  EXPECT_EQ(run.after[1].remark, "System Carried Balance");
  EXPECT_EQ(run.after[1].type, kWithdrawal);
  EXPECT_DOUBLE_EQ(run.after[1].amount, 10);
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(run.after[i].record, run.before[i].record);
    EXPECT_DOUBLE_EQ(run.after[i].balance, run.before[i].balance);
  }
}

TEST(DeleteRegTest, EmptyRangesDeleteNothing) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;  // shown after the round ("" none: the window closes)
  };
  const Case cases[] = {
      {"122589", "123189", ""},                         // entries after it: no message
      {"030190", "033190", "No records within range"},  // after the last entry
  };
  for (const Case& c : cases) {
    AppRig rig;
    clear_round(rig, c.from, c.to);
    if (*c.message != '\0') rig.keys({kKeyCtrlEsc});
    ClearRun run = run_clear(rig, kJanuary);
    EXPECT_EQ(run.request, 0) << c.from;
    EXPECT_EQ(records_of(run.after), records_of(run.before)) << c.from;
    if (*c.message != '\0') {
      EXPECT_EQ(message_at(rig, rig.shot_count() - 1), center(c.message, 42));
    }
  }
}

// The register screen's table of the register as it stands, as the screen builds it.
void fill_table(Tallywick& t, RegisterTable& table) {
  for_each_record_in_file_order(t.rt, t.reg_file, [&] {
    table.take(t.REG, static_cast<std::int32_t>(t.reg_file.pointer()));
    return table.add().is_ok();
  });
  Decimal<5, 0> last_check_no;
  table.sort_and_recompute(0, last_check_no);
}

// Clears the rounds (first and last date as MMDDYY) over the entries, makes the
// register screen's opening-balance entry, and expects `survivors` of the entries to
// remain, each with its balance, the register's last balance as it was, and no entry
// with a negative amount or more than a record holds.
struct BalanceCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> rounds;
  int survivors;  // entries of the register that remain
};

void expect_balances_kept(const std::vector<Entry>& entries, const BalanceCase& c) {
  AppRig rig;
  for (std::size_t i = 0; i < c.rounds.size(); ++i) {
    clear_round(rig, c.rounds[i].first, c.rounds[i].second, i == 0);
  }
  rig.keys({kKeyCtrlEsc});  // for a last round that keeps the window
  ClearRun run;
  RegisterTable shown;  // the register screen's table before the clearing
  rig.run(
      "DELETE_REG",
      [&](Tallywick& t) {
        make_register(t, "HOME.REG");
        for (const Entry& e : entries) add_entry(t, e);
        run.before = read_entries(t);
        fill_table(t, shown);
      },
      [&](Tallywick& t) {
        run.request = t.g.REQUEST.get();
        // The register screen adds its opening-balance entry on return.
        if (run.request == 1) make_opening_balance(t, shown);
        run.after = read_entries(t);
      });
  EXPECT_EQ(run.request, 1) << c.name;
  int survivors = 0;
  for (const ReadEntry& b : run.before) {
    for (const ReadEntry& a : run.after) {
      // (A carried entry may take a deleted entry's record number.)
      if (a.record != b.record || a.date != b.date || a.remark != b.remark ||
          a.amount != b.amount) {
        continue;
      }
      ++survivors;
      EXPECT_DOUBLE_EQ(a.balance, b.balance) << c.name << ", entry of " << b.date;
    }
  }
  EXPECT_EQ(survivors, c.survivors) << c.name;
  EXPECT_DOUBLE_EQ(run.after.back().balance, run.before.back().balance) << c.name;
  for (const ReadEntry& a : run.after) {
    EXPECT_GE(a.amount, 0) << c.name << ", entry of " << a.date;
    EXPECT_LE(a.amount, 99999.99) << c.name << ", entry of " << a.date;
  }
}

TEST(DeleteRegTest, EveryRemainingBalanceStaysAsItWasAfterTheOpeningBalance) {
  // Register: 1 Jan deposit 1000; checks of 5, 10, 15 January; deposits of 1 and
  // 10 February; checks of 1 and 15 March; all marked but the check of 1 March.
  const std::vector<Entry> entries = {
      {.type = kDeposit,
       .date = {1990, 1, 1},
       .payee = "Deposit",
       .amount = 1000,
       .reconcile = "Yes"},
      {.type = kCheck,
       .number = 101,
       .date = {1990, 1, 5},
       .payee = "a",
       .amount = 10.5,
       .reconcile = "Yes"},
      {.type = kCheck,
       .number = 102,
       .date = {1990, 1, 10},
       .payee = "b",
       .amount = 20,
       .reconcile = "Yes"},
      {.type = kCheck,
       .number = 103,
       .date = {1990, 1, 15},
       .payee = "c",
       .amount = 30,
       .reconcile = "Yes"},
      {.type = kDeposit, .date = {1990, 2, 1}, .payee = "Deposit", .amount = 5, .reconcile = "Yes"},
      {.type = kDeposit,
       .date = {1990, 2, 10},
       .payee = "Deposit",
       .amount = 7,
       .reconcile = "Yes"},
      {.type = kCheck,
       .number = 104,
       .date = {1990, 3, 1},
       .payee = "d",
       .amount = 40,
       .reconcile = "No"},
      {.type = kCheck,
       .number = 105,
       .date = {1990, 3, 15},
       .payee = "e",
       .amount = 50,
       .reconcile = "Yes"}};
  const BalanceCase cases[] = {
      {"a middle run", {{"010590", "011090"}}, 6},
      {"the head", {{"010190", "011090"}}, 5},
      {"up to an unmarked entry", {{"011090", "033190"}}, 4},
      // A round that stops at an unmarked entry keeps the window for the next one.
      {"a middle run, then the head before it", {{"011090", "033190"}, {"010190", "010990"}}, 2},
      {"a later run, then the head", {{"021090", "033190"}, {"010190", "011090"}}, 4},
  };
  for (const BalanceCase& c : cases) expect_balances_kept(entries, c);
}

TEST(DeleteRegTest, ABalanceBeyondOneRecordIsCarriedOverSeveralEntries) {
  // 1 January deposit 50,000.00; checks of 99,999.99, 99,999.99 and 69,295.98 on 2, 3
  // and 4 January; an outstanding deposit of 5 January; a check of 1 February.
  const std::vector<Entry> entries = {{.type = kDeposit,
                                       .date = {1990, 1, 1},
                                       .payee = "Deposit",
                                       .amount = 50000,
                                       .reconcile = "Yes"},
                                      {.type = kCheck,
                                       .number = 101,
                                       .date = {1990, 1, 2},
                                       .payee = "a",
                                       .amount = 99999.99,
                                       .reconcile = "Yes"},
                                      {.type = kCheck,
                                       .number = 102,
                                       .date = {1990, 1, 3},
                                       .payee = "b",
                                       .amount = 99999.99,
                                       .reconcile = "Yes"},
                                      {.type = kCheck,
                                       .number = 103,
                                       .date = {1990, 1, 4},
                                       .payee = "c",
                                       .amount = 69295.98,
                                       .reconcile = "Yes"},
                                      {.type = kDeposit,
                                       .date = {1990, 1, 5},
                                       .payee = "Deposit",
                                       .amount = 99999.99,
                                       .reconcile = "No"},
                                      {.type = kCheck,
                                       .number = 104,
                                       .date = {1990, 2, 1},
                                       .payee = "d",
                                       .amount = 5,
                                       .reconcile = "Yes"}};
  const BalanceCase cases[] = {
      // A net of -269,295.96: three withdrawals.
      {"a middle run", {{"010290", "013190"}}, 3},
      // A balance of -149,999.98 before check 103: two withdrawals.
      {"the head", {{"010190", "010390"}}, 3},
      // Both: the carried run and the opening balance.
      {"the head and a later run", {{"010490", "013190"}, {"010190", "010390"}}, 2},
  };
  for (const BalanceCase& c : cases) expect_balances_kept(entries, c);
}

TEST(DeleteRegTest, TheCarriedEntriesComeBeforeARemainingEntryOfTheirDate) {
  // The run ends with the withdrawal of 10 January (record 2); the deposit of that date
  // (record 3) stops it. The run's net of -100,000.99 takes two entries, and the check
  // of 5 January, entered last, freed a slot after the deposit's: the carried entries
  // still come before the deposit, which keeps its balance.
  const std::vector<Entry> entries = {{.type = kDeposit,
                                       .date = {1990, 1, 1},
                                       .payee = "Deposit",
                                       .amount = 100,
                                       .reconcile = "Yes"},
                                      {.type = kWithdrawal,
                                       .date = {1990, 1, 10},
                                       .payee = "Withdrawal",
                                       .amount = 1,
                                       .reconcile = "Yes"},
                                      {.type = kDeposit,
                                       .date = {1990, 1, 10},
                                       .payee = "Deposit",
                                       .amount = 5,
                                       .reconcile = "No",
                                       .remark = "stays"},
                                      {.type = kCheck,
                                       .number = 101,
                                       .date = {1990, 1, 5},
                                       .payee = "a",
                                       .amount = 99999.99,
                                       .reconcile = "Yes"}};
  AppRig rig;
  clear_round(rig, "010290", "013190");
  rig.keys({kKeyCtrlEsc});
  ClearRun run = run_clear(rig, entries);
  ASSERT_EQ(run.after.size(), 4u);
  EXPECT_EQ(run.after[1].remark, "System Carried Balance");
  EXPECT_EQ(run.after[2].remark, "System Carried Balance");
  const ReadEntry& stays = run.after[3];
  EXPECT_EQ(stays.remark, "stays");
  EXPECT_DOUBLE_EQ(stays.balance, run.before[3].balance);  // -99,895.99 before and after
  // A second round that clears the head up to those carried entries: the opening
  // balance is the balance before the deposit that stays, whatever slots they took.
  expect_balances_kept(entries,
                       {"the run, then the head", {{"010290", "013190"}, {"010190", "010190"}}, 1});
}

// What one clearing round does to the register (in date order): the record numbers
// it deletes, and whether the window stays for another round.
struct RoundOutcome {
  std::vector<std::uint32_t> deleted;
  bool stays = false;
};

RoundOutcome clearing_round(const std::vector<ReadEntry>& entries, std::int32_t from,
                            std::int32_t to) {
  RoundOutcome o;
  bool any = false;
  for (const ReadEntry& e : entries) {
    if (e.date < from) continue;
    any = true;
    if (e.date > to) break;
    if (e.reconcile != "Yes") {
      o.stays = true;
      break;
    }
    o.deleted.push_back(e.record);
  }
  if (!any) o.stays = true;  // "No records within range"
  return o;
}

std::int64_t in_cents(double v) { return std::llround(v * 100); }

// Random registers (entries of a few days, entered in random order, amounts up to a
// record's 99,999.99, some outstanding) cleared by random sequences of Alt+X calls of
// one or two rounds at the head and in the middle: after each call every entry that
// remains keeps its first balance to the cent, and every entry holds an amount from 0
// to 99,999.99.
TEST(DeleteRegTest, RandomClearingsKeepEveryRemainingBalance) {
  const double amounts[] = {0.01, 12.34, 500, 50000, 99990, 99999.98, 99999.99};
  const int types[] = {kDeposit, kDeposit, kCheck, kWithdrawal, kServiceCharge};
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<Entry> entries;
    const int count = 6 + pick(16);
    for (int i = 0; i < count; ++i) {
      const int type = types[pick(5)];
      entries.push_back({.type = type,
                         .number = type == kCheck ? 101 + i : 0,
                         .date = {1990, 1, 1 + pick(6)},
                         .payee = "p",
                         .amount = amounts[pick(7)],
                         .reconcile = pick(5) == 0 ? "No" : "Yes",
                         .remark = "entry " + std::to_string(i)});
    }
    std::map<std::string, std::int64_t> first_balance;  // by remark
    AppRig rig;
    rig.run(
        "LOAD_LITERAL",
        [&](Tallywick& t) {
          make_register(t, "HOME.REG");
          for (const Entry& e : entries) add_entry(t, e);
          for (const ReadEntry& e : read_entries(t)) first_balance[e.remark] = in_cents(e.balance);
        },
        [&](Tallywick& t) {
          for (int call = 0; call < 6; ++call) {
            std::vector<ReadEntry> now = read_entries(t);
            if (now.empty()) break;
            std::string trace = "seed " + std::to_string(seed) + ", call " + std::to_string(call);
            bool stays = true;
            for (int round = 0; round < 2 && stays; ++round) {
              // A later round often clears the head, up to what an earlier one carried.
              const int from = round > 0 && pick(2) == 0 ? 1 : 1 + pick(7);
              const int to = from + pick(4);
              char from_text[7], to_text[7];
              std::snprintf(from_text, sizeof from_text, "01%02d90", from);
              std::snprintf(to_text, sizeof to_text, "01%02d90", to > 31 ? 31 : to);
              trace += std::string(", ") + from_text + "-" + to_text;
              const RoundOutcome o =
                  clearing_round(now, day_number(1990, 1, from), day_number(1990, 1, to));
              clear_round(rig, from_text, to_text, round == 0);
              std::erase_if(now, [&](const ReadEntry& e) {
                return std::find(o.deleted.begin(), o.deleted.end(), e.record) != o.deleted.end();
              });
              stays = o.stays;
            }
            if (stays) rig.keys({kKeyCtrlEsc});
            RegisterTable shown;
            fill_table(t, shown);
            t.rt.call("DELETE_REG");
            if (t.g.REQUEST.get() == 1) make_opening_balance(t, shown);
            for (const ReadEntry& e : read_entries(t)) {
              EXPECT_GE(e.check_amt, 0) << trace;
              EXPECT_GE(e.deposit_amt, 0) << trace;
              EXPECT_LE(e.amount, 99999.99) << trace;
              if (e.remark.starts_with("System")) continue;
              EXPECT_EQ(in_cents(e.balance), first_balance[e.remark]) << trace << ", " << e.remark;
            }
          }
        });
  }
}

TEST(DeleteRegTest, AFailedDeleteStopsTheClearingWithItsMessage) {
  // The check of 10 January is held by another program: its DELETE fails.
  AppRig rig;
  clear_round(rig, "010190", "013190");
  rig.keys({kKeyCtrlEsc});
  ClearRun run = run_clear(rig, kJanuary, {3});
  EXPECT_EQ(message_at(rig, rig.shot_count() - 1), center("RECORD NOT AVAILABLE", 42));
  EXPECT_EQ(run.request, 1);
  // 3 January went and is carried; 10 and 20 January remain, balances unchanged.
  ASSERT_EQ(run.after.size(), 5u);
  EXPECT_EQ(run.after[1].remark, "System Carried Balance");
  EXPECT_EQ(run.after[1].type, kWithdrawal);
  EXPECT_DOUBLE_EQ(run.after[1].amount, 10);
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(run.after[i].record, run.before[i].record);
    EXPECT_DOUBLE_EQ(run.after[i].balance, run.before[i].balance);
  }
}

TEST(DeleteRegTest, AReversedRangeIsRefusedWithTheFirstDate) {
  AppRig rig;
  rig.type("011090");
  rig.keys({kKeyEnter});
  rig.type("010590");
  rig.keys({kKeyEnter, kKeyCtrlEsc});
  ClearRun run = run_clear(rig, kJanuary);
  EXPECT_EQ(message_at(rig, rig.shot_count() - 1), center("Cannot be less than  1/10/90", 42));
  EXPECT_EQ(run.request, 0);
  EXPECT_EQ(rig.shot(0).text(7, 28, 24), "Clear Checkbook Register");
}

}  // namespace
}  // namespace tw::app::testing
