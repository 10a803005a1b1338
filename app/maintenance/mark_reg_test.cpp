// MARK_REG: marking and unmarking a check-number range, its refusals and messages.

#include <gtest/gtest.h>

#include <map>

#include "app/app_test_rig.h"

namespace tw::app::testing {
namespace {

// The window's texts are relative to its corner at row 6, column 22.
std::string window_text(AppRig& rig, std::size_t shot, int row, int col, int length) {
  return rig.shot(shot).text(5 + row, 21 + col, length);
}

struct MarkRun {
  std::map<std::uint32_t, std::string> marks;  // by record number
  int request = -1;
};

// Runs MARK_REG over the entries with the keys; the marks afterwards.
MarkRun run_mark(AppRig& rig, const std::vector<Entry>& entries) {
  MarkRun result;
  rig.run(
      "MARK_REG",
      [&](Tallywick& t) {
        make_register(t, "HOME.REG");
        for (const Entry& e : entries) add_entry(t, e);
        t.g.REQUEST = 7;
      },
      [&](Tallywick& t) {
        result.request = t.g.REQUEST.get();
        for (const ReadEntry& e : read_entries(t)) result.marks[e.record] = e.reconcile;
      });
  return result;
}

// Types a range and chooses a menu item (0-based moves down from Mark Register).
void range_and_choice(AppRig& rig, std::string_view from, std::string_view to, int downs) {
  rig.type(from);
  rig.keys({kKeyEnter});
  rig.type(to);
  rig.keys({kKeyEnter});
  for (int i = 0; i < downs; ++i) rig.keys({kKeyDown});
  rig.keys({kKeyEnter});
}

const std::vector<Entry> kChecks = {
    {.type = kCheck, .number = 101, .date = {1990, 5, 1}, .payee = "a", .amount = 1},
    {.type = kDeposit, .date = {1990, 5, 2}, .payee = "Deposit", .amount = 5, .reconcile = ""},
    {.type = kCheck,
     .number = 103,
     .date = {1990, 5, 3},
     .payee = "b",
     .amount = 1,
     .reconcile = "Yes"},
    {.type = kCheck, .number = 104, .date = {1990, 5, 4}, .payee = "c", .amount = 1}};

TEST(MarkRegTest, MarkAndUnmarkTheChecksOfTheRangeOnly) {
  struct Case {
    int downs;  // 0 Mark, 1 Unmark
    std::map<std::uint32_t, std::string> marks;
  };
  const Case cases[] = {
      // 101 marked, 103 rewritten with "Yes", the deposit (no check number) and 104 alone.
      {0, {{1, "Yes"}, {2, "   "}, {3, "Yes"}, {4, "No "}}},
      {1, {{1, "No "}, {2, "   "}, {3, "No "}, {4, "No "}}},
  };
  for (const Case& c : cases) {
    AppRig rig;
    range_and_choice(rig, "101", "103", c.downs);
    MarkRun run = run_mark(rig, kChecks);
    EXPECT_EQ(run.marks, c.marks) << c.downs;
    EXPECT_EQ(run.request, 1);
    EXPECT_EQ(window_text(rig, 0, 2, 9, 21), "Mark Register Entries");
    EXPECT_EQ(window_text(rig, 0, 13, 1, 2), "\xCC\xCD");
    EXPECT_EQ(window_text(rig, 0, 14, 4, 31), "Select a choice and press Enter");
  }
}

TEST(MarkRegTest, ARangeBelowAHigherCheckChangesNothingAndReturns) {
  AppRig rig;
  range_and_choice(rig, "100", "100", 0);
  MarkRun run = run_mark(rig, kChecks);
  EXPECT_EQ(run.marks,
            (std::map<std::uint32_t, std::string>{{1, "No "}, {2, "   "}, {3, "Yes"}, {4, "No "}}));
  EXPECT_EQ(run.request, 1);
}

TEST(MarkRegTest, ARangeAboveTheHighestCheckStaysWithItsMessage) {
  AppRig rig;
  range_and_choice(rig, "200", "300", 0);
  rig.keys({kKeyCtrlEsc});
  MarkRun run = run_mark(rig, kChecks);
  EXPECT_EQ(window_text(rig, rig.shot_count() - 1, 4, 4, 30),
            center("No records within range", 30));
  EXPECT_EQ(run.request, 0);
  EXPECT_EQ(run.marks.at(4), "No ");
}

TEST(MarkRegTest, TheFirstNumberFillsTheLastAndALowerLastIsRefused) {
  AppRig rig;
  rig.type("120");
  rig.keys({kKeyEnter});
  const std::size_t filled = 4;  // the key read after Enter
  rig.type("119");
  rig.keys({kKeyEnter, kKeyCtrlEsc});
  MarkRun run = run_mark(rig, kChecks);
  EXPECT_EQ(window_text(rig, filled, 5, 28, 5), "  120");
  EXPECT_EQ(window_text(rig, rig.shot_count() - 1, 4, 4, 30),
            center("Cannot be less than   120", 30));
  EXPECT_EQ(run.request, 0);
}

TEST(MarkRegTest, ANumberBeyondTheHighestCheckNumberIsRefused) {
  // A register holds check numbers up to 32767; 40000 would be taken as -25536.
  struct Case {
    const char* from;
    const char* to;
  };
  for (const Case& c : {Case{"40000", "40010"}, Case{"101", "99999"}}) {
    AppRig rig;
    range_and_choice(rig, c.from, c.to, 0);
    rig.keys({kKeyCtrlEsc});
    MarkRun run = run_mark(rig, kChecks);
    EXPECT_EQ(run.request, 0) << c.from;
    EXPECT_EQ(run.marks, (std::map<std::uint32_t, std::string>{
                             {1, "No "}, {2, "   "}, {3, "Yes"}, {4, "No "}}))
        << c.from;
    EXPECT_GE(rig.platform.memory.sound().beeps().size(), 1u) << c.from;
  }
}

}  // namespace
}  // namespace tw::app::testing
