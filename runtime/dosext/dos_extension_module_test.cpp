// The DOS extension procedures called by name through the procedure table, over the
// in-memory platform's drives and printer.

#include "runtime/dosext/dos_extension_module.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/memory_platform.h"
#include "runtime/core/start_up.h"
#include "runtime/core/variables.h"
#include "runtime/dosext/dos_extension_procedures.h"
#include "runtime/dosext/find_buffer_format.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// The name in bytes 30-42 of the entry buffer.
std::string found_name(const Group<43>& buffer) {
  // The blanks that fill the field are kept, so expected names are padded to 13 characters:
  // "A.REG" is followed by eight blanks.
  return std::string(buffer.view().substr(find_buffer::kName, find_buffer::kNameSize));
}

// SETDIR, then NEXTDIR until it reports an error: the error codes in order (SETDIR's
// first) and the names delivered.
std::pair<std::vector<int>, std::vector<std::string>> read_directory(Runtime& rt,
                                                                     const std::string& pattern,
                                                                     Group<43>& buffer) {
  String<60> p{pattern};
  const ValueRef setdir[] = {p.ref(), buffer.ref()};
  rt.call("SETDIR", setdir);
  std::vector<int> codes{rt.error_code()};
  std::vector<std::string> names;
  const ValueRef nextdir[] = {buffer.ref()};
  // The bound of 50 codes stops the loop should NEXTDIR go on without an error; the overlong list
  // then fails the caller's comparison instead of hanging the test.
  while (codes.size() < 50) {
    rt.call("NEXTDIR", nextdir);
    // The code is stored before the break, so the list ends with the error, while no name is taken
    // from the buffer for the call that failed.
    codes.push_back(rt.error_code());
    if (rt.error_code() != 0) break;
    names.push_back(found_name(buffer));
  }
  return {codes, names};
}

class DosExtensionTest : public ::testing::Test {
 protected:
  DosExtensionTest() {
    // The order of the entries matters, because a wrong match stands in front of the right one.
    // "home=/x" comes before "HOME=/home/me" to catch a comparison that ignores case. The first
    // LONG entry is 5 + 200 = 205 characters and must be skipped; the second is 5 + 122 = 127 and
    // is the one expected.
    add_dos_extension_procedures(
        rt, {"LONG=" + std::string(200, 'x'), "PATH=/bin:/usr/bin", "home=/x", "HOME=/home/me",
             "EMPTY=", "LONG=" + std::string(122, 'v')});
  }

  // A file of drive C: with its bytes and, when given, its time of last change (local).
  void make_file(const std::string& name, const std::string& bytes = "",
                 std::optional<std::tm> changed = std::nullopt) {
    const std::string p = platform.root() + "/" + name;
    fs::create_directories(fs::path(p).parent_path());
    // The stream is a temporary, closed at the end of this statement. The bytes are therefore on
    // disk before utime sets the time; a later write would change it again.
    std::ofstream(p, std::ios::binary) << bytes;
    if (changed) {
      std::tm tm = *changed;
      // With -1 mktime works out itself whether daylight saving time applies, so the local hour
      // stays the one the test gave.
      tm.tm_isdst = -1;
      const std::time_t t = std::mktime(&tm);
      const utimbuf times{t, t};
      utime(p.c_str(), &times);
    }
  }

  std::string name() const { return found_name(buffer); }
  std::uint16_t word(std::size_t offset) const {
    return static_cast<std::uint16_t>(buffer.data()[offset] | buffer.data()[offset + 1] << 8);
  }

  // The order of these members counts: rt is constructed from platform, so platform must be
  // declared first.
  MemoryPlatform platform;
  Runtime rt{platform};
  Group<43> buffer;
};

// The first NEXTDIR gives the same code as SETDIR, so a failed search yields two equal codes and a
// search with n matches yields n + 2: two files give 0, 0, 0, 18.
TEST_F(DosExtensionTest, ReadingLoopsEndAtTheFirstError) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::string pattern;
    std::vector<int> codes;  // SETDIR's, then each NEXTDIR's
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"no such directory", {}, "C:\\NOWHERE\\*.REG", {3, 3}, {}},
      {"no such drive", {}, "Q:\\*.REG", {15, 15}, {}},
      {"an empty directory", {}, "C:\\*.REG", {18, 18}, {}},
      {"one register", {"HOME.REG"}, "C:\\*.REG", {0, 0, 18}, {"HOME.REG     "}},
      {"only what matches, host names upper-cased",
       {"a.reg", "NOTES.TXT", "SUB/B.REG"},
       "*.REG",
       {0, 0, 18},
       {"A.REG        "}},
      {"a subdirectory",
       {"SUB/B.REG", "SUB/C.REG"},
       "C:\\SUB\\*.REG",
       {0, 0, 0, 18},
       {"B.REG        ", "C.REG        "}},
  };
  for (const Case& c : cases) {
    // A new platform for each case keeps the files of one case from matching the pattern of the
    // next.
    MemoryPlatform fresh;
    Runtime fresh_rt{fresh};
    add_dos_extension_procedures(fresh_rt, {});
    for (const std::string& f : c.files) {
      fs::create_directories(fs::path(fresh.root() + "/" + f).parent_path());
      std::ofstream(fresh.root() + "/" + f) << "x";
    }
    auto [codes, names] = read_directory(fresh_rt, c.pattern, buffer);
    EXPECT_EQ(codes, c.codes) << c.what;
    // The order in which the host lists a directory is not part of what is tested, so the names
    // are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.what;
  }
}

