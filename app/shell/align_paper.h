#pragma once
// ALIGN_PAPER: the window that lets the user line up continuous forms before printing.

#include "app/shell/window.h"
#include "runtime/print/report.h"

namespace tw::app {

class Tallywick;

struct AlignPaperLocals {
  AlignPaperLocals();
  Window window;
  FieldId first_position;
  FieldId key_field;  // shows "Enter" and waits for one key
  // The paper alignment mark: "*" and two carriage returns, so that the print head
  // marks the current position and the paper does not move.
  Report mark_report{{.body_length = 66}};
  Detail mark{{.report = &mark_report, .text = "*\r\r"}};
};

void ALIGN_PAPER(Tallywick& t, AlignPaperLocals& a);

}  // namespace tw::app
