// The register report: PREGISTER's pages byte for byte on the test printer, and the
// PRINT_REG window's range rules.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/app_test_rig.h"
#include "runtime/core/string_ops.h"

namespace tw::app::testing {
namespace {

// An 80-column printed line with each text at its 1-based column.
std::string line(std::vector<std::pair<int, std::string>> texts) {
  std::string l(80, ' ');
  for (const auto& [column, text] : texts) l.replace(column - 1, text.size(), text);
  return l;
}

// The page header as printed on 1 May 1990 at 9:00 for HOME.REG: five empty lines,
// date, title and time, an empty line, the headings and the rules.
std::string expected_header() {
  const std::string title = "HOME.REG REGISTER";  // 17 characters centred in 63
  std::string rules(80, ' ');
  for (auto [first, last] :
       {std::pair{1, 5}, {7, 14}, {16, 44}, {46, 48}, {50, 58}, {60, 68}, {70, 80}}) {
    for (int c = first; c <= last; ++c) rules[c - 1] = '\xC4';
  }
  return "\n\n\n\n\n\r" + line({{1, " 5/01/90"}, {10 + 23, title}, {74, " 9:00AM"}}) + "\n\n\r" +
         line({{1, "Check"}, {52, "Check"}, {61, "Deposit"}}) + "\n\r" +
         line({{2, "No."},
               {9, "Date"},
               {26, "Payee"},
               {47, "T"},
               {52, "Amount"},
               {62, "Amount"},
               {72, "Balance"}}) +
         "\n\r" + rules + "\n\r\r";
}

// The footer of a page holding `entries` entries: the carriage return and the fill
// lines up to the 50 body lines, then two empty lines, "Page" and the number, four more.
std::string expected_footer(int entries, const std::string& page) {
  return "\r" + std::string(50 - 2 * entries, '\n') + "\n\n\r" + line({{37, "Page"}, {42, page}}) +
         "\n\n\n\n\r\r";
}

// One entry's two lines: the given texts of line 1 and line 2.
std::string expected_entry(std::vector<std::pair<int, std::string>> first,
                           std::vector<std::pair<int, std::string>> second) {
  return line(std::move(first)) + "\n\r" + line(std::move(second)) + "\n\r\r";
}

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

TEST(RegisterReportTest, OneEntryPrintsOnePageOf66Lines) {
  auto [printed, request] = print_register({{.type = kCheck,
                                             .number = 101,
                                             .date = {1990, 5, 2},
                                             .payee = "Corner Grocery",
                                             .amount = 12.5,
                                             .remark = "milk"}},
                                           {1990, 5, 1}, {1990, 5, 31});
  const std::string expected = expected_header() +
                               expected_entry({{1, "  101"},
                                               {7, " 5/02/90"},
                                               {16, "Corner Grocery"},
                                               {46, "No "},
                                               {50, "    12.50"},
                                               {70, "     $12.50"}},
                                              {{16, "milk"}, {70, "    (12.50)"}}) +
                               expected_footer(1, "  1");
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 66);
  EXPECT_EQ(request, 7);
}

TEST(RegisterReportTest, TwentySixEntriesPrintTwoPagesWithTheSameHeader) {
  std::vector<Entry> entries{
      {.type = kDeposit, .date = {1990, 4, 1}, .payee = "Deposit", .amount = 5000}};
  for (int i = 0; i < 26; ++i) {
    entries.push_back({.type = kCheck,
                       .number = 101 + i,
                       .date = {1990, 5, 1 + i},
                       .payee = "Payee",
                       .amount = 10});
  }
  auto [printed, request] = print_register(entries, {1990, 5, 1}, {1990, 5, 31});
  const std::string page_one_header = expected_header();
  ASSERT_EQ(printed.compare(0, page_one_header.size(), page_one_header), 0);
  // Page 1: 25 entries, its footer (no fill), then page 2's header, the 26th entry.
  std::string tail = expected_entry({{1, "  125"},
                                     {7, " 5/25/90"},
                                     {16, "Payee"},
                                     {46, "No "},
                                     {50, "    10.00"},
                                     {70, "     $10.00"}},
                                    {{70, "  $4,750.00"}}) +
                     expected_footer(25, "  1") + page_one_header +
                     expected_entry({{1, "  126"},
                                     {7, " 5/26/90"},
                                     {16, "Payee"},
                                     {46, "No "},
                                     {50, "    10.00"},
                                     {70, "     $10.00"}},
                                    {{70, "  $4,740.00"}}) +
                     expected_footer(1, "  2");
  ASSERT_GE(printed.size(), tail.size());
  EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2 * 66);
  EXPECT_EQ(request, 7);
}

