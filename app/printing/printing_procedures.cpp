#include "app/printing/printing_procedures.h"

#include <memory>

#include "app/printing/number_words.h"
#include "app/printing/pregister.h"
#include "app/printing/print_reg.h"

namespace tw::app {

void add_printing_procedures(Tallywick& t) {
  add_procedure(t, "LOAD_LITERAL", [&t] { LOAD_LITERAL(t.g); });
  // The register report's locals refer to the globals and the register's record buffer.
  auto print_reg = std::make_shared<PrintRegLocals>(t.g);
  auto pregister = std::make_shared<PregisterLocals>(t.g, t.REG);
  t.rt.keep_alive(print_reg);
  t.rt.keep_alive(pregister);
  add_procedure(t, "PRINT_REG", [&t, &p = *print_reg] { PRINT_REG(t, p); });
  add_procedure(t, "PREGISTER", [&t, &p = *pregister] { PREGISTER(t, p); });
}

}  // namespace tw::app
