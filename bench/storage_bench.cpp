// The storage engine and SQLite side by side on the same register work, with SQLite
// set up as a careful user would: a page cache as large as the engine's caches (the data
// file's and one per key file) and the file mapped (mmap_size). For each register size
// (10,000 and 100,000 entries by default) every row is measured in 3 runs and printed as
// the ratio engine time / SQLite time (below 1: the engine is faster), min / median /
// max. Both sides of every row are warmed the same way: reads and GETs run once untimed
// on freshly opened files before the timed pass, commands run once untimed before the
// timed run.
//
//   durable ADD      engine ADD (one fdatasync per statement) against SQLite WAL +
//                    synchronous=FULL (and DELETE + FULL), in alternating blocks of 500
//                    statements so that both see the same disk; also against the bare
//                    rate of an appending 128-byte write + fdatasync, the physical limit
//   unsynced ADD     a drive whose commit does nothing against synchronous=OFF with
//                    journal_mode MEMORY and WAL, one statement (transaction) per row
//   full read        SET by the date key and NEXT to the end against ORDER BY date,
//                    check_number, every column fetched as its type; also against
//                    reading the data file whole from the page cache
//   GET              GET by the check-number key against a prepared WHERE check_number
//                    = ?, all GETs in one read transaction (and one per GET)
//   export           tallyutil export against sqlite3 -csv of the same query (commands)
//   PACK             compaction + both key builds (every tenth record deleted) against
//                    VACUUM, which rebuilds the indexes too; in process and as commands
//                    (tallyutil pack against sqlite3 VACUUM), each from the same copy of
//                    its files
//   import           tallyutil import of a CSV into a new register against the sqlite3
//                    shell's .import into the bare table with both indexes made after
//                    the rows (commands)
//
//   storage_bench [--dir DIR] [--sizes N,N] [--synced-adds N] [--gets N] [--runs N]
//
// DIR must be on the disk to measure (default: a new directory under /tmp); the files
// are removed afterwards. SQLite's table has the register's columns and two indexes
// equivalent to the check-number key (unique, without check number 0) and the date key
// (date, check number; duplicates allowed).

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/ledger/journal_observer.h"
#include "app/shell/file_declarations.h"
#include "bench/unsynced_drives.h"
#include "platform/memory_platform.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/data_file.h"
#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/key_file.h"
#include "runtime/storage/storage.h"
#include "tools/tallyutil/tallyutil_csv.h"
#include "tools/tallyutil/tallyutil_import.h"

namespace {

namespace fs = std::filesystem;
using tw::le::put16;
using tw::le::put32;

using tw::bench::UnsyncedDrives;

// The in-memory platform with its drives, optionally without commits.
class BenchPlatform final : public tw::Platform {
 public:
  // With synced false, drives() hands out the wrapper instead of the inner drives; everything else
  // comes from inner_ in both cases.
  BenchPlatform(const std::string& dir, bool synced)
      : inner_(dir), unsynced_(inner_.drives()), synced_(synced) {}
  tw::Console& console() override { return inner_.console(); }
  tw::Keyboard& keyboard() override { return inner_.keyboard(); }
  tw::Drives& drives() override {
    // The cast gives both branches the common type Drives&, so the choice yields a reference to
    // one of the two members and copies nothing.
    return synced_ ? static_cast<tw::Drives&>(inner_.drives()) : unsynced_;
  }
  tw::PrinterDevice& printer() override { return inner_.printer(); }
  tw::Clock& clock() override { return inner_.clock(); }
  tw::Sound& sound() override { return inner_.sound(); }
  tw::BreakFlag& break_flag() override { return inner_.break_flag(); }
  void restore() override {}

