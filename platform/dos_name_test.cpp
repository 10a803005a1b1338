/*
 * Checks the name functions with tables of cases, each failure printing the strings it concerns.
 */
#include "platform/dos_name.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// "?" does not match "AB" because its form is one ? and then blanks, and the B meets a blank.
// "*.*" matches ".." because all eleven positions are ?.
TEST(DosNameTest, PatternsMatchTheWayDosExpandsThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "HOME.REG", true},     {"*.*", "NOEXT", true},       {"*", "NOEXT", true},
      {"*", "HOME.REG", false},      {"*.REG", "home.reg", true},  {"*.REG", "HOME.RE", false},
      {"A?.DAT", "A.DAT", true},     {"A?.DAT", "ABC.DAT", false}, {"H*E.REG", "HX.REG", true},
      {"????????.???", "A.B", true}, {"*.", "NOEXT", true},        {"*.", "A.B", false},
      {"*.*", "..", true},           {"?", "AB", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_name_matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

// The two results are independent: "SP ACE.REG" does not fit because of its blank, yet truncation
// leaves it unchanged, as its parts are short enough.
TEST(DosNameTest, EightDotThreeFitAndTruncation) {
  struct Case {
    const char* name;
    bool fits;
    const char* truncated;
  } cases[] = {
      {"HOME.REG", true, "HOME.REG"},
      {"home.reg", true, "HOME.REG"},
      {"NOEXT", true, "NOEXT"},
      {"TOOLONGNAME.REG", false, "TOOLONGN.REG"},
      {"A.LONG", false, "A.LON"},
      {"TWO.DOTS.X", false, "TWO.DOT"},
      {"SP ACE.REG", false, "SP ACE.REG"},
      {"A.", false, "A"},
      {"A+B.DAT", false, "A+B.DAT"},
      {"..", false, ".."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fits_8_3(c.name), c.fits) << c.name;
    EXPECT_EQ(truncate_8_3(c.name), c.truncated) << c.name;
  }
}

}  // namespace
}  // namespace tw
