// Tallywick: the checkbook program in a Linux terminal.

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/application.h"
#include "app/shell/delivered_files.h"
#include "platform/platform.h"
#include "runtime/core/command_line.h"
#include "runtime/core/start_up.h"

int main(int argc, char** argv) {
  // The program is a full-screen one: without a terminal to read keys from it could
  // only wait for ever.
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("tallywick: standard input and output must be a terminal\n", stderr);
    return 255;
  }
  std::unique_ptr<tw::Platform> platform = tw::make_terminal_platform();
  return tw::run_program(*platform, tw::command_tail_from_argv(argc, argv),
                         [](tw::Runtime& runtime) {
                           tw::app::register_application(runtime, tw::app::program_directory());
                         });
}
