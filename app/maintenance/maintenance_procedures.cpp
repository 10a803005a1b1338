#include "app/maintenance/maintenance_procedures.h"

namespace tw::app {

void add_maintenance_procedures(Tallywick& t) {
  (void)t;  // no procedure of this folder is built yet
}

}  // namespace tw::app