TEST_F(DosExtensionTest, TheBufferIsTheDosFindBuffer) {
  std::tm changed{};
  // tm_year counts from 1900, so 90 is 1990, and tm_mon stays 0 for January. In the DOS date these
  // become year 1990 - 1980 = 10 and month 1.
  changed.tm_year = 90;
  changed.tm_mday = 5;
  changed.tm_hour = 14;
  changed.tm_min = 30;
  make_file("ABCDEFGH.REG", "12345", changed);
  String<60> p{"C:\\*.REG"};
  const ValueRef setdir[] = {p.ref(), buffer.ref()};
  rt.call("SETDIR", setdir);
  ASSERT_EQ(rt.error_code(), 0);
  // A 12-character name leaves one blank at byte 42.
  EXPECT_EQ(name(), "ABCDEFGH.REG ");
  // 14:30:00 packs to 28672 + 960 = 29632; the seconds are 0 and add nothing.
  EXPECT_EQ(word(find_buffer::kTime), 14 << 11 | 30 << 5);
  EXPECT_EQ(word(find_buffer::kDate), 10 << 9 | 1 << 5 | 5);
  // The four-byte size is read as two words, low word first: 5 for the five bytes written, then 0.
  EXPECT_EQ(word(find_buffer::kSize), 5);
  EXPECT_EQ(word(find_buffer::kSize + 2), 0);
  EXPECT_EQ(buffer.data()[find_buffer::kAttribute], kAttrArchive);
  // The reserved bytes carry the search: drive C: and the pattern in directory form.
  EXPECT_EQ(buffer.data()[find_buffer::kDrive], 3);
  EXPECT_EQ(buffer.view().substr(find_buffer::kPattern, 11), "????????REG");
}

TEST_F(DosExtensionTest, SubdirectoriesAndHiddenFilesMatch) {
  fs::create_directories(platform.root() + "/OLD.REG");
  const auto [codes, names] = read_directory(rt, "C:\\*.REG", buffer);
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 18}));
  EXPECT_EQ(names, std::vector<std::string>{"OLD.REG      "});
  // The loop has already ended with error 18, so this also shows that the failed NEXTDIR left the
  // attribute of the last entry in the buffer.
  EXPECT_EQ(buffer.data()[find_buffer::kAttribute], kAttrDirectory);
}

// Two files are needed so that one entry is still due after the first NEXTDIR. The call with a
// buffer that SETDIR did not fill gets 18, and the last call must still succeed: the refused call
// neither used up the entry nor ended the search.
TEST_F(DosExtensionTest, NextdirNeedsTheBufferOfSetdir) {
  make_file("A.REG");
  make_file("B.REG");
  String<60> p{"C:\\*.REG"};
  const ValueRef setdir[] = {p.ref(), buffer.ref()};
  const ValueRef nextdir[] = {buffer.ref()};
  rt.call("SETDIR", setdir);
  rt.call("NEXTDIR", nextdir);
  ASSERT_EQ(rt.error_code(), 0);
  Group<43> other;
  const ValueRef other_buffer[] = {other.ref()};
  rt.call("NEXTDIR", other_buffer);
  EXPECT_EQ(rt.error_code(), 18);
  rt.call("NEXTDIR", nextdir);
  EXPECT_EQ(rt.error_code(), 0);
}

TEST_F(DosExtensionTest, OverlongParametersAreRefused) {
  make_file("A.REG");
  struct Case {
    const char* procedure;
    int code;
  };
  const Case cases[] = {{"SETDIR", 3}, {"REMOVEDIR", 3}, {"MAKEDIR", 3}, {"SPOOL", 2}};
  for (const Case& c : cases) {
    // The length of the variable decides, not that of its text: the pattern has 8 characters, yet
    // the parameter is refused because its trailing blanks count.
    Group<129> too_long;  // blanks, but 129 bytes long
    std::memcpy(too_long.data(), "C:\\*.REG", 8);
    std::vector<ValueRef> parameters{too_long.ref()};
    // SETDIR is declared with two parameters, and a wrong count would be a fatal error in the call
    // rather than an error code.
    if (std::string_view(c.procedure) == "SETDIR") parameters.push_back(buffer.ref());
    rt.call(c.procedure, parameters);
    EXPECT_EQ(rt.error_code(), c.code) << c.procedure;
  }
  // 128 bytes fit.
  Group<128> fits;
  std::memcpy(fits.data(), "C:\\*.REG", 8);
  const ValueRef setdir[] = {fits.ref(), buffer.ref()};
  rt.call("SETDIR", setdir);
  EXPECT_EQ(rt.error_code(), 0);
  EXPECT_EQ(name(), "A.REG        ");
}

