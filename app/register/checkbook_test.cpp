// The register screen run over registers the tests fill, with the other procedures
// (forms, marking, clearing, printing, the register selection) stood in for by the
// tests as their protocol describes them.

#include "app/register/checkbook.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_test_rig.h"
#include "app/ledger/change_journal.h"
#include "app/ledger/change_summary.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"
#include "runtime/storage/file_name.h"

namespace tw::app::testing {
namespace {

// n entries of May 1990: a deposit of 1000.00 on the 1st, then a check (101, 102, ...)
// of 10.00 a day, all outstanding.
void fill(Tallywick& t, int n) {
  make_register(t, "HOME.REG");
  add_entry(t, {.type = kDeposit, .date = {1990, 5, 1}, .payee = "Deposit", .amount = 1000});
  for (int i = 1; i < n; ++i) {
    add_entry(t, {.type = kCheck,
                  .number = 100 + i,
                  .date = {1990, 5, 1 + i},
                  .payee = "Payee " + std::to_string(i),
                  .amount = 10});
  }
}

// The attributes of rows 1 to 24 of a shot.
std::vector<std::uint8_t> attributes(const ScreenShot& shot) {
  std::vector<std::uint8_t> out;
  for (int r = 1; r <= 24; ++r) {
    for (int c = 1; c <= 80; ++c) out.push_back(shot.attr(r, c));
  }
  return out;
}

// The page row (1 to 6) the bar stands on in a shot, or 0.
int bar_row(const ScreenShot& shot) {
  for (int n = 1; n <= 6; ++n) {
    if (shot.attr(6 + 2 * (n - 1), 3) == 0x70) return n;
  }
  return 0;
}
// The date shown in page row n, as pic_date shows it.
std::string date_in(const ScreenShot& shot, int n) { return shot.text(6 + 2 * (n - 1), 9, 8); }
std::string balance_in(const ScreenShot& shot, int n) { return shot.text(7 + 2 * (n - 1), 68, 11); }
// A balance as the list shows it.
std::string paren(double v) { return picture_format(Decimal<9, 2>(v).text(), pic_paren_11); }
std::string may(int day) { return (day < 10 ? " 5/0" : " 5/") + std::to_string(day) + "/90"; }

// Reads the register file in date order: "date check type amount mark" per entry.
std::vector<std::string> register_entries(Tallywick& t) {
  std::vector<std::string> out;
  for (const ReadEntry& e : read_entries(t)) {
    out.push_back(std::to_string(e.date) + " " + std::to_string(e.number) + " " +
                  std::to_string(e.type) + " " + Decimal<5, 2>(e.amount).text() + " " +
                  clip(e.reconcile) + " " + e.remark);
  }
  return out;
}

std::string rows(const ScreenShot& shot) {
  std::string out;
  for (int r = 1; r <= 24; ++r) out += shot.row(r) + "\n";
  return out;
}

TEST(CheckbookTest, TheClockLeavesTheScreenAndTheWindowsOverItAsTheyWere) {
  // A form's window is placed by the engine from the last output area (the bar), as
  // the entry forms are; the reconcile window has its own place.
  const Screen form{.colour = 0x1B, .height = 12, .width = 49};
  std::vector<ScreenShot> shots[2];
  for (int ticks = 0; ticks < 2; ++ticks) {
    AppRig rig;
    rig.stand_in("UPDATE_CHECK", [&form](Tallywick& t) {
      t.screen.open_screen(form);
      t.screen.show_text(t.screen.row_of(form) + 1, t.screen.col_of(form) + 1, "form");
      t.screen.wait_key();
    });
    const auto pause = [&] {
      if (ticks) rig.platform.keys().push_pause(3000);
    };
    rig.keys({kKeyDown, kKeyDown});
    pause();
    rig.keys({kKeyEnter});  // the form waits for a key (shot 3)
    pause();
    rig.keys({kKeyEsc});
    pause();
    rig.keys({alt_key('R')});  // the reconcile window waits for a key (shot 5)
    pause();
    rig.keys({kKeyEsc, kKeyEsc});
    rig.run("CHECKBOOK", [](Tallywick& t) {
      fill(t, 8);
      t.screen.set_idle_procedure("SHOW_TIME", 1);
    });
    for (std::size_t i = 0; i < rig.shot_count(); ++i) shots[ticks].push_back(rig.shot(i));
  }
  ASSERT_EQ(shots[1].size(), 7u);
  ASSERT_EQ(shots[0].size(), shots[1].size());
  EXPECT_EQ(shots[0][3].text(25, 73, 7), "       ");
  EXPECT_NE(shots[1][3].text(25, 73, 7), "       ");  // the clock ticked
  for (std::size_t i = 0; i < shots[0].size(); ++i) {
    EXPECT_EQ(rows(shots[1][i]), rows(shots[0][i])) << "key " << i;
    EXPECT_EQ(attributes(shots[1][i]), attributes(shots[0][i])) << "key " << i;
  }
}

TEST(CheckbookTest, TheClockLeavesTheEntryFormsOverTheScreenAsTheyWere) {
  std::vector<ScreenShot> shots[2];
  for (int ticks = 0; ticks < 2; ++ticks) {
    AppRig rig;
    const auto pause = [&] {
      if (ticks) rig.platform.keys().push_pause(3000);
    };
    // The check form for check 101, then the deposit form for a new deposit; each is
    // left with Esc from its first field.
    for (std::uint16_t key :
         std::vector<std::uint16_t>{kKeyDown, kKeyEnter, kKeyEsc, alt_key('D'), kKeyEsc, kKeyEsc}) {
      pause();
      rig.keys({key});
    }
    rig.run("CHECKBOOK", [](Tallywick& t) {
      fill(t, 3);
      t.screen.set_idle_procedure("SHOW_TIME", 1);
    });
    for (std::size_t i = 0; i < rig.shot_count(); ++i) shots[ticks].push_back(rig.shot(i));
  }
  ASSERT_EQ(shots[0].size(), shots[1].size());
  ASSERT_GE(shots[0].size(), 5u);
  EXPECT_NE(rows(shots[1][2]), rows(shots[0][1]));  // the check form is open
  for (std::size_t i = 0; i < shots[0].size(); ++i) {
    EXPECT_EQ(rows(shots[1][i]), rows(shots[0][i])) << "key " << i;
    EXPECT_EQ(attributes(shots[1][i]), attributes(shots[0][i])) << "key " << i;
  }
}

TEST(CheckbookTest, ShowsTheRegisterInDateOrderWithItsRunningBalance) {
  AppRig rig;
  rig.keys({kKeyEsc});
  rig.run("CHECKBOOK", [](Tallywick& t) {
    make_register(t, "HOME.REG");
    // Entered out of order: two deposits of one date keep the order they were
    // entered in, and a check of that date with a number follows them.
    add_entry(t, {.type = kCheck,
                  .number = 101,
                  .date = {1990, 5, 2},
                  .payee = "Grocer",
                  .amount = 12.5,
                  .remark = "food"});
    add_entry(t, {.type = kDeposit,
                  .date = {1990, 5, 2},
                  .payee = "Deposit",
                  .amount = 20,
                  .reconcile = "Yes"});
    add_entry(t, {.type = kDeposit, .date = {1990, 5, 2}, .payee = "Deposit", .amount = 5});
    add_entry(t, {.type = kWithdrawal, .date = {1990, 5, 3}, .payee = "Withdrawal", .amount = 40});
  });
  const ScreenShot& s = rig.shot(0);
  EXPECT_EQ(s.text(2, 3, 18), "Register: HOME.REG");
  EXPECT_EQ(s.text(3, 50, 16), "Check    Deposit");
  EXPECT_EQ(s.text(4, 3, 74),
            "Check   Date             Name             T    Amount    Amount    Balance");
  EXPECT_EQ(s.attr(4, 3), 0x31);
  EXPECT_EQ(s.text(19, 5, 2), "\x18\x19");
  EXPECT_EQ(s.text(23, 52, 23), "Alt-P to Print Register");
  EXPECT_EQ(s.attr(23, 52), 0x70);
  EXPECT_EQ(s.attr(23, 58), 0x1F);
  EXPECT_EQ(s.row(6).substr(1, 78),
            "        5/02/90 Deposit                   Yes      0.00     20.00      20.00  ");
  EXPECT_EQ(s.row(8).substr(1, 78),
            "        5/02/90 Deposit                   No       0.00      5.00       5.00  ");
  EXPECT_EQ(s.row(10).substr(1, 78),
            " 00101  5/02/90 Grocer                    No      12.50      0.00      12.50  ");
  EXPECT_EQ(s.row(11).substr(1, 78),
            "                food                                                   12.50  ");
  EXPECT_EQ(balance_in(s, 4), paren(-27.5));  // below zero: in parentheses
  EXPECT_EQ(s.attr(10, 70), 0x1E);            // the amount in yellow
  EXPECT_EQ(s.attr(13, 70), 0x1C);            // the balance in light red
  EXPECT_EQ(s.text(14, 2, 78), std::string(78, ' '));
  EXPECT_FALSE(s.cursor_visible);
}

TEST(CheckbookTest, PagesWithEveryPagingKey) {
  struct Case {
    std::vector<std::uint16_t> keys;
    int entries;
    int first_day;  // the date of the page's first row
    int bar;
  };
  const std::vector<std::uint16_t> down6(6, kKeyDown);
  std::vector<std::uint16_t> down6_up6 = down6;
  down6_up6.insert(down6_up6.end(), 6, kKeyUp);
  const Case cases[] = {
      {{}, 20, 1, 1},
      {{kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown}, 20, 1, 6},
      {down6, 20, 2, 6},      // Down on the last row scrolls by one entry
      {down6_up6, 20, 1, 1},  // Up on the first row scrolls back
      {{kKeyUp}, 20, 1, 1},   // nothing before the first entry
      {{kKeyPgDn}, 20, 7, 1},
      {{kKeyPgDn, kKeyPgUp}, 20, 1, 1},
      {{kKeyDown, kKeyPgUp}, 20, 1, 1},             // PgUp on the first page: bar to row 1
      {{kKeyPgDn, kKeyPgDn, kKeyPgDn}, 20, 15, 1},  // not beyond the last full page
      {{kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn}, 20, 15, 6},  // on the last page
      {{kKeyCtrlPgDn}, 20, 15, 6},
      {{kKeyCtrlPgDn, kKeyDown}, 20, 15, 6},  // nothing after the last entry
      {{kKeyCtrlPgDn, kKeyCtrlPgUp}, 20, 1, 1},
      {{kKeyPgDn}, 4, 1, 4},  // fewer than six entries: the page stays at entry 1
      {{kKeyCtrlPgDn}, 4, 1, 4},
  };
  for (const Case& c : cases) {
    AppRig rig;
    for (std::uint16_t k : c.keys) rig.keys({k});
    rig.keys({kKeyEsc});
    rig.run("CHECKBOOK", [&c](Tallywick& t) { fill(t, c.entries); });
    const ScreenShot& s = rig.last_shot();
    const std::string what = "after " + std::to_string(c.keys.size()) + " keys, first day " +
                             std::to_string(c.first_day);
    EXPECT_EQ(date_in(s, 1), may(c.first_day)) << what;
    EXPECT_EQ(bar_row(s), c.bar) << what;
    // Every row shows its entry and the balance after it.
    const int rows_shown = std::min(6, c.entries);
    for (int n = 1; n <= rows_shown; ++n) {
      const int day = c.first_day + n - 1;
      EXPECT_EQ(date_in(s, n), may(day)) << what;
      EXPECT_EQ(balance_in(s, n), paren(day == 1 ? 1000 : 1010 - 10 * day)) << what;
    }
  }
}

TEST(CheckbookTest, AnEmptyRegisterAsksForADepositAtOnce) {
  for (bool saved : {false, true}) {
    AppRig rig;
    int calls = 0;
    rig.stand_in("UPDATE_DEP", [&](Tallywick& t) {
      ++calls;
      EXPECT_EQ(t.g.REQUEST.get(), 1);
      EXPECT_EQ(clip(t.REG.PAYEE.view()), "");
      t.g.MESSAGE = "Deposit will be added";  // the form's own line, as it leaves it
      if (!saved) return;                     // left without saving: REQUEST unchanged
      t.REG.PAYEE = "Deposit";
      t.REG.DATE = tw::day_number(1990, 5, 1);
      t.REG.DEPOSIT_AMT = 250;
      t.REG.RECONCILE = "No";
      t.REG.ACTION_TYPE = static_cast<int>(kDeposit);
      t.reg_file.add();
      t.g.REQUEST = 0;
    });
    if (saved) rig.keys({kKeyEsc});
    std::string message;
    EXPECT_EQ(rig.run(
                  "CHECKBOOK", [](Tallywick& t) { make_register(t, "NEW.REG"); },
                  [&](Tallywick& t) { message = clip(t.g.MESSAGE.view()); }),
              0);
    EXPECT_EQ(calls, 1);
    // Leaving without a deposit takes no "will be added" line to the main menu.
    if (!saved) {
      EXPECT_EQ(message, "");
    }
    if (saved) {
      EXPECT_EQ(balance_in(rig.shot(0), 1), paren(250));
    }
  }
}

TEST(CheckbookTest, WithoutARegisterAsksForOneAndLeavesWithAMessage) {
  AppRig rig;
  int selections = 0;
  rig.stand_in("SELECT_BOOK", [&](Tallywick&) { ++selections; });
  std::string message;
  rig.run("CHECKBOOK", {}, [&](Tallywick& t) { message = clip(t.g.MESSAGE.view()); });
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(message, "Select a register");
  EXPECT_EQ(rig.platform.memory.sound().beeps().size(), 1u);
}

// The register TALLYWK.DAT names cannot be opened: the screen goes back to the main
// menu with the reason rather than halting the program at its first statement on REG.
TEST(CheckbookTest, ARegisterThatCannotBeOpenedLeavesWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(AppRig&, Tallywick&)> prepare;
    const char* message;
  };
  const Case cases[] = {
      // The message names the register, as much of its name as the line holds.
      {"the file was removed", [](AppRig&, Tallywick& t) { t.CHK.FILE_NAME = "GONE.REG"; },
       "C:\\GONE.REG: FILE NOT FOUND"},
      {"its key file was lost",
       [](AppRig& rig, Tallywick&) { std::filesystem::remove(rig.path("HOME.K02")); },
       "HOME.REG: KEY FILE MUST BE REBUILT"},
  };
  for (const Case& c : cases) {
    AppRig rig;
    std::string message;
    EXPECT_EQ(rig.run(
                  "CHECKBOOK",
                  [&](Tallywick& t) {
                    fill(t, 2);
                    t.reg_file.close();
                    c.prepare(rig, t);
                  },
                  [&](Tallywick& t) { message = clip(t.g.MESSAGE.view()); }),
              0)
        << c.what;
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_EQ(rig.platform.memory.sound().beeps().size(), 1u) << c.what;
  }
}

TEST(CheckbookTest, ChangingADateMovesTheEntryAndTheBarFollowsIt) {
  AppRig rig;
  rig.stand_in("UPDATE_CHECK", [](Tallywick& t) {
    EXPECT_EQ(t.g.REQUEST.get(), 2);
    EXPECT_EQ(t.REG.CHECK_NUMBER.get(), 101);
    t.REG.DATE = tw::day_number(1990, 5, 20);
    t.reg_file.put();
    t.g.REQUEST = 0;
  });
  rig.keys({kKeyDown, kKeyEnter, kKeyEsc});
  rig.run(
      "CHECKBOOK", [](Tallywick& t) { fill(t, 8); },
      [](Tallywick& t) { EXPECT_EQ(t.g.LAST_CHECK_NO.as_long(), 107); });
  const ScreenShot& s = rig.last_shot();
  // The changed check is now the last of the eight; the page ends with it.
  EXPECT_EQ(date_in(s, 6), " 5/20/90");
  EXPECT_EQ(s.text(16, 3, 5), "00101");
  EXPECT_EQ(bar_row(s), 6);
  EXPECT_EQ(date_in(s, 1), may(4));
  EXPECT_EQ(balance_in(s, 1), paren(980));  // checks 102 and 103 follow the deposit now
  EXPECT_EQ(balance_in(s, 6), paren(930));
}

TEST(CheckbookTest, DeletingTheFirstEntryRecomputesEveryBalanceFromZero) {
  AppRig rig;
  rig.stand_in("UPDATE_DEP", [](Tallywick& t) {
    EXPECT_EQ(t.g.REQUEST.get(), 3);
    t.reg_file.delete_();
    t.g.REQUEST = 0;
  });
  rig.keys({kKeyDel, kKeyEsc});
  rig.run("CHECKBOOK", [](Tallywick& t) { fill(t, 8); });
  const ScreenShot& s = rig.last_shot();
  EXPECT_EQ(date_in(s, 1), may(2));
  EXPECT_EQ(balance_in(s, 1), paren(-10));
  EXPECT_EQ(balance_in(s, 6), paren(-60));
  EXPECT_EQ(s.text(18, 2, 78), std::string(78, '\xCD'));  // the frame below
}

TEST(CheckbookTest, AFormLeftWithoutSavingChangesNothing) {
  AppRig rig;
  int calls = 0;
  rig.stand_in("UPDATE_CHECK", [&](Tallywick&) { ++calls; });
  rig.keys({kKeyDown, kKeyEnter, kKeyDel, kKeyEsc});
  rig.run("CHECKBOOK", [](Tallywick& t) { fill(t, 3); });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(rows(rig.last_shot()), rows(rig.shot(1)));
}

// A check form that adds the given checks (one day apart from 5/10) and then, as the
// form does for the next check, looks a number up in the check-number key.
void add_checks(AppRig& rig, int count, int look_up) {
  rig.stand_in("UPDATE_CHECK", [count, look_up](Tallywick& t) {
    EXPECT_EQ(t.g.REQUEST.get(), 1);
    t.g.CHECKS_ADDED = 0;
    for (int i = 0; i < count; ++i) {
      t.REG = RegRecord{};
      t.REG.CHECK_NUMBER = 200 + i;
      t.REG.DATE = tw::day_number(1990, 5, 10 + i);
      t.REG.PAYEE = "New";
      t.REG.CHECK_AMT = 1;
      t.REG.RECONCILE = "No";
      t.REG.ACTION_TYPE = static_cast<int>(kCheck);
      t.reg_file.add();
      t.g.CHECKS_ADDED = t.g.CHECKS_ADDED.get() + 1;
    }
    if (look_up != 0) {
      t.REG = RegRecord{};
      t.REG.CHECK_NUMBER = look_up;
      t.reg_file.get_by_key(kRegCheckKey);
    }
    t.REG = RegRecord{};
  });
}

TEST(CheckbookTest, AddingChecksShowsTheNewCheckOrTheLastPage) {
  struct Case {
    int count;
    int look_up;  // a check number the form looked up after the last addition
    int first_day, bar;
  };
  const Case cases[] = {
      {1, 0, 5, 6},    // the new check of 5/10 ends the page
      {3, 0, 7, 6},    // three checks: built again, the last page
      {1, 102, 5, 6},  // the form's position moved to check 102: built again
      {1, 999, 5, 6},  // no position at all: built again
  };
  for (const Case& c : cases) {
    AppRig rig;
    add_checks(rig, c.count, c.look_up);
    rig.keys({alt_key('C'), kKeyEsc});
    int checks_added = -1;
    rig.run(
        "CHECKBOOK", [](Tallywick& t) { fill(t, 9); },
        [&](Tallywick& t) { checks_added = t.g.CHECKS_ADDED.get(); });
    const ScreenShot& s = rig.last_shot();
    const std::string what =
        std::to_string(c.count) + " checks, look-up " + std::to_string(c.look_up);
    EXPECT_EQ(checks_added, 0) << what;
    EXPECT_EQ(date_in(s, 1), may(c.first_day)) << what;
    EXPECT_EQ(bar_row(s), c.bar) << what;
    EXPECT_EQ(s.text(16, 3, 5), c.count == 1 ? "00200" : "00202") << what;
    // Each entry once: the last balance is the deposit less every check.
    EXPECT_EQ(balance_in(s, 6), paren(1000 - 80 - c.count)) << what;
  }
}

TEST(CheckbookTest, AddsDepositsWithdrawalsAndServiceCharges) {
  struct Case {
    std::uint16_t key;
    const char* form;
    int type;
    const char* balance;
  };
  const Case cases[] = {{alt_key('D'), "UPDATE_DEP", kDeposit, "  1,005.00 "},
                        {alt_key('W'), "UPDATE_WITH", kWithdrawal, "    995.00 "},
                        {alt_key('S'), "UPDATE_SERV", kServiceCharge, "    995.00 "}};
  for (const Case& c : cases) {
    AppRig rig;
    rig.stand_in(c.form, [&c](Tallywick& t) {
      EXPECT_EQ(t.g.REQUEST.get(), 1);
      EXPECT_EQ(t.REG.DATE.get(), 0);
      t.REG.DATE = tw::day_number(1990, 5, 1);
      t.REG.PAYEE = "Other";
      t.REG.ACTION_TYPE = c.type;
      if (c.type == kDeposit) {
        t.REG.DEPOSIT_AMT = 5;
      } else {
        t.REG.CHECK_AMT = 5;
      }
      t.reg_file.add();
      t.g.REQUEST = 0;
    });
    rig.keys({c.key, kKeyEsc});
    rig.run("CHECKBOOK", [](Tallywick& t) { fill(t, 1); });
    const ScreenShot& s = rig.last_shot();
    EXPECT_EQ(s.text(8, 18, 5), "Other") << c.form;
    EXPECT_EQ(balance_in(s, 2), c.balance) << c.form;
    EXPECT_EQ(bar_row(s), 2) << c.form;
  }
}

TEST(CheckbookTest, AltMTogglesTheMarkOnTheScreenAndInTheFile) {
  AppRig rig;
  rig.keys({alt_key('M'), kKeyDown, alt_key('M'), alt_key('M'), kKeyEsc});
  std::vector<std::string> entries;
  rig.run(
      "CHECKBOOK",
      [](Tallywick& t) {
        fill(t, 2);
        t.reg_file.get(1);
        t.REG.RECONCILE = "yes";
        t.reg_file.put();
      },
      [&](Tallywick& t) { entries = register_entries(t); });
  EXPECT_EQ(rig.shot(0).text(6, 44, 3), "yes");
  EXPECT_EQ(rig.shot(1).text(6, 44, 3), "No ");
  EXPECT_EQ(rig.shot(2).text(8, 44, 3), "No ");
  EXPECT_EQ(rig.shot(3).text(8, 44, 3), "Yes");
  EXPECT_EQ(rig.shot(4).text(8, 44, 3), "No ");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].substr(entries[0].find(" 2 1000 ")), " 2 1000 No ");
  EXPECT_EQ(entries[1].substr(entries[1].find(" 1 10 ")), " 1 10 No ");
}

