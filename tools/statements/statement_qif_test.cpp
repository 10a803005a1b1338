/*
 * Feeds small QIF texts through read_qif_statement and compares the transactions, or the start of
 * the error message, with what is expected. Most tests walk a table of cases and put the case's
 * text into the failure message, so a failing row can be found. Expected dates go through
 * day_number, because transactions hold day numbers and not year, month and day. Line numbers in
 * expected messages count from 1 and include the header line.
 */
#include "tools/statements/statement_qif.h"

#include <gtest/gtest.h>

#include <sstream>

#include "runtime/core/day_number.h"

namespace tw::tallyutil {
namespace {

// Wraps the text in a stream, so that each case starts at its first byte.
bool read(const std::string& text, const QifOptions& options, Statement* s, std::string* error) {
  std::istringstream in(text);
  return read_qif_statement(in, options, s, error);
}

// The rows with kAuto hold a single date each, so they must be readable without help: 1/ 1'00 is
// the same day both ways, and 12/31/99 and 31.01.2024 each fit one order only. 2024-01-05 under
// kDmy shows that a year written first overrules the option.
TEST(StatementQifTest, ReadsTheDateFormsBanksWrite) {
  struct Case {
    const char* date;
    QifDateOrder order;
    int y, m, d;
  } cases[] = {
      {"1/5/2024", QifDateOrder::kMdy, 2024, 1, 5},
      {"01/05/24", QifDateOrder::kMdy, 2024, 1, 5},
      {"1/ 5'24", QifDateOrder::kMdy, 2024, 1, 5},
      {"1/ 1'00", QifDateOrder::kAuto, 2000, 1, 1},
      {"12/31/99", QifDateOrder::kAuto, 1999, 12, 31},
      {"2024-01-05", QifDateOrder::kAuto, 2024, 1, 5},
      {"2024-01-05", QifDateOrder::kDmy, 2024, 1, 5},
      {"01-05-2024", QifDateOrder::kMdy, 2024, 1, 5},
      {"05.01.2024", QifDateOrder::kDmy, 2024, 1, 5},
      {"31.01.2024", QifDateOrder::kAuto, 2024, 1, 31},
      {"24/01/05", QifDateOrder::kYmd, 2024, 1, 5},
  };
  for (const Case& c : cases) {
    Statement s;
    std::string error;
    // The fixed fields check two more things in every row: -1,234.5 has one decimal and means
    // -123450 cents, and the zeros in front of 0042 are dropped.
    ASSERT_TRUE(read(std::string("!Type:Bank\nD") + c.date + "\nT-1,234.5\nN0042\n^\n",
                     QifOptions{"", c.order}, &s, &error))
        << c.date << ": " << error;
    // An ASSERT and not an EXPECT, because the lines below index the first transaction.
    ASSERT_EQ(s.transactions.size(), 1u);
    EXPECT_EQ(s.transactions[0].date, day_number(c.y, c.m, c.d)) << c.date;
    EXPECT_EQ(s.transactions[0].cents, -123450);
    EXPECT_EQ(s.transactions[0].check_number, 42);
  }
}

// The credit numbered 4711 keeps its number but is not a check: the number decides the kind only
// when the amount is not positive.
TEST(StatementQifTest, TheNumberSaysWhetherMoneyOutIsACheck) {
  struct Case {
    const char* amount;
    const char* number;
    BankKind kind;
    int check_number;
  } cases[] = {
      {"-45.20", "101", BankKind::kCheck, 101}, {"-9.99", "ATM", BankKind::kOther, 0},
      {"-9.99", "", BankKind::kOther, 0},       {"+25.00", "4711", BankKind::kCredit, 4711},
      {"25.00", "DEP", BankKind::kCredit, 0},
  };
  for (const Case& c : cases) {
    Statement s;
    std::string error;
    ASSERT_TRUE(
        read(std::string("!Type:Bank\nD2024-01-05\nT") + c.amount + "\nN" + c.number + "\n^\n", {},
             &s, &error))
        << error;
    EXPECT_EQ(s.transactions[0].kind, c.kind) << c.amount << " " << c.number;
    EXPECT_EQ(s.transactions[0].check_number, c.check_number) << c.amount << " " << c.number;
  }
}

// 1,234 and -1,50 are the pair to watch: the same lone comma groups thousands in the first and is
// the decimal point in the second. The two rows without a value have groups of the wrong length
// and must make the whole read fail.
TEST(StatementQifTest, AmountsAreReadWithTheirSeparatorsAsTheBankMeantThem) {
  struct Case {
    const char* amount;
    std::optional<std::int64_t> cents;
  } cases[] = {
      {"-1,234.56", -123456},
      {"1,234,567.8", 123456780},
      {"+12.50", 1250},
      {"1,234", 123400},
      {"-1,50", -150},
      {"-1.234,56", -123456},
      {"-0.00", 0},
      {"1,23,456.00", std::nullopt},
      {"12,3456.00", std::nullopt},
  };
  for (const Case& c : cases) {
    Statement s;
    std::string error;
    const bool ok =
        read(std::string("!Type:Bank\nD2024-01-05\nT") + c.amount + "\n^\n", {}, &s, &error);
    // Compares success with whether the row has a value, so one loop covers both the accepted and
    // the refused amounts.
    EXPECT_EQ(ok, c.cents.has_value()) << c.amount << ": " << error;
    if (ok && c.cents) {
      EXPECT_EQ(s.transactions[0].cents, *c.cents) << c.amount;
    }
  }
}

TEST(StatementQifTest, LinesEndInLfCrLfOrALoneCr) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    // Each | is replaced by the line end under test. The byte order mark in front checks that the
    // header is still recognized after it.
    std::string text = "\xEF\xBB\xBF!Type:Bank|D01/25/2024|T-4.00|PShop|^|D01/26/2024|T5|^|";
    std::string lines;
    for (char c : text) lines += c == '|' ? std::string(end) : std::string(1, c);
    Statement s;
    std::string error;
    ASSERT_TRUE(read(lines, {}, &s, &error)) << error;
    ASSERT_EQ(s.transactions.size(), 2u);
    EXPECT_EQ(s.transactions[0].payee, "Shop");
    EXPECT_EQ(s.transactions[1].line, 6u);
  }
}

