/*
 * Runs read_ofx_statement on OFX texts built in memory and checks the transactions, balances and
 * error messages it gives. Small builders wrap transactions in a full file, so that a case spells
 * out only what it is about. The line numbers in the expected messages follow from the layout of
 * those builders: a line break added to the header or to sgml() shifts them. The later tests reuse
 * a file with several accounts and damage a good one in one place at a time.
 */
#include "tools/statements/statement_ofx.h"

#include <gtest/gtest.h>

#include "runtime/core/day_number.h"

namespace tw::tallyutil {
namespace {

constexpr const char* kSgmlHeader =
    "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
    "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n"
    "<OFX>\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
    "<DTSERVER>20240131<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\n";

// One bank statement (SGML) around the given transactions and ledger balance.
std::string sgml(const std::string& transactions, const std::string& ledger = "") {
  return std::string(kSgmlHeader) +
         "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n"
         "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>555<ACCTTYPE>CHECKING"
         "</BANKACCTFROM>\n<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\n" +
         transactions + "</BANKTRANLIST>\n" + ledger +
         "<AVAILBAL><BALAMT>99.99<DTASOF>20240131</AVAILBAL>\n"
         "</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
}

// Ends with a newline, so each debit takes exactly one line.
std::string debit(const std::string& amount) {
  return "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>" + amount +
         "<FITID>1<NAME>Shop</STMTTRN>\n";
}

// Puts the account last with a default, as most cases hold a single statement and need no choice.
bool read(const std::string& text, Statement* s, std::string* error,
          const std::string& account = "") {
  return read_ofx_statement(text, account, s, error);
}

// Covers trailing zeros, rounding and both styles of separators. -33.725 is half a cent over and
// goes away from zero to -3373, while 33.7249 stays below the half and gives 3372. Zeros after the
// cents lose nothing, so they do not count as rounding.
TEST(StatementOfxTest, AmountsOfUpToFourDecimalsAreReadToTheCent) {
  struct Case {
    const char* amount;
    std::int64_t cents;
    bool rounded;
  } cases[] = {
      {"-33.7200", -3372, false},    {"-00000000001500.0000", -150000, false},
      {"-33.725", -3373, true},      {"33.7249", 3372, true},
      {"+0.005", 1, true},           {"12,5", 1250, false},
      {"-1,234.56", -123456, false}, {"-1.234,56", -123456, false},
      {"+12.50", 1250, false},       {"-0.00", 0, false},
  };
  for (const Case& c : cases) {
    Statement s;
    std::string error;
    // An ASSERT, because the lines below index a transaction that a failed read would not have
    // delivered.
    ASSERT_TRUE(read(sgml(debit(c.amount)), &s, &error)) << c.amount << ": " << error;
    ASSERT_EQ(s.transactions.size(), 1u);
    EXPECT_EQ(s.transactions[0].cents, c.cents) << c.amount;
    // A rounded amount carries the bank's own text, and an exact one leaves the field empty.
    EXPECT_EQ(s.transactions[0].rounded_from, c.rounded ? c.amount : "") << c.amount;
  }
  Statement s;
  std::string error;
  EXPECT_FALSE(read(sgml(debit("1.00005")), &s, &error));
  EXPECT_EQ(error, "line 16: bad amount \"1.00005\" (a number with at most four decimals)");
  // The dot comes last and is the point, which makes the comma a thousands separator; a group of
  // two digits before the point is then refused.
  EXPECT_FALSE(read(sgml(debit("-12,34.56")), &s, &error));
  // Beyond what 63 bits hold in ten-thousandths: refused, never wrapped round.
  EXPECT_FALSE(read(sgml(debit("999999999999999.99")), &s, &error));
  // Leading zeros add nothing to the size, so this long text still fits.
  EXPECT_TRUE(read(sgml(debit("-00099999999999999.99")), &s, &error)) << error;
}

TEST(StatementOfxTest, AnAmountInAnotherCurrencyIsConvertedAtItsRate) {
  // CURRENCY: the amount is in dollars and the rate makes it the statement's euros;
  // ORIGCURRENCY: the amount is in euros already.
  const std::string text = sgml(
      "<STMTTRN><TRNTYPE>POS<DTPOSTED>20240105<TRNAMT>-20.00<FITID>1<NAME>Hotel"
      "<CURRENCY><CURRATE>0.9<CURSYM>USD</CURRENCY></STMTTRN>\n"
      "<STMTTRN><TRNTYPE>POS<DTPOSTED>20240106<TRNAMT>-10.01<FITID>2<NAME>Taxi"
      "<CURRENCY><CURRATE>0.91235<CURSYM>USD</CURRENCY></STMTTRN>\n"
      "<STMTTRN><TRNTYPE>POS<DTPOSTED>20240107<TRNAMT>-7.50<FITID>3<NAME>Pub"
      "<ORIGCURRENCY><CURRATE>1.17<CURSYM>GBP</ORIGCURRENCY></STMTTRN>\n");
  Statement s;
  std::string error;
  ASSERT_TRUE(read(text, &s, &error)) << error;
  ASSERT_EQ(s.transactions.size(), 3u);
  // -20.00 at 0.9 is exactly -18.00, so nothing is noted as rounded.
  EXPECT_EQ(s.transactions[0].cents, -1800);
  EXPECT_EQ(s.transactions[0].rounded_from, "");
  EXPECT_EQ(s.transactions[1].cents, -913);  // -9.1326235
  EXPECT_EQ(s.transactions[1].rounded_from, "-10.01 USD at 0.91235");
  // The rate of 1.17 inside ORIGCURRENCY is not applied.
  EXPECT_EQ(s.transactions[2].cents, -750);
  // Names a currency but gives no rate: the transaction must be refused, not booked as -20.00 of
  // the statement's currency.
  const std::string bad = sgml(
      "<STMTTRN><TRNTYPE>POS<DTPOSTED>20240105<TRNAMT>-20.00<FITID>1<NAME>Hotel"
      "<CURRENCY><CURSYM>USD</CURRENCY></STMTTRN>\n");
  EXPECT_FALSE(read(bad, &s, &error));
  EXPECT_EQ(error,
            "line 16: the amount -20.00 is in USD with the rate \"\" (CURRATE), which is no rate");
}

// An empty balance comes in three spellings: the SGML tag with nothing before the next one, the
// self-closing tag, and the XML pair. All must give no balance, as must a missing LEDGERBAL, and
// not zero or the 99.99 of AVAILBAL.
TEST(StatementOfxTest, AnEmptyLedgerBalanceIsNoBalanceAndAvailBalIsNotIt) {
  struct Case {
    const char* ledger;
    std::optional<std::int64_t> balance;
  } cases[] = {
      {"<LEDGERBAL><BALAMT>1043.65<DTASOF>20240131</LEDGERBAL>\n", 104365},
      {"<LEDGERBAL><BALAMT><DTASOF>20240131</LEDGERBAL>\n", std::nullopt},
      {"<LEDGERBAL><BALAMT/><DTASOF>20240131</LEDGERBAL>\n", std::nullopt},
      {"<LEDGERBAL><BALAMT></BALAMT><DTASOF>20240131</DTASOF></LEDGERBAL>\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    Statement s;
    std::string error;
    ASSERT_TRUE(read(sgml(debit("-1.00"), c.ledger), &s, &error)) << c.ledger << error;
    EXPECT_EQ(s.ending_balance, c.balance) << c.ledger;
  }
}

// The transactions differ in where the payee comes from: none at all, the NAME inside PAYEE, and a
// plain NAME.
TEST(StatementOfxTest, PayeesMemosChecksAndTypesAsTheBankWroteThem) {
  const std::string text = sgml(
      "<STMTTRN><TRNTYPE>POS<DTPOSTED>20240105120000.000[-5:EST]<TRNAMT>-4.50<FITID>1"
      "<MEMO>7-ELEVEN 32C1A</STMTTRN>\n"
      "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20240106<TRNAMT>-80<FITID>2<CHECKNUM>0102"
      "<PAYEE><NAME>Hardware &amp; Co<ADDR1>1 Main St<CITY>X<STATE>Y<POSTALCODE>1</PAYEE>"
      "<BANKACCTTO><BANKID>9<ACCTID>777<ACCTTYPE>SAVINGS</BANKACCTTO></STMTTRN>\n"
      "<STMTTRN><TRNTYPE>SRVCHG<DTPOSTED>20240131<TRNAMT>-3.50<FITID>3<NAME>Fee &#233;t&#xE9;"
      "</STMTTRN>\n<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240107<TRNAMT>25.00<FITID>4"
      "<CHECKNUM>4711<NAME>Refund</STMTTRN>\n");
  Statement s;
  std::string error;
  ASSERT_TRUE(read(text, &s, &error)) << error;
  ASSERT_EQ(s.transactions.size(), 4u);
  const StatementTransaction& pos = s.transactions[0];
  EXPECT_EQ(pos.line, 16u);
  // The time and zone after the first eight digits do not move the day.
  EXPECT_EQ(pos.date, day_number(2024, 1, 5));
  EXPECT_EQ(pos.kind, BankKind::kOther);
  // A memo does not stand in for a missing payee.
  EXPECT_EQ(pos.payee, "");
  EXPECT_EQ(pos.memo, "7-ELEVEN 32C1A");
  const StatementTransaction& check = s.transactions[1];
  EXPECT_EQ(check.kind, BankKind::kCheck);
  // The bank wrote "0102"; the number drops the leading zero.
  EXPECT_EQ(check.check_number, 102);
  // Taken from PAYEE, with its entity decoded. The address elements beside it and the account in
  // BANKACCTTO must leave no trace.
  EXPECT_EQ(check.payee, "Hardware & Co");
  EXPECT_EQ(s.transactions[2].kind, BankKind::kFee);
  // Decimal 233 and hexadecimal E9 are the same character, so both forms of reference are covered.
  EXPECT_EQ(s.transactions[2].payee, "Fee \u00e9t\u00e9");
  // The kind follows TRNTYPE alone: a check number does not turn a credit into a check.
  EXPECT_EQ(s.transactions[3].kind, BankKind::kCredit);
  EXPECT_EQ(s.transactions[3].check_number, 4711);
  // The file holds one statement, so no account is named.
  EXPECT_EQ(s.account, "");
}

// Two bank statements of one account id, a card statement and an investment statement.
std::string several_accounts() {
  // Both bank statements get the same ACCTID, so the id alone cannot tell them apart.
  auto bank = [](const char* type, const std::string& txns, const char* balance) {
    return std::string("<STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n") +
           "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>AcctNum<ACCTTYPE>" + type +
           "</BANKACCTFROM>\n<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\n" + txns +
           "</BANKTRANLIST><LEDGERBAL><BALAMT>" + balance +
           "<DTASOF>20240131</LEDGERBAL>\n</STMTRS></STMTTRNRS>\n";
  };
  // The card account has no ACCTTYPE, so its CREDITCARD must come from the CCSTMTRS aggregate. The
  // debit of -7.00 in the investment part must not turn up in any statement, and the closing
  // comment checks that one may follow </OFX>.
  return std::string(kSgmlHeader) + "<BANKMSGSRSV1>\n" +
         bank("CHECKING", debit("-1.00") + debit("-2.00"), "10.00") +
         bank("SAVINGS", debit("-3.00"), "20.00") +
         "</BANKMSGSRSV1>\n<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>3<STATUS><CODE>0"
         "<SEVERITY>INFO</STATUS>\n<CCSTMTRS><CURDEF>USD<CCACCTFROM><ACCTID>4111</CCACCTFROM>\n"
         "<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\n" +
         debit("-4.00") +
         "</BANKTRANLIST><LEDGERBAL><BALAMT>-5.00<DTASOF>20240131</LEDGERBAL>\n"
         "</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>\n" +
         "<INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>4<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n"
         "<INVSTMTRS><DTASOF>20240131<CURDEF>USD<INVACCTFROM><BROKERID>b.example<ACCTID>401k"
         "</INVACCTFROM>\n<INVTRANLIST><DTSTART>20240101<DTEND>20240131\n<INVBANKTRAN>" +
         debit("-7.00") +
         "<SUBACCTFUND>CASH</INVBANKTRAN>\n</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS>"
         "</INVSTMTMSGSRSV1>\n</OFX>\n<!-- made by the bank's export -->\n";
}

TEST(StatementOfxTest, OneOfSeveralAccountsIsChosenByIdOrPosition) {
  const std::string text = several_accounts();
  Statement s;
  std::string error;
  // Several statements and no account given: the reader lists them and does not pick one.
  EXPECT_FALSE(read(text, &s, &error));
  // Three accounts, not four: the investment statement is not offered.
  EXPECT_EQ(error,
            "holds the statements of 3 accounts: give --account with the id or the position of "
            "one\n"
            "    1  AcctNum                  CHECKING     2 transactions\n"
            "    2  AcctNum                  SAVINGS      1 transaction\n"
            "    3  4111                     CREDITCARD   1 transaction");
  // An id that fits two accounts is refused instead of taking the first.
  EXPECT_FALSE(read(text, &s, &error, "AcctNum"));
  EXPECT_TRUE(error.starts_with("the account id \"AcctNum\" is shared by 2 accounts")) << error;
  // Neither an id in the file nor one of the positions 1 to 3.
  EXPECT_FALSE(read(text, &s, &error, "9"));
  EXPECT_TRUE(error.starts_with("holds no account \"9\"")) << error;
  // No account has the id 2, so it is taken as the position, which is the savings account.
  ASSERT_TRUE(read(text, &s, &error, "2")) << error;
  ASSERT_EQ(s.transactions.size(), 1u);
  EXPECT_EQ(s.transactions[0].cents, -300);
  EXPECT_EQ(s.ending_balance, 2000);
  EXPECT_EQ(s.account, "account 2 of 3, AcctNum");
  // Far beyond the last position, so this can only match as the card's id. The same s is used
  // again, since each read starts it afresh.
  ASSERT_TRUE(read(text, &s, &error, "4111")) << error;
  EXPECT_EQ(s.transactions[0].cents, -400);
  EXPECT_EQ(s.ending_balance, -500);
}

TEST(StatementOfxTest, WhatIsNoBankStatementOrIsDamagedIsRefusedPlainly) {
  const std::string several = several_accounts();
  const std::size_t bank = several.find("<BANKMSGSRSV1>");
  // Keeps the header up to the first bank part and joins the investment part to it, which leaves a
  // whole file without a bank or card statement.
  const std::string investment_only =
      several.substr(0, bank) + several.substr(several.find("<INVSTMTMSGSRSV1>"));
  const std::string good = sgml(debit("-1.00"));
  auto replaced = [](std::string s, const std::string& from, const std::string& to) {
    // Changes the first occurrence only. The text sought must be there: with npos as its position,
    // replace throws std::out_of_range.
    return s.replace(s.find(from), from.size(), to);
  };
  // The error is a piece of the expected message, not all of it. The bank error case includes the
  // following <STMTRS> in its search text, so that it hits the statement's STATUS and not the one
  // of the sign-on. The cut removes </OFX> and the end of the tag before it, which leaves a '<'
  // without its '>'.
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"investment", investment_only,
       "an investment statement: only bank and credit card statements are read"},
      {"signon only", std::string(kSgmlHeader) + "</OFX>\n", "holds no bank statement"},
      {"bank error",
       replaced(good, "<CODE>0<SEVERITY>INFO</STATUS>\n<STMTRS>",
                "<CODE>2000<SEVERITY>ERROR<MESSAGE>Try later</STATUS>\n<STMTRS>"),
       "the bank reports error 2000: Try later"},
      {"cut", good.substr(0, good.size() - 10), "does not end with </OFX>"},
      {"junk after", good + "garbage\n", "does not end with </OFX>"},
      {"unclosed", replaced(good, "</STMTTRN>", ""),
       "line 16: the transaction is not closed by </STMTTRN>"},
      {"no date", replaced(good, "<DTPOSTED>20240105", ""), "line 16: the transaction has no date"},
      {"bad date", replaced(good, "20240105", "20241305"), "line 16: bad date \"20241305\""},
      {"no amount", replaced(good, "<TRNAMT>-1.00", ""), "line 16: the transaction has no amount"},
      {"bad balance", sgml(debit("-1"), "<LEDGERBAL><BALAMT>1.2.3</LEDGERBAL>\n"),
       "line 18: bad ledger balance \"1.2.3\""},
  };
  // Each case gets a fresh error string, so a message left by an earlier case cannot satisfy the
  // search.
  for (const Case& c : cases) {
    Statement s;
    std::string error;
    EXPECT_FALSE(read(c.text, &s, &error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  // An OFX 2 file without its <?OFX ...?> instruction, in lower case with a BOM and
  // CR LF, is OFX all the same.
  Statement xml;
  // The end tags of elements such as </name> have no counterpart on the reader's stack and must be
  // passed over, not reported as unmatched.
  ASSERT_TRUE(
      read("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ofx><bankmsgsrsv1>"
           "<stmttrnrs><stmtrs><curdef>USD</curdef><bankacctfrom><acctid>7</acctid>"
           "</bankacctfrom><banktranlist><stmttrn><trntype>debit</trntype><dtposted>"
           "20240105</dtposted><trnamt>-2.00</trnamt><name>A &amp; B</name></stmttrn>"
           "</banktranlist></stmtrs></stmttrnrs></bankmsgsrsv1></ofx>\r\n",
           &xml, &error))
      << error;
  ASSERT_EQ(xml.transactions.size(), 1u);
  EXPECT_EQ(xml.transactions[0].payee, "A & B");
  // A comment after </OFX> is no damage.
  Statement s;
  // Differs from the refused "junk after" case only in that the text after </OFX> is a comment.
  EXPECT_TRUE(read(good + "<!-- end -->\n", &s, &error)) << error;
}

}  // namespace
}  // namespace tw::tallyutil
