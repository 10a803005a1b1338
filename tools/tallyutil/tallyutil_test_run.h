#pragma once
// The tallyutil tests' way of running a command line: its exit status and what it wrote
// to standard output and standard error.

#include <sstream>
#include <string>
#include <vector>

#include "tools/tallyutil/tallyutil_commands.h"

namespace tw::tallyutil {

struct Result {
  int status = 0;
  std::string out;
  std::string err;
};

inline Result run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Result r;
  r.status = run_tallyutil(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace tw::tallyutil
