#pragma once
// The form the deposit, withdrawal and service charge share: a date, an amount and a
// remark in a small window, saved as a register entry of the form's type with the
// payee text that names the type. Each of the three describes its window and texts
// in an AmountFormLayout; the steps are the same.

#include <string_view>

#include "app/register/entry_form.h"
#include "app/shell/records.h"
#include "app/shell/window.h"

namespace tw::app {

class Tallywick;

struct AmountFormLayout {
  int height = 12;  // the window with its shadow
  int width = 0;
  int message_col = 0;            // row 3, 30 characters
  std::string_view amount_label;  // row 5
  int amount_label_col = 0;
  int amount_col = 0;
  bool deposit = false;  // the amount is REG.DEPOSIT_AMT, else REG.CHECK_AMT
  std::string_view amount_help;
  int remark_label_col = 0;  // row 7
  int remark_col = 0;
  int press_col = 0;  // row 10: "Press", "Esc", "to return to Register"
  RequestTexts messages;
  std::string_view payee;  // stored in REG.PAYEE
  ActionType type = kDeposit;
};

struct AmountFormLocals {
  // Declares the window over t's REG record buffer.
  AmountFormLocals(Tallywick& t, const AmountFormLayout& layout);
  const AmountFormLayout* layout = nullptr;
  Window window;
  FieldId first_position;
  FieldId date;
  FieldId amount;
  FieldId remark;
  FieldId save_position;
  FieldId key_field;
};

// Runs the form on the REG record buffer for REQUEST (1 add, 2 change, 3 delete). On
// return REQUEST is 0 when the entry was written or deleted, else unchanged; a write
// that fails keeps the form open with the error's message.
void run_amount_form(Tallywick& t, AmountFormLocals& f);

}  // namespace tw::app
