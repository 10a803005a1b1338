#pragma once
// UPDATE_SERV: the service charge form.

#include "app/register/amount_form.h"

namespace tw::app {

class Tallywick;

// The service charge form's window and texts.
extern const AmountFormLayout kServiceChargeForm;

// Runs the service charge form on the REG record buffer for REQUEST (1 add, 2 change, 3 delete);
// returns REQUEST 0 when the entry was written or deleted, else unchanged.
void UPDATE_SERV(Tallywick& t, AmountFormLocals& f);

}  // namespace tw::app
