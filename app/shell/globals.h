#pragma once
// The application's global variables, shared by all procedures.

#include "runtime/core/variables.h"

namespace tw::app {

struct Globals {
  // Request and result flag between a procedure and the one it calls: 1 add, 2 change,
  // 3 delete, 4 pick from a list; the callee sets 0 when it carried the request out.
  // Print screens: 1 go on, 0 cancelled at the paper alignment screen.
  Short REQUEST;
  // A one-line message the next screen shows once, centred, and then clears. Windows
  // show 30 characters of it; the main menu shows 34, enough for "Register in use by
  // another program".
  String<34> MESSAGE;
  // Checks added during the last use of the check form.
  Short CHECKS_ADDED;
  // The check number from which the check form proposes the next one.
  Decimal<5, 0> LAST_CHECK_NO;
  // A date range (register report, clearing).
  Long REPORT_FROM;
  Long REPORT_TO;
  // Page and line counters of the reports.
  Short PAGE_NO;
  Short LINE_NO;
  // 1 while the check layout editor runs (the status line shows the cursor position).
  Byte FORMAT_EDIT;
  // English words for 1 to 99, filled at start by LOAD_LITERAL.
  Array<String<13>, 99> NUMBER_WORDS;
  // The line shown by the main menu and the closing screen.
  String<20> BANNER_TEXT{"Tallywick developers"};
  // The register selection's directory and the register file name it hands on.
  String<40> REGISTER_PATH;
  String<13> REGISTER_NAME;
};

}  // namespace tw::app
