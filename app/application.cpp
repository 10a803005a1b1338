#include "app/application.h"

#include <memory>

#include "app/files/files_procedures.h"
#include "app/maintenance/maintenance_procedures.h"
#include "app/printing/printing_procedures.h"
#include "app/register/register_procedures.h"
#include "app/shell/delivered_files.h"
#include "app/shell/shell_procedures.h"
#include "app/shell/tallywick.h"
#include "runtime/dosext/dos_extension_procedures.h"

namespace tw::app {

Tallywick& register_application(Runtime& runtime, const std::string& delivered_from) {
  install_delivered_files(runtime.drives(), delivered_from);
  auto state = std::make_shared<Tallywick>(runtime);
  Tallywick& t = *state;
  runtime.keep_alive(state);
  // Each feature folder adds its own procedures; the shell's come first, TALLYWK
  // heading the table, and the binary module of DOS extension procedures ends it.
  add_shell_procedures(t);
  add_printing_procedures(t);
  add_register_procedures(t);
  add_files_procedures(t);
  add_maintenance_procedures(t);
  add_dos_extension_procedures(runtime);
  return t;
}

}  // namespace tw::app
