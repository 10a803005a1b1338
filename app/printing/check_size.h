#pragma once
// CHECK_SIZE: the Check Length window. Reads check format 1, asks for its number of
// lines, saves it and opens the layout editor (FORM_CHECK).

#include "app/shell/window.h"

namespace tw::app {

class Tallywick;

struct CheckSizeLocals {
  explicit CheckSizeLocals(Tallywick& t);
  Window window;
  FieldId pause;
  FieldId lines;  // FOR.LINES
  FieldId end;
};

// Stops the program when format 1 cannot be read or written. Lengths of 0 and above
// 66 are refused. Saving blanks the layout lines past the new length, then runs the
// editor with FORMAT_EDIT 1; afterwards FORMAT_EDIT and REQUEST are 0. Clears the
// register record buffer and MESSAGE when it ends.
void CHECK_SIZE(Tallywick& t, CheckSizeLocals& locals);

}  // namespace tw::app
