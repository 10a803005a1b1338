// tallyutil statement and the journal exports, run as a user runs them: a register made
// by import, statements written in OFX 1.x (SGML), OFX 2.x (XML) and QIF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/tallyutil/tallyutil_commands.h"
#include "tools/tallyutil/tallyutil_test_run.h"

namespace tw::tallyutil {
namespace {

namespace fs = std::filesystem;

// The register's three files, to see that nothing was written.
std::string register_bytes(const Scratch& dir) {
  // Joined into one string, so a single comparison notices a changed byte in any of the three.
  return dir.read("HOME.REG") + dir.read("HOME.K01") + dir.read("HOME.K02");
}

// 2200.00 comes in and 213.20 goes out (45.20 + 8.00 + 60.00 + 100.00), which gives the checkbook
// balance of 1986.80 expected in several tests. Only the opening deposit starts out cleared. A
// change to a row shifts those figures.
constexpr const char* kRegister =
    "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark\n"
    "2023-12-31,0,2,Deposit,0.00,1000.00,Yes,Opening balance\n"
    "2024-01-04,101,1,Gas Company,45.20,0.00,No,January bill\n"
    "2024-01-06,102,1,Hardware Store,8.00,0.00,No,\n"
    "2024-01-09,0,2,Deposit,0.00,1200.00,No,Payroll\n"
    "2024-01-20,103,1,Grocer,60.00,0.00,No,\n"
    "2024-01-28,0,3,Withdrawal,100.00,0.00,No,ATM\n";

// A failed ASSERT leaves only this helper, not the test that called it, so further failures after
// a failed import may be mere consequences.
void make_register(const Scratch& dir) {
  dir.write("reg.csv", kRegister);
  ASSERT_EQ(run({"import", dir.path("HOME.REG"), dir.path("reg.csv")}).status, 0);
}

// Values are kept as the bank would write them, so a case can hold "0102" or "-1.2350" and leave
// the parsing to the program. An empty check or memo makes the builders omit that field, while the
// name is written even when empty.
struct Txn {
  const char* type;
  const char* date;  // YYYYMMDD
  const char* amount;
  const char* check;
  const char* name;  // UTF-8
  const char* memo;
};

// Check 101 matches by number, 102 is 80.00 at the bank (a mismatch), the payroll
// deposit matches by amount two days later; the rest is on the statement only: a
// service charge, a credit with a long payee outside code page 437 in part, a card
// payment and a check the register lacks.
const std::vector<Txn> kTransactions = {
    {"CHECK", "20240108", "-45.20", "101", "GAS CO", ""},
    {"CHECK", "20240110", "-80.00", "0102", "CHECK 102", ""},
    {"DEP", "20240111", "1200.00", "", "Payroll", ""},
    {"SRVCHG", "20240131", "-3.50", "", "Monthly fee", ""},
    {"CREDIT", "20240115", "12.34", "",
     "Caf\u00e9 \u20ac Ren\u00e9's payee name that is longer than the register's field",
     "interest for January at 0.5 percent"},
    {"POS", "20240116", "-9.99", "", "Corner shop", ""},
    {"CHECK", "20240125", "-30.00", "150", "CHECK 150", ""},
};
// The opening 1000.00 with the seven transactions above applied: -45.20, -80.00, +1200.00, -3.50,
// +12.34, -9.99 and -30.00.
constexpr const char* kLedgerBalance = "2043.65";

// UTF-8 as Windows-1252, for the SGML file's CHARSET:1252 (the fixture's characters only).
std::string windows_1252(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0xC3) {
      // After the lead byte C3 the second byte lies 0x40 below the Windows-1252 code: é is C3 A9
      // and becomes E9.
      out += static_cast<char>(static_cast<unsigned char>(s[++i]) + 0x40);
    } else if (c == 0xE2) {  // U+20AC
      out += '\x80';
      // The euro sign takes three bytes in UTF-8 but one here. The other two are skipped, or they
      // would be copied as stray characters.
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// In this form the value tags are left open and only the groups are closed. Each date carries a
// time and a zone, so the reader has to take the day out of a longer value. Names are converted to
// the declared character set but memos are not, so memos in the fixtures must stay plain ASCII.
std::string ofx_sgml(const std::vector<Txn>& txns, const char* balance) {
  std::string s =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
      "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
      "<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
      "<DTSERVER>20240131120000<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\r\n"
      "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
      "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>123456789<ACCTID>00012345<ACCTTYPE>CHECKING"
      "</BANKACCTFROM>\r\n<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\r\n";
  // Numbers the transactions from F1, so each has an id of its own within the statement.
  int id = 0;
  for (const Txn& t : txns) {
    s += std::string("<STMTTRN>\r\n<TRNTYPE>") + t.type + "\r\n<DTPOSTED>" + t.date +
         "120000[-5:EST]\r\n<TRNAMT>" + t.amount + "\r\n<FITID>F" + std::to_string(++id) + "\r\n";
    if (*t.check) s += std::string("<CHECKNUM>") + t.check + "\r\n";
    s += "<NAME>" + windows_1252(t.name) + "\r\n";
    if (*t.memo) s += std::string("<MEMO>") + t.memo + "\r\n";
    s += "</STMTTRN>\r\n";
  }
  s += "</BANKTRANLIST>\r\n";
  // A null balance leaves the whole group out, which gives a statement without an ending balance.
  if (balance)
    s += std::string("<LEDGERBAL><BALAMT>") + balance + "<DTASOF>20240131</LEDGERBAL>\r\n";
  return s + "</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n";
}

// The same content as the SGML form, but with every value closed, text in UTF-8 and dates without
// a time. Text goes in unescaped, so fixtures must not contain an ampersand or an opening angle
// bracket.
std::string ofx_xml(const std::vector<Txn>& txns, const char* balance) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
      "NEWFILEUID=\"NONE\"?>\n<OFX>\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE>"
      "<SEVERITY>INFO</SEVERITY></STATUS><DTSERVER>20240131</DTSERVER><LANGUAGE>ENG</LANGUAGE>"
      "</SONRS></SIGNONMSGSRSV1>\n<BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0"
      "</CODE><SEVERITY>INFO</SEVERITY></STATUS>\n<STMTRS><CURDEF>USD</CURDEF><BANKACCTFROM>"
      "<BANKID>123</BANKID><ACCTID>999</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM>\n"
      "<BANKTRANLIST><DTSTART>20240101</DTSTART><DTEND>20240131</DTEND>\n";
  int id = 0;
  for (const Txn& t : txns) {
    s += std::string("<STMTTRN><TRNTYPE>") + t.type + "</TRNTYPE><DTPOSTED>" + t.date +
         "</DTPOSTED><TRNAMT>" + t.amount + "</TRNAMT><FITID>F" + std::to_string(++id) + "</FITID>";
    if (*t.check) s += std::string("<CHECKNUM>") + t.check + "</CHECKNUM>";
    // An empty name still yields an empty element, so the reader also meets a name that is present
    // but blank.
    s += std::string("<NAME>") + t.name + "</NAME>";
    if (*t.memo) s += std::string("<MEMO>") + t.memo + "</MEMO>";
    s += "</STMTTRN>\n";
  }
  s += "</BANKTRANLIST>\n";
  if (balance) {
    s += std::string("<LEDGERBAL><BALAMT>") + balance +
         "</BALAMT><DTASOF>20240131</DTASOF></LEDGERBAL>\n";
  }
  return s + "</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
}

// The transaction type has no place in these records and is dropped, so what the program knows of
// the kind must come from the sign and the check number.
std::string qif(const std::vector<Txn>& txns) {
  std::string s = "!Type:Bank\n";
  for (const Txn& t : txns) {
    const std::string d = t.date;
    // Turns 20240108 into 01/08'24, month first with a two-digit year after an apostrophe.
    s += "D" + d.substr(4, 2) + "/" + d.substr(6, 2) + "'" + d.substr(2, 2) + "\nT" + t.amount +
         "\n";
    if (*t.check) s += std::string("N") + t.check + "\n";
    s += std::string("P") + t.name + "\n";
    if (*t.memo) s += std::string("M") + t.memo + "\n";
    // The caret ends a record; the damaged QIF case below depends on a record that lacks it.
    s += "CX\n^\n";
  }
  return s;
}

// Type 4 is the service charge, which both OFX forms can express through SRVCHG. The QIF entry of
// the table expects type 3 for the same fee.
constexpr const char* kFeeRow = "2024-01-31,0,4,Monthly fee,3.50,0.00,Yes,\r\n";

// One set of expectations serves all the formats; the fields hold only what differs between them.
struct Format {
  const char* name;
  // A plain function pointer, which lambdas without captures convert to. The text is built when
  // the test asks for it, not when the table is set up.
  std::string (*make)();
  // Appended to the command line as it is, so an empty list adds nothing.
  std::vector<std::string> balance_option;  // QIF has no balance of its own
  const char* fee_row;                      // QIF cannot tell a service charge from another debit
};

const Format kFormats[] = {
    {"sgml.ofx", [] { return ofx_sgml(kTransactions, kLedgerBalance); }, {}, kFeeRow},
    {"xml.ofx", [] { return ofx_xml(kTransactions, kLedgerBalance); }, {}, kFeeRow},
    {"bank.qif",
     [] { return qif(kTransactions); },
     {"--balance", kLedgerBalance},
     "2024-01-31,0,3,Monthly fee,3.50,0.00,Yes,\r\n"},
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Takes each format through three runs on one register: a dry run, an applying run and a repeat of
// the latter. The dry run must leave the files alone, the second must write the expected rows, and
// the third must find nothing left to do.
TEST(TallyutilStatementTest, MatchesApplyAndAReimportChangesNothingInEveryFormat) {
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    // A new directory for each format; otherwise the entries added for one format would be matched
    // by the next.
    Scratch dir;
    make_register(dir);
    dir.write(format.name, format.make());
    std::vector<std::string> args = {"statement", dir.path("HOME.REG"), dir.path(format.name)};
    args.insert(args.end(), format.balance_option.begin(), format.balance_option.end());

    // Without --apply nothing is written; the difference counts the matches cleared.
    const std::string before = register_bytes(dir);
    Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(register_bytes(dir), before);
    // Check 101 by its number and the payroll deposit by its amount.
    EXPECT_TRUE(contains(r.out, "Matched (2):")) << r.out;
    // The bank's "0102" is shown as 102, so the leading zero does not keep it from being paired
    // with the register's check.
    EXPECT_TRUE(
        contains(r.out, "Amount mismatches (1, not changed):\n  2024-01-10    102     -80.00"))
        << r.out;
    // The fee, the long-named credit, the card payment and check 150.
    EXPECT_TRUE(contains(r.out, "On the statement only (4):")) << r.out;
    // Check 102, check 103 and the withdrawal: 8.00 + 60.00 + 100.00 make the 168.00 below. The
    // mismatched check stays outstanding.
    EXPECT_TRUE(contains(r.out, "Outstanding in the register (3):")) << r.out;
    // The two matches count as cleared although nothing has been written, so the bank balance is
    // 1986.80 + 168.00 = 2154.80 and the difference 2043.65 - 2154.80 = -111.15.
    EXPECT_TRUE(contains(r.out,
                         "Checkbook balance:                       1986.80\n"
                         "Outstanding checks and debits:    +       168.00\n"
                         "Outstanding deposits and credits: -         0.00\n"
                         "Bank balance (register):                 2154.80\n"
                         "Statement ending balance:                2043.65\n"
                         "Difference (statement - register):       -111.15\n"))
        << r.out;

    // --apply with --add-unmatched: two marks, four entries of their types.
    args.push_back("--apply");
    args.push_back("--add-unmatched");
    r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "2 entries marked \"Yes\", 4 entries added")) << r.out;
    // The four additions sum to -31.15, which takes the register's bank balance from 2154.80 to
    // 2123.65. What remains is exactly the 80.00 of check 102, which the bank has paid and the
    // register still holds as outstanding.
    EXPECT_TRUE(contains(r.out, "Difference (statement - register):        -80.00\n")) << r.out;
    const std::string csv = run({"export", dir.path("HOME.REG")}).out;
    // The long payee is cut after 46 characters and the remark after 25. The é survives the
    // register's character set, while the euro sign has no place in it and comes back as a
    // question mark. Check 102 must be unchanged.
    for (const char* row : {
             "2024-01-04,101,1,Gas Company,45.20,0.00,Yes,January bill\r\n",
             "2024-01-06,102,1,Hardware Store,8.00,0.00,No,\r\n",
             "2024-01-09,0,2,Deposit,0.00,1200.00,Yes,Payroll\r\n",
             "2024-01-15,0,2,Caf\u00e9 ? Ren\u00e9's payee name that is longer than t,0.00,12.34,"
             "Yes,interest for January at 0\r\n",
             "2024-01-16,0,3,Corner shop,9.99,0.00,Yes,\r\n",
             "2024-01-25,150,1,CHECK 150,30.00,0.00,Yes,\r\n",
             format.fee_row,
         }) {
      EXPECT_TRUE(contains(csv, row)) << row << "\nin\n" << csv;
    }
    // The file must still pass the program's own check after the marks and additions.
    EXPECT_EQ(run({"verify", dir.path("HOME.REG")}).status, 0);

