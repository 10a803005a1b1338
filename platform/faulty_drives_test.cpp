/*
 * Checks that injected disk faults look to a caller like real ones: which errors prompt, what
 * Retry and Abort lead to, how a full disk shortens writes, and how close and open differ. The
 * tests arm a fault, make the call, then compare its result with the prompts a scripted handler
 * recorded. The fixture creates F.DAT first, and the tests rely on that file being there.
 */
#include "platform/faulty_drives.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "platform/memory_platform.h"

namespace tw {
namespace {

// Records each critical error and answers from a list (the last answer repeats).
class ScriptedHandler final : public CriticalErrorHandler {
 public:
  explicit ScriptedHandler(std::vector<CriticalAction> answers) : answers_(std::move(answers)) {}
  CriticalAction on_critical_error(const CriticalError& e) override {
    seen.push_back(e);
    // The error was pushed just before, so the first prompt takes index 0. With the answers Retry
    // and Abort, a third prompt would still take index 1. The list needs at least one answer, as
    // size() - 1 would wrap round on an empty one.
    std::size_t i = std::min(seen.size() - 1, answers_.size() - 1);
    return answers_[i];
  }
  std::vector<CriticalError> seen;

 private:
  std::vector<CriticalAction> answers_;
};

class FaultyDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(drives_.create("F.DAT", &handle_), 0); }
  MemoryPlatform platform_;
  FaultyDrives& drives_ = platform_.drives();
  DosHandle handle_ = -1;
  std::size_t done_ = 0;
};

TEST_F(FaultyDrivesTest, CriticalFaultsRaiseTheHandlerAndRetryRepeatsTheCall) {
  struct Case {
    DiskOp op;
    int err;
    int failures;
    std::vector<CriticalAction> answers;
    int result;     // of the call
    int prompts;    // handler calls
    int calls;      // calls of op that reached the decorator
    int dos_error;  // in the prompt
    bool writing;
  } cases[] = {
      // Two failures, Retry twice: the third try succeeds.
      {DiskOp::kWrite, EIO, 2, {CriticalAction::kRetry}, 0, 2, 3, 12, true},
      {DiskOp::kRead, EIO, 1, {CriticalAction::kRetry}, 0, 1, 2, 12, false},
      {DiskOp::kWrite, EROFS, 1, {CriticalAction::kRetry}, 0, 1, 2, 0, true},
      {DiskOp::kCommit, ENXIO, 1, {CriticalAction::kRetry}, 0, 1, 2, 2, true},
      // Abort returns the DOS error of the errno.
      {DiskOp::kWrite,
       EIO,
       -1,
       {CriticalAction::kRetry, CriticalAction::kAbort},
       13,
       2,
       2,
       12,
       true},
      {DiskOp::kRead, ENXIO, -1, {CriticalAction::kAbort}, 15, 1, 1, 2, false},
      // Faults DOS reports directly never reach the handler.
      {DiskOp::kWrite, EACCES, 1, {CriticalAction::kRetry}, 5, 0, 1, 0, true},
  };
  for (const Case& c : cases) {
    // A new decorator for each case starts with its call counts at 0 and no fault left over, so
    // the expected number of calls holds for that case alone.
    FaultyDrives drives(platform_.host_drives());
    DosHandle h = -1;
    ASSERT_EQ(drives.open("F.DAT", OpenMode::kReadWrite, &h), 0);
    ScriptedHandler handler(c.answers);
    drives.set_critical_error_handler(&handler);
    drives.fail(c.op, c.err, c.failures);
    char byte = 'x';
    std::size_t done = 0;
    int result = c.op == DiskOp::kWrite  ? drives.write(h, &byte, 1, &done)
                 : c.op == DiskOp::kRead ? drives.read(h, &byte, 1, &done)
                                         : drives.commit(h);
    SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(c.op) << " errno " << c.err);
    EXPECT_EQ(result, c.result);
    // For the unlimited EIO with Retry and then Abort, the first pass prompts and repeats, the
    // second prompts and gives up: two prompts, two calls, result 13.
    EXPECT_EQ(handler.seen.size(), static_cast<std::size_t>(c.prompts));
    EXPECT_EQ(drives.calls(c.op), c.calls);
    for (const CriticalError& e : handler.seen) {
      EXPECT_EQ(e.device, CriticalDevice::kDisk);
      EXPECT_EQ(e.drive, 2);
      EXPECT_EQ(e.writing, c.writing);
      EXPECT_EQ(e.dos_error, c.dos_error);
    }
    // The handler was also passed on to the host drives, which outlive this round of the loop, so
    // the pointer must be taken back before the handler is destroyed.
    drives.set_critical_error_handler(nullptr);
    drives.close(h);
  }
}

TEST_F(FaultyDrivesTest, FullDiskIsAShortWrite) {
  drives_.set_space_left(4);
  ASSERT_EQ(drives_.write(handle_, "abcdef", 6, &done_), 0);
  EXPECT_EQ(done_, 4u);
  ASSERT_EQ(drives_.write(handle_, "gh", 2, &done_), 0);
  EXPECT_EQ(done_, 0u);
  // The limit is lifted first, so that the empty write of "ij" can come only from the ENOSPC
  // fault. Its count of 1 is then used up and "kl" is written whole.
  drives_.set_space_left(-1);
  drives_.fail(DiskOp::kWrite, ENOSPC, 1);
  ASSERT_EQ(drives_.write(handle_, "ij", 2, &done_), 0);
  EXPECT_EQ(done_, 0u);
  ASSERT_EQ(drives_.write(handle_, "kl", 2, &done_), 0);
  EXPECT_EQ(done_, 2u);
  std::uint32_t size = 0;
  ASSERT_EQ(drives_.seek(handle_, 0, SeekFrom::kEnd, &size), 0);
  EXPECT_EQ(size, 6u);  // "abcd" + "kl"
}

TEST_F(FaultyDrivesTest, FailingCloseClosesTheFileWithoutAPrompt) {
  ScriptedHandler handler({CriticalAction::kRetry});
  drives_.set_critical_error_handler(&handler);
  // EIO would raise a prompt on a read or write, so an empty record here shows that close takes a
  // different path.
  drives_.fail(DiskOp::kClose, EIO, 1);
  EXPECT_EQ(drives_.close(handle_), 13);
  EXPECT_TRUE(handler.seen.empty());
  std::size_t done = 0;
  EXPECT_EQ(drives_.write(handle_, "a", 1, &done), 6);  // the handle is gone
}

TEST_F(FaultyDrivesTest, OpenFaultNamesTheDriveOfThePath) {
  HostDrivesSettings s;
  // Both letters stand for the same directory, so the F.DAT made by the fixture is also found on
  // B:. The prompt must then show drive 1, taken from the path, and not drive 2.
  s.roots[2] = platform_.root();
  s.roots[1] = platform_.root();
  MemoryPlatform two_drives(s);
  ScriptedHandler handler({CriticalAction::kAbort});
  two_drives.drives().set_critical_error_handler(&handler);
  two_drives.drives().fail(DiskOp::kOpen, ENXIO, 1);
  DosHandle h;
  EXPECT_EQ(two_drives.drives().open("B:F.DAT", OpenMode::kRead, &h), 15);
  ASSERT_EQ(handler.seen.size(), 1u);
  EXPECT_EQ(handler.seen[0].drive, 1);
  EXPECT_FALSE(handler.seen[0].writing);
  // The fault is used up: the next open goes through.
  EXPECT_EQ(two_drives.drives().open("B:F.DAT", OpenMode::kRead, &h), 0);
}

}  // namespace
}  // namespace tw
