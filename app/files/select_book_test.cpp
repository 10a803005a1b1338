// SELECT_BOOK on the in-memory console: the window, reading and paging the directory,
// choosing, adding and deleting register files, and its failures.

#include "app/files/select_book.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/files/files_test_support.h"
#include "app/shell/file_declarations.h"
#include "platform/memory_platform.h"
#include "runtime/core/string_ops.h"

namespace tw::app::testing {
namespace {

namespace fs = std::filesystem;

// The tests find the bar by this attribute. The Path field has the same one while it is edited, so
// a check must also name the row it expects.
constexpr std::uint8_t kBar = 0x70;
// The bar starts one column left of the list text, which begins at kSelectColumn + 5.
constexpr int kBarColumn = kSelectColumn + 4;

// Pads to two digits, so 7 gives F07.REG and the order by name is also the order by number. n must
// stay below 100: with three digits the unsigned 2 - digits.size() wraps round to a huge length.
std::string numbered(int n) {
  const std::string digits = std::to_string(n);
  return "F" + std::string(2 - digits.size(), '0') + digits + ".REG";
}

// count register files F01.REG ... in the start directory.
std::function<void(Tallywick&)> files(int count) {
  // count is captured by value because the returned function runs after files() has returned.
  return [count](Tallywick& t) {
    for (int n = 1; n <= count; ++n) add_register_file(t, numbered(n));
  };
}

// Row 5 of the window, 48 columns wide like message_text. Messages are centred there, so expected
// texts go through center(..., 48).
std::string message_line(const ScreenShot& shot) { return shot.text(5, kSelectColumn + 3, 48); }

// Enter completes the Path field and Ctrl+Esc leaves the list. Shot 0 therefore shows the Path
// field being edited, and shot 1 the list after the directory was read.
TEST(SelectBookTest, TheWindowAndOneRowOfTheList) {
  AppRig rig;
  rig.keys({kKeyEnter, kKeyCtrlEsc});
  rig.run("SELECT_BOOK", [&rig](Tallywick& t) {
    make_register(t, "C:\\HOME.REG");
    add_register_file(t, "ABCDEFGH.REG");
    // Fixes the change time once the file exists; otherwise the date and time columns would depend
    // on when the test runs.
    set_changed(rig.path("HOME.REG"), 1990, 1, 5, 14, 30, 0);
  });
  const ScreenShot& path = rig.shot(0);
  const ScreenShot& list = rig.shot(1);
  const int c = kSelectColumn;
  EXPECT_EQ(list.text(1, c + 1, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(list.text(2, c + 20, 15), "Select Register");
  EXPECT_EQ(list.text(4, c + 3, 18), "Current Selection:");
  EXPECT_EQ(message_line(list), center("C:\\HOME.REG", 48));
  EXPECT_EQ(list.text(6, c + 1, 3), "\xC7\xC4\xC4");
  EXPECT_EQ(list.text(7, c + 4, 10), "Path: C:\\ ");
  EXPECT_EQ(list.text(9, c + 7, 8), "Filename");
  EXPECT_EQ(list.text(21, c + 6, 2), "\x18\x19");
  EXPECT_EQ(list.text(22, c + 7, 23), "Enter to make selection");
  EXPECT_EQ(list_name(list, 1), "ABCDEFGH.REG ");
  // The size comes from the disk, so the test doesn't depend on the length of a new register file.
  // It is right-aligned in 8 columns with one blank after it, which completes the 44 columns of
  // the row.
  const std::string size = std::to_string(fs::file_size(rig.path("HOME.REG")));
  EXPECT_EQ(list.text(12, c + 5, 44),
            "HOME.REG        1/05/90  14:30:00  " + std::string(8 - size.size(), ' ') + size + " ");
  // The directory holds two files, so the third row must be blank.
  EXPECT_EQ(list_name(list, 3), std::string(13, ' '));

  // One sample per coloured area. The last three pin the bar's width: it runs from c + 4 to c +
  // 48, which is 45 columns or kListWidth, and c + 49 is already plain interior.
  const struct {
    const char* what;
    int row, col;
    std::uint8_t attr;
  } colours[] = {
      {"frame", 1, c + 1, 0x1F},           {"shadow", 2, c + 53, 0x1F},
      {"row 3", 3, c + 20, 0x1F},          {"rows 5-10", 7, c + 4, 0x1F},
      {"heading area", 9, c + 6, 0x31},    {"heading", 9, c + 7, 0x31},
      {"key name", 21, c + 6, 0x70},       {"key text", 21, c + 26, 0x1B},
      {"interior", 12, c + 2, 0x1B},       {"message", 5, c + 3, 0x1E},
      {"list text", 12, c + 5, 0x1E},      {"the bar", 11, c + 4, kBar},
      {"the bar's end", 11, c + 48, kBar}, {"past the bar", 11, c + 49, 0x1B},
  };
  for (const auto& e : colours) EXPECT_EQ(list.attr(e.row, e.col), e.attr) << e.what;
  EXPECT_EQ(path.attr(7, c + 10), 0x70) << "the Path field while it is edited";
}

// A page has 9 rows, so with 20 files the last full page starts at file 20 - 9 + 1 = 12. No key
// may move the page beyond that.
TEST(SelectBookTest, PagingKeys) {
  struct Case {
    const char* what;
    int files;
    std::vector<std::uint16_t> keys;  // on the list
    int first;                        // the file on the page's first row
    int bar;                          // the bar's row
  };
  const std::vector<std::uint16_t> eight_downs(8, kKeyDown);
  // The parentheses matter: they ask for n copies of kKeyDown, where braces would make a vector of
  // the two values.
  auto downs = [](int n) {
    return std::vector<std::uint16_t>(static_cast<std::size_t>(n), kKeyDown);
  };
  // In the 22-Down case, 8 presses take the bar to row 9, 11 scroll the first row from file 1 to
  // 12, and the last 3 change nothing. A second PgDn would start at 10 + 9 = 19 and is held at 12;
  // PgUp from there gives 12 - 9 = 3 with the bar left on row 9. Down wraps to the first file when
  // the list is shorter than a page.
  const Case cases[] = {
      {"Down moves the bar to row 9", 20, downs(8), 1, 9},
      {"Down on row 9 scrolls one row", 20, downs(9), 2, 9},
      {"scrolling stops with file 20 on row 9", 20, downs(8 + 11 + 3), 12, 9},
      {"Up on row 1 scrolls back", 20,
       [&] {
         std::vector<std::uint16_t> k = downs(9);
         // Nine Downs leave file 2 on top and the bar on row 9. Eight Ups bring the bar to row 1,
         // and the ninth scrolls back to file 1.
         k.insert(k.end(), 9, kKeyUp);
         return k;
       }(),
       1, 1},
      {"Up on the first page stays", 20, {kKeyUp}, 1, 1},
      {"PgDn shows files 10-18", 20, {kKeyPgDn}, 10, 1},
      {"a second PgDn shows the full last page", 20, {kKeyPgDn, kKeyPgDn}, 12, 1},
      {"PgDn on the last page puts the bar on row 9", 20, {kKeyPgDn, kKeyPgDn, kKeyPgDn}, 12, 9},
      {"Ctrl+PgUp goes back to file 1", 20, {kKeyPgDn, kKeyPgDn, kKeyCtrlPgUp}, 1, 1},
      {"Ctrl+PgDn", 20, {kKeyCtrlPgDn}, 12, 9},
      {"PgUp on the first page puts the bar on row 1", 20, {kKeyDown, kKeyDown, kKeyPgUp}, 1, 1},
      {"PgUp from the last page", 20, {kKeyCtrlPgDn, kKeyPgUp}, 3, 9},
      {"few files: PgDn", 5, {kKeyPgDn}, 1, 1},
      {"few files: PgUp", 5, {kKeyDown, kKeyPgUp}, 1, 1},
      {"few files: Ctrl+PgDn", 5, {kKeyCtrlPgDn}, 1, 1},
      {"three files: Down past the last starts again on the first", 3, downs(3), 1, 1},
  };
  for (const Case& c : cases) {
    AppRig rig;
    rig.keys({kKeyEnter});
    for (std::uint16_t k : c.keys) rig.keys({k});
    // Ctrl+Esc comes last, so the last shot shows the list as the case's own keys left it.
    rig.keys({kKeyCtrlEsc});
    rig.run("SELECT_BOOK", files(c.files));
    const ScreenShot& shot = rig.last_shot();
    EXPECT_EQ(list_name(shot, 1), numbered(c.first) + "      ") << c.what;
    // Rows in use on the page: 9 for first = 12 of 20 files, 5 for first = 1 of 5. Checking the
    // last of them as well as the first catches a page with a gap or a wrong length.
    const int shown = std::min(9, c.files - c.first + 1);
    EXPECT_EQ(list_name(shot, shown), numbered(c.first + shown - 1) + "      ") << c.what;
    for (int row = 1; row <= 9; ++row) {
      // Comparing the two conditions checks both that the bar is on its row and that the other
      // eight rows don't have it.
      EXPECT_EQ(shot.attr(kFirstListRow + row - 1, kBarColumn) == kBar, row == c.bar)
          << c.what << ", row " << row;
    }
  }
}

TEST(SelectBookTest, ChoosingMakesTheRegisterCurrentAndRemembersIt) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> keys_before;
    std::string typed_path;  // typed over the Path field
    std::vector<std::uint16_t> keys;
    std::string chosen;
  };
  // OLD.REG is in the start directory too but sorts after F01 and F02, so one Down reaches F02.
  // The typed directories must give the same upper-case path with or without the final backslash.
  const Case cases[] = {
      {"the second file of the start directory",
       {},
       "",
       {kKeyEnter, kKeyDown, kKeyEnter},
       "C:\\F02.REG"},
      {"Ctrl+Enter in the Path field reads the list",
       {},
       "",
       {kKeyCtrlEnter, kKeyEnter},
       "C:\\F01.REG"},
      {"a directory typed", {kKeyCtrlHome}, "C:\\DATA", {kKeyEnter, kKeyEnter}, "C:\\DATA\\X.REG"},
      {"a directory typed with its backslash",
       {kKeyCtrlHome},
       "c:\\data\\",
       {kKeyEnter, kKeyEnter},
       "C:\\DATA\\X.REG"},
  };
  for (const Case& c : cases) {
    AppRig rig;
    for (std::uint16_t k : c.keys_before) rig.keys({k});
    rig.type(c.typed_path);
    for (std::uint16_t k : c.keys) rig.keys({k});
    rig.run(
        "SELECT_BOOK",
        [&rig](Tallywick& t) {
          make_register(t, "C:\\OLD.REG");
          // Closed here so that an open REG at the end can be put down to the choice.
          t.reg_file.close();
          files(2)(t);
          fs::create_directories(rig.path("DATA"));
          add_register_file(t, "C:\\DATA\\X.REG");
          // A value other than 0, so that the 0 expected afterwards shows that choosing sets
          // REQUEST.
          t.g.REQUEST = 7;
        },
        [&](Tallywick& t) {
          EXPECT_EQ(clip(t.CHK.FILE_NAME.view()), c.chosen) << c.what;
          EXPECT_TRUE(t.reg_file.is_open()) << c.what;
          EXPECT_EQ(t.g.REQUEST.get(), 0) << c.what;
          // The blank after the name belongs to the padding of the stored field; it makes the
          // search match the whole name and not the start of a longer one.
          EXPECT_NE(rig.file_bytes("TALLYWK.DAT").find(c.chosen + " "), std::string::npos)
              << c.what;
        });
  }
}

TEST(SelectBookTest, AnEmptyDirectoryOffersAnAddAtOnce) {
  struct Case {
    const char* what;
    std::uint16_t back;  // the key that goes back from the Path field
  };
  for (const Case& c : {Case{"Esc", kKeyEsc}, Case{"Up", kKeyUp}}) {
    AppRig rig;
    // Esc leaves UPDATE_REG's FILE NAME field; then back from the Path field.
    rig.keys({kKeyEnter, kKeyEsc, c.back});
    rig.run(
        "SELECT_BOOK", [](Tallywick& t) { t.g.REQUEST = 7; },
        [&](Tallywick& t) {
          // The add form ran with REQUEST 1 in between, as its message shows, so the caller's 7
          // must have been put back.
          EXPECT_EQ(t.g.REQUEST.get(), 7) << c.what;
          EXPECT_EQ(clip(t.CHK.FILE_NAME.view()), "") << c.what;
        });
    // An assertion that stops the test, since the next lines index shots 1 and 2.
    ASSERT_EQ(rig.shot_count(), 3u) << c.what;
    // UPDATE_REG's window starts at row 9, column 27. Its title at column 16 lands on 27 + 16 - 1
    // = 42, and its message line at row 4, column 11 on screen row 12, column 37.
    EXPECT_EQ(rig.shot(1).text(10, 42, 21), "Update Register Files") << c.what;
    EXPECT_EQ(rig.shot(1).text(12, 37, 30), center("Register file will be added", 30));
    EXPECT_EQ(rig.shot(2).attr(7, kSelectColumn + 10), 0x70) << "the Path field again";
  }
}

// The first Enter finds no files and brings up the add form. There the name field turns "home"
// into upper case, take_name appends .REG, and the next Enter confirms. The current register stays
// blank because UPDATE_REG restores CHK.FILE_NAME on its way out.
TEST(SelectBookTest, AddingTheFirstRegisterShowsItInTheList) {
  AppRig rig;
  rig.keys({kKeyEnter});
  rig.type("home");
  rig.keys({kKeyEnter, kKeyEnter, kKeyCtrlEsc});
  rig.run("SELECT_BOOK", {}, [](Tallywick& t) { EXPECT_EQ(clip(t.CHK.FILE_NAME.view()), ""); });
  EXPECT_TRUE(rig.exists("HOME.REG"));
  EXPECT_EQ(list_name(rig.last_shot(), 1), "HOME.REG     ");
  EXPECT_EQ(rig.last_shot().attr(kFirstListRow, kBarColumn), kBar);
}

// ZZ.REG becomes entry 21, so the last full page starts at 21 - 9 + 1 = 13: F13 to F20 fill eight
// rows and the new file is on row 9 under the bar.
TEST(SelectBookTest, AnAddMovesThePageToTheNewFile) {
  AppRig rig;
  rig.keys({kKeyEnter, kKeyIns});
  rig.type("zz");
  rig.keys({kKeyEnter, kKeyEnter, kKeyCtrlEsc});
  rig.run("SELECT_BOOK", files(20));
  EXPECT_EQ(list_name(rig.last_shot(), 1), "F13.REG      ");
  EXPECT_EQ(list_name(rig.last_shot(), 9), "ZZ.REG       ");
  EXPECT_EQ(rig.last_shot().attr(kFirstListRow + 8, kBarColumn), kBar);
}

// The reason replaces the current register on the message line, and the typed path stays in the
// field so that it can be corrected.
TEST(SelectBookTest, APathThatCannotBeSearchedIsEnteredAgain) {
  struct Case {
    std::string path;
    std::string message;
  };
  for (const Case& c : {Case{"C:\\NOWHERE", "PATH NOT FOUND"}, Case{"Q:\\", "INVALID DRIVE"}}) {
    AppRig rig;
    rig.keys({kKeyCtrlHome});
    rig.type(c.path);
    rig.keys({kKeyEnter, kKeyCtrlEsc});
    rig.run("SELECT_BOOK", files(1), [&](Tallywick& t) {
      EXPECT_EQ(clip(t.g.REGISTER_PATH.view()), c.path) << "the path is kept";
    });
    const ScreenShot& shot = rig.last_shot();
    EXPECT_EQ(message_line(shot), center(c.message, 48)) << c.path;
    EXPECT_EQ(shot.attr(7, kSelectColumn + 10), 0x70) << c.path << ": the Path field again";
  }
}

// One Enter after Del is enough: for a delete the form skips the name field and goes straight to
// the confirmation. Deleting the current register must also blank the current name, while deleting
// another must leave it.
TEST(SelectBookTest, DeletingARegisterFile) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> to_entry;
    std::string deleted, left, current_after;
  };
  const Case cases[] = {
      {"the current register", {}, "A", "B.REG", ""},
      {"another register", {kKeyDown}, "B", "A.REG", "C:\\A.REG"},
  };
  for (const Case& c : cases) {
    AppRig rig;
    rig.keys({kKeyEnter});
    for (std::uint16_t k : c.to_entry) rig.keys({k});
    rig.keys({kKeyDel, kKeyEnter, kKeyCtrlEsc});
    rig.run(
        "SELECT_BOOK",
        [](Tallywick& t) {
          make_register(t, "C:\\A.REG");
          add_register_file(t, "B.REG");
        },
        [&](Tallywick& t) {
          EXPECT_EQ(clip(t.CHK.FILE_NAME.view()), c.current_after) << c.what;
          // Closed in both cases, because delete_file closes REG before it removes a file, even
          // when that file isn't the current register.
          EXPECT_FALSE(t.reg_file.is_open()) << c.what;
          // Reads the stored record back into CHK, so the second check is on what the disk holds.
          // It has to follow the check of the name in memory, which this overwrites.
          t.chk_file.set();
          t.chk_file.next();
          EXPECT_EQ(clip(t.CHK.FILE_NAME.view()), c.current_after) << c.what << " in TALLYWK.DAT";
        });
    for (const char* ext : {".REG", ".K01", ".K02"}) {
      EXPECT_FALSE(rig.exists(c.deleted + ext)) << c.what << ext;
    }
    EXPECT_TRUE(rig.exists(c.left)) << c.what;
    EXPECT_EQ(list_name(rig.last_shot(), 1), c.left + "        ") << c.what;
    EXPECT_EQ(list_name(rig.last_shot(), 2), std::string(13, ' ')) << c.what;
  }
}

