/*
 * Connects the printing procedures to the program at start-up. It first creates the locals, then
 * adds a closure under each procedure's name that passes the program object and those locals on,
 * and last declares the screens. Other code can then start a procedure by its name through the
 * runtime, as the menus do, without knowing its locals type.
 */
#include "app/printing/printing_procedures.h"

#include "app/printing/check_size.h"
#include "app/printing/form_check.h"
#include "app/printing/name.h"
#include "app/printing/number_words.h"
#include "app/printing/pregister.h"
#include "app/printing/print_align.h"
#include "app/printing/print_check.h"
#include "app/printing/print_format.h"
#include "app/printing/print_reg.h"

namespace tw::app {
void add_printing_procedures(Tallywick& t) {
  // The closures below capture these locals by reference, so the objects must outlive the
  // procedure table's use of them; a plain local variable here would dangle once this function
  // returns.
  PrintFormatLocals& print_format = make_locals<PrintFormatLocals>(t);
  CheckSizeLocals& check_size = make_locals<CheckSizeLocals>(t, t);
  FormCheckLocals& form_check = make_locals<FormCheckLocals>(t);
  NameLocals& name = make_locals<NameLocals>(t);
  PrintCheckLocals& print_check = make_locals<PrintCheckLocals>(t, t.g);
  PrintAlignLocals& print_align = make_locals<PrintAlignLocals>(t, t.g);
  PrintRegLocals& print_reg = make_locals<PrintRegLocals>(t, t.g);
  PregisterLocals& pregister = make_locals<PregisterLocals>(t, t.g, t.REG);
  // LOAD_LITERAL works on the globals alone and therefore has no locals object above.
  add_procedure(t, "LOAD_LITERAL", [&t] { LOAD_LITERAL(t.g); });
  add_procedure(t, "PRINT_FORMAT", [&t, &print_format] { PRINT_FORMAT(t, print_format); });
  add_procedure(t, "CHECK_SIZE", [&t, &check_size] { CHECK_SIZE(t, check_size); });
  add_procedure(t, "FORM_CHECK", [&t, &form_check] { FORM_CHECK(t, form_check); });
  add_procedure(t, "NAME", [&t, &name] { NAME(t, name); });
  add_procedure(t, "PRINT_CHECK", [&t, &print_check] { PRINT_CHECK(t, print_check); });
  add_procedure(t, "PRINT_ALIGN", [&t, &print_align] { PRINT_ALIGN(t, print_align); });
  add_procedure(t, "PRINT_REG", [&t, &print_reg] { PRINT_REG(t, print_reg); });
  add_procedure(t, "PREGISTER", [&t, &pregister] { PREGISTER(t, pregister); });
  // Six screens are declared. PRINT_ALIGN and PREGISTER have locals but no screen in this list,
  // and FORM_CHECK's screen sits directly in its locals, not inside a window.
  declare_screens(t, {&print_format.window.screen, &check_size.window.screen, &form_check.screen,
                      &name.window.screen, &print_check.window.screen, &print_reg.window.screen});
}

}  // namespace tw::app
