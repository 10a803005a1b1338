#pragma once
// The halt window: "Program Halt" with a scrolling area of 8 lines of 59 columns into
// which the halt texts of a run are written one after another. Its contents stay for
// the whole run, so a later halt text appears below the earlier ones. After every
// eight lines it pauses with "Press any key to continue" (unless the pause is off).

#include <array>
#include <cstdint>
#include <string_view>

namespace tw {

class Runtime;

class HaltWindow {
 public:
  static constexpr int kAreaRows = 8;
  static constexpr int kAreaCols = 59;

  // Shows the window, writes text into its area (a carriage return is ignored, a line
  // feed starts a new line, a line longer than the area wraps), then restores the
  // screen under the window. Pauses for a key after every eight lines when pause is set.
  void show_text(Runtime& runtime, std::string_view text, bool pause);

  // True when text has been written since the last "Press any key to continue".
  bool unanswered() const { return written_since_pause_; }

  // Shows the window again with its contents and the prompt, waits for a key and
  // restores the screen (the exit list does this for unanswered text).
  void show_again(Runtime& runtime);

  // The area's characters, row 0 being the top line of the area.
  const std::array<std::array<std::uint8_t, kAreaCols>, kAreaRows>& area() const { return area_; }

 private:
  void draw(Runtime& runtime) const;
  void draw_area(Runtime& runtime) const;
  void new_line(Runtime& runtime, bool pause);
  void wait_with_prompt(Runtime& runtime);

  std::array<std::array<std::uint8_t, kAreaCols>, kAreaRows> area_ = blank_area();
  int column_ = 0;  // next column on the bottom line of the area
  int lines_since_pause_ = 0;
  bool written_since_pause_ = false;

  static std::array<std::array<std::uint8_t, kAreaCols>, kAreaRows> blank_area() {
    std::array<std::array<std::uint8_t, kAreaCols>, kAreaRows> a;
    for (auto& row : a) row.fill(' ');
    return a;
  }
};

}  // namespace tw
