// tallyutil: info, verify, pack, export and import for the application's files.
#include <iostream>
#include <string>
#include <vector>

#include "tools/tallyutil/tallyutil_commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tw::tallyutil::run_tallyutil(args, std::cout, std::cerr);
}
