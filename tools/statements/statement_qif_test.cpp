#include "tools/statements/statement_qif.h"

#include <gtest/gtest.h>

#include <sstream>

#include "runtime/core/day_number.h"

namespace tw::tallyutil {
namespace {

TEST(StatementQifTest, ReadsTheDateFormsBanksWrite) {
  struct Case {
    const char* date;
    int y, m, d;
  } cases[] = {{"1/5/2024", 2024, 1, 5},   {"01/05/24", 2024, 1, 5},   {"1/ 5'24", 2024, 1, 5},
               {"12/31/99", 1999, 12, 31}, {"2024-01-05", 2024, 1, 5}, {"01-05-2024", 2024, 1, 5},
               {"01.05.2024", 2024, 1, 5}};
  for (const Case& c : cases) {
    std::istringstream in(std::string("!Type:Bank\nD") + c.date + "\nT-1,234.5\nN0042\n^\n");
    Statement s;
    std::string error;
    ASSERT_TRUE(read_qif_statement(in, &s, &error)) << c.date << ": " << error;
    ASSERT_EQ(s.transactions.size(), 1u);
    EXPECT_EQ(s.transactions[0].date, day_number(c.y, c.m, c.d)) << c.date;
    EXPECT_EQ(s.transactions[0].cents, -123450);
    EXPECT_EQ(s.transactions[0].check_number, 42);
  }
}

TEST(StatementQifTest, RefusesWhatIsNotABankFileOrIsDamaged) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"!Type:Invst\nD1/5/2024\nT1\n^\n", "line 1: a QIF file of type \"Invst\""},
      {"!Type:Bank\nD1/5/2024\nT-12.00\nPcut\n", "line 2: the last transaction is not closed"},
      {"!Type:Bank\nD13/5/2024\nT1\n^\n", "line 2: bad date \"13/5/2024\""},
      {"!Type:Bank\nD1/5/2024\nT12.345\n^\n", "line 2: bad amount \"12.345\""},
      {"!Type:Bank\nD1/5/2024\nPno amount\n^\n", "line 2: the transaction has no amount"},
      {"!Type:Bank\nT1\n^\n", "line 2: the transaction has no date"},
      {"!Type:Bank\nD1/5/2024\nT1\n^\n!Type:Bank\n", "line 5: a second account"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    Statement s;
    std::string error;
    EXPECT_FALSE(read_qif_statement(in, &s, &error)) << c.text;
    EXPECT_TRUE(error.starts_with(c.error)) << error;
  }
}

}  // namespace
}  // namespace tw::tallyutil