TEST(StatementQifTest, TheDateOrderIsTheOneEveryDateFitsAndNeverAGuess) {
  auto file = [](std::initializer_list<const char*> dates) {
    std::string s = "!Type:Bank\n";
    for (const char* d : dates) s += std::string("D") + d + "\nT-1.00\n^\n";
    return s;
  };
  Statement s;
  std::string error;
  // 13/04 reads only as day/month: so does 11/04 in the same file.
  ASSERT_TRUE(read(file({"11/04/2024", "13/04/2024"}), {}, &s, &error)) << error;
  EXPECT_EQ(s.transactions[0].date, day_number(2024, 4, 11));
  ASSERT_TRUE(read(file({"11/04/2024", "04/13/2024"}), {}, &s, &error)) << error;
  EXPECT_EQ(s.transactions[0].date, day_number(2024, 11, 4));
  // The same day either way needs no order.
  ASSERT_TRUE(read(file({"11/11/2024", "2024-04-01"}), {}, &s, &error)) << error;
  struct Refused {
    std::string text;
    QifOptions options;
    const char* error;
  } refused[] = {
      {file({"11/11/2024", "11/04/2024"}),
       {},
       "line 5: the dates read as month/day and as day/month"},
      {file({"13/04/2024", "04/13/2024"}), {}, "line 2: \"13/04/2024\" is day/month but line 5"},
      {file({"13/04/2024"}),
       {"", QifDateOrder::kMdy},
       "line 2: bad date \"13/04/2024\" as month/day"},
  };
  for (const Refused& r : refused) {
    EXPECT_FALSE(read(r.text, r.options, &s, &error)) << r.text;
    EXPECT_TRUE(error.starts_with(r.error)) << error;
  }
  // The error still holds the message of the last refused row, which names the order that was
  // asked for together with its option.
  EXPECT_NE(error.find("--date-order mdy"), std::string::npos) << error;
}

