/*
 * Drives tallyutil through run(), the way a command line would, and checks the exit status, the
 * printed text and, where the layout matters, the raw bytes of the register and key files. The
 * tests that need files work in a Scratch directory of their own: they write a CSV, import it to
 * make a register, and then export, pack or verify that register, in some tests after patching its
 * bytes. For the round trip, random_rows makes the input and data_rows turns CSV text into a
 * collection that ignores order. The last test calls CsvReader and csv_field directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>

#include "app/shell/file_declarations.h"
#include "tools/tallyutil/tallyutil_commands.h"
#include "tools/tallyutil/tallyutil_csv.h"
#include "tools/tallyutil/tallyutil_test_run.h"

namespace tw::tallyutil {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A scratch directory, on a memory file system when there is one: every ADD commits to
// disk, and the round trip makes tens of thousands of them.
class Scratch {
 public:
  Scratch() {
    fs::path base =
        ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "twutilXXXXXX").string();
    // mkdtemp replaces the six X's inside pattern's own buffer and returns a pointer to it, so
    // pattern has to be a writable string; root_ keeps a copy.
    root_ = mkdtemp(pattern.data());
  }
  ~Scratch() {
    std::error_code ec;
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    fs::remove_all(root_, ec);
  }
  std::string path(std::string_view name) const { return (root_ / name).string(); }
  // Gives unsigned bytes, so that tests can shift and combine header fields without sign
  // extension. A file that cannot be opened reads as empty.
  Bytes read(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void write(std::string_view name, std::string_view text) const {
    // Binary mode keeps line ends and patched register bytes exactly as given. The stream closes
    // on return, so a following run() sees the whole text.
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << text;
  }

 private:
  fs::path root_;
};

// Pins the layout of a register without entries, byte by byte. The file is as long as its data
// offset: bytes 21 to 24 hold 0x0000019B, which is 411, and no slot follows.
TEST(TallyutilTest, ImportOfAnEmptyCsvMakesANewRegister) {
  Scratch dir;
  dir.write("empty.csv", "");
  Result r = run({"import", dir.path("HOME.REG"), dir.path("empty.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes data = dir.read("HOME.REG");
  // Has to stop the test on a short file, because the comparison below reads 25 bytes from data.
  ASSERT_EQ(data.size(), 411u);
  const Bytes head = {0x43, 0x33, 0xA0, 0x00, 0x02, 0,    0,    0,    0,    0,    0,    0,   0,
                      0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x00, 0x9B, 0x01, 0x00, 0x00};
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 25), head);
  struct KeyGolden {
    const char* name;
    std::uint8_t attributes, capacity, components, entry_length;
  } keys[] = {{"HOME.K01", 0x00, 83, 1, 6}, {"HOME.K02", 0x50, 49, 2, 10}};
  // Each key file is compared whole, so a wrong length or a stray nonzero byte anywhere in the
  // 1024 fails too. The 0x50 and 49 of HOME.K02 are also what the info test expects for
  // REG:DATE_KEY.
  for (const KeyGolden& k : keys) {
    Bytes expected(1024, 0);
    const Bytes h = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::copy(h.begin(), h.end(), expected.begin());
    expected[28] = k.attributes;
    expected[29] = k.capacity;
    expected[30] = k.components;
    expected[31] = k.entry_length;
    expected[33] = 1;
    EXPECT_EQ(dir.read(k.name), expected) << k.name;
  }
  EXPECT_EQ(run({"verify", dir.path("HOME.REG")}).status, 0);
}

// Random register entries, written as export writes them.
std::vector<std::string> random_rows(int count, std::mt19937& rng) {
  // Chosen to strain the CSV quoting and the text conversion: a comma, a quote, accented letters,
  // a leading space and a line feed inside a field.
  const std::vector<std::string> payees = {"Smith, John",   "O\"Brien", "Caf\u00e9 Ren\u00e9",
                                           "Power & Light", " leading", "Deposit",
                                           "multi\nline",   "x"};
  std::vector<std::string> rows;
  std::set<int> checks;
  for (int i = 0; i < count; ++i) {
    const int type = 1 + static_cast<int>(rng() % 4);
    int check = 0;
    if (type == 1) {
      // Draws again until the number is new, since import refuses a check number used twice. A
      // count that called for more than 30000 checks would never leave this loop.
      do check = 1 + static_cast<int>(rng() % 30000);
      while (!checks.insert(check).second);
    }
    char date[16];
    // Days stop at 28 so that each date exists in any month.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1990 + static_cast<int>(rng() % 40),
                  1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28));
    // At most 9999999 cents, or 99999.99; import refuses 100000.00 as out of range. An amount of 5
    // cents prints as "0.05".
    const long cents = static_cast<long>(rng() % 10000000);
    char amount[32];
    std::snprintf(amount, sizeof amount, "%ld.%02ld", cents / 100, cents % 100);
    // The suffix adds at most two digits, which keeps the longest payee far below the limit of 46
    // characters.
    const std::string payee = payees[rng() % payees.size()] + std::to_string(i % 97);
    // Type 2 puts its amount in the deposit column and the other types in the check column; the
    // unused column reads "0.00", as in an export.
    rows.push_back(std::string(date) + "," + std::to_string(check) + "," + std::to_string(type) +
                   "," + csv_field(payee) + "," + (type == 2 ? "0.00" : amount) + "," +
                   (type == 2 ? amount : "0.00") + "," + (rng() % 2 ? "Yes" : "No") + "," +
                   csv_field(rng() % 3 ? "remark " + std::to_string(i) : ""));
  }
  return rows;
}

// Parses CSV text into one joined string per row. A multiset makes the comparison blind to row
// order but still counts duplicates.
std::multiset<std::string> data_rows(const std::string& csv) {
  std::multiset<std::string> rows;
  std::istringstream in(csv);
  CsvReader reader(in);
  CsvRow row;
  std::string error;
  while (reader.next(&row, &error)) {
    std::string joined;
    // The separator keeps field borders visible: without it the fields "a","bc" and "ab","c" would
    // join to the same string.
    for (const std::string& f : row.fields) joined += f + '\x1F';
    rows.insert(joined);
  }
  // The loop ends on a reader error as well as at the end of the text; only an empty error shows
  // that all rows were read.
  EXPECT_EQ(error, "");
  return rows;
}

TEST(TallyutilTest, ImportThenExportRoundTripsTenThousandEntries) {
  Scratch dir;
  // The fixed seed gives the same random sequence on each run, so a failure can be repeated.
  std::mt19937 rng(4242);
  const std::vector<std::string> rows = random_rows(10000, rng);
  std::string csv;  // no header line: it is optional
  for (const std::string& r : rows) csv += r + "\n";
  dir.write("in.csv", csv);
  Result imported = run({"import", dir.path("A.REG"), dir.path("in.csv")});
  ASSERT_EQ(imported.status, 0) << imported.err;
  Result first = run({"export", dir.path("A.REG")});
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.out.substr(0, first.out.find('\r')), kRegisterCsvHeader);
  // Export begins with a header line and the input has none, so one is put in front here and both
  // sides are parsed alike. Parsing also evens out "\n" against the "\r\n" that export writes.
  std::multiset<std::string> want = data_rows(std::string(kRegisterCsvHeader) + "\n" + csv);
  EXPECT_EQ(data_rows(first.out), want);

  // The export in date order imports into the same register again, byte for byte.
  dir.write("out.csv", first.out);
  ASSERT_EQ(run({"import", dir.path("B.REG"), dir.path("out.csv")}).status, 0);
  Result second = run({"export", dir.path("B.REG")});
  // Compares the text itself, order included. Many of the 10000 entries share a date, so entries
  // of equal date must also keep their order through the second import.
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(run({"verify", dir.path("B.REG")}).status, 0);
}

// Puts each bad row between two good ones. Only the bad row is refused: the good ones are added
// all the same, although the exit status is 1.
TEST(TallyutilTest, BadRowsAreRefusedWithTheirLineAndNothingWritten) {
  Scratch dir;
  struct Case {
    // A std::string, because one row holds a NUL byte that would cut a C string short.
    std::string row;
    std::string message;  // part of the refusal
  } cases[] = {
      {"2024-02-30,5,1,P,1.00,0.00,No,", "bad date"},
      {"24-01-01,5,1,P,1.00,0.00,No,", "bad date"},
      {"2024-01-01,0,1,P,1.00,0.00,No,", "needs a check number above 0"},
      {"2024-01-01,-5,1,P,1.00,0.00,No,", "bad check number"},
      {"2024-01-01,5,1,P" + std::string(1, '\0') + "Q,1.00,0.00,No,", "NUL byte"},
      {"2024-01-01,5,1,\xC0\xAF,1.00,0.00,No,", "not valid UTF-8"},      // overlong '/'
      {"2024-01-01,5,1,\xED\xA0\x80,1.00,0.00,No,", "not valid UTF-8"},  // a surrogate
      {"2024-01-01,5,1," + std::string(70000, 'p') + ",1.00,0.00,No,", "longer than 65536"},
      {"2024-01-01,5,1,P,100000.00,0.00,No,", "out of range"},
      {"2024-01-01,5,1,P,1.234,0.00,No,", "more than two decimals"},
      {"2024-01-01,5,1,P,abc,0.00,No,", "bad check_amt"},
      {",5,1,P,1.00,0.00,No,", "no date"},
      {"2024-01-01,5,1,P,-3.00,0.00,No,", "check_amt \"-3.00\" is negative"},
      {"2024-01-01,0,2,Deposit,0.00,-1,No,", "deposit_amt \"-1\" is negative"},
      {"2024-01-01,1,1,P,1.00,0.00,No,", "check number 1 is already in an earlier row"},
      {"2024-01-01,5,1,P,1.00,0.00,No", "7 columns instead of 8"},
      {"2024-01-01,5,1,P,1.00,0.00,No,,", "9 columns instead of 8"},
      {"2024-01-01,5,9,P,1.00,0.00,No,", "bad type"},
      {"2024-01-01,40000,1,P,1.00,0.00,No,", "bad check number"},
      {"2024-01-01,-7,2,Deposit,0.00,1.00,No,", "bad check number"},  // no form makes one
      {"2024-01-01,5,1," + std::string(47, 'p') + ",1.00,0.00,No,", "longer than 46"},
      {"2024-01-01,5,1,\u20ac,1.00,0.00,No,", "outside the PC character set"},
      {"2024-01-01,5,1,\"P\"x,1.00,0.00,No,", "text follows a closing quote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    dir.write("bad.csv", std::string(kRegisterCsvHeader) +
                             "\n2024-01-01,1,1,First,1.00,0.00,No,\n" + c.row +
                             "\n2024-01-02,0,2,Deposit,0.00,5.00,No,\n");
    fs::remove(dir.path("R.REG"));
    Result r = run({"import", dir.path("R.REG"), dir.path("bad.csv")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bad.csv:3: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    Result out = run({"export", dir.path("R.REG")});
    EXPECT_EQ(out.out, std::string(kRegisterCsvHeader) +
                           "\r\n2024-01-01,1,1,First,1.00,0.00,No,\r\n"
                           "2024-01-02,0,2,Deposit,0.00,5.00,No,\r\n");
    // The key files go too, so that the next case starts without leftovers of this register.
    fs::remove(dir.path("R.K01"));
    fs::remove(dir.path("R.K02"));
  }
}

// Patches the first slot of a valid register to hold what import would refuse, then checks that
// pack, verify and export accept it.
TEST(TallyutilTest, ARegisterHoldingAnEntryWithoutDateOrWithANegativeAmountStillWorks) {
  // Import refuses such rows; a register written by other means may hold them.
  Scratch dir;
  dir.write("in.csv",
            "2024-01-05,101,1,Smith,3.00,0.00,No,\n2024-01-06,0,2,Deposit,0.00,5.00,No,\n");
  ASSERT_EQ(run({"import", dir.path("HOME.REG"), dir.path("in.csv")}).status, 0);
  Bytes b = dir.read("HOME.REG");
  // The header stores its numbers low byte first. Here data becomes 411 and slot 112, the values
  // that the info test prints. The top byte is widened before its shift so that it cannot overflow
  // an int.
  const std::size_t data = b[21] | b[22] << 8 | b[23] << 16 | std::size_t{b[24]} << 24;
  const std::size_t slot = b[19] | b[20] << 8;
  const std::size_t record = slot - kRegRecordLength;  // the slot's prefix
  // Check 101 loses its date; its amount becomes -3.00 (the sign nibble).
  for (std::size_t i = 0; i < 4; ++i) b[data + record + reg_field::kDate + i] = 0;
  // Sets only the top bit, so the digits of the amount stay as they were.
  b[data + record + reg_field::kCheckAmt] |= 0x80;
  dir.write("HOME.REG", std::string(b.begin(), b.end()));
  ASSERT_EQ(run({"pack", dir.path("HOME.REG")}).status, 0);  // the date key follows
  EXPECT_EQ(run({"verify", dir.path("HOME.REG")}).status, 0);
  Result out = run({"export", dir.path("HOME.REG")});
  EXPECT_EQ(out.status, 0);
  // The entry without a date comes first in date order and exports with an empty first column.
  EXPECT_EQ(out.out, std::string(kRegisterCsvHeader) +
                         "\r\n,101,1,Smith,-3.00,0.00,No,\r\n"
                         "2024-01-06,0,2,Deposit,0.00,5.00,No,\r\n");
}

TEST(TallyutilTest, UnclosedQuoteNamesTheLineWhereItOpened) {
  Scratch dir;
  dir.write("q.csv",
            "2024-01-01,1,1,First,1.00,0.00,No,\n2024-01-02,0,2,\"open,1.00,0.00,No,\n"
            "2024-01-03,0,2,More,0.00,1.00,No,\n");
  Result r = run({"import", dir.path("Q.REG"), dir.path("q.csv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("q.csv:2: a quoted field opened on line 2 is not closed"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("1 entry added, 1 row refused"), std::string::npos) << r.out;
  // A second import meets the check number already in the register.
  dir.write("again.csv", "2024-02-01,1,1,Again,1.00,0.00,No,\n");
  // Q.REG still holds check 1 from the first import, so the message names the register and not an
  // earlier row.
  r = run({"import", dir.path("Q.REG"), dir.path("again.csv")});
  EXPECT_NE(r.err.find("again.csv:1: check number 1 is already in the register"), std::string::npos)
      << r.err;
  EXPECT_EQ(run({"verify", dir.path("Q.REG")}).status, 0);
}

TEST(TallyutilTest, MissingKeyFileIsReportedAndPackCuresIt) {
  Scratch dir;
  dir.write("in.csv",
            "2024-01-05,101,1,Smith,12.50,0.00,No,rent\n2024-01-03,0,2,Deposit,0,10,Yes,\n");
  ASSERT_EQ(run({"import", dir.path("HOME.REG"), dir.path("in.csv")}).status, 0);
  fs::remove(dir.path("HOME.K02"));

  Result v = run({"verify", dir.path("HOME.REG")});
  EXPECT_EQ(v.status, 1);
  // Verify reports the problem on standard output as its result, while export below reports the
  // same code on standard error.
  EXPECT_NE(v.out.find("HOME.K02: 46 KEY FILE MUST BE REBUILT"), std::string::npos) << v.out;
  Result e = run({"export", dir.path("HOME.REG")});  // OPEN reports it too
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find("46 KEY FILE MUST BE REBUILT"), std::string::npos) << e.err;

  EXPECT_EQ(run({"pack", dir.path("HOME.REG")}).status, 0);
  Result after = run({"verify", dir.path("HOME.REG")});
  EXPECT_EQ(after.status, 0) << after.out;
  // Export reads in date order, so finding the deposit shows that the rebuilt date key works.
  EXPECT_NE(run({"export", dir.path("HOME.REG")}).out.find("2024-01-03,0,2,Deposit"),
            std::string::npos);
}

// Each case overwrites one byte of a freshly made register or key file and expects verify to name
// the matching code.
TEST(TallyutilTest, VerifyReportsDamageByItsCode) {
  Scratch dir;
  dir.write("in.csv",
            "2024-01-05,101,1,Smith,12.50,0.00,No,\n2024-01-06,102,1,Jones,1.00,0.00,No,\n");
  struct Case {
    const char* name;
    const char* file;
    std::size_t offset;
    std::uint8_t byte;
    const char* expect;
  } cases[] = {
      {"deleted count", "HOME.REG", 9, 1, "36 INVALID DATA FILE"},
      {"signature", "HOME.REG", 0, 0, "53 INVALID QUENTAR FILE"},
      {"entry length", "HOME.K01", 31, 9, "38 INVALID KEY FILE"},
      {"entry count", "HOME.K02", 4, 7, "46 KEY FILE MUST BE REBUILT"},
      {"an entry's record number", "HOME.K01", 512 + 13, 9, "46 KEY FILE MUST BE REBUILT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Import adds to a register that exists, so without this the next case would meet the damaged
    // files and the same check numbers. Removing a file that is absent is no error.
    for (const char* f : {"HOME.REG", "HOME.K01", "HOME.K02"}) fs::remove(dir.path(f));
    ASSERT_EQ(run({"import", dir.path("HOME.REG"), dir.path("in.csv")}).status, 0);
    Bytes b = dir.read(c.file);
    b[c.offset] = c.byte;
    dir.write(c.file, std::string(b.begin(), b.end()));
    Result v = run({"verify", dir.path("HOME.REG")});
    EXPECT_EQ(v.status, 1);
    EXPECT_NE(v.out.find(c.expect), std::string::npos) << v.out;
  }
}

TEST(TallyutilTest, InfoPrintsHeaderFieldsAsNameValueLines) {
  Scratch dir;
  dir.write("in.csv", "2024-01-05,101,1,Smith,12.50,0.00,No,\n");
  ASSERT_EQ(run({"import", dir.path("HOME.REG"), dir.path("in.csv")}).status, 0);
  Result r = run({"info", dir.path("HOME.REG")});
  ASSERT_EQ(r.status, 0) << r.err;
  // The line feed is part of each search text, so "entry_count: 1" cannot match a count of 10.
  for (const char* line :
       {"slot_count: 1\n", "data_offset: 411\n", "slot_length: 112\n", "key: REG:DATE_KEY\n",
        "key_attributes: 0x50\n", "entry_count: 1\n", "node_capacity: 49\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  }
  // Both calls expect status 2, whereas refused rows and damaged files in the tests above give 1.
  EXPECT_EQ(run({"info", dir.path("NOTES.TXT")}).status, 2);
  EXPECT_EQ(run({"frobnicate"}).status, 2);
}

TEST(TallyutilTest, CsvReaderTakesQuotingAndLineEnds) {
  struct Case {
    // The text with a byte order mark is written as two literals, because the "a" after \xBF would
    // otherwise be read as another hex digit.
    std::string text;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"a,b\r\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}},
      {"\"two\nlines\",z\n\nnext,\n", {{"two\nlines", "z"}, {"next", ""}}},
      {"last,row", {{"last", "row"}}},
      {"\xEF\xBB\xBF"
       "a,b\n",
       {{"a", "b"}}},
  };
  // The cases show that a blank line gives no row, a trailing comma gives an empty last field, a
  // last line needs no line end, and a leading byte order mark is dropped.
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    CsvReader reader(in);
    CsvRow row;
    std::string error;
    std::vector<std::vector<std::string>> got;
    while (reader.next(&row, &error)) got.push_back(row.fields);
    EXPECT_EQ(error, "");
    EXPECT_EQ(got, c.rows) << c.text;
  }
  // Quotes are added only where the content needs them, and a quote inside is doubled: q" becomes
  // "q""".
  EXPECT_EQ(csv_field("plain"), "plain");
  EXPECT_EQ(csv_field("a,b"), "\"a,b\"");
  EXPECT_EQ(csv_field("q\""), "\"q\"\"\"");
}

}  // namespace
}  // namespace tw::tallyutil
