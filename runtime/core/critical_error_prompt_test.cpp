/*
 * Provokes faults in the in-memory drives and printer and checks what the prompt shows and how
 * each answer ends the failed call. The prompt runs inside that call, so the answering keys must
 * be queued before it is made. The platform records the screen whenever a key is read, which lets
 * a test inspect the window after it has gone. Most of the behaviour is tested on a bare Runtime,
 * while Abort needs a complete program run because it ends the program.
 */
#include "runtime/core/critical_error_prompt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "runtime/core/core_test_support.h"
#include "runtime/core/runtime.h"
#include "runtime/core/start_up.h"

namespace tw {
namespace {

using testing::ShootingPlatform;

TEST(CriticalErrorTextTest, NamesTheDeviceTheOperationAndTheFault) {
  struct Case {
    CriticalError error;
    std::string line1, line2;
  };
  const auto disk = [](int drive, bool writing, int dos_error) {
    return CriticalError{CriticalDevice::kDisk, drive, writing, "", dos_error};
  };
  // Drive and direction are fillers here, as the wording for a character device uses neither.
  const auto device = [](std::string name, int dos_error) {
    return CriticalError{CriticalDevice::kCharacter, 0, true, std::move(name), dos_error};
  };
  // Code 12 has no wording of its own, so it shows the fallback, which differs between the printer
  // and other devices. The allocation table row also carries a drive and a code, and neither may
  // appear in its text.
  const Case cases[] = {
      {disk(1, false, 2), "Error on disk B: during read", "Device not ready"},
      {disk(1, true, 0), "Error on disk B: during write", "Write to write-protected disk"},
      {disk(2, true, 4), "Error on disk C: during write", "CRC data error"},
      {disk(0, false, 8), "Error on disk A: during read", "Sector not found"},
      {disk(3, false, 12), "Error on disk D: during read", "General failure"},
      {device("PRN     ", 2), "Error on PRN     ", "Printer off-line"},
      {device("PRN     ", 12), "Error on PRN     ", "Printer off-line"},
      {device("PRN     ", 9), "Error on PRN     ", "Printer out of paper"},
      {device("AUX     ", 2), "Error on AUX     ", "Device not ready"},
      {device("AUX     ", 12), "Error on AUX     ", "General failure"},
      {CriticalError{CriticalDevice::kFileAllocationTable, 2, false, "", 12},
       "File allocation table", "Memory image corrupt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(critical_error_line1(c.error), c.line1);
    EXPECT_EQ(critical_error_line2(c.error), c.line2) << c.line1;
  }
}

class CriticalErrorPromptTest : public ::testing::Test {
 protected:
  CriticalErrorPromptTest() {
    // Dots in a plain colour make it visible when the prompt writes outside its window or fails to
    // put a cell back.
    platform.console().fill('.', 0x07);
    runtime.set_up_machine();  // installs the prompt into the drives and the printer
  }

  // Creates a file and writes 4 bytes to it; returns the write's result.
  int write_file(std::size_t* done) {
    DosHandle handle = -1;
    EXPECT_EQ(runtime.drives().create("DATA.DAT", &handle), 0);
    // Only the result of the write is handed back, since that is the call the prompt interrupts.
    const int err = runtime.drives().write(handle, "ABCD", 4, done);
    runtime.drives().close(handle);
    return err;
  }

  // The platform must be declared before the runtime, because members are built in this order and
  // the runtime is given a reference to it.
  ShootingPlatform platform;
  Runtime runtime{platform};
};

TEST_F(CriticalErrorPromptTest, DiskFaultShowsThePromptAndRetryRepeatsTheCall) {
  // Just one write fails, so the repeated call succeeds and the count below is 2: the failed write
  // and its retry.
  platform.drives().fail(DiskOp::kWrite, EIO, 1);
  platform.keys().push(testing::letter_key('r'));
  // Taken before the fault, for comparison once the prompt has closed.
  const Console::Cells before = platform.console().cells();
  std::size_t done = 0;
  EXPECT_EQ(write_file(&done), 0);
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(platform.drives().calls(DiskOp::kWrite), 2);

  ASSERT_EQ(platform.shots().size(), 1u);
  const testing::ScreenShot& shot = platform.shots()[0];
  // Starting at column 20 and reading 42 characters takes in one cell on each side of the window,
  // and both must still be dots.
  EXPECT_EQ(shot.text(9, 20, 42), ".\xC9" + std::string(38, '\xCD') + "\xBB.");
  EXPECT_EQ(shot.text(10, 21, 40), "\xBA" + std::string(38, ' ') + "\xBA");
  EXPECT_EQ(shot.text(11, 21, 40),
            "\xBA Error on disk C: during write" + std::string(8, ' ') + "\xBA");
  EXPECT_EQ(shot.text(12, 21, 40), "\xBA General failure" + std::string(22, ' ') + "\xBA");
  // The 11 blanks are columns 30 to 40, where the answer will go. The 8 at the end include the
  // place of Ignore, which a disk fault does not offer.
  EXPECT_EQ(shot.text(13, 21, 40),
            "\xBA Action:" + std::string(11, ' ') + "Retry Abort" + std::string(8, ' ') + "\xBA");
  EXPECT_EQ(shot.text(14, 21, 40), "\xC8" + std::string(38, '\xCD') + "\xBC");
  EXPECT_EQ(shot.text(15, 21, 41), std::string(41, '.'));  // no shadow
  // Row 15 and column 61 are where a shadow would fall, so their colour must be unchanged as well.
  EXPECT_EQ(shot.attr(15, 22), 0x07);
  EXPECT_EQ(shot.attr(12, 61), 0x07);
  EXPECT_EQ(shot.attr(13, 23), 0x4F);
  EXPECT_NE(shot.attr(13, 41), 0x4F);  // R and A stand out
  EXPECT_EQ(shot.attr(13, 42), 0x4F);
  EXPECT_NE(shot.attr(13, 47), 0x4F);
  EXPECT_EQ(shot.cursor_row, 13);
  EXPECT_EQ(shot.cursor_col, 30);
  EXPECT_TRUE(shot.cursor_visible);

  EXPECT_EQ(platform.console().cells(), before);
  EXPECT_FALSE(platform.console().cursor_visible());  // hidden again, as at start-up
  EXPECT_FALSE(runtime.hooks_suspended());
}

TEST_F(CriticalErrorPromptTest, ReadFaultIsNamedARead) {
  std::size_t done = 0;
  // The file is written before the fault is set, so this step raises no prompt and the single shot
  // below belongs to the read.
  ASSERT_EQ(write_file(&done), 0);
  platform.drives().fail(DiskOp::kRead, ENXIO, 1);
  platform.keys().push(testing::letter_key('R'));
  DosHandle handle = -1;
  ASSERT_EQ(runtime.drives().open("DATA.DAT", OpenMode::kRead, &handle), 0);
  char buffer[4];
  EXPECT_EQ(runtime.drives().read(handle, buffer, 4, &done), 0);
  EXPECT_EQ(done, 4u);
  ASSERT_EQ(platform.shots().size(), 1u);
  EXPECT_EQ(platform.shots()[0].text(11, 23, 28), "Error on disk C: during read");
  EXPECT_EQ(platform.shots()[0].text(12, 23, 16), "Device not ready");
}

TEST_F(CriticalErrorPromptTest, IgnoreIsNotOfferedForADiskAndOnlyBeeps) {
  platform.drives().fail(DiskOp::kWrite, EROFS, 1);
  // The first two keys are refused with a beep each, and the third ends the prompt. Without a
  // valid last key the prompt would go on waiting.
  platform.keys().push(
      {testing::letter_key('i'), testing::letter_key('x'), testing::letter_key('r')});
  std::size_t done = 0;
  EXPECT_EQ(write_file(&done), 0);
  EXPECT_EQ(platform.sound().beeps().size(), 2u);
  EXPECT_EQ(platform.shots()[0].text(12, 23, 29), "Write to write-protected disk");
  EXPECT_EQ(platform.shots()[0].text(13, 53, 6), "      ");
}

TEST_F(CriticalErrorPromptTest, PrinterFaultOffersIgnore) {
  platform.printer().set_offline(true);
  platform.keys().push(testing::letter_key('I'));
  // After Ignore the caller sees success although nothing was printed.
  EXPECT_EQ(runtime.printer().write("LINE\r\n", 6), 0);
  EXPECT_EQ(platform.printer().output(), "");  // ignored: dropped as if printed
  ASSERT_EQ(platform.shots().size(), 1u);
  const testing::ScreenShot& shot = platform.shots()[0];
  EXPECT_EQ(shot.text(11, 23, 17), "Error on PRN     ");
  EXPECT_EQ(shot.text(12, 23, 16), "Printer off-line");
  EXPECT_EQ(shot.text(13, 23, 36), "Action:" + std::string(11, ' ') + "Retry Abort Ignore");
  EXPECT_NE(shot.attr(13, 53), 0x4F);

  // Retry after the printer came back on line prints the bytes.
  platform.printer().set_offline(false);
  // A single failure is injected, so the repeated write gets through and the line is printed
  // exactly once.
  platform.printer().fail_next(1);
  platform.keys().push(testing::letter_key('r'));
  EXPECT_EQ(runtime.printer().write("LINE\r\n", 6), 0);
  EXPECT_EQ(platform.printer().output(), "LINE\r\n");
}

TEST(CriticalErrorAbortTest, AbortSelectsTheStartDriveAndEndsThroughTheExitList) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs that happen at the same time out of each other's
  // directories.
  const fs::path root = fs::temp_directory_path() / ("tw_abort_" + std::to_string(::getpid()));
  fs::create_directories(root / "c");
  fs::create_directories(root / "d");
  {
    HostDrivesSettings settings;
    // Roots count from 0 like drives, so 2 is C and 3 is D.
    settings.roots[2] = (root / "c").string();
    settings.roots[3] = (root / "d").string();
    ShootingPlatform platform(settings);
    platform.keys().push(testing::letter_key('a'));
    // Neither start value is an expected result, so the exit step has to run for the check on the
    // drive to pass.
    int drive_in_exit_list = -1;
    bool after_write = false;
    const int exit_code = run_program(platform, "", [&](Runtime& rt) {
      rt.procedures().add("TALLYWK", [&] {
        // Moving to D first makes the check meaningful: the exit step can see drive 2 only if
        // Abort switched back to the start drive.
        ASSERT_EQ(rt.drives().set_current_drive(3), 0);
        platform.drives().fail(DiskOp::kWrite, EIO);
        DosHandle handle = -1;
        ASSERT_EQ(rt.drives().create("D:\\X.DAT", &handle), 0);
        std::size_t done = 0;
        rt.drives().write(handle, "x", 1, &done);
        // Must not be reached, because Abort ends the program from within the write.
        after_write = true;
      });
      rt.add_exit_step([&] { drive_in_exit_list = rt.drives().current_drive(); });
    });
    EXPECT_EQ(exit_code, 255);
    EXPECT_FALSE(after_write);
    EXPECT_EQ(drive_in_exit_list, 2);
    EXPECT_EQ(platform.memory.restores(), 1);
    ASSERT_EQ(platform.shots().size(), 1u);
    EXPECT_EQ(platform.shots()[0].text(11, 23, 29), "Error on disk D: during write");
  }
  // The platform went out of scope with the block above, so nothing is using the directories when
  // they are removed.
  fs::remove_all(root);
}

}  // namespace
}  // namespace tw
