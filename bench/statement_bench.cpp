// tallyutil statement over large statements: how long reading an OFX or QIF file of N
// transactions takes, how long matching N transactions against N register entries takes
// (amounts of every kind, and equal amounts that all fall in one date window), and the
// whole `tallyutil statement` run over a register of N entries; with the peak resident
// size of each.
//
//   statement_bench [--sizes N,N,...] [--runs R] [--dir DIR]
//
// Every case runs in a child process of its own (fork), so that its peak resident size
// (from wait4) is its own; the figure shown beside it is the peak of a child that only
// starts, made the same way, so the difference is what the case itself took. Times are
// the fastest of R runs.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/day_number.h"
#include "tools/statements/statement_match.h"
#include "tools/statements/statement_ofx.h"
#include "tools/statements/statement_qif.h"
#include "tools/tallyutil/tallyutil_commands.h"

namespace {

namespace fs = std::filesystem;
using namespace tw::tallyutil;
using Clock = std::chrono::steady_clock;

// The amount of transaction i: a spread of amounts, every seventh one repeated often.
std::string amount_text(std::size_t i) {
  const std::size_t cents = i % 7 == 0 ? 2000 : 100 + (i * 7919) % 900000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "-%zu.%02zu", cents / 100, cents % 100);
  return buf;
}

// Day i of the statement: three years of days.
tw::CivilDate day_of(std::size_t i) {
  return tw::civil_date(tw::day_number(2021, 1, 1) + static_cast<int>(i % 1095));
}

std::string ofx_sgml(std::size_t n) {
  std::string s =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
      "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n"
      "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20240101"
      "<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\n<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS>"
      "<CODE>0<SEVERITY>INFO</STATUS>\n<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>2"
      "<ACCTTYPE>CHECKING</BANKACCTFROM>\n<BANKTRANLIST><DTSTART>20210101<DTEND>20231231\n";
  char buf[256];
  for (std::size_t i = 0; i < n; ++i) {
    const tw::CivilDate d = day_of(i);
    std::snprintf(buf, sizeof buf,
                  "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>%04d%02d%02d120000\n<TRNAMT>%s\n"
                  "<FITID>%zu\n<NAME>Shop number %zu\n<MEMO>card purchase\n</STMTTRN>\n",
                  d.year, d.month, d.day, amount_text(i).c_str(), i, i % 1000);
    s += buf;
  }
  return s +
         "</BANKTRANLIST>\n<LEDGERBAL><BALAMT>0.00<DTASOF>20231231</LEDGERBAL>\n"
         "</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
}

std::string ofx_xml(std::size_t n) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\" "
      "SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n<OFX><BANKMSGSRSV1>"
      "<STMTTRNRS><TRNUID>1</TRNUID><STMTRS><CURDEF>USD</CURDEF><BANKACCTFROM><BANKID>1"
      "</BANKID><ACCTID>2</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM><BANKTRANLIST>\n";
  char buf[320];
  for (std::size_t i = 0; i < n; ++i) {
    const tw::CivilDate d = day_of(i);
    std::snprintf(buf, sizeof buf,
                  "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>%04d%02d%02d</DTPOSTED><TRNAMT>%s"
                  "</TRNAMT><FITID>%zu</FITID><NAME>Shop number %zu</NAME><MEMO>card purchase"
                  "</MEMO></STMTTRN>\n",
                  d.year, d.month, d.day, amount_text(i).c_str(), i, i % 1000);
    s += buf;
  }
  return s + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

std::string qif(std::size_t n) {
  std::string s = "!Type:Bank\n";
  char buf[160];
  for (std::size_t i = 0; i < n; ++i) {
    const tw::CivilDate d = day_of(i);
    std::snprintf(buf, sizeof buf, "D%02d/%02d/%04d\nT%s\nPShop number %zu\nMcard purchase\n^\n",
                  d.month, d.day, d.year, amount_text(i).c_str(), i % 1000);
    s += buf;
  }
  return s;
}

// The register as a CSV of n entries, each one day off its statement line; the
// statement's transactions as they would be read.
std::string register_csv(std::size_t n) {
  std::string s = "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark\n";
  char buf[160];
  for (std::size_t i = 0; i < n; ++i) {
    const tw::CivilDate d =
        tw::civil_date(tw::day_number(2021, 1, 1) + static_cast<int>(i % 1095) + 1);
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d,0,3,Shop,%s,0.00,No,\n", d.year, d.month, d.day,
                  amount_text(i).substr(1).c_str());
    s += buf;
  }
  return s;
}

