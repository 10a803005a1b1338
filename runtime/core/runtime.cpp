#include "runtime/core/runtime.h"

#include "runtime/core/error_table.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/stop_screen.h"

namespace tw {
namespace {

// How long one keyboard read waits before the break flag is looked at again.
constexpr int kKeyPollMs = 100;
// The cursor-shape bit that hides the cursor.
constexpr std::uint8_t kCursorHidden = 0x20;
// Messages of this length or longer are shown without apostrophes (they would not fit
// a 255-character string with them).
constexpr std::size_t kLongStopMessage = 252;

}  // namespace

Runtime::Runtime(Platform& platform) : platform_(platform) {}

Runtime::~Runtime() {
  while (!kept_.empty()) kept_.pop_back();
}

std::string Runtime::error_message() const { return error_message_for(error_code_, error_text_); }

// --- Stops and halts --------------------------------------------------------------

void Runtime::program_stop(std::string_view message) {
  if (message.size() >= kLongStopMessage) {
    show_stop(message);
  } else {
    std::string quoted = "'";
    quoted += message;
    quoted += '\'';
    show_stop(quoted);
  }
}

// Without a message there is no text to put between apostrophes.
void Runtime::program_stop() { show_stop("NO REASON GIVEN"); }

void Runtime::show_stop(std::string_view shown_text) {
  if (!options_.stop_screen_shown) return;  // option C: as if Enter had been pressed
  if (show_stop_screen(*this, shown_text) == StopChoice::kQuit) end_program(kExitQuit);
}

bool Runtime::check_break() {
  BreakFlag& flag = platform_.break_flag();
  // SIGTERM or SIGHUP: the statement about to run does not start; the exit list rolls
  // back a change left open and closes the files.
  if (const int sig = flag.end_signal(); sig != 0) end_program(128 + sig);
  if (hooks_suspended_ || !flag.pending()) return false;
  flag.clear();
  keyboard().flush_buffer();
  show_stop("Ctrl-Break");
  return true;
}

void Runtime::fatal(std::uint16_t code, std::string_view file_name) {
  // Procedures here run as C++ functions, so there are no saved parameter-evaluation
  // contexts to drop: the running procedure's state is already the current one.
  const std::string text = halt_text(code, file_name, last_dos_error_, error_text_);
  halt_window_.show_text(*this, text, options_.halt_pause);
  dump_file_.write(drives(), text);  // a dump file that cannot be written is skipped
  end_program(kExitFailure);
}

double Runtime::math_failure() {
  if (options_.math_errors_fatal) fatal(26);
  return 0.0;
}

// --- Keys and sound -----------------------------------------------------------------

std::uint16_t Runtime::wait_key(bool watch_break) {
  while (true) {
    if (const int sig = platform_.break_flag().end_signal(); sig != 0) end_program(128 + sig);
    if (watch_break && platform_.break_flag().pending()) return kKeyNone;
    const std::optional<KeyEvent> key = keyboard().read(kKeyPollMs);
    if (!key) continue;
    const std::uint16_t code = translate_key(*key);
    if (code != kKeyNone) return code;
  }
}

void Runtime::standard_beep() {
  if (options_.sound_on) platform_.sound().beep(150, 16);
}

// --- Procedures ---------------------------------------------------------------------

void Runtime::call(std::string_view name) { call(name, {}); }

void Runtime::call(std::string_view name, std::span<const ValueRef> parameters) {
  const ProcedureEntry* entry = procedures_.find(name);
  if (entry == nullptr) fatal(20, name);
  if (entry->in_binary_module()) {
    if (entry->is_function()) fatal(23, entry->name);
    check_binary_parameters(*entry, parameters);
    // No call frame: the procedure works on the caller's variables and returns.
    const auto body = entry->binary_body;
    body(parameters);
    return;
  }
  // Application procedures have no formal parameters.
  if (!parameters.empty()) fatal(22, entry->name);
  const auto body = entry->body;
  call_stack_.push_back(entry);
  struct Pop {
    std::vector<const ProcedureEntry*>& stack;
    ~Pop() { stack.pop_back(); }
  } pop{call_stack_};
  if (body) body();
  const int depth = static_cast<int>(call_stack_.size()) - 1;
  for (const auto& hook : return_hooks_) hook(depth);
}

std::string Runtime::call_function(std::string_view name, std::span<const ValueRef> parameters) {
  const ProcedureEntry* entry = procedures_.find(name);
  if (entry == nullptr) fatal(20, name);
  if (!entry->is_function()) fatal(24, entry->name);
  check_binary_parameters(*entry, parameters);
  const auto body = entry->binary_function;
  std::string result = body(parameters);
  if (result.size() > 255) result.resize(255);
  return result;
}

void Runtime::check_binary_parameters(const ProcedureEntry& entry,
                                      std::span<const ValueRef> parameters) {
  if (static_cast<int>(parameters.size()) != entry.parameter_count) fatal(22, entry.name);
  for (std::size_t i = 0; i < entry.parameter_types.size() && i < parameters.size(); ++i) {
    if (!parameter_fits(entry.parameter_types[i], parameters[i])) fatal(57, entry.name);
  }
}

std::string_view Runtime::current_procedure() const {
  return call_stack_.empty() ? std::string_view() : std::string_view(call_stack_.back()->name);
}

void Runtime::add_return_hook(std::function<void(int depth)> hook) {
  return_hooks_.push_back(std::move(hook));
}

// --- Start-up and program end ----------------------------------------------------------

void Runtime::set_up_machine() {
  Console& screen = console();
  // Screen: the console is the 80 x 25 colour (or monochrome) text screen already; the
  // terminal back-end entered its alternate screen when it was made. Page 0 is the
  // only page. The border goes black on a colour display, the cursor shape is saved
  // and the cursor hidden.
  if (!screen.monochrome()) screen.set_border(0);
  saved_shape_start_ = screen.cursor_shape_start();
  saved_shape_end_ = screen.cursor_shape_end();
  screen.set_cursor_shape(saved_shape_start_ | kCursorHidden, saved_shape_end_);
  screen.flush();

  // The current drive, selected again by Abort at the critical-error prompt.
  start_drive_ = drives().current_drive();

  // DOS version and free memory: the host always has both, so neither check can fail
  // here; a later allocation failure is fatal error 8.

  // Break handling: SIGINT and the Ctrl+C byte only set the break flag (the platform
  // installed that); a break typed before start-up is dropped. No timer tick hook is
  // needed: the screen blanker reads the clock's tick count. The NumLock state is
  // saved so the exit list can put it back.
  // The DOS Ctrl-C exit has no counterpart: the raw console never turns Ctrl+C into a
  // signal, and SIGINT from outside only sets the flag.
  platform_.break_flag().clear();
  saved_num_lock_ = (keyboard().shift_state() & kShiftNumLock) != 0;

  // File handles: host file descriptors have no 20-entry limit, and the drives
  // back-end hands out DOS handles 5-254 itself, so there is no table to enlarge.

  // The critical-error prompt answers the disk and printer faults the platform raises.
  drives().set_critical_error_handler(&critical_error_prompt_);
  printer().set_critical_error_handler(&critical_error_prompt_);

  // Raw console: the terminal back-end put the terminal into raw mode when it was made,
  // so Ctrl+C, Ctrl+S and Ctrl+P reach the program as keys.
  machine_set_up_ = true;
}

void Runtime::restore_machine() {
  if (machine_set_up_) {
    // NumLock and the cursor shape saved at start-up.
    if (((keyboard().shift_state() & kShiftNumLock) != 0) != saved_num_lock_) {
      keyboard().set_num_lock(saved_num_lock_);
    }
    console().set_cursor_shape(saved_shape_start_, saved_shape_end_);
    console().flush();
    // The keyboard services return to the plain ones.
    keyboard().set_enhanced(false);
    // Break state: a break pending at the end belongs to this run.
    platform_.break_flag().clear();
    // The critical-error prompt goes away with the run time.
    drives().set_critical_error_handler(nullptr);
    printer().set_critical_error_handler(nullptr);
    machine_set_up_ = false;
  }
  // Standard input, the signal handlers and the screen as they were before the run.
  platform_.restore();
}

void Runtime::end_program(int exit_code) { throw ProgramExit{exit_code}; }

void Runtime::add_exit_step(std::function<void()> step, bool first) {
  if (first) {
    exit_steps_.insert(exit_steps_.begin(), std::move(step));
  } else {
    exit_steps_.push_back(std::move(step));
  }
}

void Runtime::run_exit_list() {
  if (exit_list_ran_) return;
  exit_list_ran_ = true;
  const auto run_step = [this](const std::function<void()>& step) {
    try {
      step();
    } catch (const ProgramExit& exit) {
      exit_list_exit_code_ = exit.exit_code;
    }
  };
  // The subsystems' steps: closing every open file first.
  for (std::size_t i = 0; i < exit_steps_.size(); ++i) run_step(exit_steps_[i]);
  // The halt text stays readable until the user has answered it.
  run_step([this] {
    if (halt_window_.unanswered()) halt_window_.show_again(*this);
  });
  // The cursor goes to row 25, column 1: the program's last screen stays on the
  // terminal, as it stayed on the PC's display, and the shell prompt follows below it.
  console().set_cursor(Console::kRows - 1, 0);
  platform_.set_keep_screen_on_exit(true);
  // DOS handles still open: the storage engine closed its files above; a host file
  // descriptor left open is closed by the drives back-end or at process end.
  restore_machine();
}

}  // namespace tw