    // The same statement again matches the same entries and writes nothing.
    const std::string applied = register_bytes(dir);
    r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The two earlier matches plus the four entries the previous run added. Check 102 remains a
    // mismatch.
    EXPECT_TRUE(contains(r.out, "Matched (6):")) << r.out;
    EXPECT_TRUE(contains(r.out, "0 entries marked \"Yes\", 0 entries added")) << r.out;
    // Equal bytes show that the files were not even rewritten with the same contents in another
    // form.
    EXPECT_EQ(register_bytes(dir), applied);
  }
}

// Each case breaks the statement in a different way and runs with both writing options, so
// unchanged files come from the refusal and not from a dry run.
TEST(TallyutilStatementTest, ADamagedOrWrongStatementIsRefusedAndNothingWritten) {
  const std::string sgml = ofx_sgml(kTransactions, kLedgerBalance);
  const std::string xml = ofx_xml(kTransactions, kLedgerBalance);
  auto replaced = [](std::string s, const std::string& from, const std::string& to) {
    // Replaces the first occurrence only. The text must be present: a failed find would make
    // replace throw.
    return s.replace(s.find(from), from.size(), to);
  };
  // The broken amount ends in the letter O instead of a zero. The expected date message has no
  // closing quote because the SGML value goes on with the time. The QIF text is cut at 60 bytes,
  // inside the amount of its second record, so the first record is complete and the second has no
  // caret line.
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"cut.ofx", sgml.substr(0, sgml.size() / 2), "does not end with </OFX>"},
      {"amount.ofx", replaced(sgml, "-45.20", "-45,2O"), "bad amount \"-45,2O\""},
      {"date.ofx", replaced(sgml, "20240108", "2024x108"), "bad date \"2024x108"},
      {"range.ofx", replaced(xml, "1200.00", "123456.00"), "is beyond the register's range"},
      {"unclosed.ofx", replaced(xml, "</STMTTRN>", ""), "not closed by </STMTTRN>"},
      {"nostmt.ofx",
       replaced(
           xml,
           xml.substr(xml.find("<BANKMSGSRSV1>"), xml.find("</OFX>") - xml.find("<BANKMSGSRSV1>")),
           ""),
       "holds no bank statement"},
      {"cut.qif", qif(kTransactions).substr(0, 60), "is not closed by a ^ line"},
      {"notes.txt", "Dear customer, your statement is attached.\n", "not a bank statement"},
  };
  // One register serves all the cases, since none of them may change it; the comparison at the end
  // of the test covers every run.
  Scratch dir;
  make_register(dir);
  const std::string before = register_bytes(dir);
  for (const Case& c : cases) {
    dir.write(c.name, c.text);
    const Result r = run({"statement", dir.path("HOME.REG"), dir.path(c.name), "--apply",
                          "--add-unmatched", "--balance", "1.00"});
    // Status 1 stands for a file that could be opened but whose contents are refused, unlike the
    // missing file below.
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_TRUE(contains(r.err, c.message)) << c.name << ": " << r.err;
    // The report is printed only after the statement has been accepted, so a refusal leaves
    // standard output empty.
    EXPECT_EQ(r.out, "") << c.name;
  }
  const Result missing = run({"statement", dir.path("HOME.REG"), dir.path("none.ofx")});
  // A file that cannot be opened counts as bad usage, hence 2 and not 1.
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(contains(missing.err, "cannot be read")) << missing.err;
  // --balance stands in place of the statement's own ending balance.
  dir.write("given.ofx", sgml);
  // The SGML statement carries 2043.65 of its own, so seeing 7.00 proves which one wins.
  EXPECT_TRUE(
      contains(run({"statement", dir.path("HOME.REG"), dir.path("given.ofx"), "--balance=7"}).out,
               "Statement ending balance:                   7.00\n"));
  // The statement named here is the damaged one, which alone would give 1. Status 2 shows that the
  // options are checked before the statement is read.
  EXPECT_EQ(run({"statement", dir.path("HOME.REG"), dir.path("cut.qif"), "--balance", "x"}).status,
            2);
  EXPECT_EQ(register_bytes(dir), before);
}

