// Find on the register screen, run through CHECKBOOK over a register of 30 entries:
// the Find window (Ctrl+F) where and how it shows, what Enter finds and where the page
// and the bar go, "Not found", Esc, and F3 / Shift+F3 with the last text.

#include "app/register/find_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_rig.h"
#include "app/register/register_test_support.h"
#include "runtime/core/key_codes.h"

namespace tw::app::testing {
namespace {

constexpr std::uint16_t kKeyCtrlF = ctrl_key('F');

// Entry n (1 to 30) is dated n May 1990: a deposit of 1000.00 first, then check 100 + n
// of 10.00 to "Payee n", except: entry 5 of 120.00, entry 8 to "Corner Grocer" of
// 42.17, entry 20 to "City Water" of 250.00 with the remark "grocer run", entry 26 of
// 42.17. They are added out of date order, so that record numbers are not positions.
void fill(Tallywick& t) {
  make_register(t, "HOME.REG");
  for (int n = 30; n >= 1; --n) {
    Entry e{.type = kCheck,
            .number = 100 + n,
            .date = {1990, 5, n},
            .payee = "Payee " + std::to_string(n),
            .amount = 10};
    if (n == 1) e = {.type = kDeposit, .date = {1990, 5, 1}, .payee = "Deposit", .amount = 1000};
    if (n == 5) e.amount = 120;
    if (n == 8) e.payee = "Corner Grocer", e.amount = 42.17;
    if (n == 20) e.payee = "City Water", e.amount = 250, e.remark = "grocer run";
    if (n == 26) e.amount = 42.17;
    add_entry(t, e);
  }
}

// The entry (its day of May) in the page's first row, and the row of the bar.
struct Page {
  int first = 0;
  int bar = 0;
  bool operator==(const Page&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Page& p) {
  return out << "page from entry " << p.first << ", bar on row " << p.bar;
}
Page page_of(const ScreenShot& s) {
  Page p;
  p.first = std::stoi(s.text(6, 12, 2));  // " 5/dd/90" from column 9: the day
  for (int n = 1; n <= 6; ++n) {
    if (s.attr(6 + 2 * (n - 1), 3) == 0x70) p.bar = n;
  }
  return p;
}

TEST(FindWindowTest, ShowsCentredOverTheListInTheRegisterScreensColours) {
  AppRig rig;
  press(rig, {kKeyDown, kKeyDown, kKeyCtrlF, "grocer", kKeyEsc, kKeyEsc, kKeyEsc});
  rig.run("CHECKBOOK", fill);
  ASSERT_EQ(rig.shot_count(), 12u);  // one a key
  const ScreenShot& before = rig.shot(2);
  const ScreenShot& open = rig.shot(3);
  // The frame (7 rows by 51 columns from row 8, column 15), its cross line, the shadow.
  EXPECT_EQ(open.text(8, 15, 2), "\xC9\xCD");
  EXPECT_EQ(open.text(8, 65, 1), "\xBB");
  EXPECT_EQ(open.text(10, 15, 1), "\xCC");
  EXPECT_EQ(open.text(14, 15, 1), "\xC8");
  EXPECT_EQ(open.text(9, 66, 1), "\xB0");
  EXPECT_EQ(open.attr(8, 15), 0x1F);
  EXPECT_EQ(open.text(9, 38, 4), "Find");
  EXPECT_EQ(open.text(12, 22, 5), "Find:");
  EXPECT_EQ(open.text(13, 19, 43), "Payee, remark, check number, amount or date");
  // Bright white on blue as the register screen, the field black on light grey while
  // it is edited.
  for (const auto& [row, col] : {std::pair{9, 38}, {12, 22}, {13, 19}, {11, 17}}) {
    EXPECT_EQ(open.attr(row, col), 0x1F) << row << ", " << col;
  }
  EXPECT_EQ(open.attr(12, 28), 0x70);
  EXPECT_EQ(open.attr(12, 57), 0x70);  // 30 characters wide
  EXPECT_EQ(rig.shot(4).text(12, 28, 6), "g     ");
  // Esc gives the field back its text, a second Esc leaves: the screen as it was.
  const ScreenShot& after = rig.shot(11);
  for (int r = 1; r <= 24; ++r) {
    EXPECT_EQ(after.row(r), before.row(r)) << "row " << r;
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(after.attr(r, c), before.attr(r, c)) << r << "," << c;
  }
  EXPECT_EQ(page_of(after), (Page{1, 3}));
}

TEST(FindWindowTest, EnterAndF3FindTheNextMatchAndMoveThePageToIt) {
  struct Case {
    const char* what;
    std::vector<Press> keys;
    Page page;
    int beeps = 0;
  };
  const Case cases[] = {
      {"a payee off the page starts the page", {kKeyCtrlF, "grocer", kKeyEnter}, {8, 1}},
      {"a payee on the page moves the bar only",
       {kKeyDown, kKeyDown, kKeyCtrlF, "PAYEE 5", kKeyEnter},
       {1, 5}},
      {"F3 goes on to a remark", {kKeyCtrlF, "grocer", kKeyEnter, kKeyF3}, {20, 1}},
      {"F3 goes round past the last entry",
       {kKeyCtrlF, "grocer", kKeyEnter, kKeyF3, kKeyF3},
       {8, 1}},
      {"Shift+F3 goes back round past the first",
       {kKeyCtrlF, "grocer", kKeyEnter, kKeyShiftF3},
       {20, 1}},
      {"Shift+F3 finds the one before",
       {kKeyCtrlF, "grocer", kKeyEnter, kKeyF3, kKeyShiftF3},
       {8, 1}},
      {"a whole number: an amount of whole units", {kKeyCtrlF, "120", kKeyEnter}, {1, 5}},
      {"a whole number: a check number", {kKeyCtrlF, "120", kKeyEnter, kKeyF3}, {20, 1}},
      {"an amount with cents", {kKeyCtrlF, "42.17", kKeyEnter}, {8, 1}},
      {"F3 near the end: the page stops at the last full page",
       {kKeyCtrlF, "42.17", kKeyEnter, kKeyF3},
       {25, 2}},
      {"a date from the last entry: the first entry on or after it",
       {kKeyCtrlPgDn, kKeyCtrlF, "051290", kKeyEnter},
       {12, 1}},
      {"F3 after a date: the next entry", {kKeyCtrlF, "5/12/90", kKeyEnter, kKeyF3}, {12, 2}},
      {"forward from the last entry goes round to the first",
       {kKeyCtrlPgDn, kKeyCtrlF, "payee 2", kKeyEnter},
       {2, 1}},
      {"F3 with no text yet opens the window", {kKeyF3, "grocer", kKeyEnter}, {8, 1}},
      {"Shift+F3 with no text yet too", {kKeyShiftF3, "grocer", kKeyEnter}, {8, 1}},
      {"Esc leaves with nothing moved",
       {kKeyDown, kKeyDown, kKeyCtrlF, "grocer", kKeyEsc, kKeyEsc},
       {1, 3}},
      {"Not found: a beep, the text kept for editing",
       {kKeyCtrlF, "zebra", kKeyEnter, kKeyCtrlHome, "grocer", kKeyEnter},
       {8, 1},
       1},
      {"F3 that finds nothing beeps and moves nothing",
       {kKeyCtrlF, "zebra", kKeyEnter, kKeyEsc, kKeyDown, kKeyF3},
       {1, 2},
       2},
      {"a blank text is refused with a beep",
       {kKeyCtrlF, kKeyEnter, "grocer", kKeyEnter},
       {8, 1},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppRig rig;
    press(rig, c.keys);
    rig.keys({kKeyEsc});  // leaves the register screen
    rig.run("CHECKBOOK", fill);
    EXPECT_EQ(page_of(rig.last_shot()), c.page);
    EXPECT_EQ(static_cast<int>(rig.platform.memory.sound().beeps().size()), c.beeps);
  }
}

TEST(FindWindowTest, NotFoundShowsInTheWindowAndTheFieldKeepsTheText) {
  AppRig rig;
  press(rig, {kKeyCtrlF, "zebra", kKeyEnter, kKeyEsc, kKeyEsc});
  rig.run("CHECKBOOK", fill);
  const ScreenShot& s = rig.shot(rig.shot_count() - 2);  // after Enter
  EXPECT_EQ(s.text(11, 25, 30), center("Not found", 30));
  EXPECT_EQ(s.attr(11, 35), 0x1C);
  EXPECT_EQ(s.text(12, 28, 6), "zebra ");
  // The message shows once: gone at the next key.
  EXPECT_EQ(rig.last_shot().text(11, 25, 30), std::string(30, ' '));
}

}  // namespace
}  // namespace tw::app::testing
