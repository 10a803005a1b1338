#pragma once
// The tallyutil tests' way of running a command line: its exit status and what it wrote
// to standard output and standard error; and the scratch directory the files live in.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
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

// A fresh directory under the system's temporary directory, removed with everything in
// it at the end.
class Scratch {
 public:
  explicit Scratch(std::string_view prefix = "twutil") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
    root_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string path(std::string_view name) const { return (root_ / name).string(); }
  std::string read(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write(std::string_view name, std::string_view text) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::size_t file_count() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(root_), {}));
  }

 private:
  std::filesystem::path root_;
};

}  // namespace tw::tallyutil
