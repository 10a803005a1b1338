// tallyutil on damaged and unusual files: field values, shared unique-key values,
// salvage, read-only files, the leftover of an interrupted pack, names with control
// characters.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "app/shell/file_declarations.h"
#include "platform/faulty_drives.h"
#include "platform/forwarding_drives.h"
#include "runtime/storage/data_file_format.h"
#include "tools/tallyutil/tallyutil_commands.h"
#include "tools/tallyutil/tallyutil_platform.h"
#include "tools/tallyutil/tallyutil_salvage.h"
#include "tools/tallyutil/tallyutil_test_run.h"
#include "tools/tallyutil/tallyutil_text.h"

namespace tw::tallyutil {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kDataOffset = 411;
constexpr std::size_t kSlot = 112;
constexpr const char* kThreeRows =
    "2024-01-05,101,1,Grocer,12.50,0.00,No,\n"
    "2024-01-06,0,2,Pay,0.00,1000.00,No,\n"
    "2024-01-07,102,1,Gas,40.00,0.00,No,\n";

// A fresh directory holding HOME.REG with the three rows above.
class Register {
 public:
  Register() {
    std::string pattern = (fs::temp_directory_path() / "twrepairXXXXXX").string();
    root_ = mkdtemp(pattern.data());
    write("in.csv", kThreeRows);
    std::ostringstream out, err;
    status_ = run_tallyutil({"import", path("HOME.REG"), path("in.csv")}, out, err);
  }
  ~Register() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  int import_status() const { return status_; }
  std::string path(std::string_view name) const { return (root_ / name).string(); }
  Bytes read(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void write(std::string_view name, std::string_view text) const {
    std::ofstream(path(name), std::ios::binary | std::ios::trunc) << text;
  }
  void write(std::string_view name, const Bytes& b) const {
    write(name, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  }
  // Changes bytes of record n (1-based) of HOME.REG at a record offset.
  void patch(std::uint32_t n, std::size_t at, const Bytes& bytes) const {
    Bytes b = read("HOME.REG");
    std::copy(bytes.begin(), bytes.end(),
              b.begin() + static_cast<std::ptrdiff_t>(kDataOffset + (n - 1) * kSlot + 5 + at));
    write("HOME.REG", b);
  }

 private:
  fs::path root_;
  int status_ = 0;
};

bool has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST(TallyutilRepairTest, VerifyChecksTheFieldValuesOfTheRegister) {
  struct Case {
    const char* name;
    std::uint32_t record;
    std::size_t at;
    Bytes bytes;
    const char* expect;
  } cases[] = {
      {"action type", 2, reg_field::kActionType, {200}, "record 2: REG:ACTION_TYPE is 200"},
      {"action type 0", 1, reg_field::kActionType, {0}, "record 1: REG:ACTION_TYPE is 0"},
      {"sign nibble", 1, reg_field::kCheckAmt, {0xFF, 0xFF, 0xFF, 0xFF}, "record 1: REG:CHECK_AMT"},
      {"digit nibble",
       3,
       reg_field::kDepositAmt,
       {0x00, 0x0A, 0x00, 0x00},
       "record 3: REG:DEPOSIT_AMT holds 00 0A 00 00"},
      {"last digit nibble",
       1,
       reg_field::kCheckAmt,
       {0x00, 0x00, 0x12, 0x5F},
       "a digit nibble of 15"},
      {"date past 2099", 2, reg_field::kDate, {0x00, 0x00, 0x02, 0x00}, "record 2: REG:DATE"},
      {"negative date", 2, reg_field::kDate, {0xFF, 0xFF, 0xFF, 0xFF}, "is day -1"},
      {"check number 0 on a check",
       3,
       reg_field::kCheckNumber,
       {0, 0},
       "record 3: REG:CHECK_NUMBER is 0 for a check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Register reg;
    ASSERT_EQ(reg.import_status(), 0);
    reg.patch(c.record, c.at, c.bytes);
    Result v = run({"verify", reg.path("HOME.REG")});
    EXPECT_EQ(v.status, 1);
    EXPECT_TRUE(has(v.out, "36 INVALID DATA FILE")) << v.out;
    EXPECT_TRUE(has(v.out, c.expect)) << v.out;
  }
  // The untouched register is sound: record 2, a deposit, has check number 0.
  Register reg;
  Result v = run({"verify", reg.path("HOME.REG")});
  EXPECT_EQ(v.status, 0) << v.out;
}

TEST(TallyutilRepairTest, PackOfSharedUniqueValuesNamesTheRecordsAndFails) {
  Register reg;
  reg.patch(3, reg_field::kCheckNumber, {101, 0});  // record 3 takes record 1's number
  Result p = run({"pack", reg.path("HOME.REG")});
  EXPECT_EQ(p.status, 1);
  EXPECT_TRUE(has(p.err,
                  "40 CREATES DUPLICATE KEY: records 1 and 3 share the value 101 of the unique "
                  "key REG:CHECK_KEY"))
      << p.err;
  EXPECT_FALSE(has(p.out, "packed")) << p.out;
  Result v = run({"verify", reg.path("HOME.REG")});
  EXPECT_EQ(v.status, 1);
  EXPECT_TRUE(has(v.out, "records 1 and 3 share the value 101")) << v.out;
  EXPECT_TRUE(has(v.out, "pack cannot cure this")) << v.out;

  // The cure the README gives: export, edit, import into a new register.
  Result e = run({"export", reg.path("HOME.REG")});
  ASSERT_EQ(e.status, 0) << e.err;
  std::string csv = e.out;
  const std::size_t gas = csv.find("2024-01-07,101");
  ASSERT_NE(gas, std::string::npos) << csv;
  csv.replace(gas, 14, "2024-01-07,103");
  reg.write("fixed.csv", csv);
  EXPECT_EQ(run({"import", reg.path("NEW.REG"), reg.path("fixed.csv")}).status, 0);
  EXPECT_EQ(run({"verify", reg.path("NEW.REG")}).status, 0);
}

TEST(TallyutilRepairTest, SalvageKeepsTheIntactEntriesOfAFileCutShort) {
  Register reg;
  const Bytes whole = reg.read("HOME.REG");
  reg.write("HOME.REG", Bytes(whole.begin(), whole.end() - 1));
  Result p = run({"pack", reg.path("HOME.REG")});
  EXPECT_EQ(p.status, 1);  // the engine stops on the short slot

  Result s = run({"salvage", reg.path("HOME.REG")});
  EXPECT_EQ(s.status, 1) << s.err;  // a record was lost
  EXPECT_TRUE(has(s.out, "2 entries kept, record 3 lost")) << s.out;
  EXPECT_TRUE(has(s.out, "kept as C:\\HOME.BAD")) << s.out;
  EXPECT_EQ(reg.read("HOME.BAD"), Bytes(whole.begin(), whole.end() - 1));
  EXPECT_EQ(run({"verify", reg.path("HOME.REG")}).status, 0);
  Result e = run({"export", reg.path("HOME.REG")});
  EXPECT_TRUE(has(e.out, "2024-01-05,101,1,Grocer")) << e.out;
  EXPECT_TRUE(has(e.out, "2024-01-06,0,2,Pay")) << e.out;
  EXPECT_FALSE(has(e.out, "Gas")) << e.out;

  // A second salvage keeps the original under the next free name; nothing is lost now.
  Result again = run({"salvage", reg.path("HOME.REG")});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(has(again.out,
                  "2 entries kept, no record lost; the damaged file is kept as "
                  "C:\\HOME.B01"))
      << again.out;
}

// Under a FaultyDrives: counts the closes of a handle of the register's data or key
// files that was written to (a handle only read, or held as a lock, writes nothing at its
// close; the log, the kept copy and the salvage's new file are not the register's).
class DataCloses final : public ForwardingDrives {
 public:
  using ForwardingDrives::ForwardingDrives;
  int open(std::string_view path, OpenMode mode, DosHandle* handle) override {
    const int r = inner_.open(path, mode, handle);
    if (r == 0) note(path, *handle);
    return r;
  }
  int create(std::string_view path, DosHandle* handle) override {
    const int r = inner_.create(path, handle);
    if (r == 0) note(path, *handle);
    return r;
  }
  int write(DosHandle handle, const void* buffer, std::size_t size, std::size_t* done) override {
    if (data_.count(handle) != 0) written_.insert(handle);
    return inner_.write(handle, buffer, size, done);
  }
  int write_at(DosHandle handle, std::uint64_t offset, const void* buffer, std::size_t size,
               std::size_t* done) override {
    if (data_.count(handle) != 0) written_.insert(handle);
    return inner_.write_at(handle, offset, buffer, size, done);
  }
  int close(DosHandle handle) override {
    data_.erase(handle);
    closes += static_cast<int>(written_.erase(handle));
    return inner_.close(handle);
  }
  int closes = 0;

 private:
  void note(std::string_view path, DosHandle handle) {
    for (std::string_view file : {"HOME.REG", "HOME.K01", "HOME.K02"}) {
      if (path.ends_with(file)) data_.insert(handle);
    }
  }
  std::set<DosHandle> data_;     // handles of HOME.REG, HOME.K01 and HOME.K02
  std::set<DosHandle> written_;  // of those, the ones written to
};

struct DriveLayers {
  explicit DriveLayers(Drives& host) : data(host), faulty(data) {}
  DataCloses data;
  FaultyDrives faulty;
};

// The drives a command runs on here: FaultyDrives over DataCloses over the host. With
// fail_at, the fail_at-th close of the register written to fails (from 1), as a write that
// shows only at the close does.
class CloseFaultDrives final : private DriveLayers, public ForwardingDrives {
 public:
  CloseFaultDrives(Drives& host, int fail_at, int* last)
      // As a Drives: a FaultyDrives is a ForwardingDrives too, whose copy is not meant.
      : DriveLayers(host), ForwardingDrives(static_cast<Drives&>(faulty)) {
    // The watcher runs after each close has reached the host, before its fault is looked at.
    faulty.watch_changes([this, fail_at, last] {
      if (data.closes == *last) return;
      *last = data.closes;
      if (*last == fail_at) faulty.fail(DiskOp::kClose, EIO, 1);
    });
  }
};

struct CloseFault {
  explicit CloseFault(int fail_at = 0) {
    set_drive_decorator([this, fail_at](Drives& host) {
      return std::make_unique<CloseFaultDrives>(host, fail_at, &closes);
    });
  }
  ~CloseFault() { set_drive_decorator(nullptr); }
  int closes = 0;  // the closes of the register written to, so far
};

TEST(TallyutilRepairTest, ACommandThatWritesFailsWhenTheFinalCloseFails) {
  struct Case {
    const char* command;
    const char* done;
  } cases[] = {{"pack", "packed"}, {"salvage", "salvaged"}, {"import", "added"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto args = [&c](const Register& reg) {
      std::vector<std::string> a = {c.command, reg.path("HOME.REG")};
      if (std::string_view(c.command) == "import") {
        reg.write("more.csv", "2024-02-01,0,2,Pay,0.00,5.00,No,\n");
        a.push_back(reg.path("more.csv"));
      }
      return a;
    };
    int closes = 0;
    {
      Register sound;
      CloseFault count;
      Result r = run(args(sound));
      ASSERT_EQ(r.status, 0) << r.err;
      closes = count.closes;
    }
    ASSERT_GT(closes, 0);
    Register reg;
    CloseFault fault(closes);  // the last: the final close of the file
    Result r = run(args(reg));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, "CLOSE")) << r.err;
    EXPECT_FALSE(has(r.out, c.done)) << r.out;
  }
}

TEST(TallyutilRepairTest, SalvagePlanDropsBadSlotsAndCountsWhatTheHeaderPromised) {
  Register reg;
  reg.patch(2, reg_field::kActionType, {200});
  Bytes b = reg.read("HOME.REG");
  b[kDataOffset + 2 * kSlot] = 0x10;  // record 3 deleted: dropped, not lost
  b[kDataOffset] = 0x42;              // record 1 without the ADD bit, held: the program reads it
  b[kHdrSlotCount] = 5;               // the header promises two more slots
  const FileDeclaration decl = reg_declaration(ValueRef::string(nullptr, 0));
  SalvagePlan plan = plan_salvage(AppFile::kRegister, decl, b, 80000, 1);
  EXPECT_EQ(plan.kept, 1u);
  EXPECT_EQ(plan.lost, (std::vector<SalvagePlan::Run>{{2, 2}, {4, 5}}));
  EXPECT_EQ(plan.file.size(), kDataOffset + kSlot);
  EXPECT_EQ(plan.file[kDataOffset], 0x02) << "kept as it was, the held bit cleared";
  DataFileHeader h;
  ASSERT_TRUE(DataFileHeader::decode(plan.file.data(), plan.file.size(), &h));
  EXPECT_EQ(h.slot_count, 1u);
  EXPECT_EQ(h.last_live, 1u);
  EXPECT_EQ(h.change_date, 80000u);

  // No header at all: it is made from the declaration.
  b[0] = 0;
  plan = plan_salvage(AppFile::kRegister, decl, b, 80000, 1);
  EXPECT_TRUE(plan.header_from_declaration);
  EXPECT_EQ(plan.kept, 1u);
}

TEST(TallyutilRepairTest, InfoVerifyAndExportOnlyRead) {
  Register reg;
  for (const char* f : {"HOME.REG", "HOME.K01", "HOME.K02"}) {
    fs::permissions(reg.path(f),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  const Bytes before = reg.read("HOME.REG");
  for (const char* command : {"info", "verify", "export"}) {
    SCOPED_TRACE(command);
    Result r = run({command, reg.path("HOME.REG")});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
  }
  EXPECT_EQ(reg.read("HOME.REG"), before);
}

TEST(TallyutilRepairTest, ALeftoverOfAnInterruptedPackIsReportedAndPutBack) {
  Register reg;
  fs::rename(reg.path("HOME.REG"), reg.path("HOME.T00"));
  Result v = run({"verify", reg.path("HOME.REG")});
  EXPECT_EQ(v.status, 1);
  EXPECT_TRUE(has(v.out, "an interrupted pack left C:\\HOME.T00 with every record")) << v.out;
  Result i = run({"import", reg.path("HOME.REG"), reg.path("in.csv")});
  EXPECT_EQ(i.status, 1);
  EXPECT_FALSE(fs::exists(reg.path("HOME.REG")));  // no new empty register
  Result p = run({"pack", reg.path("HOME.REG")});
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_TRUE(has(p.out, "packed, 3 records")) << p.out;
  EXPECT_FALSE(fs::exists(reg.path("HOME.T00")));
  EXPECT_EQ(run({"verify", reg.path("HOME.REG")}).status, 0);
}

TEST(TallyutilRepairTest, ControlCharactersInNamesAreShownEscaped) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"HOME.REG", "HOME.REG"},
      {"a\x1b[2Jb", "a\\x1B[2Jb"},
      {"tab\there\x7f", "tab\\x09here\\x7F"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // UTF-8 stays
      {"c1\xc2\x9b"
       "1m",
       "c1\\u009B1m"},          // a C1 control in UTF-8
      {"raw\x9b", "raw\\x9B"},  // a stray byte
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.in), c.out) << c.in;

  Result r = run({"info", "/tmp/\x1b]0;owned\x07/HOME.REG"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_TRUE(has(r.err, "\\x1B]0;owned\\x07")) << r.err;
}

}  // namespace
}  // namespace tw::tallyutil