TEST(CheckbookTest, AMarkThatCannotBeWrittenIsNeitherShownNorKept) {
  AppRig rig;
  // The deposit's slot is held by a program: GET reads it, PUT refuses it (33). Enter
  // on the stop screen goes on; the probe reads MESSAGE while the next key is awaited.
  rig.keys({alt_key('M'), kKeyEnter});
  rig.platform.keys().push_pause(3000);
  rig.keys({kKeyEsc});
  std::string message;
  rig.stand_in("PROBE", [&](Tallywick& t) { message = clip(t.g.MESSAGE.view()); });
  std::vector<std::string> entries;
  rig.run(
      "CHECKBOOK",
      [&](Tallywick& t) {
        fill(t, 2);
        t.reg_file.close();
        std::fstream f(rig.path("HOME.REG"), std::ios::in | std::ios::out | std::ios::binary);
        std::uint32_t data_offset = 0;
        f.seekg(21);
        f.read(reinterpret_cast<char*>(&data_offset), 4);
        f.seekp(data_offset);
        f.put(static_cast<char>(0x41));
        f.close();
        t.reg_file.open();
        t.screen.set_idle_procedure("PROBE", 1);
      },
      [&](Tallywick& t) { entries = register_entries(t); });
  ASSERT_EQ(rig.shot_count(), 3u);
  EXPECT_NE(rig.shot(1).row(13).find("RECORD NOT AVAILABLE"), std::string::npos)
      << rows(rig.shot(1));
  EXPECT_EQ(rig.shot(2).text(6, 44, 3), "No ");
  EXPECT_EQ(message, "RECORD NOT AVAILABLE");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].substr(entries[0].find(" 2 1000 ")), " 2 1000 No ");
}

