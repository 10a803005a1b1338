/*
 * Keeps procedures in a list in the order they were added and finds them by a linear search that
 * ignores case. Names are upper-cased when stored. Adding does not look for duplicates, so find()
 * returns the earliest entry of a name. Which of an entry's three callables is filled decides its
 * kind.
 */
#include "runtime/core/procedure_table.h"

#include <algorithm>
#include <cctype>

namespace tw {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  // The sizes must match first, as this form of std::equal reads b for the whole length of a. The
  // casts matter because toupper is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

std::string upper_name(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

void ProcedureTable::add(std::string name, std::function<void()> body) {
  ProcedureEntry entry;
  entry.name = upper_name(std::move(name));
  entry.body = std::move(body);
  entries_.push_back(std::move(entry));
}

void ProcedureTable::replace(std::string_view name, std::function<void()> body) {
  for (ProcedureEntry& entry : entries_) {
    // Binary-module entries of the same name are passed over and stay untouched; a replaced entry
    // keeps its place in the table.
    if (same_name(entry.name, name) && !entry.in_binary_module()) {
      entry.body = std::move(body);
      return;
    }
  }
  add(std::string(name), std::move(body));
}

void ProcedureTable::add_binary(std::string name, int parameter_count,
                                std::function<void(std::span<const ValueRef>)> body) {
  ProcedureEntry entry;
  entry.name = upper_name(std::move(name));
  entry.binary_body = std::move(body);
  entry.parameter_count = parameter_count;
  entries_.push_back(std::move(entry));
}

void ProcedureTable::add_binary(std::string name, std::vector<BinaryParameter> parameters,
                                std::function<void(std::span<const ValueRef>)> body) {
  const int count = static_cast<int>(parameters.size());
  add_binary(std::move(name), count, std::move(body));
  // The call above has just appended the entry, so back() is the one that receives the types.
  entries_.back().parameter_types = std::move(parameters);
}

void ProcedureTable::add_binary_function(
    std::string name, std::vector<BinaryParameter> parameters,
    std::function<std::string(std::span<const ValueRef>)> body) {
  ProcedureEntry entry;
  entry.name = upper_name(std::move(name));
  // Leaving binary_body empty and filling this one is what makes is_function() true.
  entry.binary_function = std::move(body);
  entry.parameter_count = static_cast<int>(parameters.size());
  entry.parameter_types = std::move(parameters);
  entries_.push_back(std::move(entry));
}

bool parameter_fits(BinaryParameter type, const ValueRef& variable) {
  switch (type) {
    case BinaryParameter::kString:
      return variable.is_text();
    case BinaryParameter::kShort:
      // The type must match exactly: a LONG or BYTE variable is refused, not converted.
      return variable.type == ValueType::kShort;
  }
  return false;
}

// The pointer refers into the vector, so adding another procedure can invalidate it; use it before
// the table grows.
const ProcedureEntry* ProcedureTable::find(std::string_view name) const {
  for (const ProcedureEntry& entry : entries_) {
    if (same_name(entry.name, name)) return &entry;
  }
  return nullptr;
}

}  // namespace tw
