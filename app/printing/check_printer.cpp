#include "app/printing/check_printer.h"

#include "app/printing/check_layout.h"
#include "app/printing/number_words.h"
#include "app/shell/file_declarations.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "runtime/core/error_codes.h"
#include "runtime/print/report_statements.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

// The print check window's message line, where a message of a check run shows.
constexpr std::size_t kMessageLineWidth = 30;

constexpr int kPrintColumns = 80;
constexpr int kMaxEntries = 100;

// The text printed for an entry, by its print field number.
std::string item_text(const Tallywick& t, const DataField& entry) {
  const RegRecord& r = t.REG;
  switch (entry.DATA_NBR.get()) {
    case kFieldText:
      return std::string(entry.DATA.view());
    case kFieldDate:
      return picture_format(std::to_string(r.DATE.get()), pic_date);
    case kFieldCheckNumber:
      return picture_format(std::to_string(r.CHECK_NUMBER.get()), pic_num5);
    case kFieldPayee:
      return std::string(r.PAYEE.view());
    case kFieldAmount:
      return picture_format(r.CHECK_AMT.text(), pic_dollars_10);
    case kFieldAmountInWords:
      return amount_in_words(t.g, r.CHECK_AMT.get());
    case kFieldRemark:
      return std::string(r.REMARK.view());
    default:
      return {};
  }
}

// Copies the entry's item into its columns of the print line; nothing past column 80.
void place_entry(const Tallywick& t, const DataField& entry, std::string& print_line) {
  std::string item = item_text(t, entry);
  item.resize(kPrintColumns, ' ');
  const int col = entry.COL.get();
  for (int k = 0; k < entry.LENGTH.get(); ++k) {
    const int column = col + k;
    if (column > kPrintColumns) break;
    if (column < 1) continue;
    print_line[static_cast<std::size_t>(column - 1)] = k < kPrintColumns ? item[k] : ' ';
  }
}

// Prints one check for the register entry in t.REG: LINES lines, no form feed, so the
// next check starts on the line after its last.
void print_one_check(Tallywick& t, CheckReport& report) {
  int entry = 0;
  std::string print_line;
  for (int line = 1; line <= t.FOR.LINES.get(); ++line) {
    if (build_check_line(t, line, entry, print_line)) {
      assign_text(report.print_line.in(report.check_line), print_line);
      report_print(t.rt, report.check_line);
    } else {
      report_print(t.rt, report.empty_line);
    }
  }
}

// The first record of the check-format file in t.FOR. Returns the error code: 0 when
// it was read. An open file counts as opened.
std::uint16_t read_check_format(Tallywick& t) {
  t.for_file.open();
  const std::uint16_t opened = t.rt.error_code();
  if (opened != err::kNone && opened != err::kFileAlreadyOpen) return opened;
  t.for_file.set();
  if (failed(t.rt)) return t.rt.error_code();
  t.for_file.next();
  return t.rt.error_code();
}

}  // namespace

CheckReport::CheckReport(Globals& g)
    : report({.line_counter = g.LINE_NO.ref(), .page_counter = g.PAGE_NO.ref()}),
      check_line({.report = &report, .text = std::string(kPrintColumns, ' ') + "\n\r\r"}),
      empty_line({.report = &report, .text = " \n\r\r"}),
      print_line(DetailBuilder(check_line)
                     .field({.kind = DetailFieldKind::kString, .offset = 0, .width = 80})) {}

bool build_check_line(const Tallywick& t, int line, int& entry, std::string& print_line) {
  print_line.assign(kPrintColumns, ' ');
  const auto& entries = t.FOR.DATA_FIELDS;
  if (entry >= kMaxEntries || entries.element_unchecked(entry).ROW.get() != line) return false;
  while (entry < kMaxEntries && entries.element_unchecked(entry).ROW.get() == line) {
    place_entry(t, entries.element_unchecked(entry), print_line);
    ++entry;
  }
  return true;
}

void print_check_range(Tallywick& t, CheckReport& report, int first, int last) {
  if (read_check_format(t) != err::kNone) {
    t.g.MESSAGE = file_error_message(t.rt, t.for_file, kMessageLineWidth);
    return;
  }
  // From the main menu the register is not open yet: open it for this run only, and
  // report a register that cannot be opened instead of stopping the program.
  const bool opened_here = !t.reg_file.is_open();
  if (opened_here) {
    t.reg_file.open();
    if (failed(t.rt)) {
      t.g.MESSAGE = register_open_message(t.rt, t.reg_file, kMessageLineWidth);
      return;
    }
  }
  report_open(t.rt, report.report);
  t.REG.CHECK_NUMBER = first;
  for_each_record_from(t.rt, t.reg_file, kRegCheckKey, [&] {
    if (t.REG.CHECK_NUMBER.get() > last) return false;
    t.g.REQUEST = 1;
    print_one_check(t, report);
    return true;
  });
  if (t.g.REQUEST.get() == 0) t.g.MESSAGE = "No checks within range";
  report_close(t.rt, report.report);
  if (opened_here) t.reg_file.close();
}

}  // namespace tw::app
