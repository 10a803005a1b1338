#pragma once
// REBUILD: the repair window. Each choice packs one of the application's files: its
// deleted slots go, the records are renumbered and every key file is built again.

#include "app/shell/window.h"

namespace tw::app {

class Tallywick;

struct RebuildLocals {
  RebuildLocals();
  Window window;
  FieldId pause;
  FieldId menu;
  // The register's backup before its rebuild could not be written, and that was said:
  // choosing the rebuild again goes on without one.
  bool told_no_backup = false;
};

enum RebuildChoice : int {
  kRebuildRegister = 1,
  kRebuildForm = 2,
  kRebuildNames = 3,
  kRebuildRemember = 4,
  kRebuildReturn = 5,
};

// Runs the window until the user returns; REQUEST is 1 after a successful rebuild and
// 0 after a refused or failed one. A file that cannot be opened stops the program
// ("ERROR IN PACK").
void REBUILD(Tallywick& t, RebuildLocals& r);

}  // namespace tw::app
