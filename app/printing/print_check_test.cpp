// PRINT_CHECK and PRINT_ALIGN over the in-memory platform: the range window, and the
// bytes that reach the printer.

#include "app/printing/print_check.h"

#include <gtest/gtest.h>

#include "app/printing/printing_test_support.h"

namespace tw::app::testing {
namespace {

// Keys that print checks first to last: the two numbers, "Begin Check Printing",
// then Enter at the paper alignment window.
void print_range(AppRig& rig, const std::string& first, const std::string& last = "") {
  rig.type(first);
  rig.keys({kKeyEnter});
  if (!last.empty()) rig.type(last);
  rig.keys({kKeyEnter, kKeyEnter, kKeyEnter});
}

void three_checks(Tallywick& t) {
  make_register(t, "HOME.REG");
  add_entry(t, {.number = 101, .date = {1990, 5, 1}, .payee = "Ann Smith", .amount = 40});
  add_entry(t, {.number = 102,
                .date = {1990, 5, 2},
                .payee = "Bob's Garage",
                .amount = 1234.56,
                .remark = "brakes"});
  add_entry(t, {.type = kDeposit, .date = {1990, 5, 3}, .payee = "Deposit", .amount = 500});
  add_entry(t, {.number = 103, .date = {1990, 5, 4}, .payee = "Cy", .amount = 45.5});
}

TEST(PrintCheckTest, FiveLineCheckWithItemsOnLineThreeIsNinetyNineBytes) {
  AppRig rig;
  // The date marker (12 columns from column 10) prints the date in columns 10-17 and
  // leaves 18-21 blank; an unknown number still makes its line an item line.
  deliver_format(rig, 5, {"", "note: never printed", std::string(9, ' ') + "[02  /  /  ]  [88]"});
  print_range(rig, "101");
  rig.run("PRINT_CHECK", three_checks, [](Tallywick& t) {
    EXPECT_EQ(t.g.REQUEST.get(), 1);
    EXPECT_EQ(t.g.MESSAGE.text(), std::string(34, ' '));
  });
  const std::string check = kEmptyLine + kEmptyLine + item_line(std::string(9, ' ') + " 5/01/90") +
                            kEmptyLine + kEmptyLine;
  ASSERT_EQ(check.size(), 99u);
  EXPECT_EQ(rig.printed(), check);
}

TEST(PrintCheckTest, EveryPrintFieldLandsInItsSpan) {
  AppRig rig;
  deliver_format(rig, 3,
                 {"[01PAY TO THE ORDER OF] [04 Payee.....]  [03 No.]",
                  "[06" + std::string(50, '.') + "]", "[05 Amount ] [07 Memo..]"});
  print_range(rig, "102");
  rig.run("PRINT_CHECK", three_checks);
  // The text from the bracket's column; the payee cut to its 15 columns; the amount
  // in words filling its 54 columns with asterisks.
  const std::string expected = item_line("PAY TO THE ORDER OF     Bob's Garage       102") +
                               item_line("One Thousand Two Hundred Thirty Four and 56/100*******") +
                               item_line(" $1,234.56   brakes");
  EXPECT_EQ(rig.printed(), expected);
}

TEST(PrintCheckTest, ConsecutiveChecksFollowWithoutAGapInCheckNumberOrder) {
  AppRig rig;
  deliver_format(rig, 3, {"[04 Payee....]", "", "[06" + std::string(19, '.') + "]"});
  print_range(rig, "101", "103");
  rig.run("PRINT_CHECK", three_checks);
  EXPECT_EQ(rig.printed(), item_line("Ann Smith") + kEmptyLine +
                               item_line("Forty and 00/100*******") + item_line("Bob's Garage") +
                               kEmptyLine + item_line("One Thousand Two Hundre") + item_line("Cy") +
                               kEmptyLine + item_line("Forty Five and 50/100**"));
  EXPECT_EQ(rig.platform.memory.printer().jobs(), 1);  // one job for the whole run
}

TEST(PrintCheckTest, CtrlEnterInTheLastNumberKeepsIt) {
  AppRig rig;
  deliver_format(rig, 1, {"[04 Payee....]"});
  // Ctrl+Enter runs the checks from the field it leaves on: the last number typed
  // stays and the menu comes next.
  rig.type("101");
  rig.keys({kKeyEnter});
  rig.type("103");
  rig.keys({kKeyCtrlEnter, kKeyEnter, kKeyEnter});
  rig.run("PRINT_CHECK", three_checks);
  EXPECT_EQ(rig.printed(), item_line("Ann Smith") + item_line("Bob's Garage") + item_line("Cy"));
}

TEST(PrintCheckTest, AHundredEntriesPrintAndTheRestAreCut) {
  AppRig rig;
  // Ten lines of ten one-letter texts, then an eleventh line whose markers are past
  // the hundredth entry, and a marker running past column 80.
  std::vector<std::string> lines;
  std::string expected;
  for (int l = 0; l < 10; ++l) {
    std::string line, printed;
    for (int m = 0; m < 10; ++m) {
      const char letter = static_cast<char>('A' + (l + m) % 26);
      line += std::string("[01") + letter + "]";
      printed += std::string(1, letter) + "    ";
    }
    lines.push_back(line);
    expected += item_line(printed);
  }
  lines.push_back("[01ZZZ]");
  deliver_format(rig, 11, lines);
  print_range(rig, "101");
  rig.run("PRINT_CHECK", three_checks,
          [](Tallywick& t) { EXPECT_EQ(t.FOR.NBR_OF_FIELD.get(), 100); });
  EXPECT_EQ(rig.printed(), expected + kEmptyLine);
}

TEST(PrintCheckTest, MarkersPastColumnEightyAreCutAtTheLineEnd) {
  AppRig rig;
  deliver_format(rig, 1, {std::string(72, ' ') + "[04 Pa"});
  print_range(rig, "102");
  rig.run("PRINT_CHECK", three_checks);
  EXPECT_EQ(rig.printed(), item_line(std::string(72, ' ') + "Bob's Ga"));
}

TEST(PrintCheckTest, RangeWithoutChecksSaysSoAndPrintsNothing) {
  AppRig rig;
  deliver_format(rig, 2, {"[04 Payee]"});
  // 100 to 100 (the last number starts as the first); the window comes back with
  // the message; Ctrl+Esc leaves.
  print_range(rig, "100");
  rig.keys({kKeyCtrlEsc});
  rig.run("PRINT_CHECK", three_checks, [](Tallywick& t) {
    EXPECT_EQ(t.g.REQUEST.get(), 0);
    EXPECT_EQ(t.g.MESSAGE.text(), std::string(34, ' '));
  });
  EXPECT_EQ(rig.printed(), "");
  // Window row 5 is screen row 6; the last number shows 100 once the first is in.
  EXPECT_EQ(rig.shot(4).text(6, 60, 5), "  100");
  EXPECT_EQ(rig.last_shot().text(5, 34, 30), "    No checks within range    ");
}

TEST(PrintCheckTest, LastNumberBelowTheFirstIsRefused) {
  AppRig rig;
  deliver_format(rig, 2, {"[04 Payee]"});
  rig.type("100");
  rig.keys({kKeyEnter});
  rig.type("99");
  rig.keys({kKeyEnter, kKeyCtrlEsc});
  rig.run("PRINT_CHECK", three_checks);
  EXPECT_EQ(rig.platform.memory.sound().beeps().size(), 1u);
  EXPECT_EQ(rig.last_shot().text(5, 34, 30), "   Cannot be less than   100  ");
  EXPECT_EQ(rig.printed(), "");
}

TEST(PrintCheckTest, CancelledAlignmentAndMissingFormatPrintNothing) {
  AppRig rig;
  // No CHK_FORM.DAT: its error, naming it, becomes the message; Esc at the alignment window
  // shows the range window again.
  rig.type("101");
  rig.keys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEsc, kKeyEnter, kKeyEnter, kKeyCtrlEsc});
  rig.run("PRINT_CHECK", three_checks);
  EXPECT_EQ(rig.printed(), "");
  EXPECT_EQ(rig.last_shot().text(5, 34, 30), " CHK_FORM.DAT: FILE NOT FOUND ");
}

