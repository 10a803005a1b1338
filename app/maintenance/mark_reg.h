#pragma once
// MARK_REG: sets the reconciliation mark of every check in a check-number range to
// "Yes" (Mark) or "No" (Unmark).

#include "app/shell/window.h"
#include "runtime/core/variables.h"

namespace tw::app {

class Tallywick;

struct MarkRegLocals {
  MarkRegLocals();
  Decimal<5, 0> MARK_FROM;  // first check number of the range
  Decimal<5, 0> MARK_TO;    // last check number of the range
  Window window;
  FieldId pause;
  FieldId from_field;
  FieldId to_field;
  FieldId menu;
};

enum MarkRegChoice : int { kMarkRegister = 1, kUnmarkRegister = 2, kMarkReturn = 3 };

// Runs the window. On return REQUEST is 1 after a Mark or Unmark that found a check
// number at or above MARK_FROM, else 0. A failing PUT shows the program stop screen.
// REQUIRES: the register file can be opened (it is opened when closed).
void MARK_REG(Tallywick& t, MarkRegLocals& m);

}  // namespace tw::app
