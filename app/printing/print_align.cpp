/*
 * Prints a fixed grid as one report: a two-line top, 66 numbered lines and a two-line bottom. A
 * single numbered detail serves all 66 lines, its two number fields being reassigned before each
 * print.
 */
#include "app/printing/print_align.h"

#include <string>

#include "app/printing/check_ruler.h"
#include "app/shell/tallywick.h"
#include "runtime/print/report_statements.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

constexpr int kGuideLines = 66;
constexpr int kGuideColumns = 80;

// Each line ends in LF CR; the block ends with one more CR.
std::string guide_lines(const std::string& first, const std::string& second) {
  // The two blanks match the width of the left line number, so ruler column 1 stands over the
  // first grid column.
  return "  " + first + "\n\r" + "  " + second + "\n\r\r";
}

}  // namespace

PrintAlignLocals::PrintAlignLocals(Globals& g)
    : guide({.line_counter = g.LINE_NO.ref(), .page_counter = g.PAGE_NO.ref()}),
      top({.report = &guide,
           .text = guide_lines(column_ruler(kGuideColumns), column_marks(kGuideColumns, 'v'))}),
      numbered({.report = &guide, .text = std::string(2 + kGuideColumns + 2, ' ') + "\n\r\r"}),
      bottom({.report = &guide,
              .text = guide_lines(column_marks(kGuideColumns, '^'), column_ruler(kGuideColumns))}) {
  DetailBuilder b(numbered);
  left_number = b.field({.kind = DetailFieldKind::kPictured, .offset = 0, .picture = &pic_num2});
  // Offset 82 lies just past the left number's two columns and the 80 grid columns.
  right_number = b.field(
      {.kind = DetailFieldKind::kPictured, .offset = 2 + kGuideColumns, .picture = &pic_num2});
}

void PRINT_ALIGN(Tallywick& t, PrintAlignLocals& a) {
  report_open(t.rt, a.guide);
  report_print(t.rt, a.top);
  for (int n = 1; n <= kGuideLines; ++n) {
    // Both numbers must be set before the print, or the line would repeat the previous one's.
    assign_long(a.left_number.in(a.numbered), n);
    assign_long(a.right_number.in(a.numbered), n);
    report_print(t.rt, a.numbered);
  }
  report_print(t.rt, a.bottom);
  report_close(t.rt, a.guide);
}

}  // namespace tw::app
