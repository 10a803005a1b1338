// The storage engine and SQLite side by side, in one run, on the same work over a
// register: ADDs with a commit to disk per statement and without, a full read in date
// order, GETs by check number, and PACK against building both indexes. Prints the
// times and the ratio engine / SQLite (below 1: the engine is faster).
//
//   storage_bench [--dir DIR] [--adds N] [--synced-adds N] [--gets N]
//
// DIR must be on the disk to measure (default: a new directory under /tmp); the files
// are removed afterwards. SQLite's table has the register's columns and two indexes
// equivalent to the check-number key (unique, without check number 0) and the date key
// (date, check number; duplicates allowed). Synced runs use autocommit with
// synchronous=FULL; unsynced ones synchronous=OFF on the SQLite side and a drive whose
// commit does nothing on the engine side.

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/shell/file_declarations.h"
#include "platform/memory_platform.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/record_file.h"

namespace {

namespace fs = std::filesystem;
using tw::le::put16;
using tw::le::put32;

// A Drives that passes everything on but makes commit a no-op: the unsynced runs.
class UnsyncedDrives final : public tw::Drives {
 public:
  explicit UnsyncedDrives(tw::Drives& inner) : inner_(inner) {}
  void set_critical_error_handler(tw::CriticalErrorHandler* h) override {
    inner_.set_critical_error_handler(h);
  }
  int current_drive() const override { return inner_.current_drive(); }
  int set_current_drive(int d) override { return inner_.set_current_drive(d); }
  int current_directory(int d, std::string* dir) const override {
    return inner_.current_directory(d, dir);
  }
  int change_directory(std::string_view p) override { return inner_.change_directory(p); }
  bool drive_mapped(int d) const override { return inner_.drive_mapped(d); }
  int full_path(std::string_view p, std::string* f) const override {
    return inner_.full_path(p, f);
  }
  int host_path(std::string_view p, std::string* h) const override {
    return inner_.host_path(p, h);
  }
  int open(std::string_view p, tw::OpenMode m, tw::DosHandle* h) override {
    return inner_.open(p, m, h);
  }
  int create(std::string_view p, tw::DosHandle* h) override { return inner_.create(p, h); }
  int close(tw::DosHandle h) override { return inner_.close(h); }
  int read(tw::DosHandle h, void* b, std::size_t s, std::size_t* d) override {
    return inner_.read(h, b, s, d);
  }
  int write(tw::DosHandle h, const void* b, std::size_t s, std::size_t* d) override {
    return inner_.write(h, b, s, d);
  }
  int seek(tw::DosHandle h, std::int64_t o, tw::SeekFrom f, std::uint32_t* p) override {
    return inner_.seek(h, o, f, p);
  }
  int commit(tw::DosHandle) override { return 0; }
  int truncate(tw::DosHandle h, std::uint32_t s) override { return inner_.truncate(h, s); }
  int remove(std::string_view p) override { return inner_.remove(p); }
  int rename(std::string_view f, std::string_view t) override { return inner_.rename(f, t); }
  int replace(std::string_view f, std::string_view t) override { return inner_.replace(f, t); }
  int make_directory(std::string_view p) override { return inner_.make_directory(p); }
  int remove_directory(std::string_view p) override { return inner_.remove_directory(p); }
  int find_first(std::string_view p, std::uint8_t a, tw::DosFindState* s,
                 tw::DosFindEntry* e) override {
    return inner_.find_first(p, a, s, e);
  }
  int find_next(tw::DosFindState* s, tw::DosFindEntry* e) override {
    return inner_.find_next(s, e);
  }

 private:
  tw::Drives& inner_;
};

// The in-memory platform with its drives, optionally without commits.
class BenchPlatform final : public tw::Platform {
 public:
  BenchPlatform(const std::string& dir, bool synced)
      : inner_(dir), unsynced_(inner_.drives()), synced_(synced) {}
  tw::Console& console() override { return inner_.console(); }
  tw::Keyboard& keyboard() override { return inner_.keyboard(); }
  tw::Drives& drives() override {
    return synced_ ? static_cast<tw::Drives&>(inner_.drives()) : unsynced_;
  }
  tw::PrinterDevice& printer() override { return inner_.printer(); }
  tw::Clock& clock() override { return inner_.clock(); }
  tw::Sound& sound() override { return inner_.sound(); }
  tw::BreakFlag& break_flag() override { return inner_.break_flag(); }
  void restore() override {}

