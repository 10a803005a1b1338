/*
 * Tests the halt report from its text through the window to the dump file. Some cases call
 * halt_text() or a HaltWindow directly; the others run a small program that raises fatal errors,
 * then compare the exit code, the screen shots and the bytes of QUENTAR.DMP. Keys are queued
 * before a run because the halt window waits for one, and the number of shots shows how often it
 * waited. The fixture gives each test its own platform and runtime, so no window contents carry
 * over.
 */
#include "runtime/core/halt_window.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "runtime/core/core_test_support.h"
#include "runtime/core/halt_text.h"
#include "runtime/core/start_up.h"

namespace tw {
namespace {

using testing::ShootingPlatform;

// Binary mode keeps the CR LF pairs as they are. A file that cannot be opened gives an empty
// string, so a missing dump shows up as a failed comparison in the test.
std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_host_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The 59 columns of a line of the halt window's area.
std::string area_line(const std::string& text) { return text + std::string(59 - text.size(), ' '); }

// Covers the limits of the choices in halt_text(): 61 is the first internal code, 18 the last DOS
// number with a table text, and a DOS error equal to the code is printed as 0.
TEST(HaltTextTest, FormatsTheFourLines) {
  struct Case {
    std::uint16_t code;
    std::string file;
    std::uint16_t dos;
    std::string carried;
    std::string text;
  };
  const Case cases[] = {
      {27, "HOME.REG", 2, "",
       "QUENTAR 1.00\r\nHOME.REG\r\nERROR CODE:27 DATA FILE DOES NOT MATCH PROGRAM\r\n"
       "DOS ERROR :2 FILE NOT FOUND\r\n"},
      {2, "X.DAT", 2, "",
       "QUENTAR 1.00\r\nX.DAT\r\nERROR CODE:2 FILE NOT FOUND\r\nDOS ERROR :0 \r\n"},
      {8, "", 0, "", "QUENTAR 1.00\r\n\r\nERROR CODE:8 INSUFFICIENT MEMORY\r\nDOS ERROR :0 \r\n"},
      {28, "", 18, "", "QUENTAR 1.00\r\n\r\nERROR CODE:28 \r\nDOS ERROR :18 NO MORE FILES\r\n"},
      {1011, "", 5, "",
       "QUENTAR 1.00\r\n\r\nERROR CODE:1011 ** INTERNAL ERROR **\r\nDOS ERROR :5 ACCESS "
       "DENIED\r\n"},
      {61, "", 0, "",
       "QUENTAR 1.00\r\n\r\nERROR CODE:61 ** INTERNAL ERROR **\r\nDOS ERROR :0 \r\n"},
      {999, "", 83, "OWN TEXT",
       "QUENTAR 1.00\r\n\r\nERROR CODE:999 OWN TEXT\r\nDOS ERROR :83 UNKNOWN DOS ERROR\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(halt_text(c.code, c.file, c.dos, c.carried), c.text) << c.code;
  }
}

class HaltTest : public ::testing::Test {
 protected:
  std::string dump_path() const { return platform.memory.root() + "/QUENTAR.DMP"; }

  // Runs main as the procedure TALLYWK and returns the exit code. The stored lambdas hold copies
  // of main and exit_step, so they do not refer to this call's parameters. exit_step is added only
  // when given, as calling an empty std::function throws.
  int run(std::string_view tail, std::function<void(Runtime&)> main,
          std::function<void(Runtime&)> exit_step = nullptr) {
    return run_program(runtime, tail, [&](Runtime& rt) {
      rt.procedures().add("TALLYWK", [&rt, main] { main(rt); });
      if (exit_step) rt.add_exit_step([&rt, exit_step] { exit_step(rt); });
    });
  }

  // Declared before runtime, which is built from it and has to be destroyed first.
  ShootingPlatform platform;
  Runtime runtime{platform};
};

TEST_F(HaltTest, FatalErrorShowsTheHaltWindowAgainAtTheEndAndExits255) {
  // A screen full of dots in colour 0x07 shows what the window covers, what its shadow recolours
  // and what is put back.
  platform.console().fill('.', 0x07);
  platform.keys().push(testing::letter_key('k'));
  const int exit_code = run("", [](Runtime& rt) {
    rt.set_last_dos_error(2);
    rt.fatal(27, "HOME.REG");
  });
  EXPECT_EQ(exit_code, 255);
  EXPECT_EQ(platform.keys().pending(), 0u);  // the end waited for the key

  ASSERT_EQ(platform.shots().size(), 1u);
  const testing::ScreenShot& shot = platform.shots()[0];
  EXPECT_EQ(shot.text(8, 10, 63), "\xC9" + std::string(61, '\xCD') + "\xBB");
  EXPECT_EQ(shot.text(9, 10, 63),
            "\xBA" + std::string(24, ' ') + "Program Halt" + std::string(25, ' ') + "\xBA");
  // The text starts on the bottom line and each of its four line feeds moves it up by one, so its
  // first line ends at index 7 - 4 = 3 and the bottom line is blank.
  const std::string lines[8] = {"",
                                "",
                                "",
                                "QUENTAR 1.00",
                                "HOME.REG",
                                "ERROR CODE:27 DATA FILE DOES NOT MATCH PROGRAM",
                                "DOS ERROR :2 FILE NOT FOUND",
                                ""};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(shot.text(10 + i, 10, 63), "\xBA " + area_line(lines[i]) + " \xBA") << i;
  }
  EXPECT_EQ(shot.text(18, 10, 63), "\xBA" + std::string(18, ' ') + "Press any key to continue" +
                                       std::string(18, ' ') + "\xBA");
  EXPECT_EQ(shot.text(19, 10, 63), "\xC8" + std::string(61, '\xCD') + "\xBC");
  for (int row = 8; row <= 19; ++row) {
    EXPECT_EQ(shot.attr(row, 10), 0x4F);
    EXPECT_EQ(shot.attr(row, 72), 0x4F);
    // The shadow lies one column right and one row down. Column 73 is the first past the window
    // (10 + 63), and its top row, 8, keeps 0x07.
    EXPECT_EQ(shot.attr(row, 73), row == 8 ? 0x07 : 0x08) << row;
  }
  EXPECT_EQ(shot.attr(20, 10), 0x07);
  EXPECT_EQ(shot.attr(20, 11), 0x08);
  EXPECT_EQ(shot.attr(20, 73), 0x08);
  EXPECT_EQ(shot.text(20, 11, 63), std::string(63, '.'));

  // The screen under the window is back, the cursor at row 25, column 1.
  EXPECT_EQ(platform.console().row_text(12), std::string(80, '.'));
  EXPECT_EQ(platform.console().cursor_row(), 24);
  EXPECT_EQ(platform.console().cursor_col(), 0);
  EXPECT_EQ(platform.memory.restores(), 1);

  EXPECT_EQ(read_host_file(dump_path()),
            "QUENTAR 1.00\r\nHOME.REG\r\nERROR CODE:27 DATA FILE DOES NOT MATCH PROGRAM\r\n"
            "DOS ERROR :2 FILE NOT FOUND\r\n");
}

TEST_F(HaltTest, FirstHaltOfARunEmptiesTheDumpFileLaterOnesAppend) {
  write_host_file(dump_path(), "AN EARLIER RUN\r\n");
  platform.keys().push(testing::letter_key('k'));
  // The exit step still runs after the first fatal error, so its own fatal error is a second halt
  // in the same run.
  const int exit_code = run(
      "", [](Runtime& rt) { rt.fatal(35, "A.DAT"); }, [](Runtime& rt) { rt.fatal(37, "B.DAT"); });
  EXPECT_EQ(exit_code, 255);
  const std::string first = halt_text(35, "A.DAT", 0, "");
  const std::string second = halt_text(37, "B.DAT", 0, "");
  EXPECT_EQ(read_host_file(dump_path()), first + second);

  // Eight lines make the window pause with all eight in view; that answers it, so
  // it is not shown again at the end.
  ASSERT_EQ(platform.shots().size(), 1u);
  const testing::ScreenShot& shot = platform.shots()[0];
  EXPECT_EQ(shot.text(10, 12, 59), area_line("QUENTAR 1.00"));
  EXPECT_EQ(shot.text(11, 12, 59), area_line("A.DAT"));
  EXPECT_EQ(shot.text(15, 12, 59), area_line("B.DAT"));
  EXPECT_EQ(shot.text(17, 12, 59), area_line("DOS ERROR :0"));
  // Centred in columns 12 to 70: 59 - 25 leaves 34 blanks, 17 on each side, so the prompt starts
  // at 12 + 17 = 29.
  EXPECT_EQ(shot.text(18, 29, 25), "Press any key to continue");
  EXPECT_FALSE(runtime.halt_window().unanswered());
}

// With /S the eighth line does not pause, so the text stays unanswered and is shown once more at
// the end, where the queued key is used.
TEST_F(HaltTest, OptionSRunsThroughAndTheEndStillWaits) {
  platform.keys().push(testing::letter_key('k'));
  const int exit_code = run(
      "/S", [](Runtime& rt) { rt.fatal(35, "A.DAT"); }, [](Runtime& rt) { rt.fatal(37, "B.DAT"); });
  EXPECT_EQ(exit_code, 255);
  ASSERT_EQ(platform.shots().size(), 1u);  // only the re-show at the end
  const testing::ScreenShot& shot = platform.shots()[0];
  EXPECT_EQ(shot.text(10, 12, 59), area_line("A.DAT"));  // scrolled up by one line
  EXPECT_EQ(shot.text(16, 12, 59), area_line("DOS ERROR :0"));
  EXPECT_EQ(shot.text(17, 12, 59), area_line(""));
}

// Checks which DOS error number reaches the dump: a failed call sets it, a later failure replaces
// it and a success leaves it alone.
TEST(HaltDosErrorTest, NamesTheLastFailingDosCall) {
  const auto open_missing = [](Runtime& rt) {
    DosHandle handle = -1;
    EXPECT_EQ(rt.drives().open("NONE.DAT", OpenMode::kRead, &handle), 2);
  };
  const auto remove_root = [](Runtime& rt) { EXPECT_EQ(rt.drives().remove_directory("\\"), 16); };
  const auto succeed = [](Runtime& rt) {
    std::string dir;
    EXPECT_EQ(rt.drives().current_directory(2, &dir), 0);
  };
  struct Case {
    const char* what;
    std::vector<std::function<void(Runtime&)>> calls;
    std::uint16_t code;
    std::string dos_line;
  };
  const Case cases[] = {
      {"a later success keeps it", {open_missing, succeed}, 36, "DOS ERROR :2 FILE NOT FOUND\r\n"},
      {"the latest failure wins",
       {open_missing, remove_root},
       36,
       "DOS ERROR :16 CAN'T DELETE CURRENT DIRECTORY\r\n"},
      {"equal to the error code", {open_missing}, 2, "DOS ERROR :0 \r\n"},
  };
  for (const Case& c : cases) {
    ShootingPlatform fresh;
    fresh.keys().push(testing::letter_key('k'));
    EXPECT_EQ(run_program(fresh, "",
                          [&](Runtime& rt) {
                            rt.procedures().add("TALLYWK", [&] {
                              for (const auto& call : c.calls) call(rt);
                              rt.fatal(c.code, "X.DAT");
                            });
                          }),
              255);
    const std::string dump = read_host_file(fresh.memory.root() + "/QUENTAR.DMP");
    EXPECT_TRUE(dump.ends_with(c.dos_line)) << c.what << ": " << dump;
  }
}

// Uses a window of its own, not the runtime's. The area moves up three times, for the wrap at the
// 60th character and for two line feeds, so the row of a's rises from index 7 to 4.
TEST_F(HaltTest, LongLinesWrapAndTheAreaKeepsItsContents) {
  HaltWindow window;
  window.show_text(runtime, std::string(59, 'a') + "bb\r\n", false);
  window.show_text(runtime, "cc\n", false);
  EXPECT_TRUE(window.unanswered());
  const auto& area = window.area();
  EXPECT_EQ(std::string(area[4].begin(), area[4].end()), std::string(59, 'a'));
  EXPECT_EQ(std::string(area[5].begin(), area[5].end()), area_line("bb"));
  EXPECT_EQ(std::string(area[6].begin(), area[6].end()), area_line("cc"));
  EXPECT_EQ(std::string(area[7].begin(), area[7].end()), area_line(""));
  EXPECT_TRUE(platform.shots().empty());
}

// With the create failing, the halt still goes on: exit code 255 and one showing of the window are
// expected as usual.
TEST_F(HaltTest, UnwritableDumpFileStillEndsTheProgram) {
  platform.drives().fail(DiskOp::kCreate, EACCES);
  platform.keys().push(testing::letter_key('k'));
  EXPECT_EQ(run("", [](Runtime& rt) { rt.fatal(36, "X.DAT"); }), 255);
  EXPECT_EQ(platform.shots().size(), 1u);
}

}  // namespace
}  // namespace tw