 private:
  // Must stay declared before unsynced_, whose constructor takes this member's drives.
  tw::MemoryPlatform inner_;
  UnsyncedDrives unsynced_;
  bool synced_;
};

// One register entry in a neutral form that both sides are filled from. Amounts are whole cents,
// so the packed decimals, the SQLite doubles and the CSV text all start from the same exact
// number.
struct Entry {
  std::string payee;
  std::int16_t check = 0;
  std::int32_t date = 0;
  std::int32_t check_cents = 0;
  std::int32_t deposit_cents = 0;
  std::string remark;
  std::string reconcile;
  std::uint8_t type = 1;
};

// The seed is fixed, so every call gives the same sequence, and a shorter list is the beginning of
// a longer one. Check numbers come from a shuffled list of 1 to 32767 and are used once each,
// which the unique check-number key requires.
std::vector<Entry> make_entries(int n) {
  std::mt19937 rng(1990);
  std::vector<Entry> out(static_cast<std::size_t>(n));
  std::vector<std::int16_t> checks;
  for (int c = 1; c <= 32767; ++c) checks.push_back(static_cast<std::int16_t>(c));
  std::shuffle(checks.begin(), checks.end(), rng);
  std::size_t next_check = 0;
  for (Entry& e : out) {
    // When the check numbers run out, the left side is false and every further entry is a deposit,
    // withdrawal or service charge with check number 0.
    const bool check = next_check < checks.size() && rng() % 10 < 3;
    e.type = check ? 1 : static_cast<std::uint8_t>(2 + rng() % 3);
    e.check = check ? checks[next_check++] : 0;
    // Dates fall in 70000 to 73649, so a register with more entries than that span of 3650 days
    // must repeat some dates.
    e.date = 70000 + static_cast<std::int32_t>(rng() % 3650);
    e.payee = check ? "Payee number " + std::to_string(rng() % 5000) : "Deposit";
    (check ? e.check_cents : e.deposit_cents) = static_cast<std::int32_t>(rng() % 9999999);
    e.remark = "remark " + std::to_string(rng() % 1000);
    e.reconcile = rng() % 2 ? "Yes" : "No";
  }
  return out;
}

// Fills a fixed-width field: shorter text is padded with blanks to n bytes and longer text is cut
// at n, with no terminating zero.
void put_text(std::uint8_t* p, std::size_t n, const std::string& s) {
  std::memset(p, ' ', n);
  std::memcpy(p, s.data(), std::min(n, s.size()));
}

// Writes seven decimal digits, two to a byte, starting with the last digit in the low half of
// p[3]. For example 12345 cents becomes the bytes 00 01 23 45 in hex. The high half of p[0] stays
// 0. cents must lie in 0 to 9,999,999, because higher digits would be dropped.
void put_amount(std::uint8_t* p, std::int32_t cents) {
  // The digits are merged in with |=, so the bytes must start at zero or old digits would mix with
  // the new ones.
  std::memset(p, 0, 4);
  std::int32_t v = cents;
  for (int nibble = 7; nibble >= 1; --nibble) {
    const int d = v % 10;
    v /= 10;
    p[nibble / 2] |= static_cast<std::uint8_t>(nibble % 2 ? d : d << 4);
  }
}

// Sets each field listed here for every entry, the blank tax and account included, so that these
// fields keep nothing from the record that was in the buffer before.
void fill_record(std::uint8_t* r, const Entry& e) {
  using namespace tw::reg_field;
  put_text(r + kPayee, 46, e.payee);
  put16(r + kCheckNumber, static_cast<std::uint16_t>(e.check));
  put32(r + kDate, static_cast<std::uint32_t>(e.date));
  put_amount(r + kCheckAmt, e.check_cents);
  put_amount(r + kDepositAmt, e.deposit_cents);
  put_text(r + kRemark, 25, e.remark);
  put_text(r + kReconcile, 3, e.reconcile);
  put_text(r + kTax, 3, "");
  put_text(r + kAccount, 15, "");
  r[kActionType] = e.type;
}

// Measures elapsed time, not processor time, so waiting for the disk in fdatasync counts. The cost
// of calling through std::function comes once per measurement, not once per record.
double seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// SQLite's page cache holds as much as the engine's caches do (the data file's and one
// node cache per key), and it maps the file as the engine keeps it in memory.
constexpr long long kEngineCacheBytes =
    static_cast<long long>(tw::DataFile::kCacheBytes + 2 * tw::KeyFile::kCacheBytes);
const std::string kCachePragma = "PRAGMA cache_size=-" + std::to_string(kEngineCacheBytes / 1024);
constexpr const char* kMmapPragma = "PRAGMA mmap_size=268435456";
constexpr const char* kSelectInDateOrder = "SELECT * FROM reg ORDER BY date, check_number";
constexpr const char* kCreateIndexes =
    "CREATE UNIQUE INDEX check_key ON reg(check_number) WHERE check_number <> 0; "
    "CREATE INDEX date_key ON reg(date, check_number)";

// The tallyutil built beside this program.
const std::string tallyutil = TALLYUTIL_PATH;

// Reads the file whole into memory (the floor of any read of it).
std::size_t read_whole_file(const std::string& path) {
  static std::vector<char> buffer(std::size_t{1} << 20);
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::size_t total = 0;
  for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) total += got;
  ::close(fd);
  return total;
}

