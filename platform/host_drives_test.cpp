/*
 * Runs the DOS-style path, search and file calls of HostDrives against a real temporary directory
 * and checks both the DOS error numbers they return and what ends up on the host. Files are mostly
 * prepared with host calls, acted on through drives_, then examined from either side. The current
 * directory is state of the object under test, so relative names mean something else after a
 * change_directory. Two tests outside the fixture check settings taken from environment variables
 * and the mapping from errno to DOS numbers.
 */
#include "platform/host_drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dos_error.h"
#include "platform/memory_platform.h"

namespace tw {
namespace {

class HostDrivesTest : public ::testing::Test {
 protected:
  MemoryPlatform platform_;  // owns a fresh temporary directory as C:
  // Must stay below platform_: members are built in order of declaration, and this reference and
  // root_ are both taken from the platform.
  HostDrives& drives_ = platform_.host_drives();
  std::string root_ = platform_.root();

  void write_host(const std::string& rel, const std::string& data) {
    // The temporary stream dies at the end of the statement, which flushes and closes the file
    // before a DOS call looks at it.
    std::ofstream(root_ + "/" + rel, std::ios::binary) << data;
  }
  void mkdir_host(const std::string& rel) {
    ASSERT_EQ(::mkdir((root_ + "/" + rel).c_str(), 0777), 0);
  }
  bool host_exists(const std::string& rel) {
    struct stat st;
    return lstat((root_ + "/" + rel).c_str(), &st) == 0;
  }
  // Reads up to 1000 bytes in a single call. A failed open gives a marker text, so a caller can
  // tell it from an empty file.
  std::string read_dos(std::string_view path) {
    DosHandle h = -1;
    if (drives_.open(path, OpenMode::kRead, &h) != 0) return "<open failed>";
    std::string out(1000, '\0');
    std::size_t done = 0;
    EXPECT_EQ(drives_.read(h, out.data(), out.size(), &done), 0);
    out.resize(done);
    EXPECT_EQ(drives_.close(h), 0);
    return out;
  }
  // Keeps the order in which the search gives the names, and callers compare that order too. A
  // nonzero result ends the loop whatever its cause, so a bad path looks the same as no match.
  std::vector<std::string> find_all(std::string_view pattern, std::uint8_t attributes) {
    std::vector<std::string> names;
    DosFindState state;
    DosFindEntry entry;
    for (int r = drives_.find_first(pattern, attributes, &state, &entry); r == 0;
         r = drives_.find_next(&state, &entry)) {
      names.push_back(entry.name);
    }
    return names;
  }
};

TEST_F(HostDrivesTest, FullPathResolvesAgainstCurrentDirectoryAndCannotLeaveTheDrive) {
  mkdir_host("SUB");
  ASSERT_EQ(drives_.change_directory("sub"), 0);
  // Rows are resolved from \SUB. In \a\.\b\..\c the dot changes nothing and .. cancels b, giving
  // \A\C, although no such directory exists. longfilename.text is cut to eight and three
  // characters. ..\.. reaches the root and then asks for one step more, hence 3 (path not found);
  // an unmapped or impossible drive letter gives 15.
  struct Case {
    const char* path;
    int result;
    const char* full;
  } cases[] = {
      {"file.dat", 0, "C:\\SUB\\FILE.DAT"},
      {"..\\x.reg", 0, "C:\\X.REG"},
      {"\\a\\.\\b\\..\\c", 0, "C:\\A\\C"},
      {"c:/one/two", 0, "C:\\ONE\\TWO"},
      {"C:", 0, "C:\\SUB"},
      {"longfilename.text", 0, "C:\\SUB\\LONGFILE.TEX"},
      {"..\\..\\etc\\passwd", 3, ""},
      {"\\..", 3, ""},
      {"..\\..", 3, ""},
      {"a*b.dat", 3, ""},
      {"Q:\\X", 15, ""},
      {"1:X", 15, ""},
  };
  for (const Case& c : cases) {
    std::string full;
    EXPECT_EQ(drives_.full_path(c.path, &full), c.result) << c.path;
    if (c.result == 0) {
      EXPECT_EQ(full, c.full) << c.path;
    }
  }
}

TEST_F(HostDrivesTest, ExistingNamesMatchWithoutCaseAndNewNamesAreUpperCase) {
  mkdir_host("Data");
  write_host("Data/home.reg", "lower");
  EXPECT_EQ(read_dos("DATA\\HOME.REG"), "lower");
  EXPECT_EQ(read_dos("data\\Home.Reg"), "lower");

  DosHandle h;
  ASSERT_EQ(drives_.create("data\\new.dat", &h), 0);
  ASSERT_EQ(drives_.close(h), 0);
  // The existing directory keeps its host spelling Data, while the newly made last part is stored
  // in upper case.
  EXPECT_TRUE(host_exists("Data/NEW.DAT"));

  // create over an existing name of another case truncates that file, keeping its name.
  ASSERT_EQ(drives_.create("DATA\\HOME.REG", &h), 0);
  ASSERT_EQ(drives_.close(h), 0);
  EXPECT_TRUE(host_exists("Data/home.reg"));
  EXPECT_FALSE(host_exists("Data/HOME.REG"));
  EXPECT_EQ(read_dos("DATA\\HOME.REG"), "");

  ASSERT_EQ(drives_.make_directory("newdir"), 0);
  EXPECT_TRUE(host_exists("NEWDIR"));
  // An exact upper-case name wins over another spelling.
  write_host("Both.dat", "mixed");
  write_host("BOTH.DAT", "upper");
  EXPECT_EQ(read_dos("both.dat"), "upper");
}

TEST_F(HostDrivesTest, SymbolicLinksLeavingTheDriveAreNotFollowed) {
  char outside_template[] = "/tmp/tallywick-outside-XXXXXX";
  ASSERT_NE(mkdtemp(outside_template), nullptr);
  std::string outside = outside_template;
  std::ofstream(outside + "/SECRET.TXT") << "secret";
  mkdir_host("IN");
  write_host("IN/OK.TXT", "inside");
  ASSERT_EQ(symlink((outside + "/SECRET.TXT").c_str(), (root_ + "/LEAK.TXT").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (root_ + "/OUTDIR").c_str()), 0);
  ASSERT_EQ(symlink((root_ + "/IN").c_str(), (root_ + "/INLINK").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/GONE.TXT").c_str(), (root_ + "/DANGLE.TXT").c_str()), 0);

  DosHandle h;
  // A link leading out acts like a missing file (2) when it is the file itself, and like a missing
  // path (3) when it is a directory on the way.
  EXPECT_EQ(drives_.open("LEAK.TXT", OpenMode::kRead, &h), 2);
  EXPECT_EQ(drives_.open("OUTDIR\\SECRET.TXT", OpenMode::kRead, &h), 3);
  EXPECT_EQ(drives_.change_directory("OUTDIR"), 3);
  // An ordinary creating open would follow the dangling link and make GONE.TXT outside the root;
  // the stat further down checks that this did not happen.
  EXPECT_EQ(drives_.create("DANGLE.TXT", &h), 5);
  EXPECT_EQ(drives_.create("LEAK.TXT", &h), 5);
  EXPECT_EQ(read_dos("INLINK\\OK.TXT"), "inside");
  EXPECT_EQ(find_all("*.*", kAttrDirectory), (std::vector<std::string>{"IN", "INLINK"}));

  struct stat st;
  EXPECT_NE(stat((outside + "/GONE.TXT").c_str(), &st), 0);
  // Had create truncated the target through the link, get() would return end of file instead of
  // the first letter.
  EXPECT_EQ(std::ifstream(outside + "/SECRET.TXT").get(), 's');
  unlink((outside + "/SECRET.TXT").c_str());
  rmdir(outside.c_str());
}

TEST_F(HostDrivesTest, FindShowsEightDotThreeNamesWithDosPatternsAndAttributes) {
  // The last four names do not fit the eight-plus-three form (base too long, two dots, a space, no
  // base), so none of the expected lists contains them.
  for (const char* name : {"HOME.REG", "work.reg", "a.dat", "ab.dat", "abc.dat", "NOEXT",
                           "toolongname.reg", "two.dots.reg", "sp ace.reg", ".hidden"}) {
    write_host(name, "x");
  }
  mkdir_host("SUBDIR");
  mkdir_host("REGS.REG");
  // kAttrDirectory adds directories to the files instead of selecting them alone. A ? at the end
  // of the base may match nothing, so A?.DAT finds A.DAT and AB.DAT but not ABC.DAT. A * without a
  // dot finds names that have no extension, here NOEXT, whereas *.* takes names with or without
  // one.
  struct Case {
    const char* pattern;
    std::uint8_t attributes;
    std::vector<std::string> names;
  } cases[] = {
      {"*.REG", 0, {"HOME.REG", "WORK.REG"}},
      {"*.reg", kAttrDirectory, {"HOME.REG", "REGS.REG", "WORK.REG"}},
      {"A?.DAT", 0, {"A.DAT", "AB.DAT"}},
      {"*", 0, {"NOEXT"}},
      {"*.*",
       kAttrDirectory,
       {"A.DAT", "AB.DAT", "ABC.DAT", "HOME.REG", "NOEXT", "REGS.REG", "SUBDIR", "WORK.REG"}},
      {"C:\\H*.*", 0, {"HOME.REG"}},
      {"*.*", kAttrVolume, {}},
      {"NONE.*", 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_all(c.pattern, c.attributes), c.names) << c.pattern;
  }

  ASSERT_EQ(drives_.change_directory("SUBDIR"), 0);
  write_host("SUBDIR/IN.DAT", "12345");
  // Below the root, a search with kAttrDirectory also gives . and .., which the root listing above
  // does not have.
  EXPECT_EQ(find_all("*.*", kAttrDirectory), (std::vector<std::string>{".", "..", "IN.DAT"}));
  EXPECT_EQ(find_all("*.*", 0), (std::vector<std::string>{"IN.DAT"}));

  DosFindState state;
  DosFindEntry entry;
  ASSERT_EQ(drives_.find_first("IN.DAT", 0, &state, &entry), 0);
  EXPECT_EQ(entry.size, 5u);
  EXPECT_EQ(entry.attributes, kAttrArchive);
  EXPECT_NE(entry.dos_date, 0);
  EXPECT_EQ(drives_.find_next(&state, &entry), 18);
  EXPECT_EQ(drives_.find_first("\\NOWHERE\\*.*", 0, &state, &entry), 3);

  chmod((root_ + "/SUBDIR/IN.DAT").c_str(), 0444);
  ASSERT_EQ(drives_.find_first("IN.DAT", 0, &state, &entry), 0);
  EXPECT_EQ(entry.attributes, kAttrArchive | kAttrReadOnly);
}

TEST_F(HostDrivesTest, FileCallsGiveDosErrors) {
  DosHandle h = -1;
  EXPECT_EQ(drives_.open("MISSING.DAT", OpenMode::kRead, &h), 2);
  EXPECT_EQ(drives_.open("NODIR\\MISSING.DAT", OpenMode::kRead, &h), 3);
  EXPECT_EQ(drives_.create("NODIR\\NEW.DAT", &h), 3);
  EXPECT_EQ(drives_.close(77), 6);
  EXPECT_EQ(drives_.remove("MISSING.DAT"), 2);
  EXPECT_EQ(drives_.remove_directory("\\"), 16);
  mkdir_host("D");
  EXPECT_EQ(drives_.open("D", OpenMode::kRead, &h), 5);
  EXPECT_EQ(drives_.make_directory("D"), 5);
  write_host("D/F.DAT", "x");
  EXPECT_EQ(drives_.remove_directory("D"), 5);  // not empty
  ASSERT_EQ(drives_.change_directory("D"), 0);
  // D still holds F.DAT, yet the result is 16 (current directory) and not 5, so being current
  // takes precedence over not being empty.
  EXPECT_EQ(drives_.remove_directory("\\D"), 16);
  ASSERT_EQ(drives_.change_directory(".."), 0);

  write_host("A.DAT", "a");
  write_host("B.DAT", "b");
  // rename refuses a target that exists; replace is the call that overwrites one.
  EXPECT_EQ(drives_.rename("A.DAT", "B.DAT"), 5);
  EXPECT_EQ(drives_.rename("A.DAT", "D\\MOVED.DAT"), 0);
  EXPECT_EQ(read_dos("D\\MOVED.DAT"), "a");
  // Drives count from 0 for A, so 3 is D, which is not mapped here. The failed call leaves C (2)
  // current.
  EXPECT_EQ(drives_.set_current_drive(3), 15);
  EXPECT_EQ(drives_.current_drive(), 2);
}

TEST_F(HostDrivesTest, ReplacePutsAFileInPlaceOfAnotherInOneStep) {
  write_host("NEW.DAT", "new");
  write_host("old.dat", "old");
  struct stat before;
  ASSERT_EQ(lstat((root_ + "/NEW.DAT").c_str(), &before), 0);
  EXPECT_EQ(drives_.replace("NEW.DAT", "OLD.DAT"), 0);
  EXPECT_EQ(read_dos("OLD.DAT"), "new");
  EXPECT_FALSE(host_exists("NEW.DAT"));
  // The new file itself took the old name (a rename, not a copy), under its host name.
  struct stat after;
  ASSERT_EQ(lstat((root_ + "/old.dat").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);

  write_host("A.DAT", "a");
  EXPECT_EQ(drives_.replace("A.DAT", "FRESH.DAT"), 0);  // the target need not exist
  EXPECT_EQ(read_dos("FRESH.DAT"), "a");
  EXPECT_EQ(drives_.replace("MISSING.DAT", "FRESH.DAT"), 2);
  mkdir_host("D");
  // A directory is refused on either side, and the last check shows that OLD.DAT kept its
  // contents.
  EXPECT_EQ(drives_.replace("FRESH.DAT", "D"), 5);
  EXPECT_EQ(drives_.replace("D", "OLD.DAT"), 5);
  EXPECT_EQ(read_dos("OLD.DAT"), "new");
}

TEST_F(HostDrivesTest, ReadWriteSeekTruncateAndHandles) {
  DosHandle h = -1;
  ASSERT_EQ(drives_.create("F.DAT", &h), 0);
  EXPECT_GE(h, HostDrives::kFirstHandle);
  std::size_t done = 0;
  ASSERT_EQ(drives_.write(h, "hello world", 11, &done), 0);
  EXPECT_EQ(done, 11u);
  std::uint32_t pos = 0;
  // Five back from the end of 11 bytes is offset 6, the start of "world". The 16-byte read then
  // returns the 5 bytes left, and one more read succeeds with 0 bytes: end of file is not an
  // error.
  ASSERT_EQ(drives_.seek(h, -5, SeekFrom::kEnd, &pos), 0);
  EXPECT_EQ(pos, 6u);
  char buf[16] = {};
  ASSERT_EQ(drives_.read(h, buf, sizeof buf, &done), 0);
  EXPECT_EQ(std::string(buf, done), "world");
  ASSERT_EQ(drives_.read(h, buf, sizeof buf, &done), 0);
  EXPECT_EQ(done, 0u);
  ASSERT_EQ(drives_.truncate(h, 5), 0);
  ASSERT_EQ(drives_.commit(h), 0);
  ASSERT_EQ(drives_.close(h), 0);
  EXPECT_EQ(drives_.read(h, buf, 1, &done), 6);
  EXPECT_EQ(read_dos("F.DAT"), "hello");

  // A handle opened for reading refuses writes, and one for writing refuses reads.
  ASSERT_EQ(drives_.open("F.DAT", OpenMode::kRead, &h), 0);
  EXPECT_EQ(drives_.write(h, "x", 1, &done), 5);
  ASSERT_EQ(drives_.close(h), 0);
  ASSERT_EQ(drives_.open("F.DAT", OpenMode::kWrite, &h), 0);
  EXPECT_EQ(drives_.read(h, buf, 1, &done), 5);
  ASSERT_EQ(drives_.close(h), 0);
}

TEST_F(HostDrivesTest, TooManyOpenFilesIsError4) {
  write_host("F.DAT", "x");
  std::vector<DosHandle> handles;
  int result = 0;
  for (int i = 0; i < 300 && result == 0; ++i) {
    DosHandle h;
    result = drives_.open("F.DAT", OpenMode::kRead, &h);
    if (result == 0) handles.push_back(h);
  }
  EXPECT_EQ(result, 4);
  // Running out of host descriptors also maps to 4, so the count is checked too: the whole handle
  // range, both ends included, must have been given out.
  EXPECT_EQ(handles.size(),
            static_cast<std::size_t>(HostDrives::kLastHandle - HostDrives::kFirstHandle + 1));
  for (DosHandle h : handles) drives_.close(h);
}

TEST(HostDrivesSettingsTest, EnvironmentMapsFurtherLettersAndMayRemapC) {
  std::map<std::string, std::string> env = {{"TALLYWICK_DRIVE_D", "/tmp"},
                                            {"TALLYWICK_DRIVE_c", "/"},
                                            {"TALLYWICK_DRIVE_E", ""},
                                            {"TALLYWICK_DRIVE_F", "/no/such/dir"}};
  HostDrivesSettings s = HostDrivesSettings::from_environment("/start", [&](const char* name) {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  // roots is indexed from 0 for A, so C is 2. The variable with a small c sets the same drive and
  // replaces the /start passed as its default.
  EXPECT_EQ(s.roots[2], "/");
  EXPECT_EQ(s.roots[3], "/tmp");
  EXPECT_EQ(s.roots[4], "");
  HostDrives drives(s);
  EXPECT_TRUE(drives.drive_mapped(3));
  EXPECT_FALSE(drives.drive_mapped(4));
  EXPECT_FALSE(drives.drive_mapped(5));
  ASSERT_EQ(drives.problems().size(), 1u);
  EXPECT_NE(drives.problems()[0].find("TALLYWICK_DRIVE_F"), std::string::npos);
  std::string dir;
  EXPECT_EQ(drives.current_directory(3, &dir), 0);
  EXPECT_EQ(dir, "\\");
  EXPECT_EQ(drives.current_directory(5, &dir), 15);
}

TEST(DosErrorTest, ErrnoMapsToDosErrorNumbers) {
  struct Case {
    int err, dos;
    int critical;  // -1: none
  } cases[] = {
      {ENOENT, 2, -1},  {ENOTDIR, 3, -1}, {ELOOP, 3, -1},  {EMFILE, 4, -1},   {ENFILE, 4, -1},
      {EACCES, 5, -1},  {EPERM, 5, -1},   {EEXIST, 5, -1}, {EISDIR, 5, -1},   {ENOTEMPTY, 5, -1},
      {EBADF, 6, -1},   {ENOMEM, 8, -1},  {E2BIG, 10, -1}, {ENOEXEC, 11, -1}, {EINVAL, 1, -1},
      {EXDEV, 17, -1},  {EROFS, 5, 0},    {EIO, 13, 12},   {ENXIO, 15, 2},    {ENOMEDIUM, 15, 2},
      {EPROTO, 14, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_error_from_errno(c.err), c.dos) << c.err;
    // A critical code can itself be 0, as for EROFS, so "none" is compared as -1.
    std::optional<int> critical = critical_code_from_errno(c.err);
    EXPECT_EQ(critical.value_or(-1), c.critical) << c.err;
    EXPECT_GE(dos_error_from_errno(c.err), 1);
    EXPECT_LE(dos_error_from_errno(c.err), 18);
  }
}

}  // namespace
}  // namespace tw