TEST(SelectBookTest, AFileThatCannotBeOpenedLeavesTheListOnScreen) {
  AppRig rig;
  rig.keys({kKeyEnter, kKeyEnter, kKeyCtrlEsc});
  rig.run(
      "SELECT_BOOK",
      [&rig](Tallywick& t) {
        make_register(t, "C:\\GOOD.REG");
        // 300 bytes that are not a register file. The temporary stream closes at the end of the
        // statement, so the file is complete before the directory is read. BAD sorts before GOOD,
        // so the bar starts on it.
        std::ofstream(rig.path("BAD.REG"), std::ios::binary) << std::string(300, 'x');
      },
      [&rig](Tallywick& t) {
        EXPECT_EQ(clip(t.CHK.FILE_NAME.view()), "C:\\GOOD.REG") << "the current register stays";
        EXPECT_FALSE(t.reg_file.is_open());
        EXPECT_NE(rig.file_bytes("TALLYWK.DAT").find("C:\\GOOD.REG"), std::string::npos);
        // A statement on the closed REG opens it under CHK.FILE_NAME. The path checked below would
        // show the bad file if its name had been left there.
        t.reg_file.records(kRegDateKey);
        EXPECT_EQ(t.rt.error_code(), 0) << "REG opens again on the current register";
        EXPECT_TRUE(t.reg_file.path().ends_with("GOOD.REG"));
      });
  EXPECT_EQ(message_line(rig.last_shot()), center("INVALID QUENTAR FILE", 48));
  EXPECT_EQ(list_name(rig.last_shot(), 1), "BAD.REG      ");
}

