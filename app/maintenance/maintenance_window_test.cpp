// The style the three maintenance windows share: frame, separators, shadow and colours,
// read off the screen of each window as it first waits for a key.

#include <gtest/gtest.h>

#include "app/app_test_rig.h"

namespace tw::app::testing {
namespace {

struct WindowCase {
  const char* procedure;
  int row, col;            // the window's corner on the screen
  int height, width;       // shadow included
  int menu_row, menu_col;  // the first menu item, in window coordinates
  std::uint8_t menu_attr;  // highlighted only where input starts on the menu
};

TEST(MaintenanceWindowTest, FrameSeparatorsShadowAndColours) {
  const WindowCase cases[] = {
      {"MARK_REG", 6, 22, 16, 38, 7, 13, 0x1E},
      {"DELETE_REG", 6, 17, 14, 47, 7, 17, 0x1E},
      {"REBUILD", 6, 2, 18, 38, 5, 9, 0x70},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.procedure);
    AppRig rig;
    rig.keys({kKeyCtrlEsc});
    rig.run(c.procedure, [](Tallywick& t) { make_register(t, "HOME.REG"); });
    const ScreenShot& s = rig.shot(0);
    // Window row r, column k on the screen.
    auto at = [&](int r, int k) { return std::pair{c.row + r - 1, c.col + k - 1}; };
    auto ch = [&](int r, int k) {
      const auto [row, col] = at(r, k);
      return s.text(row, col, 1)[0];
    };
    auto attr = [&](int r, int k) {
      const auto [row, col] = at(r, k);
      return s.attr(row, col);
    };
    const int frame_h = c.height - 1, frame_w = c.width - 1;
    EXPECT_EQ(ch(1, 1), '\xC9');
    EXPECT_EQ(ch(1, frame_w), '\xBB');
    EXPECT_EQ(ch(frame_h, 1), '\xC8');
    EXPECT_EQ(ch(frame_h, frame_w), '\xBC');
    for (int separator : {3, frame_h - 2}) {
      EXPECT_EQ(ch(separator, 1), '\xCC') << "row " << separator;
      EXPECT_EQ(ch(separator, frame_w), '\xB9') << "row " << separator;
    }
    EXPECT_EQ(attr(1, 1), 0x1F);
    EXPECT_EQ(attr(2, 2), 0x1B);
    EXPECT_EQ(attr(4, 5), 0x1C);  // the message line
    EXPECT_EQ(attr(c.menu_row, c.menu_col), c.menu_attr);
    // The shadow: light shade in the frame's colour, its two far corners see-through.
    for (auto [r, k] : {std::pair{2, c.width}, {c.height, c.width}, {c.height, 2}}) {
      EXPECT_EQ(ch(r, k), '\xB0') << r << "," << k;
      EXPECT_EQ(attr(r, k), 0x1F) << r << "," << k;
    }
    EXPECT_NE(ch(1, c.width), '\xB0');
    EXPECT_NE(ch(c.height, 1), '\xB0');
  }
}

}  // namespace
}  // namespace tw::app::testing
