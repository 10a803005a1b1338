#pragma once
// UPDATE_REM: the small form that adds, changes or deletes one remembered check.

#include "app/shell/window.h"

namespace tw::app {

class Tallywick;

struct UpdateRemLocals {
  // Declares the window over t's REM record buffer.
  explicit UpdateRemLocals(Tallywick& t);
  Window window{{.height = 11,
                 .width = 80,
                 .row = 7,
                 .column = 1,
                 .title = {"Update Remember Check", 30},
                 .message = MessageLine{.row = 4, .col = 25}}};
  FieldId first_position;
  FieldId payee;
  FieldId amount;
  FieldId remark;
  FieldId save_position;
  FieldId key_field;
};

// Runs the form on the REM record buffer for REQUEST (1 add, 2 change, 3 delete);
// returns REQUEST 0 when the remembered check was written or deleted, else unchanged
// (a write that fails keeps the form open with the error's message).
void UPDATE_REM(Tallywick& t, UpdateRemLocals& u);

}  // namespace tw::app
