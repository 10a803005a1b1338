// UPDATE_REG on the in-memory console: the name's rules, adding, the confirmation key,
// Ctrl+Enter, deleting, and its failures.

#include "app/files/update_reg.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "app/files/files_test_support.h"
#include "runtime/core/string_ops.h"

namespace tw::app::testing {
namespace {

// UPDATE_REG's window stands at display row 9, column 27: window row r, column c is
// display row 8 + r, column 26 + c.
std::string message_line(const ScreenShot& shot) { return shot.text(12, 37, 30); }
// Row 8 and column 26 of the window, thus 8 + 8 = 16 and 26 + 26 = 52 on the display, over the 13
// columns of the name's picture.
std::string name_field(const ScreenShot& shot) { return shot.text(16, 52, 13); }

// The request's globals as SELECT_BOOK sets them, with a current register.
std::function<void(Tallywick&)> request(int r, std::string name = "") {
  // r and name are captured by value, as the function runs later inside rig.run. An add starts
  // with an empty name that the test types; a delete passes the name in.
  return [r, name](Tallywick& t) {
    make_register(t, "C:\\CURRENT.REG");
    t.g.REGISTER_PATH = "C:\\";
    t.g.REGISTER_NAME = name;
    t.g.REQUEST = r;
  };
}

TEST(UpdateRegTest, TheWindow) {
  AppRig rig;
  rig.keys({kKeyEsc});
  rig.run("UPDATE_REG", request(1));
  const ScreenShot& shot = rig.shot(0);
  EXPECT_EQ(shot.text(9, 27, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(shot.text(10, 42, 21), "Update Register Files");
  // The message is already there at the first key, because the field before FILE NAME completes
  // without a key and that pass sets the request's text.
  EXPECT_EQ(message_line(shot), center("Register file will be added", 30));
  EXPECT_EQ(shot.text(14, 30, 10), "PATH: C:\\ ");
  EXPECT_EQ(shot.text(16, 41, 10), "FILE NAME:");
  EXPECT_EQ(shot.text(20, 44, 19), "Press Esc to return");
  const struct {
    const char* what;
    int row, col;
    std::uint8_t attr;
  } colours[] = {
      {"frame", 9, 27, 0x1F},       {"row 3", 11, 40, 0x1F},
      {"row 11", 19, 40, 0x1F},     {"shadow", 10, 79, 0x1F},
      {"shadow row", 22, 40, 0x1F}, {"inside", 13, 30, 0x1B},
      {"message", 12, 40, 0x1C},    {"path", 14, 36, 0x1E},
      {"Esc", 20, 50, 0x70},        {"FILE NAME field", 16, 52, 0x70},
  };
  // The shadow lies on the last column and row of the 53 by 14 window: 27 + 53 - 1 = 79 and 9 + 14
  // - 1 = 22.
  for (const auto& e : colours) EXPECT_EQ(shot.attr(e.row, e.col), e.attr) << e.what;
}

TEST(UpdateRegTest, AddingByName) {
  struct Case {
    const char* what;
    std::string typed;
    std::vector<std::uint16_t> keys;  // after typing; a form that stays is left with Ctrl+Esc
    std::string file;                 // the file made, "" for none
    std::string message;              // at the last key read, "" when the window closed
  };
  // The base ends at the first '.' or blank: "12345678.abc" has a base of 8 and passes,
  // "household" has 9 and fails. Thirteen letters contain neither character, so the whole length
  // counts. With Ctrl+Enter a rejected name must also stop the rest of the form, or the add would
  // run with it.
  const Case cases[] = {
      {"an extension is replaced", "budget.txt", {kKeyEnter, kKeyEnter}, "BUDGET.REG", ""},
      {"a blank ends the base", "a b", {kKeyEnter, kKeyEnter}, "A.REG", ""},
      {"eight characters", "12345678.abc", {kKeyEnter, kKeyEnter}, "12345678.REG", ""},
      {"Ctrl+Enter adds at once", "budget", {kKeyCtrlEnter}, "BUDGET.REG", ""},
      {"nine characters", "household", {kKeyEnter, kKeyCtrlEsc}, "", "Cannot exceed 8 characters"},
      {"thirteen characters",
       "abcdefghijklm",
       {kKeyEnter, kKeyCtrlEsc},
       "",
       "Cannot exceed 8 characters"},
      {"Ctrl+Enter with a long name",
       "household",
       {kKeyCtrlEnter, kKeyCtrlEsc},
       "",
       "Cannot exceed 8 characters"},
      {"an existing name", "other", {kKeyEnter, kKeyEnter, kKeyCtrlEsc}, "", "File already exists"},
      {"any other key at the confirmation edits the name",
       "budget",
       {kKeyEnter, 'x', kKeyCtrlEsc},
       "",
       "Register file will be added"},
  };
  for (const Case& c : cases) {
    AppRig rig;
    rig.type(c.typed);
    for (std::uint16_t k : c.keys) rig.keys({k});
    rig.run(
        "UPDATE_REG",
        [](Tallywick& t) {
          request(1)(t);
          // This single entry tells CURRENT.REG from a newly added, empty file when the records
          // are counted below.
          add_entry(t, {.type = kDeposit, .date = {1990, 5, 1}, .amount = 10});
          add_register_file(t, "OTHER.REG");
        },
        [&](Tallywick& t) {
          // REQUEST is how the caller learns the outcome: 0 after an add, still 1 when the form
          // was left without one.
          EXPECT_EQ(t.g.REQUEST.get(), c.file.empty() ? 1 : 0) << c.what;
          // UPDATE_REG puts the added file's path into CHK:FILE_NAME while it works, so this
          // checks that the old value was restored.
          EXPECT_EQ(clip(t.CHK.FILE_NAME.view()), "C:\\CURRENT.REG") << c.what;
          EXPECT_EQ(clip(t.g.MESSAGE.view()), "") << c.what;
          if (!c.file.empty()) {
            EXPECT_EQ(clip(t.g.REGISTER_NAME.view()), c.file) << c.what;
          }
          // The next statement on REG works on the current register, not on the file the
          // add opened.
          EXPECT_EQ(t.reg_file.records(kRegDateKey), 1u) << c.what;
          // records() above has just opened REG, so path() tells which file that statement used.
          EXPECT_TRUE(t.reg_file.path().ends_with("CURRENT.REG")) << c.what;
        });
    if (!c.file.empty()) {
      EXPECT_TRUE(rig.exists(c.file)) << c.what;
    } else {
      // Only a form that stayed open has a message to compare; the final Ctrl+Esc supplies its
      // screenshot.
      EXPECT_EQ(message_line(rig.last_shot()), center(c.message, 30)) << c.what;
    }
  }
}

TEST(UpdateRegTest, ABlankNameBeepsAndStays) {
  AppRig rig;
  rig.keys({kKeyEnter, kKeyCtrlEsc});
  rig.run("UPDATE_REG", request(1), [](Tallywick& t) { EXPECT_EQ(t.g.REQUEST.get(), 1); });
  // Exactly one beep: the rejected Enter sounds, while leaving with Ctrl+Esc is silent.
  EXPECT_EQ(rig.platform.sound().beeps().size(), 1u);
  EXPECT_EQ(rig.last_shot().attr(16, 52), 0x70) << "still in FILE NAME";
}

TEST(UpdateRegTest, ACreateTheDiskRefusesAddsNothing) {
  AppRig rig;
  rig.type("budget");
  rig.keys({kKeyEnter, kKeyEnter, kKeyCtrlEsc});
  rig.run(
      "UPDATE_REG",
      [](Tallywick& t) {
        request(1)(t);
        // The fault is set after request() has run, since that creates CURRENT.REG and would
        // otherwise meet the failure itself.
        static_cast<FaultyDrives&>(t.rt.platform().drives()).fail(DiskOp::kCreate, EACCES, 1);
      },
      [](Tallywick& t) {
        EXPECT_EQ(t.g.REQUEST.get(), 1);
        EXPECT_FALSE(t.reg_file.is_open());
      });
  EXPECT_EQ(message_line(rig.last_shot()), center("ACCESS DENIED", 30));
  // The name was completed to BUDGET.REG before the create was tried, and it stays in the field
  // for another attempt.
  EXPECT_EQ(name_field(rig.last_shot()), "BUDGET.REG   ");
  EXPECT_FALSE(rig.exists("BUDGET.REG"));
}

TEST(UpdateRegTest, Deleting) {
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::uint16_t> keys;
    bool deleted;
    std::string message;  // at the last key read, when the window stays
  };
  const Case cases[] = {
      {"Enter confirms", "OLD.REG", {kKeyEnter}, true, ""},
      {"Ctrl+Enter confirms", "OLD.REG", {kKeyCtrlEnter}, true, ""},
      {"Esc leaves", "OLD.REG", {kKeyEsc}, false, ""},
      {"a file that is not there", "NONE.REG", {kKeyEnter, kKeyCtrlEsc}, false, "FILE NOT FOUND"},
  };
  for (const Case& c : cases) {
    AppRig rig;
    // No key is needed for the name: with REQUEST 3 the first one is read at the confirmation.
    for (std::uint16_t k : c.keys) rig.keys({k});
    rig.run(
        "UPDATE_REG",
        [&](Tallywick& t) {
          request(3, c.name)(t);
          add_register_file(t, "OLD.REG");
        },
        [&](Tallywick& t) {
          // A failed delete leaves REQUEST at 3, as does Esc, so the caller does not take the file
          // for deleted.
          EXPECT_EQ(t.g.REQUEST.get(), c.deleted ? 0 : 3) << c.what;
          EXPECT_EQ(clip(t.CHK.FILE_NAME.view()), "C:\\CURRENT.REG") << c.what;
        });
    EXPECT_EQ(rig.exists("OLD.REG"), !c.deleted) << c.what;
    // The key file must share the fate of its register, whether that is removed or kept.
    EXPECT_EQ(rig.exists("OLD.K01"), !c.deleted) << c.what;
    EXPECT_EQ(rig.exists("CURRENT.REG"), true) << c.what;
    // The first screenshot shows the confirmation prompt together with the name passed in, before
    // any key has acted.
    EXPECT_EQ(rig.shot(0).text(18, 39, 29), "Press Enter to confirm choice") << c.what;
    EXPECT_EQ(rig.shot(0).text(16, 52, 13), c.name + std::string(13 - c.name.size(), ' '))
        << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(message_line(rig.last_shot()), center(c.message, 30)) << c.what;
    }
  }
}

}  // namespace
}  // namespace tw::app::testing