// Runs a command with its output to /dev/null and waits; the seconds it took.
double run_command(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
      waitpid(pid, &status, 0) != pid) {
    std::fprintf(stderr, "cannot run %s\n", argv[0]);
    std::exit(1);
  }
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s %s: exit status %d\n", argv[0], argv[1], WEXITSTATUS(status));
  }
  return t;
}

// A command timed after one untimed run, as the in-process figures are warmed; before
// (when given) puts the files back in place before each run.
double command_seconds(const std::vector<std::string>& args,
                       const std::function<void()>& before = {}) {
  if (before) before();
  run_command(args);
  if (before) before();
  return run_command(args);
}

// The sqlite3 shell on db with the same caches as the in-process SQLite, the dot
// commands, then sql (as CSV when csv).
std::vector<std::string> sqlite3_command(const std::string& db,
                                         const std::vector<std::string>& dot_commands,
                                         const std::string& sql, bool csv) {
  std::vector<std::string> args = {SQLITE3_PATH};
  if (csv) args.push_back("-csv");
  for (const std::string& c : {kCachePragma, std::string(kMmapPragma)}) {
    args.push_back("-cmd");
    args.push_back(c);
  }
  for (const std::string& c : dot_commands) {
    args.push_back("-cmd");
    args.push_back(c);
  }
  args.push_back(db);
  args.push_back(sql);
  return args;
}

// --- The engine -----------------------------------------------------------------------

class Engine {
 public:
  // journaled: every change also goes into the register's change journal (JNL.REG's
  // JNL.JNL), as in the program and tallyutil.
  Engine(const std::string& dir, bool synced, bool journaled = false)
      : platform_(dir, synced), rt_(platform_), storage_(rt_) {
    put_text(name_, sizeof name_, journaled ? "JNL.REG" : "BENCH.REG");
    file_ = &storage_.declare(tw::reg_declaration(tw::ValueRef::string(name_, sizeof name_)));
    if (journaled) {
      journal_ =
          std::make_unique<tw::app::JournalObserver>(platform_.drives(), *file_, "bench", "");
      file_->set_commit_observer(journal_.get());
    }
  }
  ~Engine() {
    if (file_ != nullptr) file_->set_commit_observer(nullptr);
  }
  void create() {
    file_->create();
    check("CREATE");
  }
  void open() {
    file_->open();
    check("OPEN");
  }
  void add_range(const std::vector<Entry>& entries, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      fill_record(file_->record(), entries[i]);
      file_->add();
      check("ADD");
    }
  }
  std::size_t read_in_date_order() {
    std::size_t n = 0;
    file_->set(tw::kRegDateKey);
    while (!file_->eof()) {
      file_->next();
      if (rt_.error_code() != 0) break;
      ++n;
    }
    return n;
  }
  std::size_t get_by_check(const std::vector<std::int16_t>& checks) {
    std::size_t found = 0;
    for (std::int16_t c : checks) {
      put16(file_->record() + tw::reg_field::kCheckNumber, static_cast<std::uint16_t>(c));
      file_->get_by_key(tw::kRegCheckKey);
      if (rt_.error_code() == 0) ++found;
    }
    return found;
  }
  void pack() {
    file_->pack();
    check("PACK");
  }
  void delete_every(std::size_t step) {
    file_->set();
    std::size_t i = 0;
    while (!file_->eof()) {
      file_->next();
      if (rt_.error_code() != 0) break;
      if (i++ % step == 0) file_->delete_();
    }
  }
  void close() { file_->close(); }

 private:
  void check(const char* what) {
    if (rt_.error_code() != 0 && rt_.error_code() != 40) {
      std::fprintf(stderr, "%s failed: %u\n", what, rt_.error_code());
      std::exit(1);
    }
  }
  BenchPlatform platform_;
  tw::Runtime rt_;
  tw::Storage storage_;
  std::uint8_t name_[54];
  tw::RecordFile* file_ = nullptr;
  std::unique_ptr<tw::app::JournalObserver> journal_;
};

