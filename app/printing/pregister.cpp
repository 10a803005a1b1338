#include "app/printing/pregister.h"

#include <string>
#include <string_view>

#include "app/ledger/running_balance.h"
#include "app/shell/file_declarations.h"
#include "app/shell/money_figure.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "runtime/core/day_number.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/print/report_statements.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

constexpr int kLineWidth = 80;
constexpr std::uint8_t kBodyLines = 50;  // 25 entries of two lines
constexpr char kRule = '\xC4';           // the horizontal line character

// One printed line of 80 columns with each text at its 1-based column.
struct Placed {
  int column;
  std::string_view text;
};
std::string line_of(std::initializer_list<Placed> texts) {
  std::string line(kLineWidth, ' ');
  for (const Placed& p : texts) line.replace(p.column - 1, p.text.size(), p.text);
  return line;
}

// Rules over the columns first to last of the report's seven columns.
std::string rules_line() {
  std::string line(kLineWidth, ' ');
  const int spans[][2] = {{1, 5}, {7, 14}, {16, 44}, {46, 48}, {50, 58}, {60, 68}, {70, 80}};
  for (const auto& s : spans) line.replace(s[0] - 1, s[1] - s[0] + 1, s[1] - s[0] + 1, kRule);
  return line;
}

// Page header, 10 lines: five empty lines, the date, title and time, an empty line,
// the two heading lines and the rules.
constexpr std::uint16_t kHeaderLine6 = 6;  // offset of line 6 in the block
std::string header_text() {
  return "\n\n\n\n\n\r" + std::string(kLineWidth, ' ') + "\n\n\r" +
         line_of({{1, "Check"}, {52, "Check"}, {61, "Deposit"}}) + "\n\r" +
         line_of({{2, "No."},
                  {9, "Date"},
                  {26, "Payee"},
                  {47, "T"},
                  {52, "Amount"},
                  {62, "Amount"},
                  {72, "Balance"}}) +
         "\n\r" + rules_line() + "\n\r\r";
}

// Page footer, 6 lines: two empty lines, "Page" and the page number, four empty lines.
constexpr std::uint16_t kFooterLine = 3;
std::string footer_text() { return "\n\n\r" + line_of({{37, "Page"}}) + "\n\n\n\n\r\r"; }

// Entry, 2 lines: the entry's fields and amount, then its remark and the balance.
constexpr std::uint16_t kEntryLine2 = kLineWidth + 2;
std::string entry_text() {
  return std::string(kLineWidth, ' ') + "\n\r" + std::string(kLineWidth, ' ') + "\n\r\r";
}

// The place of a text at a 1-based column of the line starting at line_offset.
constexpr std::uint16_t at(std::uint16_t line_offset, int column) {
  return static_cast<std::uint16_t>(line_offset + column - 1);
}

DetailField bound_picture(std::uint16_t offset, const Picture& picture, ValueRef v) {
  return {
      .kind = DetailFieldKind::kBoundPictured, .offset = offset, .picture = &picture, .bound = v};
}
DetailField bound_text(std::uint16_t offset, std::uint16_t width, ValueRef v) {
  return {.kind = DetailFieldKind::kBoundString, .offset = offset, .width = width, .bound = v};
}

// Reads the next entry in date order, adds it to the balance and stops at one dated
// in the range; false at the end of the register (every entry after the range is
// still read, so the balance always runs over the whole register).
bool next_in_range(Tallywick& t, PregisterLocals& p) {
  const RegRecord& reg = t.REG;
  bool in_range = false;
  for_each_next(t.rt, t.reg_file, [&] {
    p.entry_amount = entry_amount(reg);
    RunningBalance balance(p.balance);
    balance.add(reg);
    p.balance = balance.value();
    const std::int32_t date = reg.DATE.get();
    in_range = date >= t.g.REPORT_FROM.get() && date <= t.g.REPORT_TO.get();
    return !in_range;
  });
  return in_range;
}

}  // namespace

PregisterLocals::PregisterLocals(Globals& g, RegRecord& reg)
    : report({.body_length = kBodyLines,
              .line_counter = g.LINE_NO,
              .page_counter = g.PAGE_NO,
              .header = &header,
              .footer = &footer}),
      header({.report = &report, .text = header_text()}),
      footer({.report = &report,
              .text = footer_text(),
              .fields = {bound_picture(at(kFooterLine, 42), pic_num3, g.PAGE_NO)}}),
      entry(
          {.report = &report,
           .text = entry_text(),
           .fields = {bound_picture(at(0, 1), pic_num5b, reg.CHECK_NUMBER),
                      bound_picture(at(0, 7), pic_date, reg.DATE),
                      bound_text(at(0, 16), 29, reg.PAYEE), bound_text(at(0, 46), 3, reg.RECONCILE),
                      bound_picture(at(0, 50), pic_amount_9b, reg.CHECK_AMT),
                      bound_picture(at(0, 60), pic_amount_9b, reg.DEPOSIT_AMT),
                      bound_picture(at(0, 70), pic_dollars_11, entry_amount),
                      bound_text(at(kEntryLine2, 16), 25, reg.REMARK)}}) {
  DetailBuilder h(header);
  header_date = h.field(
      {.kind = DetailFieldKind::kPictured, .offset = at(kHeaderLine6, 1), .picture = &pic_date});
  header_title =
      h.field({.kind = DetailFieldKind::kString, .offset = at(kHeaderLine6, 10), .width = 63});
  header_time = h.field({.kind = DetailFieldKind::kPictured,
                         .offset = at(kHeaderLine6, 74),
                         .picture = &pic_time_ampm});
  balance_field = DetailBuilder(entry).field(
      {.kind = DetailFieldKind::kString, .offset = at(kEntryLine2, 70), .width = 11});
}

void PREGISTER(Tallywick& t, PregisterLocals& p) {
  p.entry_amount = 0;
  p.balance = 0;
  t.reg_file.set(kRegDateKey);
  if (!next_in_range(t, p)) {
    t.g.REQUEST = 0;
    return;
  }
  const std::string title = clip(t.CHK.FILE_NAME.view()) + " REGISTER";
  assign_text(p.header_title.in(p.header), center(title, 63));
  assign_long(p.header_date.in(p.header), today(t.rt.clock()));
  assign_long(p.header_time.in(p.header), clock(t.rt.clock()));
  report_open(t.rt, p.report);
  do {
    // A balance below zero shows in parentheses, as on the register screen; every digit
    // of a balance beyond what pic_dollars_11 holds shows too.
    assign_text(p.balance_field.in(p.entry), figure_11(p.balance.get(), FigureStyle::kDollars));
    report_print(t.rt, p.entry);
  } while (next_in_range(t, p));
  report_close(t.rt, p.report);
  t.rt.platform().printer().flush();
}

}  // namespace tw::app