// Uses a statement without an ending balance and with lines that leave parts out, then applies it
// twice to see that the shortened and filled-in entries are recognized again.
TEST(TallyutilStatementTest, WhatTheBankWritesIsKeptAndARerunAddsNothing) {
  // A card purchase the bank names only in its memo (and a long one), a check without
  // a payee, a refund that carries a check number, a 0.00 line, an amount to the
  // tenth of a cent, and a card purchase of a check's amount on the check's day.
  const std::vector<Txn> txns = {
      {"POS", "20240105", "-4.50", "", "", "7-ELEVEN 32C1A"},
      {"POS", "20240106", "-12.00", "", "",
       "CARD PURCHASE 0105 GROCERY OUTLET OF SPRINGFIELD STORE 0042 REF 99"},
      {"CHECK", "20240107", "-70.00", "0160", "", ""},
      {"CREDIT", "20240108", "25.00", "4711", "Refund", ""},
      {"DEBIT", "20240109", "0.00", "", "Card check", ""},
      {"DEBIT", "20240110", "-1.2350", "", "Interest adj", ""},
      {"POS", "20240104", "-45.20", "", "Gas station", ""},
  };
  Scratch dir;
  make_register(dir);
  dir.write("bank.ofx", ofx_xml(txns, nullptr));
  const std::vector<std::string> args = {"statement", dir.path("HOME.REG"), dir.path("bank.ofx"),
                                         "--apply", "--add-unmatched"};
  Result r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // Half a cent goes away from zero: -1.2350 becomes -1.24. The report shows the bank's own text
  // beside it so the change can be seen.
  EXPECT_TRUE(contains(r.out,
                       "Rounded to the cent (1):\n  2024-01-10             -1.24  Interest adj"
                       "              the bank's amount -1.2350\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "Amounts of 0.00 (1, never added):\n  2024-01-09              0.00"))
      << r.out;
  // The card purchase of 45.20 does not clear check 101.
  EXPECT_TRUE(contains(r.out, "Matched (0):")) << r.out;
  // Seven transactions less the one of 0.00. Nothing matches, so there is nothing to mark.
  EXPECT_TRUE(contains(r.out, "0 entries marked \"Yes\", 6 entries added")) << r.out;
  const std::string csv = run({"export", dir.path("HOME.REG")}).out;
  // The memo of 66 characters is split into 46 for the payee and 20 for the remark. The check
  // without any text is named after its type, the refund loses its number 4711, and check 101 is
  // still marked No beside the card purchase of the same amount.
  for (const char* row : {
           "2024-01-05,0,3,7-ELEVEN 32C1A,4.50,0.00,Yes,\r\n",
           "2024-01-06,0,3,CARD PURCHASE 0105 GROCERY OUTLET OF SPRINGFIE,12.00,0.00,Yes,"
           "LD STORE 0042 REF 99\r\n",
           "2024-01-07,160,1,Check,70.00,0.00,Yes,\r\n",
           "2024-01-08,0,2,Refund,0.00,25.00,Yes,\r\n",
           "2024-01-10,0,3,Interest adj,1.24,0.00,Yes,\r\n",
           "2024-01-04,0,3,Gas station,45.20,0.00,Yes,\r\n",
           "2024-01-04,101,1,Gas Company,45.20,0.00,No,January bill\r\n",
       }) {
    EXPECT_TRUE(contains(csv, row)) << row << "\nin\n" << csv;
  }
  EXPECT_FALSE(contains(csv, "Card check")) << csv;
  // The same statement again: everything matched, nothing added.
  r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // The six added entries now match. That nothing is marked also shows that the card purchase of
  // 45.20 went to its own entry, since a match with check 101 would have meant a new mark.
  EXPECT_TRUE(contains(r.out, "Matched (6):")) << r.out;
  EXPECT_TRUE(contains(r.out, "0 entries marked \"Yes\", 0 entries added")) << r.out;
}

// Runs the same oversized number once on a credit and once on a debit, so that only the direction
// of the money decides the outcome.
TEST(TallyutilStatementTest, ADepositsLongReferenceNumberFitsTheRegister) {
  // Money in keeps no number, so a CHECKNUM beyond the register's check numbers is no
  // reason to refuse the statement; money out with one still is.
  Scratch dir;
  make_register(dir);
  dir.write("credit.ofx",
            ofx_xml({{"CREDIT", "20240112", "25.00", "123456", "Refund", ""}}, nullptr));
  Result r = run(
      {"statement", dir.path("HOME.REG"), dir.path("credit.ofx"), "--apply", "--add-unmatched"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The number's six places are blank in the report, not filled with the bank's reference.
  EXPECT_TRUE(contains(r.out, "  2024-01-12             25.00  Refund")) << r.out;
  // The second field is the check number, stored as 0 for the deposit.
  EXPECT_TRUE(contains(run({"export", dir.path("HOME.REG")}).out,
                       "2024-01-12,0,2,Refund,0.00,25.00,Yes,\r\n"));
  dir.write("debit.ofx", ofx_xml({{"DEBIT", "20240112", "-25.00", "123456", "Shop", ""}}, nullptr));
  // No --apply is needed here: the range check belongs to reading the statement, so a dry run
  // refuses it as well.
  r = run({"statement", dir.path("HOME.REG"), dir.path("debit.ofx")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "the check number is beyond the register's range")) << r.err;
}

// Covers the command line as a whole, with statement as the usual example: help, version, the two
// ways to give a value, and the errors that must end in status 2.
TEST(TallyutilStatementTest, EveryCommandTakesHelpOptionsWithValuesAndTheVersion) {
  Scratch dir;
  make_register(dir);
  const std::string reg = dir.path("HOME.REG");
  for (const char* command :
       {"info", "verify", "pack", "export", "import", "salvage", "statement"}) {
    for (const char* help : {"-h", "--help"}) {
      // No operands are given, so help must be handled before the operands are counted; otherwise
      // these runs would fail as too short.
      const Result r = run({command, help});
      EXPECT_EQ(r.status, 0) << command;
      EXPECT_TRUE(r.out.starts_with(std::string("usage: tallyutil ") + command)) << r.out;
    }
  }
  // The help first and the command after it, as other programs take it.
  for (const char* help : {"help", "--help", "-h"}) {
    const Result r = run({help, "export"});
    EXPECT_EQ(r.status, 0) << help;
    EXPECT_EQ(r.out, run({"export", "--help"}).out) << help;
  }
  // Asking for help does not excuse an unknown command.
  EXPECT_EQ(run({"--help", "frobnicate"}).status, 2);
  // Help is also recognized after an operand, and the missing second operand is then no error.
  const Result help = run({"statement", reg, "--help"});
  EXPECT_TRUE(contains(help.out, "--date-order ORDER")) << help.out;
  const Result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("tallyutil ") + TALLYWICK_VERSION + "\n");
  // --option=value and --option value alike.
  const Result equals = run({"export", reg, "--format=ledger", "--account=Assets:Bank"});
  ASSERT_EQ(equals.status, 0) << equals.err;
  // Comparing the two outputs tests the option syntax without fixing the export's text here.
  EXPECT_EQ(equals.out, run({"export", reg, "--format", "ledger", "--account", "Assets:Bank"}).out);
  dir.write("empty.qif", "!Type:Bank\n");
  // A statement with a header and no transactions is valid. The value starts with a minus and
  // contains a group comma, and must be taken as an amount, not as another option.
  EXPECT_TRUE(contains(run({"statement", reg, dir.path("empty.qif"), "--balance=-1,000.50"}).out,
                       "Statement ending balance:               -1000.50"));
  // Each row is one mistake on the command line with the part of the message that names it. The
  // statement file exists and is valid, so it cannot be the cause of the error.
  struct Bad {
    std::vector<std::string> args;
    const char* error;
  } bad[] = {
      {{"statement", reg, dir.path("empty.qif"), "--aply"}, "unknown option --aply"},
      {{"statement", reg, dir.path("empty.qif"), "--apply=yes"}, "--apply takes no value"},
      {{"statement", reg, dir.path("empty.qif"), "--balance"}, "--balance needs a value"},
      {{"statement", reg, dir.path("empty.qif"), "--date-order", "ydm"}, "bad --date-order"},
      {{"verify"}, "too few operands"},
      {{"info", reg, reg}, "too many operands"},
      {{"frobnicate"}, "unknown command \"frobnicate\""},
  };
  for (const Bad& b : bad) {
    const Result r = run(b.args);
    EXPECT_EQ(r.status, 2) << b.error;
    EXPECT_TRUE(contains(r.err, b.error)) << r.err;
  }
  // One entry, one transaction: in the singular.
  dir.write("one.qif", "!Type:Bank\nD2024-01-09\nT1200.00\n^\n");
  // The date is written year first and no --date-order is given, so the order has to be worked out
  // from the text. The amount matches the payroll deposit, which gives the single entry to mark.
  const Result one = run({"statement", reg, dir.path("one.qif")});
  EXPECT_TRUE(contains(one.out, "(QIF, 1 transaction)")) << one.out;
  EXPECT_TRUE(contains(one.out, "--apply marks 1 entry \"Yes\"")) << one.out;
}
// The shell's exit status tells whether the program is found; tests that need it are skipped
// without it.
bool have_hledger() { return std::system("command -v hledger >/dev/null 2>&1") == 0; }

// Runs hledger on a journal; returns its output, or nullopt when it fails.
std::optional<std::string> hledger(const Scratch& dir, const std::string& journal,
                                   const std::string& args) {
  const std::string out = dir.path("hledger.out");
  // The paths are quoted but the arguments are not, so callers do their own quoting. Errors go to
  // the same file as the output, which lets a failing test print that file to show what hledger
  // objected to. Each call overwrites it.
  const std::string command = "hledger -f '" + journal + "' " + args + " >'" + out + "' 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  return dir.read("hledger.out");
}

// Lets an outside program add up the exported journal and compares its total with the register's
// own figure, so a wrong sign or a lost entry in the export would show.
TEST(TallyutilStatementTest, TheJournalsCheckingBalanceIsTheRegistersInHledger) {
  if (!have_hledger()) GTEST_SKIP() << "hledger is not installed";
  Scratch dir;
  make_register(dir);
  const std::string reg = dir.path("HOME.REG");
  Result r = run({"export", reg, "--format", "ledger"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out,
                       "2024-01-04 (101) Gas Company  ; January bill\n"
                       "    expenses:unknown                       45.20\n"
                       "    assets:checking                       -45.20\n"))
      << r.out;
  // The accounts and the commodity are declared; the first deposit is the opening
  // balance, booked against equity.
  EXPECT_TRUE(
      r.out.starts_with("account assets:checking\naccount expenses:unknown\n"
                        "account income:unknown\naccount equity:opening balances\n"
                        "commodity 1000.00\n\n"
                        "2023-12-31 * Deposit  ; Opening balance\n"
                        "    assets:checking                      1000.00\n"
                        "    equity:opening balances             -1000.00\n"))
      << r.out;
  dir.write("home.journal", r.out);
  const std::string journal = dir.path("home.journal");
  // Strict checking also rejects accounts and commodities that are not declared, so it tests the
  // declarations at the top of the journal.
  std::optional<std::string> out = hledger(dir, journal, "check --strict");
  ASSERT_TRUE(out) << dir.read("hledger.out");
  out = hledger(dir, journal, "balance assets:checking -N --format '%(total)'");
  ASSERT_TRUE(out) << dir.read("hledger.out");
  // The register's checkbook balance, as statement reports it.
  dir.write("empty.qif", "!Type:Bank\n");
  // An empty statement is enough here, since the checkbook balance does not depend on any
  // transaction from the bank.
  const std::string statement = run({"statement", reg, dir.path("empty.qif")}).out;
  // Trailing blanks and line breaks are stripped from hledger's total before it is placed in the
  // expected line.
  EXPECT_TRUE(contains(statement, "Checkbook balance:                       " +
                                      out->substr(0, out->find_last_not_of(" \n") + 1) + "\n"))
      << *out << "\n"
      << statement;

  // Account names of the user's choosing, and a deposit on the income side.
  r = run({"export", reg, "--format", "ledger", "--account", "Assets:Bank:Checking",
           "--expense-account", "Expenses:Household", "--income-account", "Income:Salary"});
  ASSERT_EQ(r.status, 0) << r.err;
  dir.write("named.journal", r.out);
  out = hledger(dir, dir.path("named.journal"), "balance -N --flat");
  ASSERT_TRUE(out) << dir.read("hledger.out");
  // The four accounts must sum to zero: 1986.80 + 213.20 - 1200.00 - 1000.00. The opening deposit
  // stays in equity and does not count as income, even with an income account named.
  EXPECT_TRUE(contains(*out, "1986.80  Assets:Bank:Checking")) << *out;
  EXPECT_TRUE(contains(*out, "213.20  Expenses:Household")) << *out;
  EXPECT_TRUE(contains(*out, "-1200.00  Income:Salary")) << *out;
  EXPECT_TRUE(contains(*out, "-1000.00  equity:opening balances")) << *out;
  // The chosen names have to be declared too, or the strict check fails.
  ASSERT_TRUE(hledger(dir, dir.path("named.journal"), "check --strict")) << dir.read("hledger.out");
}

// Payees that begin like a status mark or a code, or contain a comment sign, could change how
// hledger reads an entry. The test looks at the exported lines first and then asks hledger what it
// understood.
TEST(TallyutilStatementTest, OddPayeesKeepTheirStatusAndCodeInHledger) {
  if (!have_hledger()) GTEST_SKIP() << "hledger is not installed";
  Scratch dir;
  dir.write("odd.csv",
            "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark\n"
            "2024-01-01,0,2,Deposit,0.00,1000.00,Yes,\n"
            "2024-01-02,0,3,* Star Shop,8.00,0.00,No,\n"
            "2024-01-03,0,3,! Bang,4.00,0.00,No,\n"
            "2024-01-04,0,3,(Refund) Store,2.00,0.00,Yes,\n"
            "2024-01-05,0,3,\"Say \"\"hi\"\"; 123 Main St\",1.00,0.00,No,a; b\n"
            "2024-01-05,0,3,,3.00,0.00,No,no payee; a remark\n"
            "2024-01-06,105,1,(Rent) Office,10.00,0.00,No,\n");
  const std::string reg = dir.path("ODD.REG");
  ASSERT_EQ(run({"import", reg, dir.path("odd.csv")}).status, 0);
  const Result r = run({"export", reg, "--format", "ledger"});
  ASSERT_EQ(r.status, 0) << r.err;
  // An empty code in parentheses is put before a payee starting with a star, an exclamation mark
  // or a parenthesis, so that the mark is read as text. The check already has a code and needs no
  // extra one. A semicolon in the payee becomes a comma, as it would begin a comment, and a remark
  // without a payee moves to its own line.
  for (const char* line :
       {"2024-01-02 () * Star Shop\n", "2024-01-03 () ! Bang\n", "2024-01-04 * () (Refund) Store\n",
        "2024-01-05 Say \"hi\", 123 Main St  ; a; b\n", "2024-01-05\n    ; no payee; a remark\n",
        "2024-01-06 (105) (Rent) Office\n"}) {
    EXPECT_TRUE(contains(r.out, line)) << line << "in\n" << r.out;
  }
  dir.write("odd.journal", r.out);
  const std::string journal = dir.path("odd.journal");
  ASSERT_TRUE(hledger(dir, journal, "check --strict")) << dir.read("hledger.out");
  // Only the entries marked cleared count as cleared, and no payee became a code.
  std::optional<std::string> out =
      hledger(dir, journal, "balance assets:checking --cleared -N --format '%(total)'");
  ASSERT_TRUE(out) << dir.read("hledger.out");
  // The two entries marked Yes: 1000.00 less the 2.00 of the store refund line.
  EXPECT_EQ(out->substr(0, out->find_last_not_of(" \n") + 1), "998.00");
  out = hledger(dir, journal, "balance assets:checking --unmarked -N --format '%(total)'");
  ASSERT_TRUE(out) << dir.read("hledger.out");
  // The five others: 8.00 + 4.00 + 1.00 + 3.00 + 10.00. Had the star or the exclamation mark been
  // read as a status, its entry would be missing from this sum.
  EXPECT_EQ(out->substr(0, out->find_last_not_of(" \n") + 1), "-26.00");
  // The remark of the entry without a payee is no payee.
  out = hledger(dir, journal, "register desc:remark");
  ASSERT_TRUE(out) << dir.read("hledger.out");
  EXPECT_EQ(*out, "");
  // Matches entries whose code has at least one character, so the empty parentheses do not count
  // and only the check is listed.
  out = hledger(dir, journal, "register code:.");
  ASSERT_TRUE(out) << dir.read("hledger.out");
  EXPECT_FALSE(contains(*out, "Store")) << *out;
  EXPECT_TRUE(contains(*out, "Office")) << *out;
}

// Pairs refused option values with a round trip, in which the exported QIF is read back as a bank
// statement.
TEST(TallyutilStatementTest, ExportOptionsAreChecked) {
  Scratch dir;
  make_register(dir);
  const std::string reg = dir.path("HOME.REG");
  // An unknown format, an account for a format that takes none, a name with two blanks in a row,
  // and an empty name. Two blanks matter because hledger ends an account name there.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"export", reg, "--format", "xls"},
           {"export", reg, "--format", "qif", "--account", "a"},
           {"export", reg, "--format", "ledger", "--account", "assets  checking"},
           {"export", reg, "--format", "ledger", "--income-account", ""},
       }) {
    // The fourth argument is the format, which names the failing case, though two of the cases
    // share one.
    EXPECT_EQ(run(args).status, 2) << args[3];
  }
  // The QIF export reads back as a statement that every entry matches.
  Result r = run({"export", reg, "--format", "qif"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The opening deposit is marked Yes in the register, which the export writes as a cleared
  // record, and its remark becomes the memo.
  EXPECT_TRUE(
      r.out.starts_with("!Type:Bank\nD12/31/2023\nT1000.00\nPDeposit\nMOpening balance\nCX\n^\n"))
      << r.out;
  dir.write("back.qif", r.out);
  r = run({"statement", reg, dir.path("back.qif")});
  // All six entries, including the one already cleared, find their counterpart in the exported
  // file.
  EXPECT_TRUE(contains(r.out, "Matched (6):")) << r.out;
  // CSV is what export writes when no format is given.
  EXPECT_EQ(run({"export", reg, "--format", "csv"}).out, run({"export", reg}).out);
}

}  // namespace
}  // namespace tw::tallyutil
