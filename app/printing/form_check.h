#pragma once
// FORM_CHECK: the check layout editor. The layout is edited in pages of 22 check
// lines under a column ruler; F2 types a print field's marker at the cursor; the last
// page's end saves the layout and compiles its markers into print positions.

#include <array>
#include <string>

#include "app/shell/frame_texts.h"
#include "runtime/core/variables.h"
#include "runtime/screen/screen_builder.h"

namespace tw::app {

class Tallywick;

inline constexpr int kLinesPerPage = 22;

struct FormCheckLocals {
  FormCheckLocals();
  std::string ruler;  // check columns 1 to 78
  Screen screen;
  std::array<ElementId, kLinesPerPage> line_numbers{};  // pic_num2b, blank past LINES
  FieldId pause;
  std::array<FieldId, kLinesPerPage> rows{};  // one layout line each
  FieldId end;
  std::array<String<78>, kLinesPerPage> row_text;  // the rows' values
  int page = 1;
};

// Edits FOR (read by CHECK_SIZE). Esc on page 1's first field and Ctrl+Esc leave
// without saving; completing the last page writes the record, sets REQUEST to 0 and
// compiles the layout (a write error stops the program). The format record buffer is
// cleared whenever the editor ends.
void FORM_CHECK(Tallywick& t, FormCheckLocals& locals);

// The record written, then its markers compiled into DATA_FIELDS with the print-field
// file and the record written again. Stops the program when a write fails.
void save_compiled_layout(Tallywick& t);

}  // namespace tw::app
