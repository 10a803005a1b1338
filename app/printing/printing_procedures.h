#pragma once
// Printing: the number words, check formats, check printing and the register report.

#include "app/shell/tallywick.h"

namespace tw::app {

// Makes this folder's locals and adds its procedures to the procedure table in table
// order: LOAD_LITERAL, PRINT_FORMAT, CHECK_SIZE, FORM_CHECK, NAME, PRINT_CHECK, PRINT_ALIGN,
// PRINT_REG, PREGISTER.
void add_printing_procedures(Tallywick& t);

}  // namespace tw::app
