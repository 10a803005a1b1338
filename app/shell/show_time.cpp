// SHOW_TIME: the status line on row 25 (date, title, help hint, time), kept up to date
// as the idle procedure while the program waits for a key.

#include <string>

#include "app/shell/colours.h"
#include "app/shell/frame_texts.h"
#include "app/shell/shell_procedures.h"
#include "runtime/core/day_number.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {

void SHOW_TIME(Tallywick& t) {
  ScreenEngine& s = t.screen;
  if (t.g.FORMAT_EDIT.get() != 0) {
    // The check layout editor's cursor position: line and column counted from 0, the
    // column less the one for the line number.
    const Console& console = t.rt.console();
    s.show_text(24, 6, std::to_string(console.cursor_row()), &pic_num2);
    s.show_text(24, 16, std::to_string(console.cursor_col() - 1), &pic_num2);
  }
  s.set_color(colour::kBlack, colour::kLightGrey);
  s.paint_area(25, 1, 1, 80);
  s.show_text(25, 2, std::to_string(today(t.rt.clock())), &pic_date);
  const std::string bar(1, kThinVertical);
  s.show_text(25, 11, bar + " Tallywick Version " TALLYWICK_VERSION " " + bar + " ");
  s.show_text(25, 53, "Press F1 for Help " + bar + " ");
  s.show_text(25, 73, std::to_string(clock(t.rt.clock())), &pic_time_ampm);
  s.set_color();
}

}  // namespace tw::app
