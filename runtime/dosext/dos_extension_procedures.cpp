/*
 * Connects the DOS extension module to the procedure table. One overload copies the process
 * environment into a vector and passes it to the other, which creates the module and adds an entry
 * per procedure. The entries are small lambdas that pass the checked parameters on by position,
 * and they share one module, so a search begun by SETDIR is still there for NEXTDIR.
 */
#include "runtime/dosext/dos_extension_procedures.h"

#include <memory>
#include <span>

#include "runtime/dosext/dos_extension_module.h"

// POSIX leaves this declaration to the program; the list ends with a null pointer.
extern char** environ;

namespace tw {

void add_dos_extension_procedures(Runtime& rt) {
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    environment.emplace_back(*entry);
  }
  add_dos_extension_procedures(rt, std::move(environment));
}

void add_dos_extension_procedures(Runtime& rt, std::vector<std::string> environment) {
  auto module = std::make_shared<DosExtensionModule>(rt, std::move(environment));
  // The lambdas below hold a plain reference to the module, so without this it would be destroyed
  // on return and they would dangle.
  rt.keep_alive(module);
  DosExtensionModule& m = *module;
  using Parameters = std::span<const ValueRef>;
  constexpr BinaryParameter kString = BinaryParameter::kString;
  constexpr BinaryParameter kShort = BinaryParameter::kShort;
  ProcedureTable& table = rt.procedures();
  table.add_binary("SPOOL", {kString}, [&m](Parameters p) { m.SPOOL(p[0]); });
  table.add_binary("SETDIR", {kString, kString}, [&m](Parameters p) { m.SETDIR(p[0], p[1]); });
  table.add_binary("NEXTDIR", {kString}, [&m](Parameters p) { m.NEXTDIR(p[0]); });
  table.add_binary("REMOVEDIR", {kString}, [&m](Parameters p) { m.REMOVEDIR(p[0]); });
  table.add_binary("MAKEDIR", {kString}, [&m](Parameters p) { m.MAKEDIR(p[0]); });
  table.add_binary("GODOS", {kShort}, [&m](Parameters p) { m.GODOS(p[0]); });
  table.add_binary("BOOT", std::vector<BinaryParameter>{}, [&m](Parameters) { m.BOOT(); });
  table.add_binary_function("COMMAND_LINE", {}, [&m](Parameters) { return m.COMMAND_LINE(); });
  table.add_binary_function("ENVIRONMENT", {kString},
                            [&m](Parameters p) { return m.ENVIRONMENT(p[0]); });
}

}  // namespace tw
