#pragma once
// Test support for the register selection's tests (included only by *_test.cpp):
// register files made beside the current one, with a chosen time of last change, and
// the window positions of SELECT_BOOK's list on the display.

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>

#include "app/app_test_rig.h"

namespace tw::app::testing {

// SELECT_BOOK's window stands at display column 14: window column c is display
// column 13 + c. The list's rows are display rows 11-19.
inline constexpr int kSelectColumn = 13;
inline constexpr int kFirstListRow = 11;

// Creates the empty register file name (with its key files) in the current directory
// of drive C: or under directory, without making it the current register.
inline void add_register_file(Tallywick& t, const std::string& name) {
  const std::string current(t.CHK.FILE_NAME.view());
  t.reg_file.close();
  t.CHK.FILE_NAME = name;
  t.reg_file.create();
  EXPECT_EQ(t.rt.error_code(), 0) << name << ": " << t.rt.error_message();
  t.reg_file.close();
  t.CHK.FILE_NAME = current;
}

// Sets a host file's time of last change (local time).
inline void set_changed(const std::string& host_path, int year, int month, int day, int hour,
                        int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  const std::time_t when = std::mktime(&tm);
  const utimbuf times{when, when};
  utime(host_path.c_str(), &times);
}

// The file name shown on a row of the list (1-9), trailing blanks kept.
inline std::string list_name(const ScreenShot& shot, int row) {
  return shot.text(kFirstListRow + row - 1, kSelectColumn + 5, 13);
}

}  // namespace tw::app::testing
