#pragma once
// DELETE_REG: clears reconciled entries of a date range from the register. Deleting
// starts at REPORT_FROM and goes on in date order while entries are marked "Yes" and
// dated no later than REPORT_TO.

#include <cstdint>
#include <vector>

#include "app/shell/globals.h"
#include "app/shell/window.h"
#include "runtime/core/variables.h"

namespace tw::app {

class Tallywick;

struct DeleteRegLocals {
  explicit DeleteRegLocals(Globals& g);  // the range fields are REPORT_FROM, REPORT_TO
  String<42> CLEAR_MESSAGE;              // the window's message line
  Long CLEARED;                          // 1 once any entry has been deleted in this call
  Long ALL_MARKED;                       // 0 when the last clearing stopped at an unmarked entry
  std::uint16_t delete_error = 0;        // the error of a DELETE that failed, else 0
  // Record numbers of the carried-balance entries added during this call.
  std::vector<std::uint32_t> carried;
  Window window;
  FieldId pause;
  FieldId from_field;
  FieldId to_field;
  FieldId menu;
};

enum DeleteRegChoice : int { kClearRegister = 1, kClearReturn = 2 };

// Runs the window. On return REQUEST is 1 when any entry was deleted during the call,
// else 0. A run of deleted entries with entries before it is carried forward by
// "System Carried Balance" entries holding the run's net amount, so that the running
// balances of the entries that remain do not change; a run at the head of the register
// is left for the register screen's opening-balance entry.
// REQUIRES: the register file can be opened (it is opened when closed).
void DELETE_REG(Tallywick& t, DeleteRegLocals& d);

}  // namespace tw::app
