#pragma once
// REMEMBER: the list of remembered checks, four to a page in payee order, paged
// through the file's payee key. From the register screen it maintains them (Ins, Enter,
// Del through UPDATE_REM); from the check form's payee (REQUEST 4) the user picks one.

#include <cstdint>

#include "app/shell/window.h"
#include "runtime/core/variables.h"

namespace tw::app {

class Tallywick;

struct RememberLocals {
  RememberLocals();
  Window window{{.height = 17,
                 .width = 61,
                 .row = 3,
                 .column = 11,
                 .help_topic = "CHECK14",
                 .title = {"Remember Checks", 24},
                 .cross_rows = {3, 13}}};
  // The row of the bar (1 to 4): the list's index, which also places an entry's texts.
  Long bar;
  ElementId payee;   // an entry's first row
  ElementId amount;  // an entry's first row
  ElementId remark;  // an entry's second row
  FieldId first_position;
  FieldId list;

  int rows_in_use = 0;           // the smaller of 4 and the number of remembered checks
  std::uint32_t bar_record = 0;  // the record to put the bar on when the page is filled
  std::int16_t saved_request = 0;
};

// Pick mode (REQUEST 4, REM.PAYEE the payee typed so far): opens at the first payee at
// or after REM.PAYEE without regard to case; returns REQUEST 0 with the chosen check in
// the REM record buffer, or REQUEST unchanged when the user leaves without choosing.
// Any other REQUEST: maintains the remembered checks; REQUEST is unchanged on return.
void REMEMBER(Tallywick& t, RememberLocals& m);

}  // namespace tw::app
