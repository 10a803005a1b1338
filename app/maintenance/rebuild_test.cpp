// REBUILD: packing the register and the program's own files from the window.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_test_rig.h"

namespace tw::app::testing {
namespace {

// The window's message line: row 4, column 4 of the window at row 6, column 2.
std::string message_at(AppRig& rig, std::size_t shot) { return rig.shot(shot).text(9, 5, 30); }

// Packs the same register twice: the first round drops the deleted slots, the second finds none
// and must still succeed without changing the entries.
TEST(RebuildTest, TheRegisterLosesItsDeletedSlotsTwiceInARow) {
  AppRig rig;
  // The pause field completes at once: the menu starts on its first choice each round.
  rig.keys({kKeyEnter, kKeyEnter, kKeyCtrlEsc});
  std::vector<ReadEntry> before, after;
  std::uintmax_t size_before = 0;
  rig.run(
      "REBUILD",
      [&](Tallywick& t) {
        make_register(t, "HOME.REG");
        for (int i = 0; i < 5; ++i) {
          add_entry(t, {.type = kCheck,
                        .number = 101 + i,
                        .date = {1990, 5, 1 + i},
                        .payee = "p" + std::to_string(i),
                        .amount = 1.0 + i});
        }
        // Deleting records 2 and 4 of five leaves 1, 3 and 5, which the pack renumbers 1, 2 and 3.
        for (std::uint32_t n : {2u, 4u}) {
          t.reg_file.get(n);
          t.reg_file.delete_();
        }
        // Read after the deletions and before the pack, so it holds the three surviving entries
        // under their old record numbers, while the file size still includes the deleted slots.
        before = read_entries(t);
        size_before = std::filesystem::file_size(rig.path("HOME.REG"));
      },
      [&](Tallywick& t) { after = read_entries(t); });
  // Each dropped slot shortens the file by kRegRecordLength + 5 bytes. The total is two slots for
  // both rounds together, so the second pack must not shrink it further.
  EXPECT_EQ(std::filesystem::file_size(rig.path("HOME.REG")),
            size_before - 2 * (kRegRecordLength + 5));
  ASSERT_EQ(after.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ReadEntry renumbered = before[i];  // renumbered from 1 in the old order, else the same
    renumbered.record = static_cast<std::uint32_t>(i + 1);
    EXPECT_EQ(after[i], renumbered);
  }
  // Shot 0 is the window before the first key; shots 1 and 2 follow the two Enters, one message
  // for each rebuild.
  EXPECT_EQ(message_at(rig, 1), center("Register file rebuilt", 30));
  EXPECT_EQ(message_at(rig, 2), center("Register file rebuilt", 30));
  // The title is at row 2, column 13 of a window whose corner is at row 6, column 2, hence screen
  // row 7, column 14.
  EXPECT_EQ(rig.shot(0).text(7, 14, 13), "Rebuild Files");
}

TEST(RebuildTest, MissingKeyFilesAreMadeAgain) {
  AppRig rig;
  rig.keys({kKeyEnter, kKeyCtrlEsc});
  int reopened = -1;
  rig.run(
      "REBUILD",
      [&](Tallywick& t) {
        make_register(t, "HOME.REG");
        add_entry(t, {.type = kCheck, .number = 101, .date = {1990, 5, 1}, .amount = 1});
        add_entry(t, {.type = kDeposit, .date = {1990, 5, 2}, .amount = 2});
        // Closed first, so that the key files are removed while the register is not in use and the
        // rebuild starts from a closed file.
        t.reg_file.close();
        std::filesystem::remove(rig.path("HOME.K01"));
        std::filesystem::remove(rig.path("HOME.K02"));
      },
      [&](Tallywick& t) {
        // Opening the register afresh shows that the new key files are accepted from disk, not
        // just held by the file left open after the pack.
        t.reg_file.close();
        t.reg_file.open();
        reopened = t.rt.error_code();
        // The deposit has no check number and so no entry in the check key, but both entries have
        // a date.
        EXPECT_EQ(t.reg_file.records(kRegCheckKey), 1u);
        EXPECT_EQ(t.reg_file.records(kRegDateKey), 2u);
      });
  EXPECT_EQ(reopened, 0);
  EXPECT_TRUE(rig.exists("HOME.K01"));
  EXPECT_TRUE(rig.exists("HOME.K02"));
}

TEST(RebuildTest, NoRegisterSelectedAndTheOtherFiles) {
  struct Case {
    int downs;
    const char* message;
    int request;
  };
  // No downs choose the register, refused because the setup selects none; three downs reach the
  // fourth choice, REMEMBER.DAT.
  const Case cases[] = {{0, "Select a register first", 0}, {3, "REMEMBER.DAT file rebuilt", 1}};
  for (const Case& c : cases) {
    AppRig rig;
    for (int i = 0; i < c.downs; ++i) rig.keys({kKeyDown});
    rig.keys({kKeyEnter, kKeyCtrlEsc});
    std::string remember_before;
    int request = -1;
    rig.run(
        "REBUILD", [&](Tallywick&) { remember_before = rig.file_bytes("REMEMBER.DAT"); },
        [&](Tallywick& t) { request = t.g.REQUEST.get(); });
    // The last shot is the wait for Ctrl+Esc, when the result of the choice is on the message
    // line.
    EXPECT_EQ(message_at(rig, rig.shot_count() - 1), center(c.message, 30)) << c.message;
    EXPECT_EQ(request, c.request) << c.message;
    // Without deleted records the data file stays as it was.
    EXPECT_EQ(rig.file_bytes("REMEMBER.DAT").size(), remember_before.size());
  }
}

}  // namespace
}  // namespace tw::app::testing