TEST(CheckbookTest, AnEntryThatCannotBeReadIsDroppedByBuildingTheViewAgain) {
  for (std::uint16_t key : std::vector<std::uint16_t>{kKeyEnter, kKeyDel, alt_key('M')}) {
    AppRig rig;
    int forms = 0;
    rig.stand_in("UPDATE_CHECK", [&](Tallywick&) { ++forms; });
    // Printing stands in for whatever removed check 101 behind the screen's back.
    rig.stand_in("PRINT_REG", [](Tallywick& t) {
      t.reg_file.get(2);
      t.reg_file.delete_();
    });
    rig.keys({alt_key('P'), kKeyDown, key, kKeyEsc});
    rig.run("CHECKBOOK", [](Tallywick& t) { fill(t, 3); });
    const ScreenShot& s = rig.last_shot();
    EXPECT_EQ(forms, 0);
    EXPECT_EQ(s.text(8, 3, 5), "00102") << key;
    EXPECT_EQ(s.text(10, 2, 78), std::string(78, ' ')) << key;
    EXPECT_EQ(balance_in(s, 2), paren(990)) << key;
  }
}

TEST(CheckbookTest, ReconcilesTheFourFigures) {
  struct Case {
    bool all_marked;
    const char* rows[4];
  };
  const Case cases[] = {
      {true, {"    $970.00", "      $0.00", "      $0.00", "    $970.00"}},
      // Checks 101 and 102 outstanding.
      {false, {"    $970.00", "     $20.00", "      $0.00", "    $990.00"}},
  };
  for (const Case& c : cases) {
    AppRig rig;
    rig.keys({alt_key('R'), kKeyEnter, kKeyEsc});
    rig.run("CHECKBOOK", [&c](Tallywick& t) {
      fill(t, 4);
      for (std::uint32_t n = 1; n <= 4; ++n) {
        t.reg_file.get(n);
        t.REG.RECONCILE = c.all_marked || n == 1 || n == 4 ? "Yes" : "No";
        t.reg_file.put();
      }
    });
    const ScreenShot& s = rig.shot(1);
    EXPECT_EQ(s.text(6, 32, 19), "Reconcile Checkbook");
    EXPECT_EQ(s.text(9, 21, 39), "Press any key to return to the Register");
    EXPECT_EQ(s.text(11, 32, 18), "Checkbook Balance:");
    EXPECT_EQ(s.text(13, 20, 30), "Outstanding Checks and Debits:");
    EXPECT_EQ(s.text(13, 51, 1), "+");
    EXPECT_EQ(s.text(15, 17, 33), "Outstanding deposits and credits:");
    EXPECT_EQ(s.text(16, 53, 11), std::string(11, '\xC4'));
    EXPECT_EQ(s.text(17, 37, 13), "Bank Balance:");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.text(11 + 2 * i, 53, 11), c.rows[i]) << i;
    // Closed again: the register as it was.
    EXPECT_EQ(rows(rig.shot(2)), rows(rig.shot(0)));
  }
}

