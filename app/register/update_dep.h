#pragma once
// UPDATE_DEP: the deposit form.

#include "app/register/amount_form.h"

namespace tw::app {

class Tallywick;

// The deposit form's window and texts.
extern const AmountFormLayout kDepositForm;

// Runs the deposit form on the REG record buffer for REQUEST (1 add, 2 change, 3 delete);
// returns REQUEST 0 when the entry was written or deleted, else unchanged.
void UPDATE_DEP(Tallywick& t, AmountFormLocals& f);

}  // namespace tw::app
