// Menu fields: the neighbour links on a layout like the main menu's and on a grid, and
// the keys of a menu.

#include <gtest/gtest.h>

#include <vector>

#include "runtime/screen/menu_links.h"
#include "runtime/screen/screen_test_support.h"

namespace tw {
namespace {

using screen_test::Rig;

// Reports a mismatch with the layout name, the entry index and the direction, so one wrong link in
// a table can be found from the message alone. The checks inside the loop are EXPECT, so all wrong
// links of a layout show up in one run.
void expect_links(const std::vector<MenuEntryPlace>& places, bool wrap,
                  const std::vector<MenuLinks>& want, const char* layout) {
  const std::vector<MenuLinks> got = build_menu_links(places, wrap);
  // A size mismatch leaves this helper at once, before the loop indexes both vectors. ASSERT
  // returns from the helper alone, so the calling test carries on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].up, want[i].up) << layout << " entry " << i << " up";
    EXPECT_EQ(got[i].down, want[i].down) << layout << " entry " << i << " down";
    EXPECT_EQ(got[i].left, want[i].left) << layout << " entry " << i << " left";
    EXPECT_EQ(got[i].right, want[i].right) << layout << " entry " << i << " right";
  }
}

// The main menu's five choices, one column with uneven starts.
const std::vector<MenuEntryPlace> kMainMenu = {
    {7, 32, 16}, {9, 32, 15}, {11, 34, 12}, {13, 33, 13}, {17, 33, 13}};

// Entry 0 shows both distance steps. No entry starts left of column 32, so Left takes the overall
// nearest: entry 1, two rows off, 160 / 25 = 6, squared 36. Right looks at entries 2, 3 and 4,
// which start further right and cost 148, 362 and 1025, so it takes entry 2.
TEST(MenuLinks, MainMenuLayout) {
  // Left and right have no entry on the row: the weighted distance picks one.
  expect_links(kMainMenu, true,
               {{.up = 4, .down = 1, .left = 1, .right = 2},
                {.up = 0, .down = 2, .left = 0, .right = 2},
                {.up = 1, .down = 3, .left = 3, .right = 3},
                {.up = 2, .down = 4, .left = 1, .right = 2},
                {.up = 3, .down = 0, .left = 1, .right = 2}},
               "main menu, wrap");
  const std::vector<MenuLinks> plain = build_menu_links(kMainMenu, false);
  EXPECT_EQ(plain[0].up, -1);  // nothing above and no wrap
  EXPECT_EQ(plain[4].down, -1);
}

TEST(MenuLinks, Grid) {
  // A B C / D E F / G H I on rows 2, 4, 6 and columns 2, 12, 22; J alone at row 8.
  std::vector<MenuEntryPlace> grid;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) grid.push_back({2 + 2 * r, 2 + 10 * c, 5});
  }
  grid.push_back({8, 30, 3});
  const int none = -1;
  expect_links(grid, false,
               {{.up = none, .down = 3, .left = 2, .right = 1},  // A: left wraps to C
                {.up = none, .down = 4, .left = 0, .right = 2},
                {.up = none, .down = 5, .left = 1, .right = 0},  // C: right wraps to A
                {.up = 0, .down = 6, .left = 5, .right = 4},
                {.up = 1, .down = 7, .left = 3, .right = 5},
                {.up = 2, .down = 8, .left = 4, .right = 3},
                {.up = 3, .down = 9, .left = 8, .right = 7},  // G: down by distance
                {.up = 4, .down = 9, .left = 6, .right = 8},
                {.up = 5, .down = 9, .left = 7, .right = 6},
                {.up = 8, .down = none, .left = 8, .right = 8}},  // J: only weighted distances
               "grid");
  // Wrap is tried before the weighted distance. G's Down therefore changes from J (9) to A (0),
  // although J is the one that really lies below.
  const std::vector<MenuLinks> wrapped = build_menu_links(grid, true);
  EXPECT_EQ(wrapped[0].up, 6);    // the bottom-most overlapping entry
  EXPECT_EQ(wrapped[6].down, 0);  // the top-most
}

