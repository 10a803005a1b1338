// Crash safety: a child process runs a random stream of ADD, PUT and DELETE on a
// register-shaped file and is killed with SIGKILL at a random point, many times. After
// every kill the file opens (or reports 46), PACK cures it, the structure checker finds
// nothing wrong, and every statement that completed before the kill is on disk.
//
// TALLYWICK_CRASH_ROUNDS sets the number of kills (default 12).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "platform/memory_platform.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/file_name.h"
#include "runtime/storage/key_file_checker.h"
#include "runtime/storage/storage.h"
#include "runtime/storage/test_declarations.h"

namespace tw {
namespace {

constexpr std::uint16_t kLength = testing::kRegisterLength;
constexpr std::size_t kCheckKey = testing::kRegisterCheckKey;
using Record = std::array<std::uint8_t, kLength>;

FileDeclaration register_declaration() { return testing::register_test_declaration("CRASH.REG"); }

std::int16_t number_of(const std::uint8_t* record) {
  return static_cast<std::int16_t>(le::get16(record + 46));
}

// What the child tells the parent, before (kBegin) and after (kDone) each statement.
struct Message {
  enum Kind : std::uint8_t { kBegin = 1, kDone = 2 };
  enum Op : std::uint8_t { kAdd = 1, kPut = 2, kDelete = 3 };
  std::uint8_t kind = 0;
  std::uint8_t op = 0;
  std::int16_t number = 0;
  Record record{};
};
static_assert(sizeof(Message) <= PIPE_BUF, "messages must be written atomically");

void send(int fd, const Message& m) {
  if (write(fd, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) _exit(10);
}

Record random_record(std::mt19937& rng, std::int16_t number) {
  Record r{};
  std::memset(r.data(), ' ', r.size());
  std::string payee = "Payee " + std::to_string(rng() % 1000);
  std::memcpy(r.data(), payee.data(), payee.size());
  le::put16(r.data() + 46, static_cast<std::uint16_t>(number));
  le::put32(r.data() + 48, 80000 + rng() % 400);  // dates repeat: duplicates in DATE_KEY
  r[52] = 0x00;
  r[53] = static_cast<std::uint8_t>(rng() % 0x99);
  r[54] = 0x50;
  r[55] = 0x00;
  std::memset(r.data() + 56, 0, 4);
  r[106] = 1;
  return r;
}

// The child: opens the file and writes until it is killed.
[[noreturn]] void run_writer(const std::string& root, unsigned seed, int fd) {
  MemoryPlatform platform(root);
  Runtime rt(platform);
  Storage storage(rt);
  RecordFile& f = storage.declare(register_declaration());
  std::mt19937 rng(seed);
  try {
    f.open();
    if (rt.error_code() != 0) _exit(3);
    std::vector<std::int16_t> numbers;
    f.set(kCheckKey);
    while (!f.eof()) {
      f.next();
      if (rt.error_code() != 0) break;
      numbers.push_back(number_of(f.record()));
    }
    // Check numbers are 1 to 32767 (a SHORT; 0 has no entry in the check-number key).
    // After the highest one has been used, the lowest free one is taken again, so
    // that a long run never wraps into numbers that are in the file already.
    std::set<std::int16_t> used(numbers.begin(), numbers.end());
    auto take_number = [&]() -> std::int16_t {
      std::int32_t n = used.empty() ? 1 : *used.rbegin() + 1;
      if (n > INT16_MAX) {
        n = 1;
        while (used.count(static_cast<std::int16_t>(n)) != 0) ++n;
      }
      used.insert(static_cast<std::int16_t>(n));
      return static_cast<std::int16_t>(n);
    };
    while (true) {
      Message m;
      unsigned pick = rng() % 4;
      if (numbers.empty() || pick < 2) {
        m.op = Message::kAdd;
        m.number = take_number();
        m.record = random_record(rng, m.number);
        std::memcpy(f.record(), m.record.data(), kLength);
        m.kind = Message::kBegin;
        send(fd, m);
        f.add();
        numbers.push_back(m.number);
      } else {
        std::size_t at = rng() % numbers.size();
        m.number = numbers[at];
        le::put16(f.record() + 46, static_cast<std::uint16_t>(m.number));
        f.get_by_key(kCheckKey);
        if (rt.error_code() != 0) _exit(5);
        if (pick == 2) {
          m.op = Message::kPut;
          m.record = random_record(rng, m.number);
          std::memcpy(f.record(), m.record.data(), kLength);
          m.kind = Message::kBegin;
          send(fd, m);
          f.put();
        } else {
          m.op = Message::kDelete;
          m.kind = Message::kBegin;
          send(fd, m);
          f.delete_();
          numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(at));
          used.erase(m.number);
        }
      }
      if (rt.error_code() != 0) _exit(4);
      m.kind = Message::kDone;
      send(fd, m);
    }
  } catch (const ProgramExit&) {
    _exit(6);  // a stop: the parent reports the exit status
  }
}

// The records on disk by check number, after opening (0 or 46) and PACK, with the
// structure checker's findings.
struct Recovered {
  int open_code = 0;
  std::map<std::int16_t, Record> records;
  std::vector<std::string> findings;
};

Recovered recover(MemoryPlatform& platform, const FileDeclaration& decl) {
  Recovered out;
  Runtime rt(platform);
  Storage storage(rt);
  RecordFile& f = storage.declare(decl);
  try {
    f.open();
    out.open_code = rt.error_code();
    if (f.is_open()) f.close();
    f.pack();
    if (rt.error_code() != 0) out.findings.push_back("PACK: " + std::to_string(rt.error_code()));
    const std::string path = f.path();
    f.close();
    DataFileCheck data = check_data_file(platform.drives(), path, decl);
    for (const CheckFinding& x : data.findings)
      out.findings.push_back("data " + x.invariant + ": " + x.text);
    for (std::size_t k = 0; k < decl.keys.size(); ++k) {
      std::string key_path =
          sibling_file_name(path, key_file_extension(static_cast<int>(k + 1), false));
      KeyFileCheck key = check_key_file(platform.drives(), key_path, decl.keys[k]);
      if (data.readable) check_key_against_data(decl.keys[k], decl.record_length, data, &key);
      for (const CheckFinding& x : key.findings) {
        out.findings.push_back("key " + std::to_string(k + 1) + " " + x.invariant + ": " + x.text);
      }
    }
    f.set();
    while (!f.eof()) {
      f.next();
      if (rt.error_code() != 0) break;
      Record r;
      std::memcpy(r.data(), f.record(), kLength);
      out.records[number_of(f.record())] = r;
    }
    f.close();
  } catch (const ProgramExit&) {
    out.findings.push_back("the program stopped");
  }
  return out;
}

int rounds() {
  const char* env = std::getenv("TALLYWICK_CRASH_ROUNDS");
  int n = env != nullptr ? std::atoi(env) : 0;
  return n > 0 ? n : 12;
}

TEST(CrashSafety, KilledWritersLeaveFilesThatPackCures) {
  MemoryPlatform platform;
  const FileDeclaration decl = register_declaration();
  {
    Runtime rt(platform);
    Storage storage(rt);
    RecordFile& f = storage.declare(decl);
    f.create();
    ASSERT_EQ(rt.error_code(), 0);
    f.close();
  }
  std::mt19937 rng(20261222);
  std::map<std::int16_t, Record> model;  // what every completed statement left
  int kills_mid_statement = 0;
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const unsigned seed = static_cast<unsigned>(rng());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      run_writer(platform.root(), seed, fds[1]);
    }
    close(fds[1]);
    const int kill_after = 1 + static_cast<int>(rng() % 120);
    const int delay_us = static_cast<int>(rng() % 3000);
    std::optional<Message> pending;
    int done = 0;
    bool killed = false;
    Message m;
    while (read(fds[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m)) {
      if (m.kind == Message::kBegin) {
        pending = m;
        continue;
      }
      if (m.op == Message::kDelete) {
        model.erase(m.number);
      } else {
        model[m.number] = m.record;
      }
      pending.reset();
      if (++done == kill_after && !killed) {
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
        kill(pid, SIGKILL);
        killed = true;
      }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the writer ended on its own, status " << WEXITSTATUS(status);
    if (pending) ++kills_mid_statement;

    Recovered r = recover(platform, decl);
    EXPECT_TRUE(r.open_code == 0 || r.open_code == 46) << "OPEN gave " << r.open_code;
    EXPECT_TRUE(r.findings.empty()) << r.findings.front();
    // The statement under way at the kill may or may not have happened.
    if (pending) {
      const std::int16_t n = pending->number;
      auto before = model.find(n);
      auto now = r.records.find(n);
      bool happened = false;
      if (pending->op == Message::kDelete) {
        happened = now == r.records.end();
      } else {
        happened = now != r.records.end() && now->second == pending->record;
      }
      if (happened) {
        if (pending->op == Message::kDelete) {
          model.erase(n);
        } else {
          model[n] = pending->record;
        }
      } else {
        EXPECT_EQ(now == r.records.end(), before == model.end()) << "check number " << n;
      }
    }
    ASSERT_EQ(r.records.size(), model.size());
    for (const auto& [n, record] : model) {
      auto it = r.records.find(n);
      ASSERT_NE(it, r.records.end()) << "check number " << n << " lost";
      EXPECT_EQ(it->second, record) << "check number " << n << " differs";
    }
  }
  // Most kills land inside a statement (the writer spends its time in them), which is
  // what the test is about.
  RecordProperty("kills_mid_statement", kills_mid_statement);
  EXPECT_GT(kills_mid_statement, 0);
}

}  // namespace
}  // namespace tw
