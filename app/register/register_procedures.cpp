#include "app/register/register_procedures.h"

namespace tw::app {

void add_register_procedures(Tallywick& t) {
  (void)t;  // no procedure of this folder is built yet
}

}  // namespace tw::app
