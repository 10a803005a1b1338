#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/file_printer.h"
#include "platform/memory_platform.h"
#include "platform/pipe_printer.h"
#include "platform/utf8_printer.h"

namespace tw {
namespace {

class CountingHandler final : public CriticalErrorHandler {
 public:
  explicit CountingHandler(std::vector<CriticalAction> answers) : answers_(std::move(answers)) {}
  CriticalAction on_critical_error(const CriticalError& e) override {
    seen.push_back(e);
    if (on_prompt) on_prompt();
    return answers_[std::min(seen.size() - 1, answers_.size() - 1)];
  }
  std::vector<CriticalError> seen;
  std::function<void()> on_prompt;

 private:
  std::vector<CriticalAction> answers_;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void expect_printer_fault(const CriticalError& e) {
  EXPECT_EQ(e.device, CriticalDevice::kCharacter);
  EXPECT_EQ(e.device_name, "PRN     ");
  EXPECT_EQ(e.dos_error, 2);
}

class PrinterTest : public ::testing::Test {
 protected:
  MemoryPlatform platform_;
  std::string root_ = platform_.root();
};

TEST_F(PrinterTest, DefaultSinkAppendsToPrnTxtInTheCurrentDirectoryOfC) {
  ASSERT_EQ(platform_.drives().make_directory("OUT"), 0);
  std::unique_ptr<PrinterDevice> printer = make_printer_device(nullptr, platform_.drives());
  ASSERT_EQ(printer->write("one\r\n", 5), 0);
  ASSERT_EQ(printer->flush(), 0);
  ASSERT_EQ(platform_.drives().change_directory("OUT"), 0);
  ASSERT_EQ(printer->write("two\r\n", 5), 0);
  ASSERT_EQ(printer->write("three\r\n", 7), 0);
  ASSERT_EQ(printer->flush(), 0);
  EXPECT_EQ(slurp(root_ + "/PRN.TXT"), "one\r\n");
  EXPECT_EQ(slurp(root_ + "/OUT/PRN.TXT"), "two\r\nthree\r\n");
}

TEST_F(PrinterTest, FileSinkThatCannotBeOpenedRaisesThePrinterFault) {
  std::string dir = root_ + "/LATER";
  FilePrinter printer(dir + "/OUT.TXT");
  CountingHandler handler({CriticalAction::kRetry});
  // The first prompt "puts the printer on line" by making the directory; Retry then works.
  handler.on_prompt = [&] { ::mkdir(dir.c_str(), 0777); };
  printer.set_critical_error_handler(&handler);
  ASSERT_EQ(printer.write("abc", 3), 0);
  ASSERT_EQ(printer.flush(), 0);
  ASSERT_EQ(handler.seen.size(), 1u);
  expect_printer_fault(handler.seen[0]);
  EXPECT_EQ(slurp(dir + "/OUT.TXT"), "abc");

  FilePrinter nowhere(root_ + "/NO/SUCH/DIR.TXT");
  CountingHandler ignore({CriticalAction::kIgnore});
  nowhere.set_critical_error_handler(&ignore);
  EXPECT_EQ(nowhere.write("x", 1), 0);
  CountingHandler abort({CriticalAction::kAbort});
  nowhere.set_critical_error_handler(&abort);
  EXPECT_EQ(nowhere.write("x", 1), 2);  // the DOS error of ENOENT
}

TEST_F(PrinterTest, PipeSinkRunsTheCommandWithTheJobOnItsInput) {
  std::string out = root_ + "/piped.txt";
  std::unique_ptr<PrinterDevice> printer =
      make_printer_device(("|cat > '" + out + "'").c_str(), platform_.drives());
  ASSERT_EQ(printer->write("line 1\r\n", 8), 0);
  ASSERT_EQ(printer->write("line 2\r\n", 8), 0);
  ASSERT_EQ(printer->flush(), 0);
  EXPECT_EQ(slurp(out), "line 1\r\nline 2\r\n");
  // A second job runs the command again.
  ASSERT_EQ(printer->write("job 2", 5), 0);
  ASSERT_EQ(printer->flush(), 0);
  EXPECT_EQ(slurp(out), "job 2");
}

TEST_F(PrinterTest, FailingCommandRaisesThePrinterFaultAndRetryResendsTheJob) {
  std::string marker = root_ + "/ok";
  std::string out = root_ + "/retried.txt";
  // Fails until the marker file exists; then copies its input.
  std::string command = "test -e '" + marker + "' || exit 1; cat > '" + out + "'";
  PipePrinter printer(command);
  CountingHandler handler({CriticalAction::kRetry});
  handler.on_prompt = [&] { std::ofstream(marker) << ""; };
  printer.set_critical_error_handler(&handler);
  ASSERT_EQ(printer.write("whole job", 9), 0);
  ASSERT_EQ(printer.flush(), 0);
  ASSERT_EQ(handler.seen.size(), 1u);
  expect_printer_fault(handler.seen[0]);
  EXPECT_EQ(slurp(out), "whole job");

  // Reads the whole job, then fails: the fault shows at the end of the job, however
  // fast the command runs.
  PipePrinter failing("cat > /dev/null; exit 3");
  CountingHandler abort({CriticalAction::kAbort});
  failing.set_critical_error_handler(&abort);
  ASSERT_EQ(failing.write("x", 1), 0);
  EXPECT_NE(failing.flush(), 0);
  EXPECT_EQ(abort.seen.size(), 1u);
  CountingHandler ignore({CriticalAction::kIgnore});
  failing.set_critical_error_handler(&ignore);
  ASSERT_EQ(failing.write("x", 1), 0);
  EXPECT_EQ(failing.flush(), 0);
}

// A command that neither reads nor ends is waited for a bounded time, then the printer
// fault comes up: Retry waits again, Ignore leaves the command to itself, Abort gives up.
TEST_F(PrinterTest, ACommandThatNeverEndsRaisesThePrinterFaultAfterTheWait) {
  const std::string release = root_ + "/release";
  // Stands for "sleep 1000": it ends only when the test lets it, so that nothing is
  // left running after the test.
  const std::string hang = "while [ ! -e '" + release + "' ]; do sleep 0.02; done";
  struct Case {
    const char* name;
    std::vector<CriticalAction> answers;
    std::size_t bytes;  // more than a pipe holds: the write itself waits
    bool flush_ok;
    std::size_t prompts;
  } cases[] = {
      {"retry, then ignore at the end of the job",
       {CriticalAction::kRetry, CriticalAction::kIgnore},
       10,
       true,
       2},
      {"abort at the end of the job", {CriticalAction::kAbort}, 10, false, 1},
      {"ignore while writing", {CriticalAction::kIgnore}, 1 << 20, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      PipePrinter printer(hang, /*wait_ms=*/50);
      CountingHandler handler(c.answers);
      printer.set_critical_error_handler(&handler);
      const std::string job(c.bytes, 'x');
      const int written = printer.write(job.data(), job.size());
      const int flushed = printer.flush();
      EXPECT_EQ(written == 0 && flushed == 0, c.flush_ok);
      ASSERT_EQ(handler.seen.size(), c.prompts);
      expect_printer_fault(handler.seen[0]);
    }  // the printer goes without waiting for the command it left
    std::ofstream(release) << "";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::remove(release.c_str());
  }
  EXPECT_EQ(printer_wait_ms(nullptr), 30000);
  EXPECT_EQ(printer_wait_ms("5"), 5000);
  EXPECT_EQ(printer_wait_ms("0"), 30000);
  EXPECT_EQ(printer_wait_ms("3601"), 30000);
  EXPECT_EQ(printer_wait_ms("2s"), 30000);
}

TEST(MemoryPrinterTest, OfflinePrinterPromptsUntilPutBackOnLine) {
  MemoryPrinter printer;
  CountingHandler handler({CriticalAction::kRetry, CriticalAction::kRetry});
  handler.on_prompt = [&] {
    if (handler.seen.size() == 2) printer.set_offline(false);
  };
  printer.set_critical_error_handler(&handler);
  printer.set_offline(true);
  ASSERT_EQ(printer.write("abc", 3), 0);
  EXPECT_EQ(handler.seen.size(), 2u);
  expect_printer_fault(handler.seen[0]);
  EXPECT_EQ(printer.output(), "abc");

  CountingHandler ignore({CriticalAction::kIgnore});
  printer.set_critical_error_handler(&ignore);
  printer.fail_next(1);
  EXPECT_EQ(printer.write("lost", 4), 0);
  EXPECT_EQ(printer.write("kept", 4), 0);
  EXPECT_EQ(printer.output(), "abckept");
}

// The PC's printouts end lines with LF CR (CR); for a modern printer that is UTF-8 with
// LF alone. Each case is written in the chunks given, then the job ends.
TEST(Utf8Printer, PrintsUtf8WithLineFeedLineEnds) {
  struct Case {
    std::vector<std::string> chunks;
    std::string expected;
  };
  const Case cases[] = {
      {{"Page    1\n\r\r"}, "Page    1\n"},
      {{"\n\n\n\n\n\r", "  Check\n\r"}, "\n\n\n\n\n  Check\n"},
      {{"\r", "top\n\r"}, "top\n"},                      // a CR at the start of the job
      {{"dos\r\n"}, "dos\n"},                            // CR LF as well
      {{"abc\r___\n\r"}, "abc\r___\n"},                  // an overprint stays
      {{"a", "bc\r", "\n", "\r", "d\n\r"}, "abc\nd\n"},  // line ends split across writes
      {{"tail\r"}, "tail"},                              // a CR at the end of the job
      {{"\x9C 12.50 \xC4\xC4\xFF\n\r"}, "\u00A3 12.50 \u2500\u2500 \n"},
      {{"\x0C"}, "\x0C"},  // other control bytes pass
  };
  for (const Case& c : cases) {
    auto memory = std::make_unique<MemoryPrinter>();
    MemoryPrinter* sink = memory.get();
    Utf8Printer printer(std::move(memory));
    for (const std::string& chunk : c.chunks) {
      EXPECT_EQ(printer.write(chunk.data(), chunk.size()), 0);
    }
    EXPECT_EQ(printer.flush(), 0);
    EXPECT_EQ(sink->output(), c.expected) << c.chunks.front();
    EXPECT_EQ(sink->jobs(), 1);
  }
}

TEST(Utf8Printer, TheSinksFaultsComeThrough) {
  auto memory = std::make_unique<MemoryPrinter>();
  MemoryPrinter* sink = memory.get();
  Utf8Printer printer(std::move(memory));
  CountingHandler handler({CriticalAction::kAbort});
  printer.set_critical_error_handler(&handler);
  sink->set_offline(true);
  EXPECT_EQ(printer.write("x\n\r", 3), 5);
  EXPECT_EQ(handler.seen.size(), 1u);
}

TEST(PrinterEncoding, TheSettingNamesTheEncoding) {
  EXPECT_EQ(printer_encoding(nullptr), PrinterEncoding::kCp437);
  EXPECT_EQ(printer_encoding(""), PrinterEncoding::kCp437);
  EXPECT_EQ(printer_encoding("CP437"), PrinterEncoding::kCp437);
  EXPECT_EQ(printer_encoding("utf-8"), PrinterEncoding::kUtf8);
  EXPECT_EQ(printer_encoding("UTF8"), PrinterEncoding::kUtf8);
  EXPECT_EQ(printer_encoding("latin1"), std::nullopt);
}

}  // namespace
}  // namespace tw