TEST(RegisterReportTest, DepositColumnsAndTheBalanceFromBeforeTheRange) {
  // The deposit of 30 April lies before the range but starts the balance; the entry of
  // June lies after it and is not printed.
  auto [printed, request] = print_register(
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
      {1990, 5, 1}, {1990, 5, 31});
  const std::string expected =
      expected_header() +
      expected_entry({{1, "  101"},
                      {7, " 5/02/90"},
                      {16, "Corner Grocery"},
                      {46, "No "},
                      {50, "    12.50"},
                      {70, "     $12.50"}},
                     {{70, "    $987.50"}}) +
      expected_entry(
          {{7, " 5/03/90"}, {16, "Deposit"}, {46, "Yes"}, {60, " 1,234.56"}, {70, "  $1,234.56"}},
          {{16, "salary"}, {70, "  $2,222.06"}}) +
      expected_footer(2, "  1");
  EXPECT_EQ(printed, expected);
}

TEST(RegisterReportTest, ANegativeBalancePrintsInParenthesesInTheSameColumns) {
  auto [printed, request] = print_register(
      {{.type = kDeposit, .date = {1990, 5, 1}, .payee = "Deposit", .amount = 100},
       {.type = kCheck, .number = 101, .date = {1990, 5, 2}, .payee = "Rent", .amount = 1350.25},
       {.type = kDeposit, .date = {1990, 5, 3}, .payee = "Deposit", .amount = 2000}},
      {1990, 5, 2}, {1990, 5, 3});
  const std::string expected =
      expected_header() +
      expected_entry({{1, "  101"},
                      {7, " 5/02/90"},
                      {16, "Rent"},
                      {46, "No "},
                      {50, " 1,350.25"},
                      {70, "  $1,350.25"}},
                     {{70, " (1,250.25)"}}) +
      expected_entry(
          {{7, " 5/03/90"}, {16, "Deposit"}, {46, "No "}, {60, " 2,000.00"}, {70, "  $2,000.00"}},
          {{70, "    $749.75"}}) +
      expected_footer(2, "  1");
  EXPECT_EQ(printed, expected);
}

TEST(RegisterReportTest, ABalanceBeyondThePicturePrintsEveryDigitAndItsSign) {
  struct Case {
    int type;  // of the entries of 99,999.99 before the range
    int count;
    const char* balance;  // after the deposit of 1.00 in the range
  };
  const Case cases[] = {{kDeposit, 11, "$1100000.89"}, {kCheck, 3, "(299998.97)"}};
  for (const Case& c : cases) {
    std::vector<Entry> entries;
    for (int i = 0; i < c.count; ++i) {
      entries.push_back({.type = c.type,
                         .number = c.type == kCheck ? 101 + i : 0,
                         .date = {1990, 4, 1},
                         .payee = "p",
                         .amount = 99999.99});
    }
    entries.push_back({.type = kDeposit, .date = {1990, 5, 2}, .payee = "Deposit", .amount = 1});
    auto [printed, request] = print_register(entries, {1990, 5, 1}, {1990, 5, 31});
    const std::string expected =
        expected_header() +
        expected_entry(
            {{7, " 5/02/90"}, {16, "Deposit"}, {46, "No "}, {60, "     1.00"}, {70, "      $1.00"}},
            {{70, c.balance}}) +
        expected_footer(1, "  1");
    EXPECT_EQ(printed, expected) << c.balance;
  }
}

TEST(RegisterReportTest, NoEntryInTheRangePrintsNothingAndClearsRequest) {
  auto [printed, request] = print_register(
      {{.type = kCheck, .number = 101, .date = {1990, 5, 2}, .payee = "x", .amount = 1}},
      {1990, 6, 1}, {1990, 6, 30});
  EXPECT_EQ(printed, "");
  EXPECT_EQ(request, 0);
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
