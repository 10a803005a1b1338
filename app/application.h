#pragma once
// The whole application as the run time sees it: its procedures in the procedure table.

#include <string>

#include "runtime/core/runtime.h"

namespace tw::app {

// Creates the application's state for the run (kept alive by the run time), copies the
// delivered files out of host directory delivered_from when the current directory
// lacks them, and adds every procedure to the procedure table in table order, TALLYWK
// first.
class Tallywick;

// Returns the state, for tests.
Tallywick& register_application(Runtime& runtime, const std::string& delivered_from);

}  // namespace tw::app
