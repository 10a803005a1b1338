/*
 * Puts SELECT_BOOK and UPDATE_REG in the procedure table, through which the first calls the second
 * by name.
 */
#include "app/files/files_procedures.h"

#include "app/files/select_book.h"
#include "app/files/update_reg.h"

namespace tw::app {
void add_files_procedures(Tallywick& t) {
  // The lambdas below hold references to both locals, which must therefore outlive the table
  // entries.
  SelectBookLocals& select_book = make_locals<SelectBookLocals>(t, t.g);
  UpdateRegLocals& update_reg = make_locals<UpdateRegLocals>(t, t.g);
  add_procedure(t, "SELECT_BOOK", [&t, &select_book] { SELECT_BOOK(t, select_book); });
  add_procedure(t, "UPDATE_REG", [&t, &update_reg] { UPDATE_REG(t, update_reg); });
  declare_screens(t, {&select_book.window.screen, &update_reg.window.screen});
}

}  // namespace tw::app
