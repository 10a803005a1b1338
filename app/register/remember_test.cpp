// The remembered checks: paging through the payee key, pick mode, and the changes made
// through UPDATE_REM.

#include "app/register/remember.h"

#include <gtest/gtest.h>

#include "app/register/entry_form.h"
#include "app/register/register_test_support.h"
#include "app/shell/colours.h"

namespace tw::app::testing {
namespace {

// The window stands at row 3, column 11: entry k's first row is screen row 4 + 2k, its
// payee at column 14; the bar starts at column 13.
std::vector<std::string> page_of(const ScreenShot& shot) {
  // Reads the payee cells on screen rows 6, 8, 10 and 12; a row without an entry gives an empty
  // string, which the expected pages write as "".
  std::vector<std::string> payees;
  for (int k = 1; k <= 4; ++k) payees.push_back(clip(shot.text(4 + 2 * k, 14, 46)));
  return payees;
}
// Looks for the bar by the colour of the cell left of the payee; 0, no bar found, is a value that
// no case expects.
int bar_of(const ScreenShot& shot) {
  for (int k = 1; k <= 4; ++k) {
    if (shot.attr(4 + 2 * k, 13) == colour::kKeyCap) return k;
  }
  return 0;
}

// Payees sort as text, so P10 would come between P1 and P2; with up to nine entries, the most used
// here, the list order is the numeric one.
std::vector<Remembered> numbered(int n) {
  std::vector<Remembered> list;
  for (int i = 1; i <= n; ++i) list.push_back({"P" + std::to_string(i), 10.0 * i});
  return list;
}
const std::vector<Remembered> kThree{{"A", 1}, {"B", 2}, {"C", 3}};
const std::vector<Remembered> kShops{{"Apple", 1}, {"Bank", 2}, {"Gas", 3},
                                     {"Rent", 4},  {"Tax", 5},  {"Water", 6}};

// One run of REMEMBER. Key lists mix key codes with text typed into the form, and each ends with
// the key that leaves; page and bar describe the list as it stood before that key took effect.
struct ListCase {
  const char* name;
  std::vector<Remembered> remembered;
  int request;  // 4 picks, with REM.PAYEE = payee
  const char* payee;
  std::vector<Press> keys;
  std::vector<std::string> page;  // the payees shown at the last key read
  int bar;
  int request_after;
  // A case that expects an empty file cannot say so here, as an empty vector switches the
  // comparison off.
  std::vector<std::string> remembered_after{};  // checked when not empty
  // Compared in each case, so leaving it out asserts that no beep sounds.
  int beeps = 0;
};

// The paging cases cover a file shorter than a page, one of just four entries and longer ones.
// PgUp moves by four entries from the page as it stands, not to fixed page borders: from P6 to P9
// it shows P2 to P5. In pick mode "re" finds Rent and "t" finds Tax, but both pages start at Gas,
// with the bar on row 2 and row 3. In the cases that edit, the keys after Ins, Enter or Del go to
// the form of UPDATE_REM until it closes.
const ListCase kCases[] = {
    {"three: PgDn puts the bar on row 3",
     kThree,
     0,
     "",
     {kKeyPgDn, kKeyEsc},
     {"A", "B", "C", ""},
     3,
     0},
    {"three: Ctrl+PgDn puts the bar on row 3",
     kThree,
     0,
     "",
     {kKeyCtrlPgDn, kKeyEsc},
     {"A", "B", "C", ""},
     3,
     0},
    {"nine: PgDn shows 5 to 8",
     numbered(9),
     0,
     "",
     {kKeyPgDn, kKeyEsc},
     {"P5", "P6", "P7", "P8"},
     1,
     0},
    {"nine: the last page is full",
     numbered(9),
     0,
     "",
     {kKeyPgDn, kKeyPgDn, kKeyEsc},
     {"P6", "P7", "P8", "P9"},
     1,
     0},
    {"nine: Ctrl+PgDn",
     numbered(9),
     0,
     "",
     {kKeyCtrlPgDn, kKeyEsc},
     {"P6", "P7", "P8", "P9"},
     4,
     0},
    {"nine: Ctrl+PgUp",
     numbered(9),
     0,
     "",
     {kKeyPgDn, kKeyPgDn, kKeyCtrlPgUp, kKeyEsc},
     {"P1", "P2", "P3", "P4"},
     1,
     0},
    {"nine: PgUp from the last page",
     numbered(9),
     0,
     "",
     {kKeyCtrlPgDn, kKeyPgUp, kKeyEsc},
     {"P2", "P3", "P4", "P5"},
     4,
     0},
    {"nine: PgUp on the first page",
     numbered(9),
     0,
     "",
     {kKeyDown, kKeyDown, kKeyPgUp, kKeyEsc},
     {"P1", "P2", "P3", "P4"},
     1,
     0},
    {"Down on the last row scrolls",
     numbered(9),
     0,
     "",
     {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEsc},
     {"P2", "P3", "P4", "P5"},
     4,
     0},
    {"Down at the end stays",
     numbered(4),
     0,
     "",
     {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEsc},
     {"P1", "P2", "P3", "P4"},
     4,
     0},
    {"Up on the first row scrolls back",
     numbered(9),
     0,
     "",
     {kKeyPgDn, kKeyUp, kKeyEsc},
     {"P4", "P5", "P6", "P7"},
     1,
     0},
    {"Up at the first entry stays",
     numbered(9),
     0,
     "",
     {kKeyUp, kKeyEsc},
     {"P1", "P2", "P3", "P4"},
     1,
     0},
    {"pick: opens at the typed payee without regard to case, Enter picks",
     kShops,
     kPickRequest,
     "re",
     {kKeyEnter},
     {"Gas", "Rent", "Tax", "Water"},
     2,
     0},
    {"pick: the page starts at the typed payee when four follow",
     kShops,
     kPickRequest,
     "BA",
     {kKeyDown, kKeyEnter},
     {"Bank", "Gas", "Rent", "Tax"},
     2,
     0},
    {"pick: Esc leaves without choosing",
     kShops,
     kPickRequest,
     "t",
     {kKeyEsc},
     {"Gas", "Rent", "Tax", "Water"},
     3,
     kPickRequest},
    {"Ins adds a check and puts the bar on it",
     kThree,
     0,
     "",
     {kKeyIns, "Bz", kKeyEnter, "5", kKeyEnter, kKeyEnter, kKeyEsc},
     {"A", "B", "Bz", "C"},
     3,
     0,
     {"A|1.00|", "B|2.00|", "Bz|5.00|", "C|3.00|"}},
    {"the form refuses an amount of 0",
     kThree,
     0,
     "",
     {kKeyIns, "Bz", kKeyEnter, kKeyEnter, kKeyCtrlEsc, kKeyEsc},
     {"A", "B", "C", ""},
     1,
     0,
     {"A|1.00|", "B|2.00|", "C|3.00|"},
     1},
    {"Enter changes the check under the bar",
     kThree,
     0,
     "",
     {kKeyDown, kKeyEnter, "Zed", kKeyEnter, kKeyEnter, kKeyEnter, kKeyEsc},
     {"A", "C", "Zed", ""},
     3,
     0,
     {"A|1.00|", "C|3.00|", "Zed|2.00|"}},
    {"Del deletes the check under the bar",
     numbered(5),
     0,
     "",
     {kKeyDown, kKeyDel, kKeyEnter, kKeyEsc},
     {"P1", "P3", "P4", "P5"},
     2,
     0,
     {"P1|10.00|", "P3|30.00|", "P4|40.00|", "P5|50.00|"}},
    {"Esc from the delete keeps the check",
     numbered(5),
     0,
     "",
     {kKeyDown, kKeyDel, kKeyEsc, kKeyEsc},
     {"P1", "P2", "P3", "P4"},
     2,
     0,
     {"P1|10.00|", "P2|20.00|", "P3|30.00|", "P4|40.00|", "P5|50.00|"}},
};

TEST(Remember, Cases) {
  for (const ListCase& c : kCases) {
    SCOPED_TRACE(c.name);
    AppRig rig;
    press(rig, c.keys);
    int request = -1;
    std::string chosen;
    std::vector<std::string> remembered;
    rig.run(
        "REMEMBER",
        [&](Tallywick& t) {
          for (const Remembered& r : c.remembered) add_remembered(t, r);
          t.REM = RemRecord{};
          t.REM.PAYEE = c.payee;
          t.g.REQUEST = c.request;
        },
        [&](Tallywick& t) {
          request = t.g.REQUEST.get();
          chosen = clip(t.REM.PAYEE.view());
          remembered = remembered_lines(t);
        });
    // The list as it stood at the last key read (the form's window gone by then).
    std::size_t i = rig.shot_count();
    while (i > 0 && rig.shot(i - 1).text(4, 34, 15) != "Remember Checks") --i;
    // i is one past the last shot that has the title at window row 2, column 24, which is screen
    // row 4, column 34. At 0 the index i - 1 would wrap round, so the assertion ends the test,
    // remaining cases included.
    ASSERT_GT(i, 0u);
    EXPECT_EQ(page_of(rig.shot(i - 1)), c.page);
    EXPECT_EQ(bar_of(rig.shot(i - 1)), c.bar);
    EXPECT_EQ(request, c.request_after);
    // Rows count from 1, the vector from 0: bar 2 on Gas, Rent, Tax, Water must have handed back
    // Rent.
    if (c.request == kPickRequest && c.request_after == 0) {
      EXPECT_EQ(chosen, c.page[c.bar - 1]);
    }
    if (!c.remembered_after.empty()) {
      EXPECT_EQ(remembered, c.remembered_after);
    }
    EXPECT_EQ(static_cast<int>(rig.platform.memory.sound().beeps().size()), c.beeps);
  }
}

// The window, an entry's two rows, amounts too large for the picture, and the key help
// of each mode.
TEST(Remember, WindowAndKeyHelp) {
  for (const int request : {0, kPickRequest}) {
    SCOPED_TRACE(request);
    AppRig rig;
    rig.keys({kKeyEsc});
    rig.run("REMEMBER", [&](Tallywick& t) {
      // Rent is added first but must show second, since the order comes from the payee key.
      add_remembered(t, {"Rent", 12345, "monthly"});
      add_remembered(t, {"Gas", 25.5});
      t.REM = RemRecord{};
      t.g.REQUEST = request;
    });
    const ScreenShot& shot = rig.shot(0);
    EXPECT_EQ(shot.text(3, 11, 1), "\xC9");
    // The frame is 60 wide and 16 high from row 3, column 11, so its right border is column 70 and
    // its bottom row 18.
    EXPECT_EQ(shot.text(3, 70, 2), "\xBB ");
    EXPECT_EQ(shot.text(5, 11, 2), "\xCC\xCD");
    EXPECT_EQ(shot.text(15, 11, 2), "\xCC\xCD");
    EXPECT_EQ(shot.text(18, 70, 2), "\xBC\xB0");
    EXPECT_EQ(shot.text(6, 14, 3), "Gas");
    EXPECT_EQ(shot.text(6, 61, 7), "  25.50");
    EXPECT_EQ(shot.text(8, 14, 4), "Rent");
    // 12345.00 does not fit the seven columns of the amount picture, which then shows asterisks.
    EXPECT_EQ(shot.text(8, 61, 7), "*******");
    EXPECT_EQ(shot.text(9, 14, 7), "monthly");
    if (request == kPickRequest) {
      // Reading the whole line checks that the key names fall into the gaps of the texts.
      EXPECT_EQ(shot.text(16, 24, 35), "Use the \x18\x19 to highlight your choice");
      EXPECT_EQ(shot.text(17, 19, 45), "Press Enter to select choice or Esc to return");
      EXPECT_EQ(shot.attr(17, 25), colour::kKeyCap);
      EXPECT_EQ(shot.attr(17, 51), colour::kKeyCap);
    } else {
      EXPECT_EQ(shot.text(16, 20, 43), "\x18\x19  PgUp  PgDn  Enter to Change  Ins to Add");
      EXPECT_EQ(shot.text(17, 21, 40), "Del to Delete  Esc to Return to Register");
      EXPECT_EQ(shot.attr(16, 53), colour::kKeyCap);
      EXPECT_EQ(shot.attr(17, 21), colour::kKeyCap);
    }
    // Neither mode writes help to column 19 of row 16, so the window's colour must show there in
    // both.
    EXPECT_EQ(shot.attr(16, 19), colour::kWindowText);
  }
}

// An empty file opens the form at once; leaving it without saving closes the list.
TEST(Remember, EmptyFileOpensTheFormAndLeavesWithIt) {
  AppRig rig;
  rig.keys({kKeyEsc});
  int request = -1;
  rig.run(
      "REMEMBER", [](Tallywick& t) { t.g.REQUEST = 0; },
      [&](Tallywick& t) { request = t.g.REQUEST.get(); });
  // One shot means one key read: the form took Esc, and the list never waited for a key.
  EXPECT_EQ(rig.shot_count(), 1u);
  EXPECT_EQ(rig.shot(0).text(8, 30, 21), "Update Remember Check");
  EXPECT_EQ(rig.shot(0).text(10, 25, 30), center("Record will be Added", 30));
  // REQUEST was overwritten for the call of UPDATE_REM, so 0 shows that it was restored.
  EXPECT_EQ(request, 0);
}

}  // namespace
}  // namespace tw::app::testing
