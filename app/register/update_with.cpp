/*
 * Describes the withdrawal version of the amount form; the work itself is done by run_amount_form
 * with this layout.
 */
#include "app/register/update_with.h"

namespace tw::app {

// The 18-character label starts at column 21 and ends at 38, one blank short of the amount at 40.
const AmountFormLayout kWithdrawalForm{
    .height = 12,
    .width = 53,
    .message_col = 12,
    .amount_label = "Withdrawal Amount:",
    .amount_label_col = 21,
    .amount_col = 40,
    .deposit = false,
    .amount_help = "WD_AMT",
    .remark_label_col = 10,
    .remark_col = 18,
    .press_col = 12,
    .messages = {"Withdrawal will be added", "Withdrawal will be changed",
                 "Press Enter to delete withdraw"},
    .payee = "Withdrawal",
    .type = kWithdrawal,
};

void UPDATE_WITH(Tallywick& t, AmountFormLocals& f) { run_amount_form(t, f); }

}  // namespace tw::app