TEST(CheckbookTest, ReconcileShowsNegativeAndLargeFiguresWithTheirSignAndEveryDigit) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    const char* rows[4];
  };
  const Entry paid{
      .type = kDeposit, .date = {1990, 5, 1}, .payee = "Deposit", .amount = 10, .reconcile = "Yes"};
  const Entry big{.type = kDeposit,
                  .date = {1990, 5, 1},
                  .payee = "Deposit",
                  .amount = 99999.99,
                  .reconcile = "Yes"};
  const Case cases[] = {
      {"an overdrawn checkbook",
       {paid,
        {.number = 101, .date = {1990, 5, 2}, .payee = "p", .amount = 160, .reconcile = "No"}},
       {"   (150.00)", "    $160.00", "      $0.00", "     $10.00"}},
      {"an overdrawn bank",
       {{.type = kDeposit,
         .date = {1990, 5, 1},
         .payee = "Deposit",
         .amount = 10,
         .reconcile = "No"},
        {.number = 101, .date = {1990, 5, 2}, .payee = "p", .amount = 50, .reconcile = "Yes"}},
       {"    (40.00)", "      $0.00", "     $10.00", "    (50.00)"}},
      {"a million",
       std::vector<Entry>(11, big),
       {"$1099999.89", "      $0.00", "      $0.00", "$1099999.89"}},
  };
  for (const Case& c : cases) {
    AppRig rig;
    rig.keys({alt_key('R'), kKeyEnter, kKeyEsc});
    rig.run("CHECKBOOK", [&c](Tallywick& t) {
      make_register(t, "HOME.REG");
      for (const Entry& e : c.entries) add_entry(t, e);
    });
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(rig.shot(1).text(11 + 2 * i, 53, 11), c.rows[i]) << c.name << ", figure " << i;
    }
  }
}

