/*
 * Wires the register's screens into the program: it makes the state each procedure works on, binds
 * that state to the procedure's name, and declares the screens. The deposit, withdrawal and
 * service charge forms share one type of locals and differ in the form constant they are built
 * with.
 */
#include "app/register/register_procedures.h"

#include "app/register/checkbook.h"
#include "app/register/register_history.h"
#include "app/register/remember.h"
#include "app/register/update_check.h"
#include "app/register/update_dep.h"
#include "app/register/update_rem.h"
#include "app/register/update_serv.h"
#include "app/register/update_with.h"

namespace tw::app {

void add_register_procedures(Tallywick& t) {
  CheckbookLocals& checkbook = make_locals<CheckbookLocals>(t);
  RegisterHistoryLocals& history = make_locals<RegisterHistoryLocals>(t, t);
  // The history has no procedure of its own; the register screen reaches it through this pointer,
  // set before CHECKBOOK can be run.
  checkbook.history = &history;
  UpdateCheckLocals& update_check = make_locals<UpdateCheckLocals>(t, t);
  AmountFormLocals& update_dep = make_locals<AmountFormLocals>(t, t, kDepositForm);
  AmountFormLocals& update_with = make_locals<AmountFormLocals>(t, t, kWithdrawalForm);
  AmountFormLocals& update_serv = make_locals<AmountFormLocals>(t, t, kServiceChargeForm);
  RememberLocals& remember = make_locals<RememberLocals>(t);
  UpdateRemLocals& update_rem = make_locals<UpdateRemLocals>(t, t);
  // The lambdas hold references, not copies, so the locals and t must outlive the procedures added
  // here.
  add_procedure(t, "CHECKBOOK", [&t, &checkbook] { CHECKBOOK(t, checkbook); });
  add_procedure(t, "UPDATE_CHECK", [&t, &update_check] { UPDATE_CHECK(t, update_check); });
  add_procedure(t, "UPDATE_DEP", [&t, &update_dep] { UPDATE_DEP(t, update_dep); });
  add_procedure(t, "UPDATE_WITH", [&t, &update_with] { UPDATE_WITH(t, update_with); });
  add_procedure(t, "UPDATE_SERV", [&t, &update_serv] { UPDATE_SERV(t, update_serv); });
  add_procedure(t, "REMEMBER", [&t, &remember] { REMEMBER(t, remember); });
  add_procedure(t, "UPDATE_REM", [&t, &update_rem] { UPDATE_REM(t, update_rem); });
  declare_screens(
      t, {&checkbook.screen, &checkbook.reconcile.window.screen, &checkbook.find.window.screen,
          &update_check.window.screen, &update_dep.window.screen, &update_with.window.screen,
          &update_serv.window.screen, &remember.window.screen, &update_rem.window.screen,
          &history.window.screen});
}

}  // namespace tw::app
