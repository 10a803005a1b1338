#pragma once
// The procedure table: every procedure of the program by name, in table order. The
// main procedure TALLYWK is the first entry. Application procedures take no
// parameters; the binary module's DOS extension procedures and functions take
// variables, whose number and types the call checks against the entry.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value.h"

namespace tw {

// The type of a binary-module parameter: a string or group (its bytes and length), or
// a 16-bit integer. The values are those of the module table's parameter slots.
enum class BinaryParameter : std::uint8_t { kString = 0, kShort = 1 };

// True when the variable can be passed for a parameter of that type.
bool parameter_fits(BinaryParameter type, const ValueRef& variable);

struct ProcedureEntry {
  std::string name;            // upper case, at most 20 characters
  std::function<void()> body;  // an ordinary procedure
  // A binary-module procedure, or a function giving a string: its parameters are the
  // caller's variables.
  std::function<void(std::span<const ValueRef>)> binary_body;
  std::function<std::string(std::span<const ValueRef>)> binary_function;
  int parameter_count = 0;  // binary module only
  // The parameters' types, checked by the call; empty when only the count is checked.
  std::vector<BinaryParameter> parameter_types;
  bool in_binary_module() const { return binary_body || binary_function; }
  bool is_function() const { return static_cast<bool>(binary_function); }
};

class ProcedureTable {
 public:
  // Adds an ordinary procedure at the end of the table.
  void add(std::string name, std::function<void()> body);
  // Gives the ordinary procedure of that name a new body, or adds it at the end when the
  // table has none (tests stand in for a procedure this way).
  void replace(std::string_view name, std::function<void()> body);
  // Adds a binary-module procedure with its parameter count (types not checked).
  void add_binary(std::string name, int parameter_count,
                  std::function<void(std::span<const ValueRef>)> body);
  // Adds a binary-module procedure with the types of its parameters.
  void add_binary(std::string name, std::vector<BinaryParameter> parameters,
                  std::function<void(std::span<const ValueRef>)> body);
  // Adds a binary-module function giving a string, with the types of its parameters.
  void add_binary_function(std::string name, std::vector<BinaryParameter> parameters,
                           std::function<std::string(std::span<const ValueRef>)> body);
  // The entry with that name (compared upper-cased), or nullptr.
  const ProcedureEntry* find(std::string_view name) const;
  const std::vector<ProcedureEntry>& entries() const { return entries_; }

 private:
  std::vector<ProcedureEntry> entries_;
};

}  // namespace tw
