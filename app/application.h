#pragma once
// The whole application as the run time sees it: its procedures in the procedure table.

#include <string>

#include "runtime/core/runtime.h"

namespace tw::app {

// Creates the application's state for the run (kept alive by the run time) and adds
// every procedure to the procedure table in table order, TALLYWK first.
void register_application(Runtime& runtime);

}  // namespace tw::app