TEST(PrintAlignTest, GuideIsSixtySixNumberedLinesBetweenRulers) {
  AppRig rig;
  rig.run("PRINT_ALIGN");
  const std::string ruler = std::string(
                                "1\xF9\xF9\xF9"
                                "5\xF9\xF9\xF9"
                                "10\xF9\xF9\xF9"
                                "15") +
                            "\xF9\xF9\xF9"
                            "20";
  const std::string& out = rig.printed();
  ASSERT_EQ(out.size(), 169u + 66u * 87u + 169u);
  EXPECT_EQ(out.substr(0, 2 + ruler.size()), "  " + ruler);
  EXPECT_EQ(out.substr(80, 6), "80\n\r  ");
  EXPECT_EQ(out.substr(86, 10), "v   v    v");
  EXPECT_EQ(out.substr(165, 4), "v\n\r\r");
  EXPECT_EQ(out.substr(169, 87), " 1" + std::string(80, ' ') + " 1\n\r\r");
  EXPECT_EQ(out.substr(169 + 65 * 87, 87), "66" + std::string(80, ' ') + "66\n\r\r");
  const std::string bottom = out.substr(169 + 66 * 87);
  EXPECT_EQ(bottom.substr(0, 7), "  ^   ^");
  EXPECT_EQ(bottom.substr(84, 6), "  1\xF9\xF9\xF9");
  EXPECT_EQ(bottom.substr(164), "80\n\r\r");
}

}  // namespace
}  // namespace tw::app::testing
