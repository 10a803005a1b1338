#pragma once
// UPDATE_REG: the window that adds a register file to the register directory or
// deletes one from it, for SELECT_BOOK. REQUEST 1 adds the file REGISTER_NAME
// (normalised to a base of at most eight characters and ".REG"), 3 deletes it with its
// key files; REQUEST becomes 0 when that was done. CHK:FILE_NAME holds on return what
// it held on entry, and REG is closed when an add opened it on another file.

#include "app/shell/globals.h"
#include "app/shell/window.h"
#include "runtime/core/variables.h"

namespace tw::app {

class Tallywick;

struct UpdateRegLocals {
  explicit UpdateRegLocals(Globals& g);
  Window window;
  ElementId path;  // REGISTER_PATH
  FieldId first_position;
  FieldId name_field;  // REGISTER_NAME
  FieldId confirm_position;
  FieldId key_field;
  String<54> saved_file_name;
  bool opened_added_file = false;  // REG was opened here on the file named for an add
};

void UPDATE_REG(Tallywick& t, UpdateRegLocals& u);

}  // namespace tw::app