TEST_F(DosExtensionTest, MakedirAndRemovedir) {
  String<20> dir{"C:\\DATA"};
  const ValueRef path[] = {dir.ref()};
  rt.call("MAKEDIR", path);
  EXPECT_EQ(rt.error_code(), 0);
  EXPECT_TRUE(fs::is_directory(platform.root() + "/DATA"));
  rt.call("MAKEDIR", path);
  EXPECT_EQ(rt.error_code(), 5);  // exists already
  rt.call("REMOVEDIR", path);
  EXPECT_EQ(rt.error_code(), 0);
  EXPECT_FALSE(fs::exists(platform.root() + "/DATA"));
  rt.call("REMOVEDIR", path);
  // Just the failure is checked here, not a particular error number.
  EXPECT_NE(rt.error_code(), 0);
}

TEST_F(DosExtensionTest, SpoolHandsTheFileToThePrinter) {
  make_file("REPORT.TXT", "line 1\r\nline 2\r\n\f");
  // The lower-case name must find REPORT.TXT, and the output must equal the file byte for byte,
  // CR, LF and form feed included.
  String<20> name{"report.txt"};
  const ValueRef file[] = {name.ref()};
  rt.call("SPOOL", file);
  EXPECT_EQ(rt.error_code(), 0);
  EXPECT_EQ(platform.printer().output(), "line 1\r\nline 2\r\n\f");
  String<20> missing{"NONE.TXT"};
  const ValueRef none[] = {missing.ref()};
  rt.call("SPOOL", none);
  EXPECT_EQ(rt.error_code(), 2);
}

TEST_F(DosExtensionTest, EnvironmentMatchesTheUpperCasedNameByteForByte) {
  struct Case {
    std::string name;
    std::string value;
  };
  // A name may already end in "=" or in blanks. EMPTY and NONE both give "", so a caller cannot
  // tell an empty value from a missing entry. The last name is one byte over the limit of 255.
  const Case cases[] = {
      {"path", "/bin:/usr/bin"},
      {"path=", "/bin:/usr/bin"},
      {"PATH   ", "/bin:/usr/bin"},
      {"home", "/home/me"},  // the lower-case entry is not found
      {"EMPTY", ""},
      {"NONE", ""},
      {"LONG", std::string(122, 'v')},  // an entry longer than 127 is passed over
      {std::string(256, 'P'), ""},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(c.name.begin(), c.name.end());
    const ValueRef name[] = {ValueRef::group(bytes.data(), static_cast<int>(bytes.size()))};
    // The 7 is a marker: a function that cleared or set the error code would replace it.
    rt.set_error(7);
    EXPECT_EQ(rt.call_function("ENVIRONMENT", name), c.value) << c.name;
    EXPECT_EQ(rt.error_code(), 7) << "ENVIRONMENT leaves the error code alone";
  }
}

TEST(DosExtensionProgramEnd, CommandLineGodosAndBootEndThroughTheExitList) {
  struct Case {
    const char* tail;
    std::string procedure;
    int exit_code;
    std::string command_line;
  };
  // GODOS is given 300 = 256 + 44, so 44 is the exit code. In the second tail the two inner blanks
  // stay, one blank is put in front and the trailing ones go.
  const Case cases[] = {
      {"", "GODOS", 44, ""},
      {"data  /BS  ", "GODOS", 44, " data  /BS"},
      {"x", "BOOT", 0, " x"},
  };
  for (const Case& c : cases) {
    MemoryPlatform platform;
    std::ostringstream out;
    // The starting value tells an empty command line from a procedure that did not run.
    std::string command_line = "unset";
    bool exit_list_ran = false;
    const int exit_code = run_program(
        platform, c.tail,
        [&](Runtime& rt) {
          add_dos_extension_procedures(rt, {});
          rt.procedures().add("TALLYWK", [&rt, &c, &command_line] {
            command_line = rt.call_function("COMMAND_LINE");
            Short code{300};  // DOS keeps the low byte: 44
            const ValueRef parameters[] = {code.ref()};
            if (c.procedure == "GODOS") rt.call("GODOS", parameters);
            if (c.procedure == "BOOT") rt.call("BOOT", {});
            // Reached if GODOS or BOOT comes back, which neither may do.
            ADD_FAILURE() << c.procedure << " returned";
          });
          rt.add_exit_step([&] { exit_list_ran = true; });
        },
        out);
    EXPECT_EQ(exit_code, c.exit_code) << c.procedure;
    EXPECT_TRUE(exit_list_ran) << c.procedure;
    EXPECT_EQ(command_line, c.command_line) << c.tail;
  }
}

}  // namespace
}  // namespace tw
