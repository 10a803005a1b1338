// Find over the register screen's memory table, filled here from records without any
// file: what a typed text asks for, and which entry the search reaches from where, in
// which direction.

#include "app/register/register_find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/day_number.h"

namespace tw::app {
namespace {

TEST(RegisterFindTest, ReadsWhatATextAsksFor) {
  struct Case {
    const char* typed;
    FindKind kind;
    std::int32_t date = 0;
    std::int64_t number = 0;
    std::int64_t cents = 0;
    std::string text{};
  };
  const std::int32_t dec3 = day_number(2026, 12, 3);
  const Case cases[] = {
      {"", FindKind::kNothing},
      {"    ", FindKind::kNothing},
      {"12/03/26", FindKind::kDate, dec3},
      {"12/3/26", FindKind::kDate, dec3},
      {" 120326 ", FindKind::kDate, dec3},
      {"12/3/2026", FindKind::kDate, dec3},
      {"5/01/90", FindKind::kDate, day_number(1990, 5, 1)},
      // Not dates: no such day, a five-digit number, a year of three digits.
      {"13/45/26", FindKind::kText, 0, 0, 0, "13/45/26"},
      {"999999", FindKind::kWholeNumber, 0, 999999, 99999900},
      {"10590", FindKind::kWholeNumber, 0, 10590, 1059000},
      {"1/5/990", FindKind::kText, 0, 0, 0, "1/5/990"},
      {"950", FindKind::kWholeNumber, 0, 950, 95000},
      {"1,250", FindKind::kWholeNumber, 0, 1250, 125000},
      {"0", FindKind::kWholeNumber, 0, 0, 0},
      {"12.50", FindKind::kAmount, 0, 0, 1250},
      {"12.5", FindKind::kAmount, 0, 0, 1250},
      {".75", FindKind::kAmount, 0, 0, 75},
      {"1,250.00", FindKind::kAmount, 0, 0, 125000},
      // Not numbers: three decimals, a misplaced comma, a sign, a point alone.
      {"12.505", FindKind::kText, 0, 0, 0, "12.505"},
      {"12,50", FindKind::kText, 0, 0, 0, "12,50"},
      {"-950", FindKind::kText, 0, 0, 0, "-950"},
      {"950.", FindKind::kText, 0, 0, 0, "950."},
      {"  Corner Grocer ", FindKind::kText, 0, 0, 0, "CORNER GROCER"},
      {"Rent 2", FindKind::kText, 0, 0, 0, "RENT 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const FindText f = read_find_text(c.typed);
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.date, c.date);
    if (c.kind == FindKind::kWholeNumber) {
      EXPECT_EQ(f.number, c.number);
    }
    if (c.kind == FindKind::kWholeNumber || c.kind == FindKind::kAmount) {
      EXPECT_EQ(f.cents, c.cents);
    }
    EXPECT_EQ(f.text, c.text);
  }
}

struct Row {
  int type;
  int number;
  int day;  // of March 2026
  double amount;
  const char* payee;
  const char* remark = "";
};

// The table of the rows in their order (already date order), record numbers 1, 2, ...
// assigned backwards so that positions and record numbers differ.
void fill(RegisterTable& table, const std::vector<Row>& rows) {
  table.free();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    RegRecord record;
    record.ACTION_TYPE = r.type;
    record.CHECK_NUMBER = r.number;
    record.DATE = day_number(2026, 3, r.day);
    (r.type == kDeposit ? record.DEPOSIT_AMT : record.CHECK_AMT) = r.amount;
    record.PAYEE = r.payee;
    record.REMARK = r.remark;
    table.take(record, static_cast<std::int32_t>(100 - i));
    ASSERT_TRUE(table.add());
  }
}

const std::vector<Row> kRegister = {
    {kDeposit, 0, 1, 2000.00, "Deposit", "Opening balance"},      // 1
    {kCheck, 101, 2, 950.00, "Landlord", "March rent"},           // 2
    {kCheck, 102, 3, 42.17, "Corner Grocer", ""},                 // 3
    {kWithdrawal, 0, 5, 101.00, "Cash", "for the grocer"},        // 4
    {kCheck, 950, 9, 12.50, "City Water", ""},                    // 5
    {kServiceCharge, 0, 12, 4.00, "Service Charge", ""},          // 6
    {kCheck, 103, 20, 12.50, "corner grocer", "eggs and bread"},  // 7
    {kDeposit, 0, 31, 950.00, "Deposit", "refund"},               // 8
};

TEST(RegisterFindTest, FindsForwardFromTheBarAndGoesRoundPastTheLast) {
  RegisterTable table;
  fill(table, kRegister);
  struct Case {
    const char* typed;
    std::int32_t from;
    std::int32_t found;
  };
  const Case cases[] = {
      // Text: payee or remark, in any case; the entry under the bar comes last.
      {"grocer", 0, 3},
      {"GROCER", 3, 4},  // the remark "for the grocer"
      {"grocer", 4, 7},
      {"grocer", 7, 3},  // past the last entry to the first
      {"  Water ", 1, 5},
      {"eggs", 7, 7},   // the only match is under the bar: found again
      {"rent ", 0, 2},  // "March rent": trailing blanks ignored
      {"rent grocer", 0, 0},
      // A whole number: a check number or an amount of whole units.
      {"950", 0, 2},  // check 101 of 950.00
      {"950", 2, 5},  // check number 950
      {"950", 5, 8},  // the deposit of 950.00
      {"950", 8, 2},
      {"101", 1, 2},  // check number 101
      {"101", 2, 4},  // the withdrawal of 101.00
      {"0", 0, 0},    // a check number of 0 is none, and no amount is 0.00
      // An amount with cents.
      {"12.50", 0, 5},
      {"12.5", 5, 7},
      {"42.17", 7, 3},
      {"950.01", 0, 0},
      // A date: the first entry on or after it, wherever the search starts.
      {"03/09/26", 0, 5},
      {"031026", 0, 6},  // no entry of the 10th: the 12th
      {"3/1/26", 0, 1},
      {"4/1/26", 0, 0},  // after the last entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " from " + std::to_string(c.from));
    EXPECT_EQ(find_entry(table, read_find_text(c.typed), c.from, FindDirection::kForward), c.found);
  }
}

TEST(RegisterFindTest, FindsBackwardFromTheBarAndGoesRoundPastTheFirst) {
  RegisterTable table;
  fill(table, kRegister);
  struct Case {
    const char* typed;
    std::int32_t from;
    std::int32_t found;
  };
  const Case cases[] = {
      {"grocer", 7, 4},
      {"grocer", 4, 3},
      {"grocer", 3, 7},
      {"grocer", 0, 7},
      {"950", 8, 5},
      {"950", 2, 8},
      {"eggs", 7, 7},
      {"nothing", 4, 0},
      // After a date: the entries on or after it, the one before the bar.
      {"3/9/26", 7, 6},
      {"3/9/26", 5, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " from " + std::to_string(c.from));
    EXPECT_EQ(find_entry(table, read_find_text(c.typed), c.from, FindDirection::kBackward),
              c.found);
  }
}

TEST(RegisterFindTest, TextsFollowTheEntriesTakenAndGoWithTheTable) {
  RegisterTable table;
  fill(table, kRegister);
  // Entry 3 (record 98) rewritten with another payee, as the register screen takes a
  // changed entry again.
  RegRecord changed;
  changed.ACTION_TYPE = static_cast<int>(kCheck);
  changed.PAYEE = "Hardware Store";
  table.take(changed, 98);
  EXPECT_EQ(find_entry(table, read_find_text("hardware"), 0, FindDirection::kForward), 3);
  EXPECT_EQ(find_entry(table, read_find_text("grocer"), 0, FindDirection::kForward), 4);
  table.free();
  EXPECT_EQ(find_entry(table, read_find_text("grocer"), 0, FindDirection::kForward), 0);
  EXPECT_EQ(table.texts().payee(98), std::string(46, ' '));
}

TEST(RegisterFindTest, LetterCaseIsIgnoredInTheCodePagesLettersToo) {
  // Payees and texts in code page 437: é 0x82, É 0x90, ü 0x81, Ü 0x9A, ñ 0xA4, Ñ 0xA5.
  RegisterTable table;
  fill(table, {{kDeposit, 0, 1, 100.00, "Deposit", ""},
               {kCheck, 101, 2, 12.00, "Caf\x82 M\x81ller", ""},
               {kCheck, 102, 3, 8.00, "Espa\xA4ola", "CR\x90PES"}});
  struct Case {
    const char* typed;
    std::int32_t found;
  };
  const Case cases[] = {
      {"CAF\x90", 2},                              // a capital finds the small letter
      {"m\x9Aller", 2},                            // and the other way round
      {"caf\x82 m\x81ller", 2},                    // as written
      {"ESPA\xA5OLA", 3},       {"cr\x82pes", 3},  // in the remark
      {"caf\x85", 0},                              // à is another letter than é
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(find_entry(table, read_find_text(c.typed), 0, FindDirection::kForward), c.found);
  }
}

}  // namespace
}  // namespace tw::app