// n transactions and n entries of one amount, all within one week.
void equal_amounts(std::size_t n, Statement* s, std::vector<RegisterEntry>* entries) {
  for (std::size_t i = 0; i < n; ++i) {
    StatementTransaction t;
    t.date = tw::day_number(2024, 1, 10) + static_cast<int>(i % 7);
    t.cents = -2000;
    s->transactions.push_back(t);
    RegisterEntry e;
    e.record.DATE = tw::day_number(2024, 1, 10) + static_cast<int>((i * 3) % 7);
    e.record.ACTION_TYPE = 3;
    e.record.CHECK_AMT = 20.0;
    e.record.RECONCILE = "No";
    entries->push_back(e);
  }
}

// Statement transactions and register entries from the generated statement.
void spread_amounts(std::size_t n, Statement* s, std::vector<RegisterEntry>* entries) {
  std::string error;
  read_ofx_statement(ofx_sgml(n), "", s, &error);
  for (const StatementTransaction& t : s->transactions) {
    RegisterEntry e;
    e.record.DATE = t.date + 1;
    e.record.ACTION_TYPE = 3;
    e.record.CHECK_AMT = static_cast<double>(-t.cents) / 100;
    e.record.RECONCILE = "No";
    entries->push_back(e);
  }
}

struct Measure {
  double ms = 0;
  long peak_kb = 0;
};

// Runs setup then work in a child; returns the time of work and the child's peak size.
Measure in_child(const std::function<void()>& setup, const std::function<void()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    setup();
    const auto start = Clock::now();
    work();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (write(fds[1], &ms, sizeof ms) != sizeof ms) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  Measure m;
  if (read(fds[0], &m.ms, sizeof m.ms) != sizeof m.ms) m.ms = -1;
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.peak_kb = usage.ru_maxrss;
  return m;
}

void report(const char* name, std::size_t n, int runs, const std::function<void()>& setup,
            const std::function<void()>& work, long baseline_kb) {
  Measure best;
  best.ms = 1e18;
  for (int r = 0; r < runs; ++r) {
    const Measure m = in_child(setup, work);
    if (m.ms < best.ms) best.ms = m.ms;
    best.peak_kb = std::max(best.peak_kb, m.peak_kb);
  }
  std::printf("| %-44s | %7zu | %9.1f | %8.1f | %8.1f |\n", name, n, best.ms, best.peak_kb / 1024.0,
              (best.peak_kb - baseline_kb) / 1024.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes = {10000, 50000, 100000};
  int runs = 3;
  fs::path dir = fs::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--sizes") {
      sizes.clear();
      std::stringstream list(argv[i + 1]);
      for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::stoul(item));
    } else if (a == "--runs") {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (a == "--dir") {
      dir = argv[i + 1];
    }
  }
  std::string pattern = (dir / "twstmtbenchXXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path work_dir = pattern;

  const long baseline = in_child([] {}, [] {}).peak_kb;
  std::printf("Baseline: a child that only starts peaks at %.1f MB.\n\n", baseline / 1024.0);
  std::printf("| %-44s | %7s | %9s | %8s | %8s |\n", "work", "n", "time ms", "peak MB", "+ MB");
  std::printf("|---|---:|---:|---:|---:|\n");
  for (std::size_t n : sizes) {
    std::string text;
    Statement s;
    std::vector<RegisterEntry> entries;
    std::string error;
    report(
        "read OFX 1.x (SGML)", n, runs, [&] { text = ofx_sgml(n); },
        [&] { read_ofx_statement(text, "", &s, &error); }, baseline);
    report(
        "read OFX 2.x (XML)", n, runs, [&] { text = ofx_xml(n); },
        [&] { read_ofx_statement(text, "", &s, &error); }, baseline);
    report(
        "read QIF", n, runs, [&] { text = qif(n); },
        [&] {
          std::istringstream in(text);
          read_qif_statement(in, QifOptions{"", QifDateOrder::kMdy}, &s, &error);
        },
        baseline);
    report(
        "match, amounts of every kind", n, runs, [&] { spread_amounts(n, &s, &entries); },
        [&] { match_statement(s, entries); }, baseline);
    report(
        "match, one amount in one week", n, runs, [&] { equal_amounts(n, &s, &entries); },
        [&] { match_statement(s, entries); }, baseline);

    // The whole command, as a user runs it: a register of n entries and a statement
    // of n transactions, dry run and report.
    const std::string reg = (work_dir / "BENCH.REG").string();
    const std::string ofx = (work_dir / "bench.ofx").string();
    const std::string csv = (work_dir / "bench.csv").string();
    for (const char* ext : {"REG", "K01", "K02"})
      fs::remove(work_dir / (std::string("BENCH.") + ext));
    std::ofstream(csv) << register_csv(n);
    std::ofstream(ofx) << ofx_sgml(n);
    std::ostringstream quiet;
    run_tallyutil({"import", reg, csv}, quiet, quiet);
    report(
        "tallyutil statement (register of n entries)", n, runs, [] {},
        [&] {
          std::ostringstream out, err;
          run_tallyutil({"statement", reg, ofx}, out, err);
        },
        baseline);
  }
  fs::remove_all(work_dir);
  return 0;
}