TEST(SelectBookTest, AChoiceThatCannotBeRememberedShowsWhy) {
  AppRig rig;
  // Enter at the stop screen that reports the missing current-register record.
  rig.keys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyCtrlEsc});
  rig.run(
      "SELECT_BOOK",
      [](Tallywick& t) {
        make_register(t, "C:\\A.REG");
        t.chk_file.set();
        t.chk_file.next();
        // next() has to come first, as it reads the record that is then deleted. Without that
        // record the choice has nowhere to be stored.
        t.chk_file.delete_();
      },
      [](Tallywick& t) {
        EXPECT_EQ(clip(t.CHK.FILE_NAME.view()), "C:\\A.REG");
        EXPECT_TRUE(t.reg_file.is_open()) << "the choice holds for this run";
      });
  EXPECT_EQ(message_line(rig.last_shot()), center("RECORD NOT AVAILABLE", 48));
  EXPECT_EQ(list_name(rig.last_shot(), 1), "A.REG        ");
}

}  // namespace
}  // namespace tw::app::testing

namespace tw::app::testing {
namespace {

// A second copy of the program has F01.REG open: choosing it shows why on the message
// line and leaves the register unopened; the list (and the main menu behind it) stays.
TEST(SelectBookTest, ARegisterAnotherProgramHasOpenIsNotOpened) {
  AppRig rig;
  rig.keys({kKeyEnter, kKeyEnter, kKeyCtrlEsc});
  // Declared outside the setup function so that the second copy keeps the file open while the list
  // runs. They are destroyed in reverse order: the storage, then the runtime it uses, then the
  // platform.
  std::unique_ptr<MemoryPlatform> other_platform;
  std::unique_ptr<Runtime> other_rt;
  std::unique_ptr<Storage> other_storage;
  rig.run(
      "SELECT_BOOK",
      [&](Tallywick& t) {
        files(1)(t);
        t.reg_file.close();
        // The same directory as the rig's, so both copies mean the same F01.REG.
        other_platform = std::make_unique<MemoryPlatform>(rig.path(""));
        other_rt = std::make_unique<Runtime>(*other_platform);
        other_storage = std::make_unique<Storage>(*other_rt);
        // Static because the declaration refers to this buffer, which must outlive the setup
        // function. The name is padded with blanks to 54 characters and has no terminating zero.
        static std::uint8_t name[54];
        std::fill(std::begin(name), std::end(name), ' ');
        std::copy_n("F01.REG", 7, name);
        RecordFile& other = other_storage->declare(reg_declaration(ValueRef::string(name, 54)));
        other.open();
        // If the second copy had failed to open the file, the test would prove nothing. The
        // assertion leaves just this function, but the test is still marked as failed.
        ASSERT_EQ(other_rt->error_code(), 0);
        t.g.REQUEST = 7;
      },
      [&](Tallywick& t) { EXPECT_FALSE(t.reg_file.is_open()); });
  bool shown = false;
  // Looks through every shot, so the test doesn't depend on which one carries the message.
  for (std::size_t i = 0; i < rig.shot_count(); ++i) {
    if (message_line(rig.shot(i)).find("Register in use by another program") != std::string::npos) {
      shown = true;
    }
  }
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace tw::app::testing