// --- SQLite ---------------------------------------------------------------------------

class Sqlite {
 public:
  // A new database with the register's table (and its indexes unless told otherwise).
  Sqlite(const std::string& path, const char* journal, const char* synchronous,
         bool with_indexes = true)
      : path_(path) {
    for (const char* ext : {"", "-journal", "-wal", "-shm"}) fs::remove(path + ext);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("open");
    set_caches();
    exec((std::string("PRAGMA journal_mode=") + journal).c_str());
    exec((std::string("PRAGMA synchronous=") + synchronous).c_str());
    exec(
        "CREATE TABLE reg(date INTEGER, check_number INTEGER, action_type INTEGER, payee TEXT, "
        "check_amt REAL, deposit_amt REAL, reconcile TEXT, remark TEXT)");
    if (with_indexes) exec(kCreateIndexes);
  }
  // The database at path as it is.
  explicit Sqlite(const std::string& path) : path_(path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("open");
    set_caches();
  }
  ~Sqlite() { sqlite3_close(db_); }
  void vacuum() { exec("VACUUM"); }
  void add_range(const std::vector<Entry>& entries, std::size_t from, std::size_t to) {
    if (insert_ == nullptr) insert_ = prepare("INSERT INTO reg VALUES(?,?,?,?,?,?,?,?)");
    sqlite3_stmt* st = insert_;
    for (std::size_t i = from; i < to; ++i) {
      const Entry& e = entries[i];
      sqlite3_bind_int(st, 1, e.date);
      sqlite3_bind_int(st, 2, e.check);
      sqlite3_bind_int(st, 3, e.type);
      sqlite3_bind_text(st, 4, e.payee.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_double(st, 5, e.check_cents / 100.0);
      sqlite3_bind_double(st, 6, e.deposit_cents / 100.0);
      sqlite3_bind_text(st, 7, e.reconcile.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 8, e.remark.c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(st) != SQLITE_DONE) fail("insert");
      sqlite3_reset(st);
    }
  }
  std::size_t read_in_date_order() {
    sqlite3_stmt* st = prepare(kSelectInDateOrder);
    std::size_t n = 0;
    long long sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += fetch_row(st);
      ++n;
    }
    sqlite3_finalize(st);
    return sum == -1 ? 0 : n;
  }
  std::size_t get_by_check(const std::vector<std::int16_t>& checks, bool one_transaction) {
    if (one_transaction) exec("BEGIN");
    sqlite3_stmt* st = prepare("SELECT * FROM reg WHERE check_number = ? AND check_number <> 0");
    std::size_t found = 0;
    for (std::int16_t c : checks) {
      sqlite3_bind_int(st, 1, c);
      if (sqlite3_step(st) == SQLITE_ROW) {
        fetch_row(st);
        ++found;
      }
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (one_transaction) exec("COMMIT");
    return found;
  }
  void delete_every(std::size_t step) {
    exec(("DELETE FROM reg WHERE (rowid - 1) % " + std::to_string(step) + " = 0").c_str());
  }
  void close() {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  // Every column as its type, as the engine's NEXT fills the whole record buffer.
  static long long fetch_row(sqlite3_stmt* st) {
    long long v = sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_int(st, 2);
    v += static_cast<long long>(sqlite3_column_double(st, 4) + sqlite3_column_double(st, 5));
    for (int c : {3, 6, 7})
      v += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
    return v;
  }
  [[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db_));
    std::exit(1);
  }
  void exec(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s: %s\n", sql, msg ? msg : "");
      std::exit(1);
    }
  }
  // The page cache as large as the engine's caches, and the file mapped.
  void set_caches() {
    exec(kCachePragma.c_str());
    exec(kMmapPragma);
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) fail("prepare");
    return st;
  }
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

