/*
 * Checks how a declared file name becomes a full upper-case DOS path and how the names of
 * companion files are derived from such a path. The first two tests resolve names against a
 * temporary drive on which they first create C:\DATA, because both the declared paths and the
 * current directory refer to it. The other two tests call functions that work on strings and
 * numbers alone, so they need no drive.
 */
#include "runtime/storage/file_name.h"

#include <gtest/gtest.h>

#include "runtime/storage/data_file_testing.h"

namespace tw {
namespace {

TEST(FileName, DeclaredNamesBecomeFullPaths) {
  testing::TempDrive drive;
  ASSERT_EQ(drive.drives().make_directory("C:\\DATA"), 0);
  struct Case {
    const char* declared;
    std::uint16_t code;
    const char* full;
  };
  // A name without a dot gains .DAT, while a final dot stands for an empty extension and
  // disappears: "data/jones." gives C:\DATA\JONES. Trailing blanks are dropped, but a leading or
  // inner blank gives code 45.
  const Case cases[] = {
      {"c:\\data\\jones", 0, "C:\\DATA\\JONES.DAT"},
      {"home.reg      ", 0, "C:\\HOME.REG"},
      {"data/jones.", 0, "C:\\DATA\\JONES"},
      {"data\\..\\chk_form.dat", 0, "C:\\CHK_FORM.DAT"},
      {".\\A!#$%&'(", 0, "C:\\A!#$%&'(.DAT"},
      {")-@_{}`", 0, "C:\\)-@_{}`.DAT"},
      {"12345678.123", 0, "C:\\12345678.123"},
      {"\\data\\x", 0, "C:\\DATA\\X.DAT"},
      {"jones.regs", 45, ""},
      {"jo*nes", 45, ""},
      {"jones?.dat", 45, ""},
      {"123456789", 45, ""},
      {"my file", 45, ""},
      {" jones", 45, ""},
      {"", 45, ""},
      {"        ", 45, ""},
      {"a.b.c", 45, ""},
      {"data\\\\x", 45, ""},
      {"c:\\data\\", 45, ""},
      {"1:x", 45, ""},
      {"x+y.dat", 45, ""},
      {"\x82t\x82.dat", 45, ""},
      {"q:\\x", 15, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    std::string full;
    Status s = make_full_file_name(drive.drives(), c.declared, &full);
    EXPECT_EQ(s.code(), c.code);
    if (c.code == 0) {
      EXPECT_EQ(full, c.full);
    }
  }
}

TEST(FileName, RelativeNamesUseTheCurrentDirectory) {
  testing::TempDrive drive;
  ASSERT_EQ(drive.drives().make_directory("C:\\DATA"), 0);
  ASSERT_EQ(drive.drives().change_directory("C:\\DATA"), 0);
  std::string full;
  ASSERT_TRUE(make_full_file_name(drive.drives(), "jones", &full).is_ok());
  EXPECT_EQ(full, "C:\\DATA\\JONES.DAT");
}

TEST(FileName, KeyFileExtensions) {
  // The number is written as two base-36 digits after K or I, so 35 gives 0Z and 36 carries over
  // to 10.
  struct Case {
    int n;
    bool index;
    const char* ext;
  };
  const Case cases[] = {{1, false, "K01"},  {9, false, "K09"},  {10, false, "K0A"},
                        {35, false, "K0Z"}, {36, false, "K10"}, {37, false, "K11"},
                        {2, true, "I02"},   {10, true, "I0A"}};
  for (const Case& c : cases) EXPECT_EQ(key_file_extension(c.n, c.index), c.ext) << c.n;
}

TEST(FileName, SiblingsReplaceOnlyTheLastExtension) {
  EXPECT_EQ(sibling_file_name("C:\\DATA\\JONES.DAT", "K01"), "C:\\DATA\\JONES.K01");
  // The dot in the directory A.B must be left alone, even when the file itself has no extension,
  // as in the next case.
  EXPECT_EQ(sibling_file_name("C:\\A.B\\HOME.REG", "T00"), "C:\\A.B\\HOME.T00");
  EXPECT_EQ(sibling_file_name("C:\\A.B\\HOME", "KTP"), "C:\\A.B\\HOME.KTP");
  EXPECT_EQ(sibling_file_name("C:\\HOME.", "MEM"), "C:\\HOME.MEM");
}

}  // namespace
}  // namespace tw