// Alt+X of 1,000 entries with its opening entry is one transaction: one commit, whose
// one log sync (and the log's own creation) are all the syncs it makes.
TEST(CheckbookTest, ClearingAThousandEntriesIsOneCommit) {
  AppRig rig;
  rig.stand_in("DELETE_REG", [](Tallywick& t) {
    for (std::uint32_t n = 2; n <= 1001; ++n) {
      t.reg_file.get(n);
      t.reg_file.delete_();
    }
    t.g.REQUEST = 1;
  });
  rig.keys({alt_key('X'), kKeyEsc});
  Transaction::Counts before, after;
  std::size_t left = 0;
  rig.run(
      "CHECKBOOK",
      [&](Tallywick& t) {
        fill(t, 1005);
        before = t.reg_file.transaction_counts();
      },
      [&](Tallywick& t) {
        after = t.reg_file.transaction_counts();
        left = register_entries(t).size();
      });
  EXPECT_LE(left, 6u);  // the 5 left, and an opening deposit when the first went
  EXPECT_EQ(after.commits - before.commits, 1u);
  EXPECT_LE(after.syncs - before.syncs, 2u);
}

TEST(CheckbookTest, ClearingTheOldestEntriesCarriesTheirBalanceForward) {
  struct Case {
    std::vector<std::uint32_t> cleared;  // record numbers DELETE_REG removes
    bool opening_entry;
  };
  const Case cases[] = {{{1, 2}, true}, {{2, 3}, false}, {{}, false}};
  for (const Case& c : cases) {
    AppRig rig;
    rig.stand_in("DELETE_REG", [&c](Tallywick& t) {
      for (std::uint32_t n : c.cleared) {
        t.reg_file.get(n);
        t.reg_file.delete_();
      }
      t.g.REQUEST = c.cleared.empty() ? 0 : 1;
    });
    rig.keys({alt_key('X'), kKeyEsc});
    std::vector<std::string> entries;
    rig.run(
        "CHECKBOOK", [](Tallywick& t) { fill(t, 5); },
        [&](Tallywick& t) { entries = register_entries(t); });
    const ScreenShot& s = rig.last_shot();
    if (c.opening_entry) {
      // Dated the day before check 102 (5/03), with the balance before it.
      ASSERT_EQ(entries.size(), 4u);
      EXPECT_EQ(entries[0],
                std::to_string(tw::day_number(1990, 5, 2)) + " 0 2 990 Yes System Initial Deposit");
      EXPECT_EQ(s.row(6).substr(1, 78),
                "        5/02/90 Deposit                   Yes      0.00    990.00     990.00  ");
      EXPECT_EQ(balance_in(s, 2), paren(980));  // as before the clearing
      EXPECT_EQ(balance_in(s, 4), paren(960));
    } else {
      EXPECT_EQ(entries.size(), 5u - c.cleared.size());
      EXPECT_EQ(date_in(s, 1), may(1));
    }
  }
}

