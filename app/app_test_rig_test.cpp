// The application test rig itself: a procedure run directly over files the test filled.

#include "app/app_test_rig.h"

#include <gtest/gtest.h>

namespace tw::app::testing {
namespace {

TEST(AppRigTest, RunsOneProcedureOverFilledFilesAndShowsItsScreen) {
  AppRig rig;
  int entries = -1;
  rig.stand_in("CHECKBOOK", [&entries](Tallywick& t) {
    entries = static_cast<int>(t.reg_file.records(kRegDateKey));
    t.screen.show_text(3, 2, t.CHK.FILE_NAME.text());
  });
  EXPECT_EQ(rig.run("CHECKBOOK",
                    [](Tallywick& t) {
                      make_register(t, "HOME.REG");
                      add_entry(t, {.type = kCheck, .number = 101, .date = {1990, 5, 1}});
                      add_entry(t, {.type = kDeposit, .date = {1990, 5, 2}, .amount = 10});
                    }),
            0);
  EXPECT_EQ(entries, 2);
  // Reads the console as the run left it, since no key was read to take a shot.
  EXPECT_EQ(rig.text(3, 2, 8), "HOME.REG");
  EXPECT_TRUE(rig.exists("HOME.REG"));
  // The single record follows 112 bytes, with FILE_NAME 5 bytes into it: offset 117.
  EXPECT_EQ(rig.file_bytes("TALLYWK.DAT").substr(112 + 5, 8), "HOME.REG");
}

}  // namespace
}  // namespace tw::app::testing
