// The register screen over a large register: how long the first page takes after
// "Process Register", how long each paging key takes, how long a change of one entry
// takes (the form's PUT, the re-sort and the recompute of every balance), and how the
// memory table grows with the entries.
//
//   register_screen_bench [--entries N] [--dir DIR]
//
// The register is made through the file statements on a drive whose commit does
// nothing (making it is not what is measured); CHECKBOOK then runs as the program runs
// it, over the in-memory console, with a keyboard that notes the time of every key it
// hands out: the time between two keys is the time the screen took to answer the first.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/register/register_table.h"
#include "app/shell/tallywick.h"
#include "bench/unsynced_drives.h"
#include "platform/bios_keys.h"
#include "platform/memory_platform.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/start_up.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using tw::bench::UnsyncedDrives;

// Hands out the scripted keys and notes when each one went.
class TimingKeyboard final : public tw::Keyboard {
 public:
  std::optional<tw::KeyEvent> read(int) override {
    if (keys_.empty()) return std::nullopt;
    times.push_back(Clock::now());
    const tw::KeyEvent k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void flush_buffer() override {}
  std::uint16_t shift_state() const override { return 0; }
  void set_num_lock(bool) override {}
  void push(std::uint16_t code) { keys_.push_back(tw::bios_key_for(code)); }

  std::vector<Clock::time_point> times;

 private:
  std::deque<tw::KeyEvent> keys_;
};

class BenchPlatform final : public tw::Platform {
 public:
  explicit BenchPlatform(const std::string& dir) : inner_(dir), unsynced_(inner_.drives()) {}
  tw::Console& console() override { return inner_.console(); }
  TimingKeyboard& keyboard() override { return keyboard_; }
  tw::Drives& drives() override { return unsynced_; }
  tw::PrinterDevice& printer() override { return inner_.printer(); }
  tw::Clock& clock() override { return inner_.clock(); }
  tw::Sound& sound() override { return inner_.sound(); }
  tw::BreakFlag& break_flag() override { return inner_.break_flag(); }
  void restore() override {}

