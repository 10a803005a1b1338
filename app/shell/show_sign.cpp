// SHOW_SIGN: the closing screen, drawn with plain writes on a cleared screen; it stays
// on the terminal as the program ends.

#include <string>

#include "app/shell/colours.h"
#include "app/shell/frame_texts.h"
#include "app/shell/shell_procedures.h"
#include "runtime/core/string_ops.h"

namespace tw::app {
namespace {

// Draws a double-line frame from (top, left) to (bottom, right) with blank sides.
void draw_frame(ScreenEngine& s, int top, int left, int bottom, int right) {
  const int width = right - left + 1;
  const std::string line(static_cast<std::size_t>(width - 2), kHorizontal);
  s.show_text(top, left, std::string(1, kTopLeft) + line + kTopRight);
  for (int row = top + 1; row < bottom; ++row) {
    s.show_text(row, left, std::string(1, kVertical));
    s.show_text(row, right, std::string(1, kVertical));
  }
  s.show_text(bottom, left, std::string(1, kBottomLeft) + line + kBottomRight);
}

// A shadow of shade characters down column col from row first to row last and along
// row bottom from column left for width columns.
void draw_shadow(ScreenEngine& s, int col, int first, int last, int bottom, int left, int width) {
  for (int row = first; row <= last; ++row) s.show_text(row, col, std::string(1, kShade));
  s.show_text(bottom, left, std::string(static_cast<std::size_t>(width), kShade));
}

}  // namespace

void SHOW_SIGN(Tallywick& t) {
  ScreenEngine& s = t.screen;
  s.blank_area();
  s.paint_area(1, 1, 25, 80);

  s.set_color(colour::kBrightWhite, colour::kBlue);
  draw_frame(s, 4, 20, 22, 58);
  draw_shadow(s, 59, 5, 22, 23, 21, 39);

  s.set_color(colour::kLightCyan, colour::kBlue);
  s.paint_area(5, 21, 17, 37);
  s.show_text(6, 24, std::string(t.g.BANNER_TEXT.view()) + " recommend");
  s.show_text(7, 24, "periodic backups to protect");
  s.show_text(8, 24, "against loss of data");

  s.set_color(colour::kLightRed, colour::kCyan);
  s.blank_area(10, 25, 5, 29);
  s.paint_area(10, 25, 5, 29);
  draw_frame(s, 10, 25, 14, 53);
  s.show_text(12, 26, center("TALLYWICK", 27));

  s.set_color(colour::kRed, colour::kBlue);
  draw_shadow(s, 54, 11, 14, 15, 26, 29);
}

}  // namespace tw::app
