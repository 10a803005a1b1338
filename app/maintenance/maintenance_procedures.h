#pragma once
// Register maintenance: marking a range, clearing a range, rebuilding the files.

#include "app/shell/tallywick.h"

namespace tw::app {

// Makes this folder's locals and adds its procedures to the procedure table in table
// order: MARK_REG, DELETE_REG, REBUILD.
void add_maintenance_procedures(Tallywick& t);

}  // namespace tw::app
