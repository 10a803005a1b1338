#pragma once
// The binary module's entries in the procedure table: the nine DOS extension
// procedures and functions with the types of their parameters, which the call checks
// (Runtime::call and call_function: fatal 22 for a wrong count, 57 for a wrong type,
// 23 and 24 for a function called as a procedure and the reverse).

#include <string>
#include <vector>

#include "runtime/core/runtime.h"

namespace tw {

// Makes the module's state for the run (kept alive by the run time) and adds, in
// table order, SPOOL, SETDIR, NEXTDIR, REMOVEDIR, MAKEDIR, GODOS, BOOT (procedures)
// and COMMAND_LINE, ENVIRONMENT (functions giving a string). The environment block is
// the process's environment as it was at this call.
void add_dos_extension_procedures(Runtime& rt);
// The same over a given environment block ("NAME=value" entries, in order).
void add_dos_extension_procedures(Runtime& rt, std::vector<std::string> environment);

}  // namespace tw
