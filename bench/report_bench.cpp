// tallyutil report over large registers: how long writing the page takes, how large it
// is, and how long headless Chromium takes to open it and draw its first screen.
//
//   report_bench [--sizes N,N,...] [--runs R] [--dir DIR]
//
// Each register of N entries is made by `tallyutil import` (about a third checks, the
// rest deposits, withdrawals and service charges; eleven entries a day; one in ten
// outstanding). Times are the fastest of R runs. Chromium is found as the browser test
// finds it (TALLYWICK_CHROMIUM, else chromium on PATH); without one its column is empty.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/day_number.h"
#include "tools/tallyutil/tallyutil_commands.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kPayees[] = {"Acme Rent", "Gas Company",   "Grocer", "Caf\xc3\xa9 M\xc3\xbcller",
                               "Florist",   "Power & Light", "Doctor", "Bookshop"};

std::string register_csv(std::size_t n) {
  std::string csv = "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark\n";
  std::uint64_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 6364136223846793005u + 1442695040888963407u) >> 33; };
  int check_number = 0;
  char buf[200];
  for (std::size_t i = 0; i < n; ++i) {
    const tw::CivilDate d = tw::civil_date(tw::day_number(2000, 1, 1) + static_cast<int>(i / 11));
    const char* mark = next() % 10 == 0 ? "No" : "Yes";
    const unsigned kind = next() % 100;
    const unsigned cents = 100 + next() % 40000;
    if (kind < 22) {
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d,0,2,Deposit,0.00,%u.%02u,%s,Payroll\n", d.year,
                    d.month, d.day, cents * 2 / 100, cents * 2 % 100, mark);
    } else if (kind < 66 || check_number == 32767) {
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d,0,3,Withdrawal,%u.%02u,0.00,%s,ATM\n", d.year,
                    d.month, d.day, cents / 100, cents % 100, mark);
    } else {
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d,%d,1,%s,%u.%02u,0.00,%s,remark %zu\n", d.year,
                    d.month, d.day, ++check_number, kPayees[next() % 8], cents / 100, cents % 100,
                    mark, i % 97);
    }
    csv += buf;
  }
  return csv;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string find_chromium() {
  if (const char* named = std::getenv("TALLYWICK_CHROMIUM"); named != nullptr && *named) {
    return named;
  }
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/snap/bin"}) {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
      const fs::path p = fs::path(dir) / name;
      if (fs::exists(p)) return p.string();
    }
  }
  return "";
}

// The seconds Chromium takes from its start to a screenshot of the page's first screen,
// or a negative number when it fails.
double chromium_seconds(const std::string& browser, const fs::path& dir, const fs::path& page) {
  std::string command = "'" + browser +
                        "' --headless --disable-gpu --disable-quic --no-first-run "
                        "--disable-background-networking --disable-component-update "
                        "--disable-sync --window-size=1280,2400 '--user-data-dir=" +
                        (dir / "profile").string() +
                        "' '--screenshot=" + (dir / "page.png").string() + "'";
  if (geteuid() == 0) command += " --no-sandbox";
  command += " 'file://" + page.string() + "' >/dev/null 2>&1";
  const Clock::time_point start = Clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return seconds_since(start);
}

std::vector<std::size_t> parse_sizes(const std::string& text) {
  std::vector<std::size_t> sizes;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) sizes.push_back(std::stoul(part));
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes = {10000, 100000};
  int runs = 3;
  fs::path base = fs::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--sizes") sizes = parse_sizes(value);
    if (name == "--runs") runs = std::max(1, std::stoi(value));
    if (name == "--dir") base = value;
  }
  std::string pattern = (base / "twreportbenchXXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  const std::string browser = find_chromium();

  std::printf("| entries | tallyutil report | page size | Chromium: first screen |\n");
  std::printf("|---:|---:|---:|---:|\n");
  for (std::size_t n : sizes) {
    const fs::path reg = dir / "BENCH.REG", page = dir / "bench.html";
    for (const char* ext : {".REG", ".K01", ".K02"}) fs::remove(dir / (std::string("BENCH") + ext));
    std::ofstream(dir / "bench.csv") << register_csv(n);
    std::ostringstream out, err;
    if (tw::tallyutil::run_tallyutil({"import", reg.string(), (dir / "bench.csv").string()}, out,
                                     err) != 0) {
      std::fprintf(stderr, "import failed: %s\n", err.str().c_str());
      return 1;
    }
    double report = 1e9, render = 1e9;
    for (int r = 0; r < runs; ++r) {
      std::ostringstream o, e;
      const Clock::time_point start = Clock::now();
      if (tw::tallyutil::run_tallyutil({"report", reg.string(), "--html", page.string()}, o, e) !=
          0) {
        std::fprintf(stderr, "report failed: %s\n", e.str().c_str());
        return 1;
      }
      report = std::min(report, seconds_since(start));
      if (!browser.empty()) {
        fs::remove_all(dir / "profile");
        const double s = chromium_seconds(browser, dir, page);
        render = s < 0 ? render : std::min(render, s);
      }
    }
    char render_text[32] = "";
    if (render < 1e9) std::snprintf(render_text, sizeof render_text, "%.2f s", render);
    std::printf("| %zu | %.3f s | %.1f MB | %s |\n", n, report,
                static_cast<double>(fs::file_size(page)) / 1e6, render_text);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
