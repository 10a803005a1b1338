// The register screen run over registers the tests fill, with the other procedures
// (forms, marking, clearing, printing, the register selection) stood in for by the
// tests as their protocol describes them.

#include "app/register/checkbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_rig.h"
#include "runtime/core/key_codes.h"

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

}  // namespace
}  // namespace tw::app::testing
