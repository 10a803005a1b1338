// tallyutil against a register another program has open: writing commands refuse and
// change nothing, reading commands work; and the recovery of a change left in the log.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/shell/file_declarations.h"
#include "platform/memory_platform.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/storage.h"
#include "tools/tallyutil/tallyutil_commands.h"
#include "tools/tallyutil/tallyutil_test_run.h"

namespace tw::tallyutil {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class Directory {
 public:
  Directory() {
    std::string pattern = (fs::temp_directory_path() / "twlockXXXXXX").string();
    root_ = mkdtemp(pattern.data());
    write("in.csv",
          "2024-01-05,101,1,Grocer,12.50,0.00,No,\n2024-01-06,0,2,Pay,0.00,1000.00,No,\n");
    write("more.csv", "2024-01-08,103,1,Books,9.00,0.00,No,\n");
  }
  ~Directory() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string path(std::string_view name) const { return (root_ / name).string(); }
  const fs::path& root() const { return root_; }
  void write(std::string_view name, std::string_view text) const {
    std::ofstream(path(name), std::ios::binary | std::ios::trunc) << text;
  }
  Bytes read(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path root_;
};

// The program with HOME.REG open, as the register screen has it.
struct OpenRegister {
  explicit OpenRegister(const Directory& d) : platform(d.root().string()) {
    std::fill(std::begin(name), std::end(name), ' ');
    std::copy_n("HOME.REG", 8, name);
    file.open();
  }
  MemoryPlatform platform;
  Runtime rt{platform};
  Storage storage{rt};
  std::uint8_t name[54];
  RecordFile& file = storage.declare(reg_declaration(ValueRef::string(name, 54)));
};

TEST(TallyutilLock, WritingCommandsRefuseWhileTheProgramHasTheRegisterOpen) {
  Directory d;
  ASSERT_EQ(run({"import", d.path("HOME.REG"), d.path("in.csv")}).status, 0);
  OpenRegister program(d);
  ASSERT_EQ(program.rt.error_code(), 0);
  const Bytes before = d.read("HOME.REG");
  const std::string in_use = "tallyutil: C:\\HOME.REG is in use by Tallywick (process " +
                             std::to_string(::getpid()) + ")\n";
  const std::vector<std::vector<std::string>> writers = {
      {"import", d.path("HOME.REG"), d.path("more.csv")},
      {"pack", d.path("HOME.REG")},
      {"salvage", d.path("HOME.REG")},
      {"pack", "--wait", "1", d.path("HOME.REG")},
  };
  for (const auto& args : writers) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    Result r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, in_use);
  }
  EXPECT_EQ(d.read("HOME.REG"), before);
  // Reading commands work and see the committed entries.
  Result e = run({"export", d.path("HOME.REG")});
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_NE(e.out.find("Grocer"), std::string::npos);
  Result v = run({"verify", d.path("HOME.REG")});
  EXPECT_EQ(v.status, 0) << v.out << v.err;
  // Once the program closes, the writing command goes ahead.
  program.file.close();
  EXPECT_EQ(run({"import", d.path("HOME.REG"), d.path("more.csv")}).status, 0);
}

TEST(TallyutilLock, WaitGoesAheadWhenTheOtherProgramLetsGo) {
  Directory d;
  ASSERT_EQ(run({"import", d.path("HOME.REG"), d.path("in.csv")}).status, 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OpenRegister program(d);
    ::usleep(300 * 1000);
    program.file.close();
    ::_exit(0);
  }
  ::usleep(100 * 1000);  // the child has the register by now
  Result r = run({"pack", "--wait", "5", d.path("HOME.REG")});
  EXPECT_EQ(r.status, 0) << r.err;
  int status = 0;
  ::waitpid(child, &status, 0);
}

TEST(TallyutilLock, AReadingCommandRecoversAChangeLeftInTheLog) {
  Directory d;
  ASSERT_EQ(run({"import", d.path("HOME.REG"), d.path("in.csv")}).status, 0);
  // A program killed between its commit and the in-place writes.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OpenRegister program(d);
    program.file.get(1);
    program.platform.drives().end_process_at_change(program.platform.drives().changes() + 7);
    program.file.delete_();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(fs::exists(d.path("HOME.LOG")));
  Result e = run({"export", d.path("HOME.REG")});
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.err, "C:\\HOME.REG: an interrupted change was completed\n");
  EXPECT_EQ(e.out.find("Grocer"), std::string::npos);  // the deleted entry is gone
  EXPECT_FALSE(fs::exists(d.path("HOME.LOG")));
  EXPECT_EQ(run({"verify", d.path("HOME.REG")}).status, 0);
}

TEST(TallyutilLock, ALogWithADamagedHeaderHoldsNothingAndIsCleared) {
  Directory d;
  ASSERT_EQ(run({"import", d.path("HOME.REG"), d.path("in.csv")}).status, 0);
  d.write("HOME.LOG", "not a log at all, just text");
  Result v = run({"verify", d.path("HOME.REG")});
  // A log with a damaged header holds nothing to recover: the open clears it.
  EXPECT_EQ(v.status, 0) << v.out;
  EXPECT_FALSE(fs::exists(d.path("HOME.LOG")));
}

}  // namespace
}  // namespace tw::tallyutil