// Appending 128-byte writes, each followed by fdatasync: what the disk allows at most.
class BareAppend {
 public:
  explicit BareAppend(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (fd_ < 0) std::exit(1);
  }
  ~BareAppend() { ::close(fd_); }
  void append(std::size_t count) {
    char block[128] = {};
    for (std::size_t i = 0; i < count; ++i) {
      // A short write counts as a failure too, so each completed round stands for one whole block
      // on disk.
      if (::write(fd_, block, sizeof block) != sizeof block || ::fdatasync(fd_) != 0) std::exit(1);
    }
  }

 private:
  int fd_ = -1;
};

// Writes the columns in the order of the SQLite table, because .import fills them by position.
// There is no header line, which .import would take for a row of an existing table. The generated
// texts contain no commas or quotes, so none need quoting.
std::string csv_of(const std::vector<Entry>& entries, std::size_t count) {
  std::string csv;
  char amount[64];
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& e = entries[i];
    // The date comes from the index and not from e.date. Days stop at 28, so each one exists in
    // every month: i = 30 gives day 3, month 2 and year 2020, written 2020-02-03.
    const int day = 1 + static_cast<int>(i % 28), month = 1 + static_cast<int>(i / 28 % 12);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1990 + static_cast<int>(i % 40), month, day);
    csv += date;
    csv += "," + std::to_string(e.check) + "," + std::to_string(e.type) + "," + e.payee + ",";
    // Whole units and cents are printed separately, and %02d keeps the leading zero: 1205 cents
    // becomes 12.05.
    std::snprintf(amount, sizeof amount, "%d.%02d,%d.%02d,", e.check_cents / 100,
                  e.check_cents % 100, e.deposit_cents / 100, e.deposit_cents % 100);
    csv += amount + e.reconcile + "," + e.remark + "\n";
  }
  return csv;
}

void write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

struct Spread {
  double min = 0, median = 0, max = 0;
};

