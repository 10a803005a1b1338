// tallyutil import killed with SIGKILL at random moments: afterwards the register is
// either as it was, or `verify` reports it and `pack` cures it; once import has
// reported its rows added, every one of them is there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

#include "tools/tallyutil/tallyutil_commands.h"

namespace tw::tallyutil {
namespace {

namespace fs = std::filesystem;

int run(std::vector<std::string> args, std::string* out = nullptr) {
  std::ostringstream o, e;
  const int status = run_tallyutil(args, o, e);
  if (out != nullptr) *out = o.str();
  return status;
}

std::size_t exported_rows(const std::string& reg) {
  std::string out;
  if (run({"export", reg}, &out) != 0) return 0;
  std::size_t rows = 0;
  for (char c : out) rows += c == '\n' ? 1 : 0;
  return rows - 1;  // the header line
}

void write_rows(const std::string& path, int first, int count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int i = first; i < first + count; ++i) {
    const int type = i % 3 == 0 ? 1 : 2;
    out << "2024-" << (1 + i % 12 < 10 ? "0" : "") << 1 + i % 12 << "-1" << i % 9 << ","
        << (type == 1 ? i + 1 : 0) << "," << type << ",Payee " << i << ",1.25,0.00,No,r\n";
  }
}

TEST(TallyutilImportCrash, AKillLeavesTheOldRegisterOrOneThatPackCures) {
  const fs::path base =
      ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "twimportXXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  const std::string reg = (dir / "HOME.REG").string();
  write_rows((dir / "old.csv").string(), 0, 300);
  ASSERT_EQ(run({"import", reg, (dir / "old.csv").string()}), 0);
  constexpr int kNew = 30000;
  write_rows((dir / "new.csv").string(), 300, kNew);
  const int rounds = std::getenv("TALLYWICK_CRASH_ROUNDS") != nullptr
                         ? std::atoi(std::getenv("TALLYWICK_CRASH_ROUNDS"))
                         : 12;
  std::mt19937 rng(77);
  int finished = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    for (const char* f : {"HOME.REG", "HOME.K01", "HOME.K02"}) {
      fs::copy_file(dir / f, dir / (std::string(f) + ".old"), fs::copy_options::overwrite_existing);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::ostringstream o, e;
      _exit(run_tallyutil({"import", reg, (dir / "new.csv").string()}, o, e) == 0 ? 0 : 3);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 150000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const bool completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (run({"verify", reg}) != 0) {
      ASSERT_EQ(run({"pack", reg}), 0);
    }
    ASSERT_EQ(run({"verify", reg}), 0);
    const std::size_t rows = exported_rows(reg);
    if (completed) {
      ++finished;
      EXPECT_EQ(rows, 300u + kNew);
    } else {
      EXPECT_TRUE(rows == 300u || rows == 300u + kNew) << rows;
    }
    // Back to the register before the import for the next round.
    for (const char* f : {"HOME.REG", "HOME.K01", "HOME.K02"}) {
      fs::copy_file(dir / (std::string(f) + ".old"), dir / f, fs::copy_options::overwrite_existing);
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  RecordProperty("completed", finished);
}

// An import the disk cannot take (here a limit on the size of a file, which the 1.3 MB
// log passes) stops, and is one change: the register is as it was, and what the
// command says about it is true.
TEST(TallyutilImport, AStoppedImportSaysTruthfullyThatNoEntryWasAdded) {
  const fs::path dir = fs::temp_directory_path() / ("twimportfull" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string reg = (dir / "HOME.REG").string();
  write_rows((dir / "old.csv").string(), 0, 300);
  ASSERT_EQ(run({"import", reg, (dir / "old.csv").string()}), 0);
  write_rows((dir / "new.csv").string(), 300, 30);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{.rlim_cur = 1 << 20, .rlim_max = 1 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::ostringstream o, e;
    const int status = run_tallyutil({"import", reg, (dir / "new.csv").string()}, o, e);
    std::ofstream((dir / "err.txt").string()) << e.str();
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in((dir / "err.txt").string());
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("the program stopped"), std::string::npos) << said;
  EXPECT_NE(said.find("C:\\HOME.REG: 0 entries added before the stop\n"), std::string::npos)
      << said;
  EXPECT_EQ(said.find("pack"), std::string::npos) << said;
  EXPECT_EQ(run({"verify", reg}), 0);
  EXPECT_EQ(exported_rows(reg), 300u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tw::tallyutil
