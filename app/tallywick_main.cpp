// Tallywick: the checkbook program in a Linux terminal.

#include <memory>

#include "app/application.h"
#include "app/shell/delivered_files.h"
#include "platform/platform.h"
#include "runtime/core/command_line.h"
#include "runtime/core/start_up.h"

int main(int argc, char** argv) {
  std::unique_ptr<tw::Platform> platform = tw::make_terminal_platform();
  return tw::run_program(*platform, tw::command_tail_from_argv(argc, argv),
                         [](tw::Runtime& runtime) {
                           tw::app::register_application(runtime, tw::app::program_directory());
                         });
}
