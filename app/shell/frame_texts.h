#pragma once
// Texts of the double-line frames, cross lines and shadows that the application's
// windows draw, as run-length coded texts (kRunMark, character, count). A 0x00 run
// leaves the cells inside a frame untouched.

#include <string_view>

namespace tw::app {

using namespace std::string_view_literals;

// CP437 line-drawing characters.
inline constexpr char kTopLeft = '\xC9';  // double top-left corner
inline constexpr char kTopRight = '\xBB';
inline constexpr char kBottomLeft = '\xC8';
inline constexpr char kBottomRight = '\xBC';
inline constexpr char kHorizontal = '\xCD';
inline constexpr char kVertical = '\xBA';
inline constexpr char kCrossLeft = '\xCC';  // double tee pointing right
inline constexpr char kCrossRight = '\xB9';
inline constexpr char kShade = '\xB0';  // light shade, the shadow character
inline constexpr char kThinVertical = '\xB3';

// The attribute of the windows' shadows: dark grey on black.
inline constexpr unsigned char kShadowColour = 0x08;

}  // namespace tw::app

#include <string>
#include <vector>

#include "app/shell/cells.h"
#include "runtime/screen/screen_builder.h"
#include "runtime/screen/screen_declaration.h"

namespace tw::app {

// The run-length coded texts of one frame width.
struct FrameTexts {
  explicit FrameTexts(int width);
  std::string top;     // corner, double line, corner
  std::string side;    // vertical line, see-through inside, vertical line
  std::string cross;   // tee, double line, tee
  std::string bottom;  // corner, double line, corner
  std::string shade_row;
};

// Adds a window's frame to the screen: a double-line frame of height x width at row 1,
// column 1 in colour, cross lines on the given rows, and a shadow one column wide on
// its right and one row high underneath whose corners show what lay under the window.
// The window itself is one column wider and one row higher than the frame; its screen
// needs kScreenShowsBackground for the see-through corners. The shadow is dark grey
// unless shadow_colour says otherwise.
// REQUIRES: texts was made for width and outlives the elements.
void add_window_frame(ScreenBuilder& screen, const FrameTexts& texts, int height, int width,
                      std::vector<int> cross_rows, std::uint8_t colour,
                      std::uint8_t shadow_colour = kShadowColour);

// A fixed text element (not run-length coded).
Element text_element(Cells row, Cells col, std::string_view text, std::uint8_t colour);
// A display string: the program assigns to it and reads it back.
Element display_element(Cells row, Cells col, Cells length, std::uint8_t colour);

}  // namespace tw::app
