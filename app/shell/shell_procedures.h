#pragma once
// The shell's procedures: the main procedure, the main menu, the paper alignment
// window, the closing screen and the status-line clock.

#include "app/shell/tallywick.h"

namespace tw::app {

void TALLYWK(Tallywick& t);
void SHOW_SIGN(Tallywick& t);
void SHOW_TIME(Tallywick& t);

// Makes the shell's locals and adds TALLYWK, MAIN_MENU, ALIGN_PAPER, SHOW_SIGN and
// SHOW_TIME to the procedure table, in that order.
void add_shell_procedures(Tallywick& t);

}  // namespace tw::app
