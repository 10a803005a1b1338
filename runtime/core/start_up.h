#pragma once
// Start-up and the whole run: the machine set up, the command line read into the
// options, the procedure table filled, the main procedure TALLYWK called by name, and
// the exit list run on every way out. Returns the exit code instead of exiting, so
// that tests observe it in-process.

#include <functional>
#include <iostream>
#include <string_view>

#include "platform/platform.h"
#include "runtime/core/runtime.h"

namespace tw {

// Adds the program's procedures to runtime.procedures() (TALLYWK first) and may add
// exit steps and keep subsystem state alive with runtime.keep_alive().
using ProcedureRegistration = std::function<void(Runtime& runtime)>;

// Runs the program on the platform with the command tail (see command_line.h). Returns
// 0 after a normal end or a quit from the stop screen, 255 after a start-up failure, a
// fatal error or Abort at the critical-error prompt. Start-up failure messages go to
// standard_output once the terminal has been restored.
int run_program(Runtime& runtime, std::string_view command_tail,
                const ProcedureRegistration& register_procedures,
                std::ostream& standard_output = std::cout);

// The same over a fresh Runtime.
int run_program(Platform& platform, std::string_view command_tail,
                const ProcedureRegistration& register_procedures,
                std::ostream& standard_output = std::cout);

}  // namespace tw