// Alt+X is backed up first and is in the history; Ctrl+Z and Enter give the cleared
// entries back, as one more change of the history.
TEST(CheckbookTest, AClearingIsBackedUpListedAndUndoneWithCtrlZ) {
  AppRig rig;
  rig.stand_in("DELETE_REG", [](Tallywick& t) {
    for (std::uint32_t n : {1u, 2u}) {
      t.reg_file.get(n);
      t.reg_file.delete_();
    }
    t.g.REQUEST = 1;
  });
  rig.keys({alt_key('X'), ctrl_key('Z'), kKeyEnter, kKeyEsc});
  std::vector<std::string> before, after, summaries;
  std::size_t backups = 0;
  rig.run(
      "CHECKBOOK",
      [&](Tallywick& t) {
        fill(t, 5);
        before = register_entries(t);
      },
      [&](Tallywick& t) {
        after = register_entries(t);
        std::string full, host;
        ASSERT_TRUE(
            make_full_file_name(t.rt.drives(), t.reg_file.declaration().name.current(), &full));
        JournalContents journal;
        ASSERT_EQ(read_journal(t.rt.drives(), journal_path_for(full), &journal), 0);
        for (const JournalEntry& e : journal.entries) summaries.push_back(change_summary(e));
        ASSERT_EQ(t.rt.drives().host_path(full, &host), 0);
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(
                 std::filesystem::path(host).parent_path() / "backup", ec)) {
          backups += f.is_regular_file();
        }
      });
  EXPECT_EQ(after, before);
  ASSERT_GE(summaries.size(), 2u);
  EXPECT_EQ(summaries[summaries.size() - 2], "cleared 2 entries 05/01/90-05/02/90");
  EXPECT_EQ(summaries.back(), "undid change " + std::to_string(summaries.size() - 1));
  EXPECT_EQ(backups, 2u);  // before the clearing and before its undo
}

