/*
 * Describes the deposit version of the amount form and hands it, with the caller's locals, to
 * run_amount_form.
 */
#include "app/register/update_dep.h"

namespace tw::app {

// The 15-character label at column 20 ends at 34, leaving one blank before the amount at 36.
const AmountFormLayout kDepositForm{
    .height = 12,
    .width = 49,
    .message_col = 10,
    .amount_label = "Deposit Amount:",
    .amount_label_col = 20,
    .amount_col = 36,
    .deposit = true,
    .amount_help = "DEP_AMT",
    .remark_label_col = 9,
    .remark_col = 17,
    .press_col = 10,
    .messages = {"Deposit will be added", "Deposit will be changed",
                 "Press Enter to delete deposit"},
    .payee = "Deposit",
    .type = kDeposit,
};

void UPDATE_DEP(Tallywick& t, AmountFormLocals& f) { run_amount_form(t, f); }

}  // namespace tw::app
