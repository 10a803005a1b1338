#include "app/files/files_procedures.h"

#include <memory>

#include "app/files/select_book.h"
#include "app/files/update_reg.h"

namespace tw::app {
namespace {

// Locals whose screens refer to the run's globals: made from them once for the run and
// kept alive like make_locals' own.
template <class Locals>
Locals& make_locals_from(Tallywick& t, Globals& g) {
  auto locals = std::make_shared<Locals>(g);
  t.rt.keep_alive(locals);
  return *locals;
}

}  // namespace

void add_files_procedures(Tallywick& t) {
  SelectBookLocals& select_book = make_locals_from<SelectBookLocals>(t, t.g);
  UpdateRegLocals& update_reg = make_locals_from<UpdateRegLocals>(t, t.g);
  add_procedure(t, "SELECT_BOOK", [&t, &select_book] { SELECT_BOOK(t, select_book); });
  add_procedure(t, "UPDATE_REG", [&t, &update_reg] { UPDATE_REG(t, update_reg); });
  declare_screens(t, {&select_book.window.screen, &update_reg.window.screen});
}

}  // namespace tw::app
