// The register report: PREGISTER's pages byte for byte on the test printer, and the
// PRINT_REG window's range rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_test_rig.h"
#include "runtime/core/string_ops.h"

namespace tw::app::testing {
namespace {

// The golden pieces of HOME.REG's report printed on 1 May 1990 at 9:00, byte for byte.
// Each printed line starts with the carriage return of the line before it.
//
// The page header: five line feeds, the date, the title centred in 63 columns and the
// time, an empty line, the two heading lines and the rules.
const std::string kHeader =
    "\n\n\n\n\n"
    "\r 5/01/90                        HOME.REG REGISTER                         9:00AM\n"
    "\n"
    "\rCheck                                              Check    Deposit             \n"
    "\r No.    Date             Payee                T    Amount    Amount    Balance  \n"
    "\r\xC4\xC4\xC4\xC4\xC4 \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 "
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4 \xC4\xC4\xC4 \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 "
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\n"
    "\r\r";
// The end of a page: the carriage return and the line feeds that fill the 50 body
// lines, then two empty lines, "Page" and its number, four empty lines.
std::string footer(int fill, std::string_view page) {
  return "\r" + std::string(fill, '\n') + "\n\n\r                                    Page " +
         std::string(page) + "                                    \n\n\n\n\r\r";
}

struct ReportCase {
  const char* name;
  std::vector<Entry> entries;
  Ymd from, to;
  std::string printed;  // the whole printout, or (tail) how it ends
  int pages;            // of 66 lines each
  int request = 7;      // REQUEST afterwards (7 before)
  bool tail = false;
};

// Runs PREGISTER over the entries for the range; returns what was printed and the
// REQUEST it left (set to 7 before).
std::pair<std::string, int> print_register(const std::vector<Entry>& entries, Ymd from, Ymd to) {
  AppRig rig;
  int request = -1;
  rig.run(
      "PREGISTER",
      [&](Tallywick& t) {
        make_register(t, "HOME.REG");
        for (const Entry& e : entries) add_entry(t, e);
        t.g.REPORT_FROM = from.day_number();
        t.g.REPORT_TO = to.day_number();
        t.g.REQUEST = 7;
      },
      [&](Tallywick& t) { request = t.g.REQUEST.get(); });
  return {rig.printed(), request};
}

// The 26 checks of May after a deposit of 5000.00 on 1 April.
std::vector<Entry> twenty_six_checks() {
  std::vector<Entry> entries{
      {.type = kDeposit, .date = {1990, 4, 1}, .payee = "Deposit", .amount = 5000}};
  for (int i = 0; i < 26; ++i) {
    entries.push_back({.type = kCheck,
                       .number = 101 + i,
                       .date = {1990, 5, 1 + i},
                       .payee = "Payee",
                       .amount = 10});
  }
  return entries;
}

// count entries of 99,999.99 of the type on 1 April, then a deposit of 1.00 on 2 May:
// balances beyond what pic_dollars_11 holds.
std::vector<Entry> large_balance(int type, int count) {
  std::vector<Entry> entries;
  for (int i = 0; i < count; ++i) {
    entries.push_back({.type = type,
                       .number = type == kCheck ? 101 + i : 0,
                       .date = {1990, 4, 1},
                       .payee = "p",
                       .amount = 99999.99});
  }
  entries.push_back({.type = kDeposit, .date = {1990, 5, 2}, .payee = "Deposit", .amount = 1});
  return entries;
}

TEST(RegisterReportTest, PagesByteForByte) {
  const ReportCase cases[] = {
      {"one entry fills one page of 66 lines",
       {{.type = kCheck,
         .number = 101,
         .date = {1990, 5, 2},
         .payee = "Corner Grocery",
         .amount = 12.5,
         .remark = "milk"}},
       {1990, 5, 1},
       {1990, 5, 31},
       kHeader +
           "  101  5/02/90 Corner Grocery                No      12.50                $12.50\n"
           "\r               milk                                                      (12.50)\n"
           "\r\r" +
           footer(48, "  1"),
       1},
      // The deposit of 30 April lies before the range but starts the balance; the entry
      // of June lies after it and is not printed.
      {"deposit columns and the balance from before the range",
       {{.type = kDeposit, .date = {1990, 4, 30}, .payee = "Deposit", .amount = 1000},
        {.type = kCheck,
         .number = 101,
         .date = {1990, 5, 2},
         .payee = "Corner Grocery",
         .amount = 12.5},
        {.type = kDeposit,
         .date = {1990, 5, 3},
         .payee = "Deposit",
         .amount = 1234.56,
         .reconcile = "Yes",
         .remark = "salary"},
        {.type = kCheck, .number = 102, .date = {1990, 6, 1}, .payee = "Later", .amount = 1}},
       {1990, 5, 1},
       {1990, 5, 31},
       kHeader +
           "  101  5/02/90 Corner Grocery                No      12.50                $12.50\n"
           "\r                                                                         $987.50\n"
           "\r\r       5/03/90 Deposit                       Yes            1,234.56   $1,234.56\n"
           "\r               salary                                                  $2,222.06\n"
           "\r\r" +
           footer(46, "  1"),
       1},
      {"a balance below zero prints in parentheses in the same columns",
       {{.type = kDeposit, .date = {1990, 5, 1}, .payee = "Deposit", .amount = 100},
        {.type = kCheck, .number = 101, .date = {1990, 5, 2}, .payee = "Rent", .amount = 1350.25},
        {.type = kDeposit, .date = {1990, 5, 3}, .payee = "Deposit", .amount = 2000}},
       {1990, 5, 2},
       {1990, 5, 3},
       kHeader +
           "  101  5/02/90 Rent                          No   1,350.25             $1,350.25\n"
           "\r                                                                      (1,250.25)\n"
           "\r\r       5/03/90 Deposit                       No             2,000.00   $2,000.00\n"
           "\r                                                                         $749.75\n"
           "\r\r" +
           footer(46, "  1"),
       1},
      // Every digit and the sign of a balance beyond 999,999.99 or below -99,999.99.
      {"a balance of a million prints every digit",
       large_balance(kDeposit, 11),
       {1990, 5, 1},
       {1990, 5, 31},
       kHeader +
           "       5/02/90 Deposit                       No                 1.00       $1.00\n"
           "\r                                                                     $1100000.89\n"
           "\r\r" +
           footer(48, "  1"),
       1},
      {"a balance below -99,999.99 prints every digit in parentheses",
       large_balance(kCheck, 3),
       {1990, 5, 1},
       {1990, 5, 31},
       kHeader +
           "       5/02/90 Deposit                       No                 1.00       $1.00\n"
           "\r                                                                     (299998.97)\n"
           "\r\r" +
           footer(48, "  1"),
       1},
      // Page 1 holds 25 entries and its footer has no fill; page 2 has the same header.
      {"twenty-six entries print two pages",
       twenty_six_checks(),
       {1990, 5, 1},
       {1990, 5, 31},
       "  125  5/25/90 Payee                         No      10.00                $10.00\n"
       "\r                                                                       $4,750.00\n"
       "\r\r" +
           footer(0, "  1") + kHeader +
           "  126  5/26/90 Payee                         No      10.00                $10.00\n"
           "\r                                                                       $4,740.00\n"
           "\r\r" +
           footer(48, "  2"),
       2,
       7,
       true},
      {"no entry in the range prints nothing and clears REQUEST",
       {{.type = kCheck, .number = 101, .date = {1990, 5, 2}, .payee = "x", .amount = 1}},
       {1990, 6, 1},
       {1990, 6, 30},
       "",
       0,
       0},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto [printed, request] = print_register(c.entries, c.from, c.to);
    if (c.tail) {
      EXPECT_EQ(printed.compare(0, kHeader.size(), kHeader), 0);
      ASSERT_GE(printed.size(), c.printed.size());
      EXPECT_EQ(printed.substr(printed.size() - c.printed.size()), c.printed);
    } else {
      EXPECT_EQ(printed, c.printed);
    }
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 66 * c.pages);
    EXPECT_EQ(request, c.request);
  }
}

}  // namespace
}  // namespace tw::app::testing