// A backup that cannot be written (its folder would lie under a file) is said before the
// first change; Esc leaves the register as it is, Enter changes it, and the run does
// not ask again.
TEST(CheckbookTest, AChangeWithoutItsBackupWaitsForTheUsersWord) {
  std::string file = (std::filesystem::temp_directory_path() / "twnobackupXXXXXX").string();
  ::close(::mkstemp(file.data()));
  ::setenv("TALLYWICK_BACKUP_DIR", (file + "/backup").c_str(), 1);
  struct Case {
    std::vector<std::uint16_t> keys;
    std::vector<std::string> marks;
  };
  const Case cases[] = {
      {{alt_key('M'), kKeyEsc, kKeyEsc}, {"No", "No"}},
      {{alt_key('M'), kKeyEnter, kKeyDown, alt_key('M'), kKeyEsc}, {"Yes", "Yes"}},
  };
  for (const Case& c : cases) {
    AppRig rig;
    for (std::uint16_t k : c.keys) rig.keys({k});
    std::vector<std::string> entries;
    rig.run(
        "CHECKBOOK", [](Tallywick& t) { fill(t, 2); },
        [&](Tallywick& t) { entries = register_entries(t); });
    EXPECT_NE(rows(rig.shot(1)).find("No backup of the register could be written:"),
              std::string::npos);
    EXPECT_NE(rows(rig.shot(1)).find("Enter to change it anyway, Esc to leave it"),
              std::string::npos);
    EXPECT_EQ(rows(rig.last_shot()).find("No backup"), std::string::npos);
    ASSERT_EQ(entries.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(entries[i].substr(entries[i].rfind(' ', entries[i].size() - 2) + 1),
                c.marks[i] + " ");
    }
  }
  ::unsetenv("TALLYWICK_BACKUP_DIR");
  std::filesystem::remove(file);
}