// The main menu as a window: an invisible first field, then the menu.
struct MainMenu {
  // The menu field refers to this member, so the object must outlive the use of its screen. The
  // text it holds when the menu starts decides the first current entry.
  String<20> choice;
  // Read when screen() builds the field, so it has to be set before that call.
  std::uint16_t flags = kFieldWrap;
  Screen screen() {
    // The casts are needed because braces do not allow an int variable to narrow to a byte. An
    // entry shows 0x1E normally and 0x70 while it is the current one.
    const auto entry = [](int row, int col, std::string_view text) {
      return Element{.kind = ElementKind::kMenuEntry,
                     .flags = kElementHasText,
                     .colour = 0x1E,
                     .row = static_cast<std::uint8_t>(row),
                     .col = static_cast<std::uint8_t>(col),
                     .text = text,
                     .highlight = 0x70};
    };
    // Window positions count from 1, so display row = 2 + row - 1 and display column = 21 + column
    // - 1: row 6, column 12 becomes row 7, column 32. The five entries thus land on the places in
    // kMainMenu, and the links checked there also explain the key cases. The menu field's entry
    // count must agree with the entries listed after it.
    return Screen{.colour = 0x1B,
                  .height = 21,
                  .width = 38,
                  .row = 2,
                  .column = 21,
                  .help_topic = "TALLYWK",
                  .elements = {{.kind = ElementKind::kEntryField, .row = 8, .col = 12},
                               {.kind = ElementKind::kMenuField,
                                .flags = flags,
                                .variable = choice.ref(),
                                .entries = 5},
                               entry(6, 12, "Process Register"),
                               entry(8, 12, "Select Register"),
                               entry(10, 14, "Print Checks"),
                               entry(12, 13, "Rebuild Files"),
                               entry(16, 13, "Return to DOS")}};
  }
};

// The table fills this struct by position, so the order of the members matters.
struct MenuCase {
  const char* name;
  std::uint16_t flags;
  const char* start;  // the menu variable before
  // Keys for the menu field alone. They must bring the field to an end, otherwise the case fails
  // as waiting for more.
  std::vector<std::uint16_t> keys;
  int returned;  // 2 completed forwards, 1 left backwards
  // Counts from 1, unlike the links: link index 2 is choice 3. 0 means that no entry was chosen.
  int choice;    // last_choice afterwards
  // An empty text means the variable must still hold `start`.
  const char* text;
  int beeps;
};

// Each case begins on the first entry unless `start` names another. Six Tabs with wrap go 2, 3, 4,
// 5, 1, 2 and end on choice 2. For hot keys, 'r' from entry 1 finds "Rebuild Files" (4), and a
// second 'r' goes on from there to "Return to DOS" (5).
const MenuCase kMenuCases[] = {
    {"Enter chooses the first entry", kFieldWrap, "", {kKeyEnter}, 2, 1, "Process Register", 0},
    {"Down twice", kFieldWrap, "", {kKeyDown, kKeyDown, kKeyEnter}, 2, 3, "Print Checks", 0},
    {"Down wraps from the last to the first",
     kFieldWrap,
     "",
     {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter},
     2,
     1,
     "Process Register",
     0},
    {"Up wraps to the last", kFieldWrap, "", {kKeyUp, kKeyEnter}, 2, 5, "Return to DOS", 0},
    {"the menu starts on the variable's entry",
     kFieldWrap,
     "Print Checks",
     {kKeyEnter},
     2,
     3,
     "Print Checks",
     0},
    {"hot keys search after the current entry",
     kFieldWrap,
     "",
     {'r', kKeyEnter},
     2,
     4,
     "Rebuild Files",
     0},
    {"hot keys ignore case and go on",
     kFieldWrap,
     "",
     {'R', 'r', kKeyEnter},
     2,
     5,
     "Return to DOS",
     0},
    {"a key no entry has beeps", kFieldWrap, "", {'x', kKeyEnter}, 2, 1, "Process Register", 1},
    {"a hot key chooses at once with flag 0x1000",
     kFieldWrap | kFieldCompleteWhenFull,
     "",
     {'p'},
     2,
     3,
     "Print Checks",
     0},
    {"Tab goes round with wrap",
     kFieldWrap,
     "",
     {kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyEnter},
     2,
     2,
     "Select Register",
     0},
    {"Shift+Tab before the first goes to the last with wrap",
     kFieldWrap,
     "",
     {kKeyShiftTab, kKeyEnter},
     2,
     5,
     "Return to DOS",
     0},
    {"End and Home", kFieldWrap, "", {kKeyEnd, kKeyEnter}, 2, 5, "Return to DOS", 0},
    {"Right by distance", kFieldWrap, "", {kKeyRight, kKeyEnter}, 2, 3, "Print Checks", 0},
    {"Esc leaves backwards", kFieldWrap, "", {kKeyEsc}, 1, 0, "", 0},
    {"Up with nothing above leaves backwards", 0, "", {kKeyUp}, 1, 0, "", 0},
    {"Down from the last without wrap leaves without choosing",
     0,
     "",
     {kKeyEnd, kKeyDown},
     2,
     0,
     "",
     0},
    {"Tab after the last without wrap leaves without choosing",
     0,
     "",
     {kKeyEnd, kKeyTab},
     2,
     0,
     "",
     0},
    {"Shift+Tab before the first without wrap leaves backwards",
     0,
     "",
     {kKeyShiftTab},
     1,
     0,
     "",
     0},
    {"an alert key completes without choosing",
     kFieldWrap,
     "",
     {kKeyDown, kKeyCtrlEnter},
     2,
     0,
     "",
     0},
};

