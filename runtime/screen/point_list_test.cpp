// Point lists: the bar over the instances of a repeat, the keys that move it, the keys
// that leave the list, empty instances and last_choice.

#include <gtest/gtest.h>

#include <vector>

#include "runtime/screen/screen_test_support.h"

namespace tw {
namespace {

using screen_test::Rig;

// A list of rows x cols instances at row 6, column 2 (row step 2, column step 30) with
// a bar 2 rows high and 20 wide; field 1 is an invisible position that catches Esc.
struct ListScreen {
  Long index;
  Screen screen(int rows, int cols, std::uint16_t flags) {
    return Screen{.elements = {{.kind = ElementKind::kEntryField, .row = 6, .col = 2},
                               {.kind = ElementKind::kRepeat,
                                .row = 6,
                                .col = 2,
                                .repeat = 1,
                                .rows = static_cast<std::uint8_t>(rows),
                                .cols = static_cast<std::uint8_t>(cols),
                                .row_step = 2,
                                .col_step = 30,
                                .index = index.ref(),
                                .first_field = 2,
                                .last_field = 2,
                                .referring = 1},
                               {.kind = ElementKind::kPointList,
                                .flags = flags,
                                .row = 6,
                                .col = 2,
                                .repeat = 1,
                                .height = 2,
                                .width = 20,
                                .highlight = 0x70,
                                .variable = index.ref()}}};
  }
};

// Fills the instances of the list (1-based) that `filled` names.
void fill(Rig& rig, int rows, const std::vector<int>& filled) {
  for (int n : filled) {
    const int r = 6 + ((n - 1) % rows) * 2, c = 2 + ((n - 1) / rows) * 30;
    rig.engine.show_text(r, c, "entry " + std::to_string(n));
  }
}

struct ListCase {
  const char* name;
  std::uint16_t flags;
  int start;
  std::vector<std::uint16_t> keys;
  int returned;  // 2 left forwards, 1 left backwards
  int index;     // the index variable afterwards
  int choice;    // last_choice afterwards
  int beeps;
};

// A full 3 x 2 grid: instances 1-3 down the first column, 4-6 down the second.
const ListCase kGridCases[] = {
    {"Down then Enter", 0, 1, {kKeyDown, kKeyEnter}, 2, 2, 2, 0},
    {"Down at the bottom leaves", 0, 3, {kKeyDown}, 2, 3, 0, 0},
    {"Up at the top leaves", 0, 4, {kKeyUp}, 2, 4, 0, 0},
    {"Down at the bottom wraps with the flag", kFieldWrap, 3, {kKeyDown, kKeyEnter}, 2, 1, 1, 0},
    {"Up at the top wraps with the flag", kFieldWrap, 4, {kKeyUp, kKeyEnter}, 2, 6, 6, 0},
    {"Right to the next column", 0, 2, {kKeyRight, kKeyEnter}, 2, 5, 5, 0},
    {"Right from the last column to the first", 0, 5, {kKeyRight, kKeyEnter}, 2, 2, 2, 0},
    {"Left from the first column to the last", 0, 1, {kKeyLeft, kKeyEnter}, 2, 4, 4, 0},
    {"Tab runs on in order", 0, 3, {kKeyTab, kKeyEnter}, 2, 4, 4, 0},
    {"Tab after the last leaves", 0, 6, {kKeyTab}, 2, 6, 0, 0},
    {"Tab after the last wraps with the flag", kFieldWrap, 6, {kKeyTab, kKeyEnter}, 2, 1, 1, 0},
    {"Shift+Tab before the first leaves backwards", 0, 1, {kKeyShiftTab}, 1, 1, 0, 0},
    {"Shift+Tab before the first wraps with the flag",
     kFieldWrap,
     1,
     {kKeyShiftTab, kKeyEnter},
     2,
     6,
     6,
     0},
    {"Home and End", 0, 3, {kKeyEnd, kKeyHome, kKeyDown, kKeyEnter}, 2, 2, 2, 0},
    {"PgDn leaves with the row chosen", 0, 5, {kKeyPgDn}, 2, 5, 5, 0},
    {"PgUp", 0, 2, {kKeyPgUp}, 2, 2, 2, 0},
    {"Ins", 0, 2, {kKeyIns}, 2, 2, 2, 0},
    {"Del", 0, 2, {kKeyDel}, 2, 2, 2, 0},
    {"Backspace", 0, 2, {kKeyBackspace}, 2, 2, 2, 0},
    {"Ctrl+PgUp", 0, 2, {kKeyCtrlPgUp}, 2, 2, 2, 0},
    {"Ctrl+PgDn", 0, 2, {kKeyCtrlPgDn}, 2, 2, 2, 0},
    {"a printable character", 0, 2, {'s'}, 2, 2, 2, 0},
    {"an alert key leaves without choosing", 0, 2, {alt_key('C')}, 2, 2, 0, 0},
    {"Esc leaves backwards", 0, 2, {kKeyEsc}, 1, 2, 0, 0},
    {"other keys beep", 0, 2, {kKeyF1 + 1, kKeyEnter}, 2, 2, 2, 1},
    {"a start beyond the list starts on 1", 0, 9, {kKeyEnter}, 2, 1, 1, 0},
};

TEST(PointList, KeysOnAGrid) {
  for (const ListCase& c : kGridCases) {
    Rig rig;
    ListScreen list;
    const Screen s = list.screen(3, 2, c.flags);
    rig.engine.open_screen(s);
    fill(rig, 3, {1, 2, 3, 4, 5, 6});
    rig.engine.set_alert_keys(alt_key('C'));
    ASSERT_EQ(rig.engine.accept_field(), 1);
    list.index = c.start;
    const std::optional<int> returned = rig.accept_after(c.keys);
    if (!returned) {
      ADD_FAILURE() << c.name << ": waited for more keys";
      continue;
    }
    EXPECT_EQ(*returned, c.returned) << c.name;
    EXPECT_EQ(list.index.get(), c.index) << c.name;
    EXPECT_EQ(rig.engine.last_choice(), c.choice) << c.name;
    EXPECT_EQ(rig.beeps(), c.beeps) << c.name;
  }
}

TEST(PointList, EmptyRowsAtTheBottomOfTheList) {
  Rig rig;
  ListScreen list;
  const Screen s = list.screen(5, 1, 0);
  rig.engine.open_screen(s);
  fill(rig, 5, {1, 2, 3});
  EXPECT_EQ(rig.engine.accept_field(), 1);
  list.index = 3;
  // The bar covers the instance's two rows in the highlight attribute.
  std::vector<std::uint8_t> seen;
  rig.engine.set_help_hook(HelpHook{.key_filter =
                                        [&](std::uint16_t) {
                                          seen = {rig.attr_at(10, 2), rig.attr_at(11, 21),
                                                  rig.attr_at(11, 22), rig.attr_at(8, 2)};
                                          return std::uint16_t{0};
                                        },
                                    .default_topic = "LIST"});
  rig.keys({kKeyF1, kKeyDown});
  EXPECT_EQ(rig.engine.accept_field(), 2);
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x70, 0x70, 0x07, 0x07}));
  EXPECT_EQ(rig.engine.last_key(), kKeyDown);
  EXPECT_EQ(list.index.get(), 5);  // on the empty bottom row
  EXPECT_EQ(rig.engine.last_choice(), 0);
  EXPECT_EQ(rig.attr_at(10, 2), 0x07);  // the bar is gone
  // The next round starts on the first filled row.
  rig.keys({kKeyEnter});
  EXPECT_EQ(rig.engine.accept_field(), 2);
  EXPECT_EQ(rig.engine.last_choice(), 1);

  // With wrap, Down from the last filled row runs over the empty ones to the top.
  Rig rig2;
  ListScreen wrapped;
  const Screen s2 = wrapped.screen(5, 1, kFieldWrap);
  rig2.engine.open_screen(s2);
  fill(rig2, 5, {1, 2, 3});
  EXPECT_EQ(rig2.engine.accept_field(), 1);
  wrapped.index = 3;
  rig2.keys({kKeyDown, kKeyEnter});
  EXPECT_EQ(rig2.engine.accept_field(), 2);
  EXPECT_EQ(wrapped.index.get(), 1);
}

TEST(PointList, OneColumnLeftAndRightRunInOrder) {
  Rig rig;
  ListScreen list;
  const Screen s = list.screen(4, 1, 0);
  rig.engine.open_screen(s);
  fill(rig, 4, {1, 2, 3, 4});
  EXPECT_EQ(rig.engine.accept_field(), 1);
  list.index = 2;
  rig.keys({kKeyRight, kKeyRight, kKeyLeft, kKeyEnter});
  EXPECT_EQ(rig.engine.accept_field(), 2);
  EXPECT_EQ(list.index.get(), 3);
}

TEST(PointList, AllEmptyEndsAtOnceWithoutTheEnteredMark) {
  Rig rig;
  ListScreen list;
  const Screen s = list.screen(3, 1, 0);
  rig.engine.open_screen(s);
  EXPECT_EQ(rig.engine.accept_field(), 1);
  EXPECT_EQ(rig.engine.accept_field(), 2);
  EXPECT_FALSE(rig.engine.field_info(2)->entered);
}

}  // namespace
}  // namespace tw
