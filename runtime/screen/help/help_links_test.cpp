#include "runtime/screen/help/help_links.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(HelpLinkDistance, SixteenBitArithmetic) {
  struct Case {
    int r, k, rp, kp;
    std::uint16_t d;
  };
  const Case cases[] = {
      {5, 10, 4, 10, 9},      // one row: 80 / 25 = 3
      {4, 10, 5, 10, 9},      // the masked negative row difference wraps back to -3
      {5, 10, 5, 7, 9},       // three columns
      {5, 7, 5, 10, 9},       // a negative column difference squares the same in 16 bits
      {10, 0, 0, 0, 1024},    // 800 / 25 = 32
      {0, 300, 0, 0, 24464},  // 90,000 kept to 16 bits
      {24, 79, 0, 0, 12017},  // 76 * 76 + 79 * 79
  };
  for (const Case& c : cases) {
    EXPECT_EQ(help_link_distance(c.r, c.k, c.rp, c.kp), c.d)
        << c.r << "," << c.k << " to " << c.rp << "," << c.kp;
  }
}

// Links on screen:
//   row 5:  0 (col 10)      1 (col 30)      2 (col 50)
//   row 8:  3 (col 10)                        4 (col 52)
//   row 12:                                          5 (col 70)
const std::vector<HelpLinkPlace> kLayout = {
    {5, 10, 6}, {5, 30, 6}, {5, 50, 6}, {8, 10, 6}, {8, 52, 6}, {12, 70, 4},
};

TEST(HelpLinkNeighbours, RowsWrapColumnsOverlapAndDistanceFallsBack) {
  std::vector<HelpNeighbours> n = help_link_neighbours(kLayout);
  struct Expect {
    int up, down, left, right;
  };
  const Expect expected[] = {
      {3, 3, 2, 1},   // 0: Up wraps to the lowest overlapping link; Left wraps to the row's end
      {-1, 3, 0, 2},  // 1: nothing overlaps; Down by distance; nothing above at all
      {4, 4, 1, 0},   // 2: 4 overlaps (52 lies in 50-55)
      {0, 0, 4, 4},   // 3
      {2, 2, 3, 3},   // 4
      {4, -1, 4, 4},  // 5: alone on its row: Left/Right by distance; nothing below
  };
  for (std::size_t i = 0; i < kLayout.size(); ++i) {
    EXPECT_EQ(n[i].up, expected[i].up) << "link " << i;
    EXPECT_EQ(n[i].down, expected[i].down) << "link " << i;
    EXPECT_EQ(n[i].left, expected[i].left) << "link " << i;
    EXPECT_EQ(n[i].right, expected[i].right) << "link " << i;
  }
}

TEST(HelpLinkNeighbours, TiesOfRowsGoToTheNearerColumnThenTheSide) {
  // s spans 20-29; two links five columns either side, both overlapping it.
  std::vector<HelpLinkPlace> up = {{10, 20, 10}, {5, 15, 10}, {5, 25, 10}};
  EXPECT_EQ(help_link_neighbours(up)[0].up, 1) << "Up prefers the link left of s";
  std::vector<HelpLinkPlace> down = {{1, 20, 10}, {5, 15, 10}, {5, 25, 10}};
  EXPECT_EQ(help_link_neighbours(down)[0].down, 2) << "Down prefers the link right of s";
  std::vector<HelpLinkPlace> nearer = {{1, 20, 10}, {5, 14, 10}, {5, 21, 10}};
  EXPECT_EQ(help_link_neighbours(nearer)[0].down, 2) << "smaller column distance first";
}

TEST(HelpLinkMove, WithoutNeighbourGoesToTheFarthestTheOtherWay) {
  std::vector<HelpNeighbours> n = help_link_neighbours(kLayout);
  EXPECT_EQ(help_link_move(n, 0, HelpDirection::kRight), 1);
  // 5 has nothing below: follow Up from 5 (4, then 2, whose Up comes back to 4).
  EXPECT_EQ(help_link_move(n, 5, HelpDirection::kDown), 2);
  // 1 has nothing above: follow Down (3, then 0, then 3 again).
  EXPECT_EQ(help_link_move(n, 1, HelpDirection::kUp), 0);
  std::vector<HelpNeighbours> single = help_link_neighbours(std::vector<HelpLinkPlace>{{1, 1, 3}});
  EXPECT_EQ(help_link_move(single, 0, HelpDirection::kUp), 0);
  EXPECT_EQ(help_link_move(single, 0, HelpDirection::kLeft), 0);
}

}  // namespace
}  // namespace tw
