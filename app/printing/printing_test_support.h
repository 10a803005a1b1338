#pragma once
// Test support for the check printing tests (included only by *_test.cpp): the
// delivered print fields and a check format made from layout lines, written into the
// rig's directory as the delivered-file maker writes them (markers compiled).

#include <string>
#include <vector>

#include "app/app_test_rig.h"
#include "app/printing/delivered_files_maker.h"

namespace tw::app::testing {

// The print fields as delivered (data/print_fields.txt).
inline std::vector<PrintFieldSource> delivered_print_fields() {
  return {{1, "Text", 20, "[01Your text here]"},
          {2, "Date", 12, "[02  /  /  ]"},
          {3, "Check Number", 8, "[03 No.]"},
          {4, "Payee", 48, "[04 Payee......................................]"},
          {5, "Amount", 12, "[05 Amount ]"},
          {6, "Amount in Words", 65,
           "[06 Amount in words.............................................]"},
          {7, "Remark", 27, "[07 Memo..................]"}};
}

// Writes CHK_NAME.DAT and CHK_FORM.DAT (format 1 of `lines` lines, check line 1 first)
// into the rig's drive C: before it runs.
inline void deliver_format(AppRig& rig, int lines, const std::vector<std::string>& text) {
  std::string error;
  ASSERT_TRUE(write_delivered_files(rig.platform.memory.root(), delivered_print_fields(),
                                    {.lines = lines, .text = text}, &error))
      << error;
}

// A check line as printed with items: 80 columns, LF, CR, CR.
inline std::string item_line(std::string columns) {
  columns.resize(80, ' ');
  return columns + "\n\r\r";
}
inline const std::string kEmptyLine = " \n\r\r";

}  // namespace tw::app::testing
