// The program's shell run whole over the in-memory platform: first start, the main
// menu, the status line, the closing screen and the paper alignment window.

#include "app/application.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>

#include "app/shell/tallywick.h"
#include "runtime/core/core_test_support.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/start_up.h"
#include "runtime/core/string_ops.h"

namespace tw::app {
namespace {

using tw::testing::ScreenShot;
using tw::testing::ShootingPlatform;

class ApplicationTest : public ::testing::Test {
 protected:
  void keys(std::initializer_list<std::uint16_t> codes) {
    for (std::uint16_t code : codes) platform_.keys().push(bios_key_for(code));
  }
  // Runs the program; extra adds procedures after the application's own.
  int run(const std::function<void(Tallywick&)>& extra = {}) {
    std::ostringstream out;
    runtime_.emplace(platform_);
    return run_program(
        *runtime_, "",
        [&](Runtime& rt) {
          Tallywick& t = register_application(rt, "");
          state_ = &t;
          if (extra) extra(t);
        },
        out);
  }
  std::string file(const char* name) const { return platform_.memory.root() + "/" + name; }
  std::uintmax_t size_of(const char* name) const { return std::filesystem::file_size(file(name)); }
  const ScreenShot& shot(std::size_t i) const { return platform_.shots().at(i); }

  ShootingPlatform platform_;
  std::optional<Runtime> runtime_;  // the last run's, which keeps its state alive
  Tallywick* state_ = nullptr;
};

TEST_F(ApplicationTest, FirstStartCreatesTheFilesShowsTheMenuAndEndsWithTheClosingScreen) {
  keys({kKeyEsc});
  EXPECT_EQ(run(), 0);
  // TALLYWK.DAT with one blank record; REMEMBER.DAT empty with its key file.
  ASSERT_EQ(size_of("TALLYWK.DAT"), 112u + 59u);
  std::ifstream chk(file("TALLYWK.DAT"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(chk)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(112 + 5), std::string(54, ' '));
  EXPECT_EQ(size_of("REMEMBER.DAT"), 245u);
  EXPECT_TRUE(std::filesystem::exists(file("REMEMBER.K01")));

  // The menu as it waits for the first key.
  const ScreenShot& menu = shot(0);
  EXPECT_EQ(menu.text(2, 21, 37), "\xC9" + std::string(35, '\xCD') + "\xBB");
  EXPECT_EQ(menu.text(3, 30, 20), "Tallywick developers");
  EXPECT_EQ(menu.text(4, 33, 14), "Tallywick Menu");
  EXPECT_EQ(menu.text(5, 21, 37), "\xCC" + std::string(35, '\xCD') + "\xB9");
  EXPECT_EQ(menu.text(7, 32, 16), "Process Register");
  EXPECT_EQ(menu.attr(7, 32), 0x70);  // the highlighted choice
  EXPECT_EQ(menu.text(9, 32, 15), "Select Register");
  EXPECT_EQ(menu.attr(9, 32), 0x1E);
  EXPECT_EQ(menu.text(11, 34, 12), "Print Checks");
  EXPECT_EQ(menu.text(13, 33, 13), "Rebuild Files");
  EXPECT_EQ(menu.text(17, 33, 13), "Return to DOS");
  EXPECT_EQ(menu.text(20, 24, 25), "Select a choice and press");
  EXPECT_EQ(menu.text(20, 50, 5), "Enter");
  EXPECT_EQ(menu.attr(20, 50), 0x70);
  EXPECT_EQ(menu.text(3, 58, 1), "\xB0");  // shadow on the right
  EXPECT_EQ(menu.text(22, 22, 37), std::string(37, '\xB0'));
  EXPECT_FALSE(menu.cursor_visible);
  // The status line: date, title, help hint and time, black on white.
  EXPECT_EQ(menu.row(25), "  5/01/90 \xB3 Tallywick Version 1.1 \xB3" + std::string(17, ' ') +
                              "Press F1 for Help \xB3  9:00AM ");
  EXPECT_EQ(menu.attr(25, 1), 0x70);

  // The closing screen stays as the program ends.
  const MemoryConsole& screen = platform_.memory.console();
  EXPECT_EQ(screen.text(3, 19, 39), "\xC9" + std::string(37, '\xCD') + "\xBB");
  EXPECT_EQ(screen.text(5, 23, 30), "Tallywick developers recommend");
  EXPECT_EQ(screen.text(6, 23, 27), "periodic backups to protect");
  EXPECT_EQ(screen.text(7, 23, 20), "against loss of data");
  EXPECT_EQ(screen.text(11, 34, 9), "TALLYWICK");
  EXPECT_EQ(screen.attribute(11, 34), 0x3C);
  EXPECT_EQ(screen.text(4, 58, 1), "\xB0");
  EXPECT_EQ(screen.attribute(14, 53), 0x14);  // the inner frame's red shadow
}

TEST_F(ApplicationTest, ASecondStartReadsTheCurrentRegisterName) {
  keys({kKeyEsc});
  ASSERT_EQ(run(), 0);
  // Name a register in the record, as the register selection would.
  {
    MemoryPlatform again(platform_.memory.root());
    Runtime rt(again);
    Storage storage(rt);
    RecordFile& chk = storage.declare(chk_declaration());
    chk.open();
    chk.set();
    chk.next();
    ASSERT_EQ(rt.error_code(), 0);
    assign_text(chk.field(1), "C:\\BOOKS\\HOME.REG");
    chk.put();
    ASSERT_EQ(rt.error_code(), 0);
    chk.close();
  }
  keys({kKeyEsc});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(state_->CHK.FILE_NAME.text().substr(0, 17), "C:\\BOOKS\\HOME.REG");
  EXPECT_EQ(size_of("TALLYWK.DAT"), 112u + 59u);
}

TEST_F(ApplicationTest, CtrlEscLeavesTheMenuWithoutCallingAnything) {
  keys({kKeyDown, kKeyCtrlEsc});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(platform_.shots().size(), 2u);
}

TEST_F(ApplicationTest, ChoicesCallTheirProceduresAndAMessageShowsOnce) {
  std::vector<std::string> called;
  // The menu starts on its first choice each round.
  keys({kKeyEnter, kKeyDown, kKeyEnter, kKeyDown, kKeyDown, kKeyEnter, kKeyDown, kKeyDown, kKeyDown,
        kKeyEnter, kKeyEsc});
  EXPECT_EQ(run([&called](Tallywick& t) {
              for (const char* name : {"CHECKBOOK", "SELECT_BOOK", "PRINT_FORMAT", "REBUILD"}) {
                t.rt.procedures().replace(name, [&called, &t, name] {
                  called.push_back(name);
                  t.g.MESSAGE = std::string("Back from ") + name;
                });
              }
            }),
            0);
  EXPECT_EQ(called,
            (std::vector<std::string>{"CHECKBOOK", "SELECT_BOOK", "PRINT_FORMAT", "REBUILD"}));
  // After CHECKBOOK the message stands centred on row 5 of the window; after the next
  // choice it is replaced by the next procedure's.
  EXPECT_EQ(shot(0).text(6, 24, 30), std::string(30, ' '));
  EXPECT_EQ(shot(1).text(6, 24, 30), center("Back from CHECKBOOK", 30));
  EXPECT_EQ(shot(1).attr(6, 30), 0x1C);
  EXPECT_EQ(shot(1).attr(7, 32), 0x70);
  // Gone after the next key: the next procedure's message replaces it.
  EXPECT_EQ(shot(3).text(6, 24, 30), center("Back from SELECT_BOOK", 30));
  EXPECT_EQ(shot(10).text(6, 24, 30), center("Back from REBUILD", 30));
}

TEST_F(ApplicationTest, TheStatusLineClockTicksWithoutDisturbingTheMenu) {
  platform_.memory.clock().set_now({1990, 5, 1, 14, 4, 58, 0});
  keys({kKeyDown});
  platform_.keys().push_pause(3000);
  keys({kKeyEsc, kKeyEsc});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(shot(0).text(25, 73, 7), " 2:04PM");
  EXPECT_EQ(shot(1).text(25, 73, 7), " 2:05PM");
  EXPECT_EQ(shot(1).attr(9, 32), 0x70);  // Select Register still highlighted
}

TEST_F(ApplicationTest, ACurrentRegisterFileWithoutItsRecordStopsTheProgram) {
  {
    MemoryPlatform setup(platform_.memory.root());
    Runtime rt(setup);
    Storage storage(rt);
    RecordFile& chk = storage.declare(chk_declaration());
    chk.create();
    ASSERT_EQ(rt.error_code(), 0);
    chk.close();
  }
  // Esc on the stop screen ends the program before the remembered checks are opened;
  // Enter goes on to them and the menu.
  struct Case {
    std::vector<std::uint16_t> keys;
    bool goes_on;
  };
  const Case cases[] = {{{kKeyEsc}, false}, {{kKeyEnter, kKeyEsc}, true}};
  for (const Case& c : cases) {
    for (std::uint16_t k : c.keys) keys({k});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(platform_.shots().back().text(4, 33, 14) == "Tallywick Menu", c.goes_on);
    EXPECT_EQ(std::filesystem::exists(file("REMEMBER.DAT")), c.goes_on);
  }
}

// Whether some shot from shot `from` on showed text on some row.
bool shows(const ShootingPlatform& platform, std::string_view text, std::size_t from = 0) {
  const std::vector<ScreenShot>& shots = platform.shots();
  for (std::size_t i = from; i < shots.size(); ++i) {
    const ScreenShot& shot = shots[i];
    for (int r = 1; r <= 25; ++r) {
      if (shot.row(r).find(text) != std::string::npos) return true;
    }
  }
  return false;
}

TEST_F(ApplicationTest, AFirstStartInADirectoryThatCannotBeWrittenSaysSoInOneLine) {
  platform_.memory.drives().fail(DiskOp::kCreate, EACCES);  // 5 ACCESS DENIED
  keys({kKeyEnter});
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(shows(platform_, "'Cannot create C:\\TALLYWK.DAT: ACCESS DENIED'"));
  // The program ends there: no other stop, no menu.
  EXPECT_FALSE(shows(platform_, "Tallywick Menu"));
  EXPECT_FALSE(shows(platform_, "REMEMBER.DAT"));
}

TEST_F(ApplicationTest, ADamagedFileOfTheProgramIsNamedAtStart) {
  struct Case {
    const char* file;
    const char* stop;
  };
  const Case cases[] = {
      {"TALLYWK.DAT", "'C:\\TALLYWK.DAT: INVALID QUENTAR FILE'"},
      {"REMEMBER.DAT", "'C:\\REMEMBER.DAT: INVALID QUENTAR FILE'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* f : {"TALLYWK.DAT", "REMEMBER.DAT", "REMEMBER.K01"}) {
      std::filesystem::remove(file(f));
    }
    keys({kKeyEsc});
    ASSERT_EQ(run(), 0);  // a first start makes both
    // Zeroed headers: not data files of the engine.
    std::fstream out(file(c.file), std::ios::in | std::ios::out | std::ios::binary);
    out.write(std::string(100, '\0').data(), 100);
    out.close();
    const std::size_t from = platform_.shots().size();
    keys({kKeyEnter, kKeyEsc});  // Enter at the stop screen goes on to the menu
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shows(platform_, c.stop, from));
    EXPECT_TRUE(shows(platform_, "Tallywick Menu", from));
  }
}

TEST_F(ApplicationTest, CtrlEnterOnTheMenuCarriesOutNoChoiceAndReturnToDosEnds) {
  std::vector<std::string> called;
  // Ctrl+Enter on Select Register chooses nothing; the next Enter (on the first choice
  // again) calls CHECKBOOK; Up wraps round to Return to DOS.
  keys({kKeyDown, kKeyCtrlEnter, kKeyEnter, kKeyUp, kKeyEnter});
  EXPECT_EQ(run([&called](Tallywick& t) {
              for (const char* name : {"CHECKBOOK", "SELECT_BOOK"}) {
                t.rt.procedures().replace(name, [&called, name] { called.push_back(name); });
              }
            }),
            0);
  EXPECT_EQ(called, (std::vector<std::string>{"CHECKBOOK"}));
  EXPECT_EQ(shot(2).attr(7, 32), 0x70);  // the menu entered again
}

TEST_F(ApplicationTest, StatusLineShowsTheLayoutCursorWhileTheEditorRuns) {
  keys({kKeyEnter, kKeyEsc});
  EXPECT_EQ(run([](Tallywick& t) {
              t.rt.procedures().replace("CHECKBOOK", [&t] {
                t.g.FORMAT_EDIT = 1;
                t.screen.set_cursor(8, 15);  // check line 7, check column 13
                t.rt.call("SHOW_TIME");
                t.g.FORMAT_EDIT = 0;
              });
            }),
            0);
  EXPECT_EQ(shot(1).text(24, 6, 2), " 7");
  EXPECT_EQ(shot(1).text(24, 16, 2), "13");
}

TEST_F(ApplicationTest, AlignPaperKeys) {
  struct Case {
    std::vector<std::uint16_t> keys;  // in the alignment window
    int request;                      // REQUEST when it returns
    std::size_t beeps;
  };
  const Case cases[] = {
      {{kKeyEnter}, 1, 0},
      {{kKeyCtrlEnter}, 1, 0},
      {{kKeyEsc}, 0, 0},
      {{kKeyCtrlEsc}, 0, 0},
      {{std::uint16_t{'x'}, kKeyUp, kKeyEnter}, 1, 2},
  };
  for (const Case& c : cases) {
    platform_.memory.sound().clear();
    keys({kKeyDown, kKeyDown, kKeyEnter});
    for (std::uint16_t k : c.keys) keys({k});
    keys({kKeyEsc});
    int request = -1;
    EXPECT_EQ(run([&request](Tallywick& t) {
                t.rt.procedures().replace("PRINT_FORMAT", [&request, &t] {
                  t.g.REQUEST = 1;
                  t.rt.call("ALIGN_PAPER");
                  request = t.g.REQUEST.get();
                });
              }),
              0);
    EXPECT_EQ(request, c.request) << c.keys.front();
    EXPECT_EQ(platform_.memory.sound().beeps().size(), c.beeps) << c.keys.front();
  }
}

TEST_F(ApplicationTest, AlignPaperPrintsMarksWithoutMovingThePaper) {
  std::vector<int> requests;
  // Print Checks calls a procedure that asks for the alignment window, twice: the
  // first time it is left with Enter after two marks and a wrong key, the second time
  // with Esc.
  keys({kKeyDown, kKeyDown, kKeyEnter, alt_key('P'), alt_key('P'), std::uint16_t{'x'}, kKeyEnter,
        kKeyDown, kKeyDown, kKeyEnter, kKeyEsc, kKeyEsc});
  EXPECT_EQ(run([&requests](Tallywick& t) {
              t.rt.procedures().replace("PRINT_FORMAT", [&requests, &t] {
                t.g.REQUEST = 1;
                t.rt.call("ALIGN_PAPER");
                requests.push_back(t.g.REQUEST.get());
              });
            }),
            0);
  EXPECT_EQ(platform_.memory.printer().output(), "*\r\r*\r\r");
  EXPECT_EQ(platform_.memory.sound().beeps().size(), 1u);  // the 'x'
  EXPECT_EQ(requests, (std::vector<int>{1, 0}));
  // The window as it waits for its key: centred below the menu's last output area,
  // with the three keys shown in their colours.
  const ScreenShot& window = shot(3);
  int row = 1;
  while (row <= 25 && window.row(row).find("Align Paper") == std::string::npos) ++row;
  ASSERT_LE(row, 25);
  const int left = static_cast<int>(window.row(row).find("Align Paper")) + 1 - 15;
  EXPECT_EQ(window.text(row + 3, left + 6, 29), "Press Enter to begin printing");
  EXPECT_EQ(window.attr(row + 3, left + 12), 0x71);
  EXPECT_EQ(window.text(row + 5, left + 3, 35), "Press Alt-P to print alignment mark");
  EXPECT_EQ(window.text(row + 7, left + 7, 27), "Press Esc to return to menu");
  EXPECT_EQ(window.attr(row + 7, left + 13), 0x70);
}

}  // namespace
}  // namespace tw::app
