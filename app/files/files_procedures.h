#pragma once
// The register files' procedures: choosing, adding and deleting register files.

#include "app/shell/tallywick.h"

namespace tw::app {

// Makes this folder's locals and adds its procedures to the procedure table in table
// order: SELECT_BOOK, UPDATE_REG.
void add_files_procedures(Tallywick& t);

}  // namespace tw::app