TEST(CheckbookTest, TheOpeningBalanceKeepsItsSignAndEveryDigit) {
  // The first two entries are cleared; the balance before the third is carried the day
  // before it: a negative one as a withdrawal, one beyond 99,999.99 over several entries.
  struct Case {
    const char* name;
    double first, second;  // two deposits (a negative one stands for a check of its size)
    std::vector<std::string> opening;  // "type amount" of each opening entry
    const char* last_balance;          // the check of 9 May's, as before the clearing
  };
  const Case cases[] = {
      {"overdrawn", 10, -50, {"3 40"}, "    (41.00)"},
      {"two full deposits", 99999.99, 99999.99, {"2 99999.99", "2 99999.99"}, "199,998.98 "},
      {"overdrawn beyond a record", -99999.99, -3, {"3 99999.99", "3 3"}, "(100003.99)"},
  };
  for (const Case& c : cases) {
    AppRig rig;
    rig.stand_in("DELETE_REG", [](Tallywick& t) {
      for (std::uint32_t n : {1u, 2u}) {
        t.reg_file.get(n);
        t.reg_file.delete_();
      }
      t.g.REQUEST = 1;
    });
    rig.keys({alt_key('X'), kKeyEsc});
    std::vector<std::string> entries;
    rig.run(
        "CHECKBOOK",
        [&c](Tallywick& t) {
          make_register(t, "HOME.REG");
          int number = 100;
          for (double v : {c.first, c.second}) {
            if (v >= 0) {
              add_entry(t,
                        {.type = kDeposit, .date = {1990, 5, 1}, .payee = "Deposit", .amount = v});
            } else {
              add_entry(t, {.type = kCheck,
                            .number = ++number,
                            .date = {1990, 5, 1},
                            .payee = "p",
                            .amount = -v});
            }
          }
          add_entry(
              t, {.type = kCheck, .number = 200, .date = {1990, 5, 9}, .payee = "q", .amount = 1});
        },
        [&](Tallywick& t) { entries = register_entries(t); });
    ASSERT_EQ(entries.size(), c.opening.size() + 1) << c.name;
    // (Their order among themselves follows the slots they took.)
    std::vector<std::string> opening(entries.begin(), entries.end() - 1);
    std::vector<std::string> expected;
    for (const std::string& o : c.opening) {
      expected.push_back(std::to_string(tw::day_number(1990, 5, 8)) + " 0 " + o +
                         " Yes System Initial Deposit");
    }
    std::sort(opening.begin(), opening.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opening, expected) << c.name;
    // The check of 9 May keeps its balance, with every digit and its sign.
    EXPECT_EQ(balance_in(rig.last_shot(), static_cast<int>(c.opening.size()) + 1), c.last_balance)
        << c.name;
  }
}

TEST(CheckbookTest, MarkingAGroupBuildsTheViewAgainWhenSomethingChanged) {
  for (int changed : {0, 1}) {
    AppRig rig;
    rig.stand_in("MARK_REG", [changed](Tallywick& t) {
      t.reg_file.get(2);
      t.REG.RECONCILE = "Yes";
      t.reg_file.put();
      t.g.REQUEST = changed;
    });
    rig.keys({alt_key('G'), kKeyEsc});
    int request = -1;
    rig.run(
        "CHECKBOOK", [](Tallywick& t) { fill(t, 3); },
        [&](Tallywick& t) { request = t.g.REQUEST.get(); });
    EXPECT_EQ(rig.last_shot().text(8, 44, 3), changed ? "Yes" : "No ");
    EXPECT_EQ(request, 0);
  }
}

TEST(CheckbookTest, CallsTheOtherProceduresByName) {
  struct Case {
    std::uint16_t key;
    const char* procedure;
  };
  const Case cases[] = {
      {alt_key('H'), "REMEMBER"}, {alt_key('P'), "PRINT_REG"}, {alt_key('Q'), "PRINT_FORMAT"}};
  for (const Case& c : cases) {
    AppRig rig;
    int calls = 0;
    rig.stand_in(c.procedure, [&](Tallywick& t) {
      ++calls;
      if (c.key == alt_key('H')) {
        EXPECT_EQ(t.g.REQUEST.get(), 0);
      }
    });
    rig.keys({c.key, kKeyEsc});
    rig.run("CHECKBOOK", [](Tallywick& t) {
      fill(t, 2);
      t.g.REQUEST = 7;
    });
    EXPECT_EQ(calls, 1) << c.procedure;
    EXPECT_EQ(rows(rig.last_shot()), rows(rig.shot(0))) << c.procedure;
  }
}

TEST(CheckbookTest, AltFChangesToAnotherRegisterOrLeavesWithoutOne) {
  for (bool deleted : {false, true}) {
    AppRig rig;
    rig.stand_in("SELECT_BOOK", [deleted](Tallywick& t) {
      if (deleted) {
        // The current register deleted in the selection, none chosen instead.
        t.reg_file.close();
        t.reg_file.remove();
        t.CHK.FILE_NAME.clear();
        return;
      }
      make_register(t, "WORK.REG");
      add_entry(t, {.type = kDeposit, .date = {1991, 1, 7}, .payee = "Deposit", .amount = 3});
    });
    rig.keys({kKeyDown, alt_key('F')});
    if (!deleted) rig.keys({kKeyEsc});
    std::string message;
    EXPECT_EQ(rig.run(
                  "CHECKBOOK", [](Tallywick& t) { fill(t, 3); },
                  [&](Tallywick& t) { message = clip(t.g.MESSAGE.view()); }),
              0);
    if (deleted) {
      EXPECT_EQ(message, "Select a register");
      EXPECT_EQ(rig.platform.memory.sound().beeps().size(), 1u);
      continue;
    }
    const ScreenShot& s = rig.last_shot();
    EXPECT_EQ(s.text(2, 13, 10), "WORK.REG  ");
    EXPECT_EQ(date_in(s, 1), " 1/07/91");
    EXPECT_EQ(s.text(8, 2, 78), std::string(78, ' '));
  }
}

TEST(CheckbookTest, CtrlEnterOpensNothingAndCtrlEscLeaves) {
  AppRig rig;
  int forms = 0;
  rig.stand_in("UPDATE_DEP", [&](Tallywick&) { ++forms; });
  rig.keys({kKeyCtrlEnter, kKeyCtrlEsc});
  EXPECT_EQ(rig.run("CHECKBOOK", [](Tallywick& t) { fill(t, 2); }), 0);
  EXPECT_EQ(forms, 0);
  EXPECT_EQ(rig.shot_count(), 2u);
}

}  // namespace
}  // namespace tw::app::testing
