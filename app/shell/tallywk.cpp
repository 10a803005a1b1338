// TALLYWK: the main procedure. Prepares the screen, makes sure the current-register
// file and the remembered checks exist, starts the status-line clock, runs the main
// menu and shows the closing screen.

#include "app/shell/colours.h"
#include "app/shell/shell_procedures.h"
#include "app/shell/statements.h"

namespace tw::app {
namespace {

// Opens TALLYWK.DAT and reads its one record; at first start creates it with one
// blank record. A failure to open, read or add to it stops with the error's message,
// naming the file. Returns false when the program cannot go on: the file cannot be
// made, because the program may not write in the directory it was started in.
bool open_current_register_file(Tallywick& t) {
  t.chk_file.open();
  if (t.rt.error_code() == err::kFileNotFound) {
    t.chk_file.create();
    if (t.rt.error_code() != err::kNone) {
      // A first start in a directory the program cannot write in: one line says so.
      t.rt.program_stop("Cannot create " + file_error_message(t.rt, t.chk_file));
      return false;
    }
    t.CHK.FILE_NAME.clear();
    t.chk_file.add();
    stop_on_file_error(t.rt, t.chk_file);
    return true;
  }
  if (stop_on_file_error(t.rt, t.chk_file)) return true;  // a damaged or unreadable file
  t.chk_file.set();
  t.chk_file.next();
  stop_on_file_error(t.rt, t.chk_file);
  return true;
}

}  // namespace

void TALLYWK(Tallywick& t) {
  ScreenEngine& s = t.screen;
  t.g.FORMAT_EDIT = 0;
  t.start_foreground = s.foreground_at(1, 1);
  t.start_background = s.background_at(1, 1);

  s.set_color(colour::kLightGrey, colour::kBlack);
  s.blank_area();
  s.paint_area(1, 1, 25, 80);
  s.set_color();

  t.help.help_set("TALLYWK.HLP", std::nullopt);

  if (!open_current_register_file(t)) return;
  if (open_or_create(t.rt, t.rem_file) != err::kNone) stop_on_file_error(t.rt, t.rem_file);

  t.rt.call("LOAD_LITERAL");
  t.rt.call("SHOW_TIME");
  s.set_idle_procedure("SHOW_TIME");
  t.rt.call("MAIN_MENU");

  s.set_idle_procedure();
  s.set_color(t.start_foreground.get(), t.start_background.get());
  t.rt.call("SHOW_SIGN");
  s.set_color(t.start_foreground.get(), t.start_background.get());
}

}  // namespace tw::app
