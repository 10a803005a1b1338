#pragma once
// The console on a real terminal. flush() writes only what changed since the last one
// (rows are compared with what the terminal shows), as the glyphs of the PC character
// set in the terminal's own character set (terminal_glyphs.h), with the attribute as
// colours:
//   - foreground bits 0-3 as the 16 colours (8 normal, 8 bright), background bits 4-6
//     as the 8 normal colours, bit 7 as blinking text (the PC's power-on setting);
//   - SGR 30-37 / 90-97 / 40-47, or, with TALLYWICK_TRUECOLOR=1, the exact VGA
//     palette as 24-bit colour.
// The border colour has no place on a terminal and is ignored. A display switched off
// shows a blank screen without cursor. The cursor shape becomes a blinking underline
// (one or two scan lines), bar (a partial block: the insert-mode cursor) or block.
// A terminal smaller than 80 x 25 shows a notice instead of the screen until it is
// made large enough; after a resize the whole screen is drawn again.

#include <string>

#include "platform/console.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_session.h"

namespace tw {

class TerminalConsole final : public Console {
 public:
  TerminalConsole(TerminalSession& session, bool truecolor,
                  TerminalGlyphs glyphs = TerminalGlyphs::for_charset("UTF-8", true));
  void flush() override;
  // The next flush draws everything (after a resize or when the terminal was taken back).
  void invalidate() { valid_ = false; }
  // The cells as text with colours for the terminal's normal screen (one line per row,
  // trailing default blanks left out), to leave the last screen visible after the end.
  std::string render_for_scrollback() const;

 private:
  std::string sgr(std::uint8_t attr) const;
  TerminalSession& session_;
  bool truecolor_;
  TerminalGlyphs glyphs_;
  Cells shown_{};
  bool valid_ = false;
  bool blank_shown_ = false;
  bool notice_shown_ = false;
  int shown_cursor_row_ = -1, shown_cursor_col_ = -1;
  int shown_shape_ = -1;
  bool shown_cursor_visible_ = false;
};

}  // namespace tw