// Takes v by value because it sorts it. v must not be empty. With an even count the median is the
// upper of the two middle values: of four, the third.
Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::vector<int> sizes = {10000, 100000};
  int synced_adds = 2000, gets = 10000, runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--dir") {
      dir = argv[i + 1];
    } else if (a == "--sizes") {
      sizes.clear();
      std::stringstream list(argv[i + 1]);
      for (std::string n; std::getline(list, n, ',');) sizes.push_back(std::atoi(n.c_str()));
    } else if (a == "--synced-adds") {
      synced_adds = std::atoi(argv[i + 1]);
    } else if (a == "--gets") {
      gets = std::atoi(argv[i + 1]);
    } else if (a == "--runs") {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr,
                   "usage: storage_bench [--dir DIR] [--sizes N,N] [--synced-adds N] [--gets N] "
                   "[--runs N]\n");
      return 2;
    }
  }
  bool made_dir = false;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "twbenchXXXXXX").string();
    dir = mkdtemp(pattern.data());
    made_dir = true;
  }
  const fs::path d(dir);
  const std::string db = (d / "bench.sqlite").string();
  auto clean = [&] {
    for (const auto& entry : fs::directory_iterator(d)) fs::remove_all(entry.path());
  };
  std::printf("storage_bench in %s: ratio engine / SQLite, min / median / max of %d runs\n",
              dir.c_str(), runs);

  // Durable ADD does not depend on the register's size: measured once, in blocks of 500.
  {
    std::map<std::string, std::vector<double>> ratios;
    double journal_bytes = 0;
    const std::vector<Entry> entries = make_entries(synced_adds);
    for (int run = 0; run < runs; ++run) {
      clean();
      Engine engine(dir, true);
      engine.create();
      Engine journaled(dir, true, /*journaled=*/true);
      journaled.create();
      Sqlite wal((d / "wal.sqlite").string(), "WAL", "FULL");
      Sqlite del((d / "delete.sqlite").string(), "DELETE", "FULL");
      BareAppend bare((d / "bare.bin").string());
      double te = 0, tj = 0, tw = 0, td = 0, tb = 0;
      const std::size_t n = static_cast<std::size_t>(synced_adds);
      for (std::size_t from = 0; from < n; from += 500) {
        const std::size_t to = std::min(n, from + 500);
        te += seconds([&] { engine.add_range(entries, from, to); });
        tj += seconds([&] { journaled.add_range(entries, from, to); });
        tw += seconds([&] { wal.add_range(entries, from, to); });
        td += seconds([&] { del.add_range(entries, from, to); });
        tb += seconds([&] { bare.append(to - from); });
      }
      engine.close();
      journaled.close();
      journal_bytes = static_cast<double>(fs::file_size(d / "JNL.JNL"));
      ratios["durable ADD vs WAL + FULL"].push_back(te / tw);
      ratios["durable ADD with journal vs without"].push_back(tj / te);
      ratios["durable ADD with journal vs bare append"].push_back(tj / tb);
      ratios["durable ADD vs DELETE + FULL"].push_back(te / td);
      ratios["durable ADD vs bare append + fdatasync"].push_back(te / tb);
    }
    std::printf("\n%d durable ADDs\n%-44s %8s %8s %8s\n", synced_adds, "work", "min", "median",
                "max");
    for (const auto& [label, v] : ratios) {
      const Spread s = spread(v);
      std::printf("%-44s %8.2f %8.2f %8.2f\n", label.c_str(), s.min, s.median, s.max);
    }
    std::printf("change journal: %.0f bytes after %d ADDs, %.1f bytes per change\n", journal_bytes,
                synced_adds, (journal_bytes - 16) / synced_adds);
  }

  for (int size : sizes) {
    const std::vector<Entry> entries = make_entries(size);
    const std::size_t n = static_cast<std::size_t>(size);
    std::vector<std::int16_t> probe;
    {
      std::mt19937 rng(7);
      std::vector<std::int16_t> checks;
      for (const Entry& e : entries) {
        if (e.check != 0) checks.push_back(e.check);
      }
      for (int i = 0; i < gets && !checks.empty(); ++i)
        probe.push_back(checks[rng() % checks.size()]);
    }
    std::vector<std::pair<std::string, std::vector<double>>> rows;
    auto note = [&](const std::string& label, double ratio) {
      for (auto& [l, v] : rows) {
        if (l == label) {
          v.push_back(ratio);
          return;
        }
      }
      rows.push_back({label, {ratio}});
    };
    const std::string csv_path = (d.parent_path() / (d.filename().string() + ".csv")).string();
    write_file(csv_path, csv_of(entries, n));
    const std::string reg_path = (d / "BENCH.REG").string();
    const std::string packed_copy = (d.parent_path() / (d.filename().string() + ".pk")).string();
    fs::create_directories(packed_copy);
    for (int run = 0; run < runs; ++run) {
      clean();
      {
        Engine engine(dir, false);
        engine.create();
        const double e_add = seconds([&] { engine.add_range(entries, 0, n); });
        {
          Sqlite wal((d / "wal.sqlite").string(), "WAL", "OFF");
          note("unsynced ADD vs OFF + WAL", e_add / seconds([&] { wal.add_range(entries, 0, n); }));
        }
        Sqlite sqlite(db, "MEMORY", "OFF");
        note("unsynced ADD vs OFF + MEMORY",
             e_add / seconds([&] { sqlite.add_range(entries, 0, n); }));
        engine.close();
        sqlite.close();
      }
      // The reads: both sides freshly opened and warmed by one untimed pass of the same
      // work, then timed.
      {
        Engine engine(dir, false);
        engine.open();
        Sqlite sqlite(db);
        std::size_t ne = 0, ns = 0;
        engine.read_in_date_order();
        sqlite.read_in_date_order();
        const double e_read = seconds([&] { ne = engine.read_in_date_order(); });
        const double s_read = seconds([&] { ns = sqlite.read_in_date_order(); });
        if (ne != ns) std::fprintf(stderr, "read %zu / %zu records\n", ne, ns);
        note("full read in date order", e_read / s_read);
        const double copy = seconds([&] { read_whole_file(reg_path); });
        note("full read in date order vs reading the file", e_read / copy);
        engine.get_by_check(probe);
        sqlite.get_by_check(probe, true);
        const double e_get = seconds([&] { engine.get_by_check(probe); });
        note("GET x " + std::to_string(probe.size()) + ", one read transaction",
             e_get / seconds([&] { sqlite.get_by_check(probe, true); }));
        note("GET x " + std::to_string(probe.size()) + ", one transaction each",
             e_get / seconds([&] { sqlite.get_by_check(probe, false); }));
        engine.delete_every(10);
        sqlite.delete_every(10);
        engine.close();
        sqlite.close();
      }
      // Whole commands, each run once untimed first: the export in date order as CSV.
      note("tallyutil export vs sqlite3 -csv (commands)",
           command_seconds({tallyutil, "export", reg_path}) /
               command_seconds(sqlite3_command(db, {}, kSelectInDateOrder, true)));

      // PACK with every tenth record deleted, in process and as commands, each side
      // from the same copy of its files (in the page cache).
      for (const auto& entry : fs::directory_iterator(d)) {
        fs::copy_file(entry.path(), fs::path(packed_copy) / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
      }
      auto restore = [&] {
        for (const auto& entry : fs::directory_iterator(packed_copy)) {
          fs::copy_file(entry.path(), d / entry.path().filename(),
                        fs::copy_options::overwrite_existing);
        }
      };
      {
        Engine engine(dir, false);
        engine.open();
        const double e_pack = seconds([&] { engine.pack(); });
        engine.close();
        Sqlite sqlite(db);
        const double s_pack = seconds([&] { sqlite.vacuum(); });
        sqlite.close();
        note("PACK (10% deleted) vs VACUUM", e_pack / s_pack);
      }
      restore();
      const double e_pack_command = command_seconds({tallyutil, "pack", reg_path}, restore);
      const double s_pack_command =
          command_seconds(sqlite3_command(db, {}, "VACUUM", false), restore);
      note("tallyutil pack vs sqlite3 VACUUM (commands)", e_pack_command / s_pack_command);

      // Import into a new register against the sqlite3 shell's .import into the table
      // alone, the indexes made after the rows, both as commands.
      const std::string reg = (d / "IMPORT.REG").string();
      const std::string import_db = (d / "import.sqlite").string();
      auto fresh = [&] {
        for (const char* name : {"IMPORT.REG", "IMPORT.K01", "IMPORT.K02"}) fs::remove(d / name);
        Sqlite schema(import_db, "WAL", "FULL", /*with_indexes=*/false);
      };
      const double e_import = command_seconds({tallyutil, "import", reg, csv_path}, fresh);
      const double s_import =
          command_seconds(sqlite3_command(import_db, {".mode csv", ".import " + csv_path + " reg"},
                                          std::string(kCreateIndexes), false),
                          fresh);
      note("tallyutil import vs sqlite3 .import, indexes after (commands)", e_import / s_import);
    }
    fs::remove(csv_path);
    fs::remove_all(packed_copy);
    std::printf("\n%d entries\n%-62s %8s %8s %8s\n", size, "work", "min", "median", "max");
    for (const auto& [label, v] : rows) {
      const Spread s = spread(v);
      std::printf("%-62s %8.2f %8.2f %8.2f\n", label.c_str(), s.min, s.median, s.max);
    }
  }
  clean();
  if (made_dir) fs::remove_all(dir);
  return 0;
}
