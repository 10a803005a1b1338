// tallyutil report as a user runs it: a register made by import, the page written
// beside it.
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

// The rows fall on both sides of the period the first test asks for: the December deposit only
// feeds the opening balance, and the April one must not count at all. The three between give
// 1000.00 - 412.35 - 700.00 + 1200.00 = 1087.65. The accented payee and the angle brackets
// exercise character conversion and import of markup characters.
constexpr const char* kRegister =
    "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark\n"
    "2025-12-20,0,2,Deposit,0.00,1000.00,Yes,Opening\n"
    "2026-01-05,102,1,Café Müller,412.35,0.00,No,<lunch>\n"
    "2026-01-20,0,3,Withdrawal,700.00,0.00,Yes,ATM\n"
    "2026-02-10,0,2,Deposit,0.00,1200.00,No,Payroll\n"
    "2026-04-02,0,2,Deposit,0.00,100.00,No,Payroll\n";

void make_register(const Scratch& dir) {
  dir.write("reg.csv", kRegister);
  ASSERT_EQ(run({"import", dir.path("HOME.REG"), dir.path("reg.csv")}).status, 0);
}

TEST(TallyutilReportTest, WritesThePageOfThePeriodAndChangesNothingElse) {
  Scratch dir;
  make_register(dir);
  // The data file and two key files are joined into one string, so a single comparison at the end
  // shows a changed byte in any of them.
  const std::string before = dir.read("HOME.REG") + dir.read("HOME.K01") + dir.read("HOME.K02");
  // Counted after the import, so the page is the only file that may add to it.
  const std::size_t files = dir.file_count();
  Result r = run({"report", dir.path("HOME.REG"), "--html", dir.path("q1.html"), "--from",
                  "2026-01-01", "--to", "2026-03-31", "--title", "Q1 <home>", "--entries", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir.path("q1.html") + ": 3 entries, closing balance 1,087.65\n");
  const std::string page = dir.read("q1.html");
  EXPECT_NE(page.find("<h1>Q1 &lt;home&gt;</h1>"), std::string::npos);
  EXPECT_NE(page.find("Opening balance</span><span class=\"value\">1,000.00"), std::string::npos);
  EXPECT_NE(page.find("Closing balance</span><span class=\"value\">1,087.65"), std::string::npos);
  // This payee belongs to the oldest of the period's three entries, which --entries 2 leaves out
  // of the entries table, so the row has to come from elsewhere on the page.
  EXPECT_NE(page.find("<tr><td>2<td>Café Müller<span"), std::string::npos)
      << "the payee in UTF-8 from the register's PC characters";
  EXPECT_NE(page.find("The newest 2 of the period's 3 entries."), std::string::npos);
  EXPECT_NE(page.find("from HOME.REG on "), std::string::npos);
  EXPECT_EQ(dir.file_count(), files + 1) << "no half-written page left beside it";
  EXPECT_EQ(dir.read("HOME.REG") + dir.read("HOME.K01") + dir.read("HOME.K02"), before);

  // Over again, the page takes the old one's place; the title is the register's name.
  r = run({"report", dir.path("HOME.REG"), "--html", dir.path("q1.html")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(dir.read("q1.html").find("<title>HOME.REG</title>"), std::string::npos);
  // Still one more than before the first report: the second page replaced the first, and no
  // temporary file stayed behind.
  EXPECT_EQ(dir.file_count(), files + 1);
}

TEST(TallyutilReportTest, RefusesBadUsageAndWritesNothing) {
  Scratch dir;
  make_register(dir);
  const std::string reg = dir.path("HOME.REG"), page = dir.path("out.html");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Some cases look nearly right: 2026-02-30 has the proper form but is no day of the calendar,
  // ".html" has an extension but no name before it, and HOME.K01 is one of the register's own key
  // files. TALLYWK.DAT is a name the session accepts, so that refusal has to come from the report
  // command itself.
  const Case cases[] = {
      {{reg}, "--html OUT.html names the page to write"},
      {{reg, "--html"}, "--html needs a value"},
      {{"--html", page}, "too few operands"},
      {{reg, "--html", page, "--color", "red"}, "unknown option"},
      {{reg, reg, "--html", page}, "too many operands"},
      {{reg, "--html", page, "--from", "2026-02-30"}, "--from \"2026-02-30\": not a date"},
      {{reg, "--html", page, "--to", "1/2/2026"}, "--to \"1/2/2026\": not a date"},
      {{reg, "--html", page, "--from", "2026-03-01", "--to", "2026-02-01"},
       "--to 2026-02-01 is before --from 2026-03-01"},
      {{reg, "--html", page, "--entries", "-1"}, "--entries \"-1\": not a count of entries"},
      {{reg, "--html", page, "--title", "a\x1b[2Jb"}, "--title: not UTF-8 text"},
      {{reg, "--html", dir.path("HOME.K01")}, "the page's name must end in .html or .htm"},
      {{reg, "--html", dir.path(".html")}, "the page's name must end in .html or .htm"},
      {{dir.path("TALLYWK.DAT"), "--html", page}, "report works on register files (.REG) only"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"report"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = run(args);
    // Set after the run, so that a failed expectation below prints the error text of its own case.
    SCOPED_TRACE(r.err);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos);
  }
  // One check after the loop is enough, because the cases that give a valid page name share this
  // one.
  EXPECT_FALSE(fs::exists(page));

  // A register that is not there is a problem with the file, not with the usage.
  const Result r = run({"report", dir.path("AWAY.REG"), "--html", page});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("2 FILE NOT FOUND"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(page));
}

}  // namespace
}  // namespace tw::tallyutil