 private:
  tw::MemoryPlatform inner_;
  UnsyncedDrives unsynced_;
  bool synced_;
};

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

std::vector<Entry> make_entries(int n) {
  std::mt19937 rng(1990);
  std::vector<Entry> out(static_cast<std::size_t>(n));
  std::vector<std::int16_t> checks;
  for (int c = 1; c <= 32767; ++c) checks.push_back(static_cast<std::int16_t>(c));
  std::shuffle(checks.begin(), checks.end(), rng);
  std::size_t next_check = 0;
  for (Entry& e : out) {
    const bool check = next_check < checks.size() && rng() % 10 < 3;
    e.type = check ? 1 : static_cast<std::uint8_t>(2 + rng() % 3);
    e.check = check ? checks[next_check++] : 0;
    e.date = 70000 + static_cast<std::int32_t>(rng() % 3650);
    e.payee = check ? "Payee number " + std::to_string(rng() % 5000) : "Deposit";
    (check ? e.check_cents : e.deposit_cents) = static_cast<std::int32_t>(rng() % 9999999);
    e.remark = "remark " + std::to_string(rng() % 1000);
    e.reconcile = rng() % 2 ? "Yes" : "No";
  }
  return out;
}

void put_text(std::uint8_t* p, std::size_t n, const std::string& s) {
  std::memset(p, ' ', n);
  std::memcpy(p, s.data(), std::min(n, s.size()));
}

void put_amount(std::uint8_t* p, std::int32_t cents) {
  std::memset(p, 0, 4);
  std::int32_t v = cents;
  for (int nibble = 7; nibble >= 1; --nibble) {
    const int d = v % 10;
    v /= 10;
    p[nibble / 2] |= static_cast<std::uint8_t>(nibble % 2 ? d : d << 4);
  }
}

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

double seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// --- The engine -----------------------------------------------------------------------

class Engine {
 public:
  Engine(const std::string& dir, bool synced)
      : platform_(dir, synced), rt_(platform_), storage_(rt_) {
    put_text(name_, sizeof name_, "BENCH.REG");
    file_ = &storage_.declare(tw::reg_declaration(tw::ValueRef::string(name_, sizeof name_)));
  }
  void create() {
    file_->create();
    check("CREATE");
  }
  void add_all(const std::vector<Entry>& entries, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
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
};

// --- SQLite ---------------------------------------------------------------------------

class Sqlite {
 public:
  Sqlite(const std::string& path, bool synced) {
    fs::remove(path);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("open");
    exec(synced ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    exec(
        "CREATE TABLE reg(payee TEXT, check_number INTEGER, date INTEGER, check_amt INTEGER, "
        "deposit_amt INTEGER, remark TEXT, reconcile TEXT, tax TEXT, account TEXT, "
        "action_type INTEGER)");
    create_indexes();
  }
  ~Sqlite() { sqlite3_close(db_); }
  void create_indexes() {
    exec("CREATE UNIQUE INDEX check_key ON reg(check_number) WHERE check_number <> 0");
    exec("CREATE INDEX date_key ON reg(date, check_number)");
  }
  void drop_indexes() {
    exec("DROP INDEX check_key");
    exec("DROP INDEX date_key");
  }
  void add_all(const std::vector<Entry>& entries, std::size_t count) {
    sqlite3_stmt* st = prepare("INSERT INTO reg VALUES(?,?,?,?,?,?,?,'','',?)");
    for (std::size_t i = 0; i < count; ++i) {
      const Entry& e = entries[i];
      sqlite3_bind_text(st, 1, e.payee.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(st, 2, e.check);
      sqlite3_bind_int(st, 3, e.date);
      sqlite3_bind_int(st, 4, e.check_cents);
      sqlite3_bind_int(st, 5, e.deposit_cents);
      sqlite3_bind_text(st, 6, e.remark.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 7, e.reconcile.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(st, 8, e.type);
      if (sqlite3_step(st) != SQLITE_DONE) fail("insert");
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  }
  std::size_t read_in_date_order() {
    sqlite3_stmt* st = prepare("SELECT * FROM reg ORDER BY date, check_number");
    std::size_t n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      // Take every column as the engine's NEXT fills the whole record buffer.
      for (int c = 0; c < 10; ++c) (void)sqlite3_column_text(st, c);
      ++n;
    }
    sqlite3_finalize(st);
    return n;
  }
  std::size_t get_by_check(const std::vector<std::int16_t>& checks) {
    sqlite3_stmt* st = prepare("SELECT * FROM reg WHERE check_number = ? AND check_number <> 0");
    std::size_t found = 0;
    for (std::int16_t c : checks) {
      sqlite3_bind_int(st, 1, c);
      if (sqlite3_step(st) == SQLITE_ROW) {
        for (int k = 0; k < 10; ++k) (void)sqlite3_column_text(st, k);
        ++found;
      }
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return found;
  }
  void delete_every(std::size_t step) {
    exec(("DELETE FROM reg WHERE (rowid - 1) % " + std::to_string(step) + " = 0").c_str());
  }

 private:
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
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) fail("prepare");
    return st;
  }
  sqlite3* db_ = nullptr;
};

void row(const char* work, double engine, double sqlite) {
  std::printf("%-44s %10.3f s %10.3f s %8.2f\n", work, engine, sqlite,
              sqlite > 0 ? engine / sqlite : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  int adds = 100000, synced_adds = 100000, gets = 10000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--dir")
      dir = argv[i + 1];
    else if (a == "--adds")
      adds = std::atoi(argv[i + 1]);
    else if (a == "--synced-adds")
      synced_adds = std::atoi(argv[i + 1]);
    else if (a == "--gets")
      gets = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr,
                   "usage: storage_bench [--dir DIR] [--adds N] [--synced-adds N] [--gets N]\n");
      return 2;
    }
  }
  bool made_dir = false;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "twbenchXXXXXX").string();
    dir = mkdtemp(pattern.data());
    made_dir = true;
  }
  const std::vector<Entry> entries = make_entries(std::max(adds, synced_adds));
  std::vector<std::int16_t> probe;
  {
    std::mt19937 rng(7);
    std::vector<std::int16_t> checks;
    for (int i = 0; i < adds; ++i) {
      if (entries[static_cast<std::size_t>(i)].check != 0)
        checks.push_back(entries[static_cast<std::size_t>(i)].check);
    }
    for (int i = 0; i < gets && !checks.empty(); ++i)
      probe.push_back(checks[rng() % checks.size()]);
  }
  std::printf("storage_bench in %s: %d ADDs unsynced, %d synced, %d GETs\n", dir.c_str(), adds,
              synced_adds, gets);
  std::printf("%-44s %12s %12s %8s\n", "work", "engine", "sqlite", "ratio");