namespace tw::app::testing {
namespace {

// The window's texts are relative to its corner at row 6, column 17.
std::string window_text(AppRig& rig, std::size_t shot, int row, int col, int length) {
  return rig.shot(shot).text(5 + row, 16 + col, length);
}

TEST(PrintRegTest, RangeRulesAlignmentAndTheNoRecordsMessage) {
  AppRig rig;
  std::vector<std::pair<long, long>> printed_ranges;
  int align_calls = 0;
  rig.stand_in("ALIGN_PAPER", [&align_calls](Tallywick& t) {
    // The first print is cancelled at the alignment window, the second goes on.
    if (++align_calls == 1) t.g.REQUEST = 0;
  });
  rig.stand_in("PREGISTER", [&printed_ranges](Tallywick& t) {
    printed_ranges.emplace_back(t.g.REPORT_FROM.get(), t.g.REPORT_TO.get());
    t.g.REQUEST = 0;  // nothing in the range
  });
  rig.keys({kKeyEnter});  // no first date: refused by the window, the field stays empty
  rig.type("050290");     // first date
  rig.keys({kKeyEnter});  // the last date is set to it
  rig.type("050190");     // a last date before the first
  rig.keys({kKeyEnter});  // refused with the message
  rig.type("053190");
  rig.keys({kKeyEnter,  // the menu: Print Register
            kKeyEnter,  // cancelled at ALIGN_PAPER
            kKeyEnter,  // printed; "No records within range"
            kKeyCtrlEsc});
  rig.run("PRINT_REG", [](Tallywick& t) {
    make_register(t, "HOME.REG");
    t.g.REPORT_FROM = 99;  // cleared when the window opens
  });
  EXPECT_EQ(window_text(rig, 0, 1, 1, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(window_text(rig, 0, 2, 12, 24), "Print Checkbook Register");
  EXPECT_EQ(window_text(rig, 0, 3, 1, 2), "\xCC\xCD");
  EXPECT_EQ(window_text(rig, 0, 7, 17, 14), "Print Register");
  EXPECT_EQ(window_text(rig, 0, 9, 15, 18), "Return to Register");
  EXPECT_EQ(window_text(rig, 0, 12, 9, 31), "Select a choice and press Enter");
  // The first date fills in the last; a last date before it is refused, the message
  // shows for one round.
  const std::size_t no_date = 1, after_first = 8, refused = 15, next_round = 22, no_records = 24;
  // Not a required field: no error flash, the empty date is shown again.
  EXPECT_EQ(window_text(rig, no_date, 5, 24, 8), "  /  /  ");
  EXPECT_EQ(window_text(rig, after_first, 5, 36, 8), " 5/02/90");
  EXPECT_EQ(window_text(rig, refused, 4, 9, 30), center("Cannot be less than  5/02/90", 30));
  EXPECT_EQ(window_text(rig, next_round, 4, 9, 30), std::string(30, ' '));
  EXPECT_EQ(window_text(rig, no_records, 4, 9, 30), center("No records within range", 30));
  ASSERT_EQ(rig.shot_count(), no_records + 1);
  EXPECT_EQ(align_calls, 2);
  ASSERT_EQ(printed_ranges.size(), 1u);
  EXPECT_EQ(printed_ranges[0].first, day_number(1990, 5, 2));
  EXPECT_EQ(printed_ranges[0].second, day_number(1990, 5, 31));
}

}  // namespace
}  // namespace tw::app::testing
