#pragma once
// The run time's state for one run of the program: the platform it runs on, the
// current error code, the start-up options, the procedure table, the Ctrl-Break
// handling, the stop and halt screens and the exit list. One Runtime per run; tests
// create a fresh one over an in-memory platform.
//
// The end of the program (a quit from the stop screen, a fatal halt, Abort at the
// critical-error prompt) unwinds to run_program() as a ProgramExit; nothing else in
// the run time throws. run_program() runs the exit list and returns the exit code.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "runtime/core/options.h"
#include "runtime/core/procedure_table.h"

namespace tw {

// Thrown only to end the program; caught by run_program().
struct ProgramExit {
  int exit_code = 0;
};

class Runtime {
 public:
  explicit Runtime(Platform& platform);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  Platform& platform() { return platform_; }
  Console& console() { return platform_.console(); }
  Keyboard& keyboard() { return platform_.keyboard(); }
  Drives& drives() { return platform_.drives(); }
  Clock& clock() { return platform_.clock(); }
  const Options& options() const { return options_; }
  Options& mutable_options() { return options_; }
  ProcedureTable& procedures() { return procedures_; }

  // --- Current error code -------------------------------------------------------
  // Statements that post errors call clear_error() when they start and set_error()
  // when they fail.
  void clear_error() { error_code_ = 0; error_text_.clear(); }
  void set_error(std::uint16_t code) { error_code_ = code; error_text_.clear(); }
  void set_error_text(std::string text) { error_code_ = 999; error_text_ = std::move(text); }
  std::uint16_t error_code() const { return error_code_; }
  // "" for 0, the table text for 1-60, the carried text for 999, else "UNKNOWN ERROR".
  std::string error_message() const;
  void set_last_dos_error(std::uint16_t dos_error) { last_dos_error_ = dos_error; }
  std::uint16_t last_dos_error() const { return last_dos_error_; }

  // --- Stops and halts ------------------------------------------------------------
  // The program stop screen with the message (shown between apostrophes unless 252
  // characters or longer). Returns when the user presses Enter (or at once with
  // option C); Esc ends the program with exit code 0.
  void program_stop(std::string_view message);
  void program_stop();  // "NO REASON GIVEN"
  // Fatal error: halt window, dump file, exit code 255. Does not return.
  [[noreturn]] void fatal(std::uint16_t code, std::string_view file_name = {});
  // A failing mathematical function: 0, or fatal 26 with option M.
  double math_failure();

  // Ctrl-Break: when the flag is pending, clears it, empties the keyboard buffer and
  // shows the stop screen with "Ctrl-Break". Returns true when it was pending.
  bool check_break();

  // --- Procedures -------------------------------------------------------------------
  // Calls a procedure by name (fatal 20 when it is not in the table).
  void call(std::string_view name);
  // Calls a binary-module procedure with parameters (fatal 22 on a count mismatch).
  void call(std::string_view name, std::span<const ValueRef> parameters);

  // --- Program end ------------------------------------------------------------------
  // Ends the program through the exit list with the exit code. Does not return.
  [[noreturn]] void end_program(int exit_code);
  // Steps that later subsystems add to the exit list (the storage engine's "close
  // every open file" is added at the front). Run in order by run_exit_list().
  void add_exit_step(std::function<void()> step, bool first = false);
  void run_exit_list();

 private:
  Platform& platform_;
  Options options_;
  ProcedureTable procedures_;
  std::uint16_t error_code_ = 0;
  std::string error_text_;
  std::uint16_t last_dos_error_ = 0;
  std::vector<std::function<void()>> exit_steps_;
  // The halt window's scrolling area, kept for the whole run (see halt_window.h).
  struct HaltState;
  HaltState* halt_ = nullptr;
};

}  // namespace tw
