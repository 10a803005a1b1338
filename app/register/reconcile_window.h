#pragma once
// The reconcile window of the register screen (Alt+R): the checkbook balance, the
// outstanding checks and debits, the outstanding deposits and credits, and the bank
// balance they give, shown until a key is pressed.

#include "app/register/register_table.h"
#include "app/shell/window.h"

namespace tw::app {

class Tallywick;

// The window with the handles of its four figures.
struct ReconcileWindow {
  ReconcileWindow();
  Window window{{.height = 16,
                 .width = 54,
                 .row = 5,
                 .column = 14,
                 .help_topic = "RECONCIL",
                 .title = {"Reconcile Checkbook", 19}}};
  ElementId checkbook_balance;
  ElementId outstanding_debits;
  ElementId outstanding_deposits;
  ElementId bank_balance;
};

// Opens the window over the current screen, shows the reconciliation of the table,
// waits for any key and closes the window.
void show_reconciliation(Tallywick& t, ReconcileWindow& w, RegisterTable& table);

}  // namespace tw::app
