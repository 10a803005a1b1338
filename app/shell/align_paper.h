#pragma once
// ALIGN_PAPER: the window that lets the user line up continuous forms before printing.

#include "app/shell/frame_texts.h"
#include "runtime/print/report.h"
#include "runtime/screen/screen_builder.h"

namespace tw::app {

class Tallywick;

struct AlignPaperLocals {
  AlignPaperLocals();
  FrameTexts frame{41};
  Screen screen;
  FieldId first_position;
  FieldId key_field;  // shows "Enter" and waits for one key
  // The paper alignment mark: "*" and two carriage returns, so that the print head
  // marks the current position and the paper does not move.
  Report mark_report{{.body_length = 66}};
  Detail mark{{.report = &mark_report, .text = "*\r\r"}};
};

void ALIGN_PAPER(Tallywick& t, AlignPaperLocals& a);

}  // namespace tw::app