  auto clean = [&] {
    for (const char* f :
         {"BENCH.REG", "BENCH.K01", "BENCH.K02", "bench.sqlite", "bench.sqlite-journal"}) {
      fs::remove(fs::path(dir) / f);
    }
  };

  {
    clean();
    Engine engine(dir, true);
    engine.create();
    const double e =
        seconds([&] { engine.add_all(entries, static_cast<std::size_t>(synced_adds)); });
    engine.close();
    Sqlite sqlite((fs::path(dir) / "bench.sqlite").string(), true);
    const double s =
        seconds([&] { sqlite.add_all(entries, static_cast<std::size_t>(synced_adds)); });
    row(("ADD x " + std::to_string(synced_adds) + ", commit to disk each").c_str(), e, s);
  }
  clean();
  Engine engine(dir, false);
  engine.create();
  Sqlite sqlite((fs::path(dir) / "bench.sqlite").string(), false);
  {
    const double e = seconds([&] { engine.add_all(entries, static_cast<std::size_t>(adds)); });
    const double s = seconds([&] { sqlite.add_all(entries, static_cast<std::size_t>(adds)); });
    row(("ADD x " + std::to_string(adds) + ", unsynced").c_str(), e, s);
  }
  {
    std::size_t ne = 0, ns = 0;
    const double e = seconds([&] { ne = engine.read_in_date_order(); });
    const double s = seconds([&] { ns = sqlite.read_in_date_order(); });
    row(("full read in date order (" + std::to_string(ne) + "/" + std::to_string(ns) + ")").c_str(),
        e, s);
  }
  {
    std::size_t fe = 0, fsq = 0;
    const double e = seconds([&] { fe = engine.get_by_check(probe); });
    const double s = seconds([&] { fsq = sqlite.get_by_check(probe); });
    row(("GET by check number x " + std::to_string(probe.size()) + " (" + std::to_string(fe) + "/" +
         std::to_string(fsq) + " found)")
            .c_str(),
        e, s);
  }
  {
    engine.delete_every(10);
    sqlite.delete_every(10);
    const double e = seconds([&] { engine.pack(); });
    const double s = seconds([&] {
      sqlite.drop_indexes();
      sqlite.create_indexes();
    });
    row("PACK (10% deleted) vs building both indexes", e, s);
  }
  engine.close();
  clean();
  if (made_dir) fs::remove_all(dir);
  return 0;
}
