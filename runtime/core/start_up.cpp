#include "runtime/core/start_up.h"

#include <new>

#include "runtime/core/command_line.h"
#include "runtime/core/error_table.h"

namespace tw {

int run_program(Runtime& runtime, std::string_view command_tail,
                const ProcedureRegistration& register_procedures, std::ostream& standard_output) {
  // 1. The exit list: every way out of the block below, a ProgramExit or a normal
  //    return of TALLYWK, ends in run_exit_list(); a start-up failure runs only its
  //    restoring steps.
  int exit_code = 0;
  try {
    try {
      // 2-9. Screen, current drive, break handling, critical-error prompt, raw console
      //      (the DOS version, memory and handle-table steps have no meaning here).
      runtime.set_up_machine();

      // 10. The command line.
      if (!read_command_line(command_tail, &runtime.mutable_options())) {
        runtime.restore_machine();
        standard_output << kTooManyArgumentsMessage << std::flush;
        return kExitFailure;
      }

      // 11. Run-time state: a failing mathematical function gives 0 unless option M
      //     (Runtime::math_failure reads the option), the error code is 0, the dump
      //     file is QUENTAR.DMP (halt_text.h). Values live in C++ variables, so there
      //     are no evaluation stacks to create.
      runtime.clear_error();
      // Option E: the enhanced keyboard services deliver the grey keys and F11/F12.
      runtime.keyboard().set_enhanced(runtime.options().enhanced_keyboard);

      // The procedure table is filled once the options are known.
      if (register_procedures) register_procedures(runtime);

      // 12. The main procedure.
      runtime.call(kMainProcedure);
    } catch (const std::bad_alloc&) {
      runtime.fatal(kErrorInsufficientMemory);
    }
  } catch (const ProgramExit& exit) {
    exit_code = exit.exit_code;
  } catch (...) {
    // Not a way the program ends by design; put the terminal back before it goes on.
    runtime.restore_machine();
    throw;
  }
  runtime.run_exit_list();
  if (runtime.exit_list_exit_code() >= 0) exit_code = runtime.exit_list_exit_code();
  return exit_code;
}

int run_program(Platform& platform, std::string_view command_tail,
                const ProcedureRegistration& register_procedures, std::ostream& standard_output) {
  Runtime runtime(platform);
  return run_program(runtime, command_tail, register_procedures, standard_output);
}

}  // namespace tw
