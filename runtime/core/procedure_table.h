#pragma once
// The procedure table: every procedure of the program by name, in table order. The
// main procedure TALLYWK is the first entry. Application procedures take no
// parameters; the binary module's DOS extension procedures take variables.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value.h"

namespace tw {

struct ProcedureEntry {
  std::string name;            // upper case, at most 20 characters
  std::function<void()> body;  // an ordinary procedure
  // A binary-module procedure: its parameters are the caller's variables.
  std::function<void(std::span<const ValueRef>)> binary_body;
  int parameter_count = 0;  // binary module only
  bool in_binary_module() const { return static_cast<bool>(binary_body); }
};

class ProcedureTable {
 public:
  // Adds an ordinary procedure at the end of the table.
  void add(std::string name, std::function<void()> body);
  // Gives the ordinary procedure of that name a new body, or adds it at the end when the
  // table has none (tests stand in for a procedure this way).
  void replace(std::string_view name, std::function<void()> body);
  // Adds a binary-module procedure with its parameter count.
  void add_binary(std::string name, int parameter_count,
                  std::function<void(std::span<const ValueRef>)> body);
  // The entry with that name (compared upper-cased), or nullptr.
  const ProcedureEntry* find(std::string_view name) const;
  const std::vector<ProcedureEntry>& entries() const { return entries_; }

 private:
  std::vector<ProcedureEntry> entries_;
};

}  // namespace tw
