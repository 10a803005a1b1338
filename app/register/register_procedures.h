#pragma once
// The register's procedures: the register screen, the entry forms and the remembered checks.

#include "app/shell/tallywick.h"

namespace tw::app {

// Makes this folder's locals and adds its procedures to the procedure table in table
// order: CHECKBOOK, UPDATE_CHECK, UPDATE_DEP, UPDATE_WITH, UPDATE_SERV, REMEMBER, UPDATE_REM.
void add_register_procedures(Tallywick& t);

}  // namespace tw::app
