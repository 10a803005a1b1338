#pragma once
// Test support for the file statements: a run time over the in-memory platform, a
// Storage, and a way to see the stop a statement ended the program with.

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/memory_platform.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/storage.h"

namespace tw::testing {

struct StorageRun {
  MemoryPlatform platform;
  Runtime rt{platform};
  Storage storage{rt};

  std::string host(const std::string& name) const { return platform.root() + "/" + name; }
  std::vector<std::uint8_t> read_host(const std::string& name) const {
    std::ifstream in(host(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void write_host(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(host(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  bool exists(const std::string& name) const {
    std::ifstream in(host(name));
    return in.good();
  }

  // Runs fn, which must end the program with a stop. Returns the halt text's file-name
  // line and error code line ("ERROR CODE:36 ..."), read back from the dump file; empty
  // strings when fn returned normally.
  struct Stop {
    bool stopped = false;
    std::string text;
    int code = 0;
  };
  Stop stop_of(const std::function<void()>& fn) {
    Stop s;
    try {
      fn();
      return s;
    } catch (const ProgramExit&) {
      s.stopped = true;
    }
    std::ifstream in(host("QUENTAR.DMP"), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    // The last halt text: version line, file name line, "ERROR CODE:n message".
    std::size_t code_at = all.rfind("ERROR CODE:");
    if (code_at == std::string::npos) return s;
    s.code = std::stoi(all.substr(code_at + 11));
    std::size_t name_end = all.rfind("\r\n", code_at - 1);
    std::size_t name_start =
        name_end == std::string::npos ? std::string::npos : all.rfind("\r\n", name_end - 1);
    if (name_start != std::string::npos)
      s.text = all.substr(name_start + 2, name_end - name_start - 2);
    return s;
  }
};

}  // namespace tw::testing
