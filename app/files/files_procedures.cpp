#include "app/files/files_procedures.h"

namespace tw::app {

void add_files_procedures(Tallywick& t) {
  (void)t;  // no procedure of this folder is built yet
}

}  // namespace tw::app
