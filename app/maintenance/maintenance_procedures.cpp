/*
 * Creates the state of the three maintenance windows and binds each to its procedure name. The
 * lambdas hold references, so the locals must live as long as the procedure table, and what one
 * call leaves in them is there at the next.
 */
#include "app/maintenance/maintenance_procedures.h"

#include "app/maintenance/delete_reg.h"
#include "app/maintenance/mark_reg.h"
#include "app/maintenance/rebuild.h"

namespace tw::app {

void add_maintenance_procedures(Tallywick& t) {
  MarkRegLocals& mark_reg = make_locals<MarkRegLocals>(t);
  // The clearing window's range fields are the globals REPORT_FROM and REPORT_TO.
  DeleteRegLocals& delete_reg = make_locals<DeleteRegLocals>(t, t.g);
  RebuildLocals& rebuild = make_locals<RebuildLocals>(t);
  add_procedure(t, "MARK_REG", [&t, &mark_reg] { MARK_REG(t, mark_reg); });
  add_procedure(t, "DELETE_REG", [&t, &delete_reg] { DELETE_REG(t, delete_reg); });
  add_procedure(t, "REBUILD", [&t, &rebuild] { REBUILD(t, rebuild); });
  declare_screens(t, {&mark_reg.window.screen, &delete_reg.window.screen, &rebuild.window.screen});
}

}  // namespace tw::app
