#pragma once
// UPDATE_WITH: the withdrawal form.

#include "app/register/amount_form.h"

namespace tw::app {

class Tallywick;

// The withdrawal form's window and texts.
extern const AmountFormLayout kWithdrawalForm;

// Runs the withdrawal form on the REG record buffer for REQUEST (1 add, 2 change, 3 delete);
// returns REQUEST 0 when the entry was written or deleted, else unchanged.
void UPDATE_WITH(Tallywick& t, AmountFormLocals& f);

}  // namespace tw::app
