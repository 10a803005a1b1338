/*
 * Registers the shell's procedures under the names that rt.call uses, each as a closure over the
 * application state.
 */
#include "app/shell/shell_procedures.h"

#include "app/shell/align_paper.h"
#include "app/shell/main_menu.h"

namespace tw::app {

// The closures hold references to these locals after this function returns; that works because
// make_locals has the run time keep them alive.
void add_shell_procedures(Tallywick& t) {
  MainMenuLocals& main_menu = make_locals<MainMenuLocals>(t);
  AlignPaperLocals& align_paper = make_locals<AlignPaperLocals>(t);
  add_procedure(t, "TALLYWK", [&t] { TALLYWK(t); });
  add_procedure(t, "MAIN_MENU", [&t, &main_menu] { MAIN_MENU(t, main_menu); });
  add_procedure(t, "ALIGN_PAPER", [&t, &align_paper] { ALIGN_PAPER(t, align_paper); });
  add_procedure(t, "SHOW_SIGN", [&t] { SHOW_SIGN(t); });
  add_procedure(t, "SHOW_TIME", [&t] { SHOW_TIME(t); });
  declare_screens(t, {&main_menu.window.screen, &align_paper.window.screen});
}

}  // namespace tw::app
