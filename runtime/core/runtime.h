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
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "runtime/core/critical_error_prompt.h"
#include "runtime/core/halt_text.h"
#include "runtime/core/halt_window.h"
#include "runtime/core/options.h"
#include "runtime/core/procedure_table.h"
#include "runtime/core/recording_drives.h"

namespace tw {

// Thrown only to end the program; caught by run_program().
struct ProgramExit {
  int exit_code = 0;
};

// Exit codes: a quit from the stop screen, and a start-up failure or fatal error. A
// normal end after the main procedure returns also gives 0 (nothing reads it).
inline constexpr int kExitQuit = 0;
inline constexpr int kExitFailure = 255;

// The main procedure, the first entry of the procedure table.
inline constexpr std::string_view kMainProcedure = "TALLYWK";

class Runtime {
 public:
  explicit Runtime(Platform& platform);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  Platform& platform() { return platform_; }
  Console& console() { return platform_.console(); }
  Keyboard& keyboard() { return platform_.keyboard(); }
  // The platform's drives; a call that fails sets last_dos_error().
  Drives& drives() { return drives_; }
  Clock& clock() { return platform_.clock(); }
  PrinterDevice& printer() { return platform_.printer(); }
  const Options& options() const { return options_; }
  Options& mutable_options() { return options_; }
  ProcedureTable& procedures() { return procedures_; }

  // --- Current error code -------------------------------------------------------
  // Statements that post errors call clear_error() when they start and set_error()
  // when they fail.
  void clear_error() {
    error_code_ = 0;
    error_text_.clear();
  }
  void set_error(std::uint16_t code) {
    error_code_ = code;
    error_text_.clear();
  }
  void set_error_text(std::string text) {
    error_code_ = 999;
    error_text_ = std::move(text);
  }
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
  void program_stop();  // "NO REASON GIVEN", without apostrophes
  // Fatal error: halt window, dump file, exit code 255. Does not return. file_name is
  // the file (or procedure) involved, shown on the halt text's second line.
  [[noreturn]] void fatal(std::uint16_t code, std::string_view file_name = {});
  // A failing mathematical function: 0, or fatal 26 with option M.
  double math_failure();

  // Ctrl-Break: when the flag is pending, clears it, empties the keyboard buffer and
  // shows the stop screen with "Ctrl-Break". Returns true when it was pending. Does
  // nothing while the hooks are suspended (the critical-error prompt is up).
  bool check_break();

  // The halt window with its contents of this run.
  const HaltWindow& halt_window() const { return halt_window_; }

  // --- Keys and sound of the run time's own screens ---------------------------------
  // Waits for a key and returns its key code; keys that translate to 0 are skipped.
  // With watch_break, returns 0 (kKeyNone) as soon as the Ctrl-Break flag is set,
  // leaving the flag set.
  std::uint16_t wait_key(bool watch_break);
  // The standard beep (150 Hz for 16 hundredths), silent when option B turned sound off.
  void standard_beep();
  // The idle procedure, the key hooks and the Ctrl-Break check are suspended while the
  // critical-error prompt is up; the accept loop asks hooks_suspended().
  void suspend_hooks(bool suspended) { hooks_suspended_ = suspended; }
  bool hooks_suspended() const { return hooks_suspended_; }

  // --- Procedures -------------------------------------------------------------------
  // Calls a procedure by name (fatal 20 when it is not in the table; fatal 22 for a
  // binary-module procedure that takes parameters).
  void call(std::string_view name);
  // Calls a binary-module procedure with parameters (fatal 22 on a count mismatch, and
  // for an ordinary procedure given parameters; fatal 57 for a variable of the wrong
  // type; fatal 23 for a binary-module function).
  void call(std::string_view name, std::span<const ValueRef> parameters);
  // Calls a binary-module function and returns its string result, cut to 255
  // characters (fatal 20 when not in the table, 24 when it is not a function, 22 and
  // 57 as for call).
  std::string call_function(std::string_view name, std::span<const ValueRef> parameters = {});
  // The number of active calls (1 while the main procedure runs) and the running
  // procedure's name ("" before the first call).
  int call_depth() const { return static_cast<int>(call_stack_.size()); }
  std::string_view current_procedure() const;
  // hook(depth) runs after every ordinary procedure returns normally, with the call
  // depth of the caller (the screen engine closes the screens the callee opened).
  void add_return_hook(std::function<void(int depth)> hook);

  // --- Start-up and program end -------------------------------------------------------
  // The machine set-up of start-up (screen, drive, break, critical-error handler, raw
  // console) and its undoing (what a start-up failure restores). Used by run_program().
  void set_up_machine();
  void restore_machine();
  // The drive that was current at start-up (0 = A:).
  int start_drive() const { return start_drive_; }

  // Ends the program through the exit list with the exit code. Does not return.
  [[noreturn]] void end_program(int exit_code);
  // Steps that later subsystems add to the exit list. They run in the order added
  // (first = true puts a step at the front; the storage engine's "close every open
  // file" goes there), before the run time's own steps: the halt window shown again
  // when it holds unanswered text, the cursor put at row 25, the machine restored.
  // A step may end in a fatal error; the remaining steps still run.
  void add_exit_step(std::function<void()> step, bool first = false);
  // Runs the exit list once (later calls do nothing).
  void run_exit_list();
  // The exit code a fatal error or Abort during the exit list asked for, or -1.
  int exit_list_exit_code() const { return exit_list_exit_code_; }

  // Keeps a subsystem's state alive for the run (destroyed with the Runtime, newest
  // first), for state created by the procedure registration.
  void keep_alive(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

 private:
  void show_stop(std::string_view shown_text);
  // The binary-module parameter check: count (22) and types (57).
  void check_binary_parameters(const ProcedureEntry& entry, std::span<const ValueRef> parameters);

  Platform& platform_;
  Options options_;
  ProcedureTable procedures_;
  std::uint16_t error_code_ = 0;
  std::string error_text_;
  std::uint16_t last_dos_error_ = 0;
  RecordingDrives drives_{platform_.drives(), &last_dos_error_};
  std::vector<std::function<void()>> exit_steps_;
  bool exit_list_ran_ = false;
  int exit_list_exit_code_ = -1;
  std::vector<const ProcedureEntry*> call_stack_;
  std::vector<std::function<void(int)>> return_hooks_;
  bool hooks_suspended_ = false;

  HaltWindow halt_window_;
  DumpFile dump_file_;
  CriticalErrorPrompt critical_error_prompt_{*this};

  // Saved by set_up_machine(), put back by restore_machine().
  bool machine_set_up_ = false;
  int start_drive_ = 2;
  std::uint8_t saved_shape_start_ = 6;
  std::uint8_t saved_shape_end_ = 7;
  bool saved_num_lock_ = false;

  std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace tw