// A whole-file export of a finance program: an account list, categories and classes,
// a checking account, a card and an investment account.
constexpr const char* kExport =
    "!Option:AutoSwitch\n"
    "!Account\nNChecking\nTBank\n^\nNVisa\nTCCard\n^\nNBroker\nTInvst\n^\n"
    "!Clear:AutoSwitch\n"
    "!Type:Cat\nNGroceries\nDFood\nE\n^\nNSalary\nI\n^\n"
    "!Type:Class\nNHome\n^\n"
    "!Account\nNChecking\nTBank\n^\n"
    "!Type:Bank\nD01/31/2024\nT-45.20\nN101\nPGas Company\nLUtilities\n^\n"
    "D02/01/2024\nT1200.00\nPPayroll\n^\n"
    "!Account\nNVisa\nTCCard\n^\n"
    "!Type:CCard\nD01/20/2024\nT-9.99\nPCorner shop\n^\n"
    "!Account\nNBroker\nTInvst\n^\n"
    "!Type:Invst\nD01/05/2024\nNBuy\nYACME\nI10\nQ2\nT20.00\n^\n";

// The category list has a line "DFood", which would be a bad date if lists were read as
// transactions. The investment account is not counted, so the message speaks of 2 accounts
// although the account list names three.
TEST(StatementQifTest, ListsAreSkippedAndAnAccountIsChosenByNameOrPosition) {
  Statement s;
  std::string error;
  EXPECT_FALSE(read(kExport, {}, &s, &error));
  EXPECT_TRUE(error.starts_with("holds the statements of 2 accounts: give --account")) << error;
  // The padding is part of the expectation: these two checks pin the columns of the account table
  // as well as its contents.
  EXPECT_NE(error.find("\n    1  Checking                 Bank         2 transactions"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("\n    2  Visa                     CCard        1 transaction"),
            std::string::npos)
      << error;
  ASSERT_TRUE(read(kExport, {"Visa", QifDateOrder::kAuto}, &s, &error)) << error;
  ASSERT_EQ(s.transactions.size(), 1u);
  EXPECT_EQ(s.transactions[0].payee, "Corner shop");
  // "1" matches no account name here and is taken as a position, counted from 1, which gives
  // Checking.
  ASSERT_TRUE(read(kExport, {"1", QifDateOrder::kAuto}, &s, &error)) << error;
  ASSERT_EQ(s.transactions.size(), 2u);
  EXPECT_EQ(s.transactions[0].check_number, 101);
  EXPECT_EQ(s.transactions[1].cents, 120000);
  EXPECT_FALSE(read(kExport, {"Savings", QifDateOrder::kAuto}, &s, &error));
  EXPECT_TRUE(error.starts_with("holds no account \"Savings\"")) << error;
}

TEST(StatementQifTest, RefusesWhatIsNotABankFileOrIsDamaged) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"!Type:Invst\nD1/5/2024\nT1\n^\n", "an investment statement: only bank and credit card"},
      {"!Type:Cat\nNFood\n^\n", "holds no bank statement"},
      {"!Type:Bank\nD1/5/2024\nT-12.00\nPcut\n", "line 2: the last transaction is not closed"},
      {"!Type:Bank\nD13/13/2024\nT1\n^\n", "line 2: bad date \"13/13/2024\""},
      {"!Type:Bank\nD1/5/2024\nT12.345\n^\n", "line 2: bad amount \"12.345\""},
      {"!Type:Bank\nD1/5/2024\nPno amount\n^\n", "line 2: the transaction has no amount"},
      {"!Type:Bank\nT1\n^\n", "line 2: the transaction has no date"},
      {"D1/5/2024\nT1\n^\n", "line 1: a transaction before the !Type:Bank header"},
  };
  for (const Case& c : cases) {
    Statement s;
    std::string error;
    // Every row is read with an explicit order, so 13/13/2024 is refused by the final conversion
    // and not by the search for an order.
    EXPECT_FALSE(read(c.text, {"", QifDateOrder::kMdy}, &s, &error)) << c.text;
    EXPECT_TRUE(error.starts_with(c.error)) << error;
  }
}

}  // namespace
}  // namespace tw::tallyutil
