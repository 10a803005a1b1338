// A report of three pages: page header and footer with the page number, details
// showing the line counter, the last page filled to its length at close.

#include <gtest/gtest.h>

#include "runtime/print/report.h"
#include "runtime/print/report_statements.h"
#include "runtime/print/report_test_support.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw {
namespace {

using testing::ReportTest;

struct ThreePageReport {
  ThreePageReport(ValueRef line_no, ValueRef page_no, ValueRef entry)
      : report({.body_length = 4,
                .line_counter = line_no,
                .page_counter = page_no,
                .header = &header,
                .footer = &footer}),
        // "TALLYWICK TEST  page 99" / a rule: 2 lines.
        header({.report = &report,
                .text = "TALLYWICK TEST  page __\n\r----------\n\r\r",
                .fields = {{.kind = DetailFieldKind::kBoundPictured,
                            .offset = 21,
                            .picture = &pic_num2,
                            .bound = page_no}}}),
        // An empty line, then "Page 999": 2 lines.
        footer({.report = &report,
                .text = "\n\rPage ___\n\r\r",
                .fields = {{.kind = DetailFieldKind::kBoundPictured,
                            .offset = 7,
                            .picture = &pic_num3,
                            .bound = page_no}}}),
        // "Entry 99999 line 99" / "  remark": 2 lines.
        entry_detail({.report = &report,
                      .text = "Entry _____ line __\n\r  remark\n\r\r",
                      .fields = {{.kind = DetailFieldKind::kBoundPictured,
                                  .offset = 6,
                                  .picture = &pic_num5,
                                  .bound = entry},
                                 {.kind = DetailFieldKind::kBoundPictured,
                                  .offset = 17,
                                  .picture = &pic_num2,
                                  .bound = line_no}}}) {}
  Report report;
  Detail header;
  Detail footer;
  Detail entry_detail;
};

TEST_F(ReportTest, ThreePagesByteForByte) {
  std::uint8_t entry_bytes[2] = {};
  ValueRef entry = ValueRef::short_(entry_bytes);
  ThreePageReport r(LINE_NO, PAGE_NO, entry);

  report_open(runtime, r.report);
  struct After {
    int line_no;
    int page_no;
    int lines_on_page;
  };
  // Each page holds two entries; the line counter counts header lines too.
  const After after[] = {{5, 1, 2}, {7, 1, 4}, {5, 2, 2}, {7, 2, 4}, {5, 3, 2}};
  for (int n = 1; n <= 5; ++n) {
    assign_long(entry, n);
    report_print(runtime, r.entry_detail);
    const After& a = after[n - 1];
    EXPECT_EQ(line_no(), a.line_no) << n;
    EXPECT_EQ(page_no(), a.page_no) << n;
    EXPECT_EQ(r.report.lines_on_page(), a.lines_on_page) << n;
  }
  report_close(runtime, r.report);

  const std::string expected =
      "TALLYWICK TEST  page  1\n\r----------\n\r\r"
      "Entry     1 line  3\n\r  remark\n\r\r"
      "Entry     2 line  5\n\r  remark\n\r\r"
      "\r"
      "\n\rPage   1\n\r\r"
      "TALLYWICK TEST  page  2\n\r----------\n\r\r"
      "Entry     3 line  3\n\r  remark\n\r\r"
      "Entry     4 line  5\n\r  remark\n\r\r"
      "\r"
      "\n\rPage   2\n\r\r"
      "TALLYWICK TEST  page  3\n\r----------\n\r\r"
      "Entry     5 line  3\n\r  remark\n\r\r"
      "\r\n\n"  // the last page filled: two lines short of the body
      "\n\rPage   3\n\r\r";
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(line_no(), 9);
  EXPECT_EQ(page_no(), 3);
  EXPECT_EQ(runtime.error_code(), 0);
  EXPECT_EQ(printer().jobs(), 1);
  EXPECT_FALSE(r.report.is_open());
  // Every page is header + body + footer = 8 lines of paper.
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 3 * 8);
}

}  // namespace
}  // namespace tw
