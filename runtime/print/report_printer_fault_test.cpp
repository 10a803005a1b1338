// A printer that fails raises the critical-error prompt inside the write; the user's
// answer decides: Retry writes again, Ignore skips the write, Abort ends the program.

#include <gtest/gtest.h>

#include "runtime/print/report.h"
#include "runtime/print/report_statements.h"
#include "runtime/print/report_test_support.h"

namespace tw {
namespace {

using testing::Layout;
using testing::TestReport;

class PrinterFaultTest : public testing::ReportTest {
 protected:
  void SetUp() override { runtime.set_up_machine(); }  // installs the prompt

  // True when a screen taken while a key was read showed the printer's prompt.
  bool prompt_was_shown() {
    for (const testing::ScreenShot& shot : platform.shots()) {
      bool line1 = false, line2 = false;
      for (int row = 1; row <= 25; ++row) {
        line1 = line1 || shot.row(row).find("Error on PRN") != std::string::npos;
        line2 = line2 || shot.row(row).find("Printer off-line") != std::string::npos;
      }
      if (line1 && line2) return true;
    }
    return false;
  }
  bool prompt_still_on_screen() {
    for (int row = 0; row < 25; ++row) {
      if (platform.console().row_text(row).find("Printer off-line") != std::string::npos) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(PrinterFaultTest, RetryWritesAgain) {
  TestReport r({.body_length = 0}, LINE_NO, PAGE_NO);
  report_open(runtime, r.report);
  printer().fail_next(1);
  platform.keys().push(testing::letter_key('r'));
  report_print(runtime, r.detail);
  EXPECT_TRUE(prompt_was_shown());
  EXPECT_FALSE(prompt_still_on_screen());
  EXPECT_EQ(printer().critical_errors(), 1);
  EXPECT_EQ(printed(), "x\n\r\r");
  EXPECT_EQ(runtime.error_code(), 0);
  EXPECT_EQ(line_no(), 2);
}

TEST_F(PrinterFaultTest, IgnoreSkipsTheWriteAndGoesOn) {
  TestReport r({.body_length = 0}, LINE_NO, PAGE_NO);
  report_open(runtime, r.report);
  printer().fail_next(1);
  platform.keys().push(testing::letter_key('I'));
  report_print(runtime, r.detail);  // dropped
  report_print(runtime, r.other);   // printed
  EXPECT_TRUE(prompt_was_shown());
  EXPECT_EQ(printed(), "y\n\r\r");
  EXPECT_EQ(runtime.error_code(), 0);
  EXPECT_EQ(line_no(), 3);  // the skipped detail counted as printed
}

TEST_F(PrinterFaultTest, AbortEndsTheProgram) {
  TestReport r({.body_length = 0}, LINE_NO, PAGE_NO);
  report_open(runtime, r.report);
  printer().fail_next(1);
  platform.keys().push(testing::letter_key('a'));
  try {
    report_print(runtime, r.detail);
    ADD_FAILURE() << "the program did not end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.exit_code, kExitFailure);
  }
  EXPECT_TRUE(prompt_was_shown());
  EXPECT_EQ(printed(), "");
}

}  // namespace
}  // namespace tw
