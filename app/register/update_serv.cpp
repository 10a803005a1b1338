/*
 * Describes the service charge version of the amount form and runs it through run_amount_form on
 * the caller's locals.
 */
#include "app/register/update_serv.h"

namespace tw::app {

// The 22-character label at column 20 ends at 41, so the amount at 43 follows after one blank.
const AmountFormLayout kServiceChargeForm{
    .height = 12,
    .width = 56,
    .message_col = 14,
    .amount_label = "Service Charge Amount:",
    .amount_label_col = 20,
    .amount_col = 43,
    .deposit = false,
    .amount_help = "SC_AMT",
    .remark_label_col = 12,
    .remark_col = 20,
    .press_col = 13,
    .messages = {"Service Charge will be added", "Service Charge will be changed",
                 "Press Enter to delete Charge"},
    .payee = "Service Charge",
    .type = kServiceCharge,
};

void UPDATE_SERV(Tallywick& t, AmountFormLocals& f) { run_amount_form(t, f); }

}  // namespace tw::app
