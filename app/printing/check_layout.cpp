/*
 * Turns the bracketed markers of a form's text lines into its list of print positions. For each
 * marker the compiler takes row and column from where the bracket stands, asks the caller's lookup
 * for the print field, and works out the length from the closing bracket or the field's default.
 * All results go into the record passed in, whose old entries are cleared first.
 */
#include "app/printing/check_layout.h"

#include <string>

#include "runtime/core/string_ops.h"

namespace tw::app {
namespace {

constexpr int kLastColumn = 80;

// The print field number written at positions p + 1 and p + 2 (1-based) of a line.
int marker_number(const std::string& line, std::size_t p) {
  std::string digits;
  if (p < line.size()) digits += line[p];
  if (p + 1 < line.size()) digits += line[p + 1];
  String<2> text(clip(digits));
  return static_cast<int>(text.as_long());
}

}  // namespace

void compile_layout(ForRecord& form, const PrintFieldLookup& find_field) {
  form.DATA_FIELDS.clear();
  form.NBR_OF_FIELD = 0;
  int k = 0;
  // The caps of 66 lines and 100 entries keep the unchecked element access within bounds.
  const int lines = std::min<int>(form.LINES.get(), 66);
  for (int row = 1; row <= lines && k < 100; ++row) {
    const std::string stored(form.GROUP.element_unchecked(row - 1).LINE_FORMAT.view());
    std::string work = stored;
    for (std::size_t open = work.find('['); open != std::string::npos && k < 100;
         open = work.find('[')) {
      // Blanking the bracket lets the next find move on; otherwise the same marker would be found
      // again.
      work[open] = ' ';
      const int p = static_cast<int>(open) + 1;  // 1-based column of "["
      DataField& entry = form.DATA_FIELDS.element_unchecked(k);
      entry.ROW = row;
      entry.COL = p;

      const int number = marker_number(stored, open + 1);
      const NamRecord* field = find_field(number);
      const int default_length = field != nullptr ? field->FIELD_LENGTH.get() : 0;
      entry.DATA_NBR = field != nullptr ? number : 0;

      int length = default_length;
      const std::size_t close = work.find(']');
      if (close != std::string::npos) {
        work[close] = ' ';
        // Both brackets count: columns 10 to 21 give 12. A bracket left of the marker gives less
        // than 1.
        length = static_cast<int>(close) + 1 - p + 1;
        if (length < 1) length = default_length;
      }
      if (entry.DATA_NBR.get() == kFieldText) {
        length = std::max(length - 4, 1);
        // The brackets and two digits take 4 columns, so a 23-column marker keeps 19 characters of
        // text.
        entry.DATA = work.substr(std::min<std::size_t>(open + 3, work.size()),
                                 static_cast<std::size_t>(length));
      } else {
        entry.DATA.clear();
      }
      length = std::min(length, kLastColumn - p + 1);
      entry.LENGTH = std::max(length, 0);
      form.NBR_OF_FIELD = form.NBR_OF_FIELD.get() + 1;
      ++k;
    }
  }
}

}  // namespace tw::app
