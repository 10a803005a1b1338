#pragma once
// NAME: the list of available print fields, from which the layout editor's F2 picks
// the marker to type into the layout.

#include <vector>

#include "app/shell/records.h"
#include "app/shell/window.h"

namespace tw::app {

class Tallywick;

inline constexpr int kNameRows = 7;

struct NameLocals {
  NameLocals();
  Window window;
  FieldId pause;
  FieldId list;
  Long bar;                       // the highlighted row, 1 to 7
  std::vector<NamRecord> fields;  // the print-field records in FIELD_KEY order
  int top = 0;                    // the record shown on the first row (0-based)
};

// Shows the print fields seven at a time. Enter picks the highlighted one: NAM holds
// it and REQUEST becomes 0. Esc and Ctrl+Esc return without a choice (REQUEST unchanged).
void NAME(Tallywick& t, NameLocals& locals);

}  // namespace tw::app
