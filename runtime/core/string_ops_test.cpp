// The string operations and the directory query.

#include "runtime/core/string_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/drives.h"

namespace tw {
namespace {

// The characters { and ` sit directly after z and before a in ASCII, so the upper case catches a
// range test that is off by one. Clipping keeps leading and inner blanks.
TEST(StringOps, ClipUpperConcat) {
  EXPECT_EQ(clip("AB  "), "AB");
  EXPECT_EQ(clip("  "), "");
  EXPECT_EQ(clip(" A B "), " A B");
  EXPECT_EQ(upper("abz{`@"), "ABZ{`@");
  EXPECT_EQ(upper("ab", 4), "AB  ");
  EXPECT_EQ(upper("abcd", 2), "AB");
  EXPECT_EQ(upper("\x82x"), "\x82X");  // only a to z
  EXPECT_EQ(concat("AB ", "C"), "AB C");
  // 200 characters leave room for 55 of the second operand, as 200 + 55 = 255.
  EXPECT_EQ(concat(std::string(200, 'a'), std::string(100, 'b')),
            std::string(200, 'a') + std::string(55, 'b'));
  // Here the first operand alone passes the limit, so it is cut too and nothing of the second is
  // left.
  EXPECT_EQ(concat(std::string(300, 'a'), "b").size(), 255u);
}

// In the first case "ab" in 5 leaves three blanks, two on the left and one on the right. With -1
// the width is the source's own length, blanks included, so "  ab" is centred in 4.
TEST(StringOps, Center) {
  const struct {
    const char* s;
    int n;
    const char* expected;
  } cases[] = {
      {"ab", 5, "  ab "}, {"ab", 4, " ab "},     {"  ab", -1, " ab "}, {"     ", -1, "     "},
      {"", 3, "   "},     {"a b", 7, "  a b  "}, {"abcdef", 3, "abc"}, {" x ", 2, " x"},
  };
  for (const auto& c : cases) EXPECT_EQ(center(c.s, c.n), c.expected) << c.s << " " << c.n;
  // A requested width above the STRING limit is held to 255.
  EXPECT_EQ(center("x", 300).size(), 255u);
}

TEST(StringOps, All) {
  EXPECT_EQ(all("ab", 5), "ababa");
  EXPECT_EQ(all("-"), std::string(255, '-'));
  EXPECT_EQ(all("", 3), "   ");
  // A count of 0 is a real width of zero characters, not a request for the default.
  EXPECT_EQ(all("abc", 0), "");
  EXPECT_EQ(all("abc", 1000).size(), 255u);
}

// Drives that report a fixed current drive and directory, or fail.
class DirectoryOnly final : public Drives {
 public:
  DirectoryOnly(int drive, std::string dir, int rc)
      : drive_(drive), dir_(std::move(dir)), rc_(rc) {}
  void set_critical_error_handler(CriticalErrorHandler*) override {}
  int current_drive() const override { return drive_; }
  int set_current_drive(int) override { return 15; }
  int current_directory(int drive, std::string* dir) const override {
    // Asking for a drive other than the current one fails, so the test passes only if
    // current_path() hands on the number it got from current_drive().
    if (drive != drive_) return 15;
    // The directory is stored only on success, so a failing call leaves the caller's string as it
    // was.
    if (rc_ == 0) *dir = dir_;
    return rc_;
  }
  int change_directory(std::string_view) override { return 3; }
  bool drive_mapped(int drive) const override { return drive == drive_; }
  int full_path(std::string_view, std::string*) const override { return 3; }
  int host_path(std::string_view, std::string*) const override { return 3; }
  int open(std::string_view, OpenMode, DosHandle*) override { return 2; }
  int create(std::string_view, DosHandle*) override { return 5; }
  int close(DosHandle) override { return 6; }
  int read(DosHandle, void*, std::size_t, std::size_t*) override { return 6; }
  int read_at(DosHandle, std::uint64_t, void*, std::size_t, std::size_t*) override { return 6; }
  int write(DosHandle, const void*, std::size_t, std::size_t*) override { return 6; }
  int seek(DosHandle, std::int64_t, SeekFrom, std::uint32_t*) override { return 6; }
  int commit(DosHandle) override { return 6; }
  int truncate(DosHandle, std::uint32_t) override { return 6; }
  int remove(std::string_view) override { return 2; }
  int rename(std::string_view, std::string_view) override { return 2; }
  int replace(std::string_view, std::string_view) override { return 2; }
  int make_directory(std::string_view) override { return 5; }
  int remove_directory(std::string_view) override { return 5; }
  int find_first(std::string_view, std::uint8_t, DosFindState*, DosFindEntry*) override {
    return 18;
  }
  int find_next(DosFindState*, DosFindEntry*) override { return 18; }

 private:
  int drive_;
  std::string dir_;
  int rc_;
};

// Drive numbers count from 0 = A:, so 2 gives C: and 3 gives D:. The cases also cover a trailing
// backslash, which is dropped, and a missing leading one, which is added.
TEST(CurrentPath, DriveColonBackslashAndDirectory) {
  const struct {
    int drive;
    const char* dir;
    const char* expected;
  } cases[] = {
      {2, "\\", "C:\\"},
      {2, "\\CHECKS", "C:\\CHECKS"},
      {3, "\\A\\B\\", "D:\\A\\B"},
      {2, "CHECKS\\1999", "C:\\CHECKS\\1999"},  // reported without the leading backslash
  };
  for (const auto& c : cases) {
    const DirectoryOnly drives(c.drive, c.dir, 0);
    // The starting text shows whether the result replaces the old contents instead of being
    // appended to them.
    std::string out = "unchanged";
    EXPECT_EQ(current_path(drives, &out), 0);
    EXPECT_EQ(out, c.expected);
  }
  // On failure the DOS error number comes back unchanged and the output string is not touched.
  const DirectoryOnly failing(2, "", 15);
  std::string out = "unchanged";
  EXPECT_EQ(current_path(failing, &out), 15);
  EXPECT_EQ(out, "unchanged");
}

}  // namespace
}  // namespace tw