 private:
  tw::MemoryPlatform inner_;
  UnsyncedDrives unsynced_;
  TimingKeyboard keyboard_;
};

// n entries over ten years: about 30% checks with unique numbers (at most 32,767), the
// rest deposits, withdrawals and service charges, in random date order.
void fill_register(tw::app::Tallywick& t, int n) {
  std::mt19937 rng(1990);
  std::vector<int> numbers(32767);
  for (int i = 0; i < 32767; ++i) numbers[static_cast<std::size_t>(i)] = i + 1;
  std::shuffle(numbers.begin(), numbers.end(), rng);
  std::size_t next = 0;
  t.CHK.FILE_NAME = "BIG.REG";
  t.reg_file.remove();
  t.rt.clear_error();
  t.reg_file.create();
  for (int i = 0; i < n; ++i) {
    tw::app::RegRecord& r = t.REG;
    r = tw::app::RegRecord{};
    const bool check = next < numbers.size() && rng() % 10 < 3;
    const int type = check ? 1 : static_cast<int>(2 + rng() % 3);
    r.ACTION_TYPE = type;
    r.CHECK_NUMBER = check ? numbers[next++] : 0;
    r.DATE = 70000 + static_cast<int>(rng() % 3650);
    r.PAYEE = check ? "Payee " + std::to_string(rng() % 5000) : "Deposit";
    const double amount = static_cast<double>(rng() % 9999999) / 100;
    if (type == 2) {
      r.DEPOSIT_AMT = amount;
    } else {
      r.CHECK_AMT = amount;
    }
    r.RECONCILE = rng() % 2 ? "Yes" : "No";
    t.reg_file.add();
  }
}

long max_rss_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Step {
  const char* name;
  std::uint16_t key;
};

void run_screen(const std::string& dir, int entries) {
  using namespace tw;
  BenchPlatform platform(dir);
  TimingKeyboard& keys = platform.keyboard();
  const std::vector<Step> steps = {
      {"Down (bar within the page)", kKeyDown},
      {"Down", kKeyDown},
      {"Down", kKeyDown},
      {"Down", kKeyDown},
      {"Down", kKeyDown},
      {"Down (scroll by one entry)", kKeyDown},
      {"PgDn", kKeyPgDn},
      {"PgDn", kKeyPgDn},
      {"PgUp", kKeyPgUp},
      {"Ctrl+PgDn (last page)", kKeyCtrlPgDn},
      {"Up (bar within the page)", kKeyUp},
      {"PgUp", kKeyPgUp},
      {"Ctrl+PgUp (first page)", kKeyCtrlPgUp},
      {"Enter: change the date of one entry", kKeyEnter},
      {"Alt+M: toggle a mark", alt_key('M')},
      {"Esc", kKeyEsc},
  };
  for (const Step& s : steps) keys.push(s.key);
  Clock::time_point start{};
  Clock::duration read_in_date_order{};
  long rss_before = 0, rss_after = 0;
  std::ostringstream out;
  Runtime runtime(platform);
  run_program(
      runtime, "",
      [&](Runtime& rt) {
        app::Tallywick& t = app::register_application(rt, "");
        // Every form moves the entry it changes to the day after the register's last.
        for (const char* form : {"UPDATE_CHECK", "UPDATE_DEP", "UPDATE_WITH", "UPDATE_SERV"}) {
          rt.procedures().replace(form, [&t] {
            t.REG.DATE = 70000 + 3650;
            t.reg_file.put();
            t.g.REQUEST = 0;
          });
        }
        rt.procedures().replace(
            "TALLYWK", [&t, &start, &rss_before, &rss_after, entries, &read_in_date_order] {
              t.chk_file.create();
              t.CHK.FILE_NAME.clear();
              t.chk_file.add();
              fill_register(t, entries);
              t.reg_file.close();
              // The yardstick of the first page: the register read whole in date order
              // through the file statements, from a closed file as the screen starts.
              const auto read_start = Clock::now();
              t.reg_file.set(kRegDateKey);
              while (!t.reg_file.eof()) {
                t.reg_file.next();
                if (t.rt.error_code() != 0) break;
              }
              read_in_date_order = Clock::now() - read_start;
              t.reg_file.close();
              rss_before = max_rss_kb();
              start = Clock::now();
              t.rt.call("CHECKBOOK");
              rss_after = max_rss_kb();
            });
      },
      out);
  std::printf("register of %d entries\n", entries);
  std::printf("  %-40s %9.2f ms\n", "full read in date order (SET, NEXT)", ms(read_in_date_order));
  std::printf("  %-40s %9.2f ms  (%.2f x the full read)\n", "first page after Process Register",
              ms(keys.times[0] - start), ms(keys.times[0] - start) / ms(read_in_date_order));
  for (std::size_t i = 0; i + 1 < keys.times.size(); ++i) {
    std::printf("  %-40s %9.2f ms\n", steps[i].name, ms(keys.times[i + 1] - keys.times[i]));
  }
  std::printf("  peak resident memory grew by %ld KiB while the screen ran\n\n",
              rss_after - rss_before);
}

// The memory table alone: the bytes its entries take and the time of one sort and
// recompute (what a change of one entry costs besides its PUT), for growing registers.
void table_growth() {
  std::printf("memory table alone\n");
  std::printf("  %9s %12s %14s\n", "entries", "entry bytes", "sort+recompute");
  for (int n : {10000, 50000, 100000, 200000}) {
    tw::app::RegisterTable table;
    std::mt19937 rng(7);
    tw::app::RegRecord r;
    for (int i = 0; i < n; ++i) {
      r.DATE = 70000 + static_cast<int>(rng() % 3650);
      r.CHECK_NUMBER = static_cast<int>(rng() % 3) == 0 ? static_cast<int>(rng() % 32767) : 0;
      r.ACTION_TYPE = 1 + static_cast<int>(rng() % 4);
      r.CHECK_AMT = static_cast<double>(rng() % 9999999) / 100;
      table.take(r, i + 1);
      if (!table.add()) {
        // A short table would time a smaller sort than the row reports.
        std::fprintf(stderr, "the memory table is full at %d entries\n", i);
        std::exit(1);
      }
    }
    tw::Decimal<5, 0> last;
    const auto t0 = Clock::now();
    table.sort_and_recompute(n / 2, last);
    const double took = ms(Clock::now() - t0);
    std::printf("  %9d %12zu %11.2f ms\n", n, sizeof(tw::app::RegisterRow) * n, took);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int entries = 100000;
  std::string dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--entries") == 0) entries = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--dir") == 0) dir = argv[i + 1];
  }
  const bool own_dir = dir.empty();
  if (own_dir) {
    dir = (fs::temp_directory_path() / ("register_screen_bench." + std::to_string(getpid())))
              .string();
  }
  fs::create_directories(dir);
  run_screen(dir, entries);
  table_growth();
  if (own_dir) fs::remove_all(dir);
  return 0;
}
