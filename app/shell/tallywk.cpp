// TALLYWK: the main procedure. Prepares the screen, makes sure the current-register
// file and the remembered checks exist, starts the status-line clock, runs the main
// menu and shows the closing screen.

#include "app/shell/tallywick.h"

namespace tw::app {
namespace {

// Opens TALLYWK.DAT and reads its one record; at first start creates it with one
// blank record. A failure to create or read it stops with the error's message.
void open_current_register_file(Tallywick& t) {
  t.chk_file.open();
  if (t.rt.error_code() == 2) {
    t.chk_file.create();
    t.CHK.FILE_NAME.clear();
    t.chk_file.add();
    if (t.rt.error_code() != 0) t.rt.program_stop(t.rt.error_message());
    return;
  }
  t.chk_file.set();
  t.chk_file.next();
  if (t.rt.error_code() != 0) t.rt.program_stop(t.rt.error_message());
}

}  // namespace

void TALLYWK(Tallywick& t) {
  ScreenEngine& s = t.screen;
  t.g.FORMAT_EDIT = 0;
  t.start_foreground = s.foreground_at(1, 1);
  t.start_background = s.background_at(1, 1);

  s.set_color(7, 0, std::nullopt);
  s.blank_area(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  s.paint_area(1, 1, 25, 80);
  s.set_color(std::nullopt, std::nullopt, std::nullopt);

  t.help.help_set("TALLYWK.HLP", std::nullopt);

  open_current_register_file(t);
  t.rem_file.open();
  if (t.rt.error_code() == 2) t.rem_file.create();

  t.rt.call("LOAD_LITERAL");
  t.rt.call("SHOW_TIME");
  s.set_idle_procedure("SHOW_TIME");
  t.rt.call("MAIN_MENU");

  s.set_idle_procedure();
  s.set_color(t.start_foreground.get(), t.start_background.get(), std::nullopt);
  t.rt.call("SHOW_SIGN");
  s.set_color(t.start_foreground.get(), t.start_background.get(), std::nullopt);
}

}  // namespace tw::app
