#include "app/register/register_procedures.h"

#include "app/register/checkbook.h"

namespace tw::app {

void add_register_procedures(Tallywick& t) {
  CheckbookLocals& checkbook = make_locals<CheckbookLocals>(t);
  add_procedure(t, "CHECKBOOK", [&t, &checkbook] { CHECKBOOK(t, checkbook); });
}

}  // namespace tw::app
