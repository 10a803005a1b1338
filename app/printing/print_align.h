#pragma once
// PRINT_ALIGN: the alignment guide, a numbered grid of 66 lines by 80 columns with
// rulers, which the user lays over a blank check form to find each item's line and
// column.

#include "app/shell/globals.h"
#include "runtime/print/detail_builder.h"

namespace tw::app {

class Tallywick;

// The guide report: no page breaks, no header or footer, counters LINE_NO and PAGE_NO.
struct PrintAlignLocals {
  explicit PrintAlignLocals(Globals& g);
  Report guide;
  Detail top;                  // two blanks and the ruler, two blanks and the "v" marks
  Detail numbered;             // the line number, 80 blank columns, the line number again
  Detail bottom;               // the "^" marks, then the ruler
  DetailFieldId left_number;   // numbered's line number on the left
  DetailFieldId right_number;  // and on the right
};

// Prints the guide at once: its top, lines 1 to 66 (the longest check), its bottom.
void PRINT_ALIGN(Tallywick& t, PrintAlignLocals& locals);

}  // namespace tw::app
