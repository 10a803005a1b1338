#include "app/printing/printing_procedures.h"

#include "app/printing/number_words.h"

namespace tw::app {

void add_printing_procedures(Tallywick& t) {
  add_procedure(t, "LOAD_LITERAL", [&t] { LOAD_LITERAL(t.g); });
}

}  // namespace tw::app