TEST(MenuField, KeysOfAMenu) {
  for (const MenuCase& c : kMenuCases) {
    // A new rig and menu for each case, so beeps, the last choice and the variable carry nothing
    // over from the case before.
    Rig rig;
    MainMenu menu;
    // Flags and starting text go in before screen() is called and the screen is opened.
    menu.flags = c.flags;
    menu.choice = c.start;
    const Screen s = menu.screen();
    rig.engine.open_screen(s);
    rig.engine.set_alert_keys(kKeyCtrlEnter);
    // The first accept gets past the invisible field without any key, so the case's keys all reach
    // the menu.
    ASSERT_EQ(rig.engine.accept_field(), 1);
    // An empty result means the keys ran out while the field was still waiting. The case is then
    // reported and skipped, and the rest of the table still runs.
    const std::optional<int> returned = rig.accept_after(c.keys);
    if (!returned) {
      ADD_FAILURE() << c.name << ": waited for more keys";
      continue;
    }
    EXPECT_EQ(*returned, c.returned) << c.name;
    EXPECT_EQ(rig.engine.last_choice(), c.choice) << c.name;
    // The variable is 20 characters long and padded with blanks, so the expected text is padded
    // the same way before the comparison.
    std::string want = *c.text ? c.text : c.start;
    want.resize(20, ' ');
    EXPECT_EQ(menu.choice.text(), want) << c.name;
    EXPECT_EQ(rig.beeps(), c.beeps) << c.name;
  }
}

TEST(MenuField, HighlightsTheCurrentEntryAndPassesOverHiddenOnes) {
  Rig rig;
  MainMenu menu;
  const Screen s = menu.screen();
  rig.engine.open_screen(s);
  // The program blanks "Select Register" (window row 8 = display row 9, column 32).
  rig.engine.show_text(9, 32, std::string(15, ' '));
  std::vector<std::uint8_t> seen;
  std::vector<std::string> topics;
  // Samples the screen while the menu is active: the first cells of entries 1 and 3, then the help
  // topic. The filter is expected to run for the two F1 keys and for none of the others.
  rig.engine.set_help_hook(HelpHook{.key_filter = [&](std::uint16_t) {
    seen.push_back(rig.attr_at(7, 32));
    seen.push_back(rig.attr_at(11, 34));
    topics.push_back(rig.engine.current_help_topic());
    return std::uint16_t{0};
  }});
  // Queued before both accepts, and the first of them uses none. The path is F1 on entry 1, Down
  // to 3 past the hidden 2, F1 there, Up to 1, Up wrapping to 5, Down wrapping to 1, Down to 3,
  // Enter.
  rig.keys({kKeyF1, kKeyDown, kKeyF1, kKeyUp, kKeyUp, kKeyDown, kKeyDown, kKeyEnter});
  EXPECT_EQ(rig.engine.accept_field(), 1);
  EXPECT_EQ(rig.engine.accept_field(), 2);
  EXPECT_EQ(rig.engine.last_choice(), 3);  // Down from the first skips the hidden entry
  // Two readings for each F1: first entry 1 is highlighted and entry 3 normal, then the reverse.
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x70, 0x1E, 0x1E, 0x70}));
  // No element names a topic of its own, so both calls see the window's.
  EXPECT_EQ(topics, (std::vector<std::string>{"TALLYWK", "TALLYWK"}));
  EXPECT_EQ(rig.attr_at(11, 34), 0x1E);  // the normal attribute is back
}

}  // namespace
}  // namespace tw
