#include "runtime/print/report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "runtime/print/detail_builder.h"
#include "runtime/print/report_statements.h"
#include "runtime/print/report_test_support.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw {
namespace {

using testing::Layout;
using testing::repeat;
using testing::ReportTest;
using testing::TestReport;

TEST_F(ReportTest, BodyLengthZeroNeverBreaksAndFootsOnceAtClose) {
  TestReport r({.body_length = 0, .footer = "END\n\r\r"}, LINE_NO, PAGE_NO);
  report_open(runtime, r.report);
  for (int i = 0; i < 70; ++i) report_print(runtime, r.detail);
  report_close(runtime, r.report);
  EXPECT_EQ(printed(), repeat("x\n\r\r", 70) + "\r" + "END\n\r\r");
  EXPECT_EQ(line_no(), 1 + 70 + 1);
  EXPECT_EQ(page_no(), 1);
  EXPECT_EQ(printer().jobs(), 1);
  EXPECT_EQ(runtime.error_code(), 0);
}

// With body length 50 and 48 lines on the page, a detail that fits exactly stays; one
// line more breaks the page first: CR, the fill line feeds, footer, header, detail.
TEST_F(ReportTest, PageBreaksWhenTheDetailWouldNotFit) {
  struct Case {
    std::string detail;
    std::string tail;
    int line_no;
    int page_no;
  };
  const Case cases[] = {
      {"a\n\rb\n\r\r", "a\n\rb\n\r\r", 2 + 48 + 2, 1},
      {"a\n\rb\n\rc\n\r\r", "\r\n\nF\n\r\rH\n\r\ra\n\rb\n\rc\n\r\r", 2 + 3, 2},
  };
  for (const Case& c : cases) {
    printer().clear();
    TestReport r({.body_length = 50, .header = "H\n\r\r", .footer = "F\n\r\r", .other = c.detail},
                 LINE_NO, PAGE_NO);
    report_open(runtime, r.report);
    for (int i = 0; i < 48; ++i) report_print(runtime, r.detail);
    ASSERT_EQ(r.report.lines_on_page(), 48);
    report_print(runtime, r.other);
    EXPECT_EQ(printed(), "H\n\r\r" + repeat("x\n\r\r", 48) + c.tail) << c.detail;
    EXPECT_EQ(line_no(), c.line_no);
    EXPECT_EQ(page_no(), c.page_no);
  }
}

// A detail taller than the body breaks the page even at its top and is not split; the
// footer after it has nothing to fill.
TEST_F(ReportTest, DetailTallerThanTheBodyPrintsWholeAfterABreak) {
  TestReport r(
      {.body_length = 2, .header = "H\n\r\r", .footer = "F\n\r\r", .other = "a\n\rb\n\rc\n\r\r"},
      LINE_NO, PAGE_NO);
  report_open(runtime, r.report);
  report_print(runtime, r.other);
  report_close(runtime, r.report);
  EXPECT_EQ(printed(), "H\n\r\r\r\n\nF\n\r\rH\n\r\ra\n\rb\n\rc\n\r\r\rF\n\r\r");
  EXPECT_EQ(page_no(), 2);
}

TEST_F(ReportTest, ClosingAReportNeverOpenedPrintsNothing) {
  TestReport r({.body_length = 50, .header = "H\n\r\r", .footer = "F\n\r\r"}, LINE_NO, PAGE_NO);
  runtime.set_error(7);
  report_close(runtime, r.report);
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(runtime.error_code(), 0);
  EXPECT_EQ(printer().jobs(), 0);
}

// The first page reads 1 and the first detail starts on the line after the header;
// opening again changes nothing.
TEST_F(ReportTest, OpeningStartsThePageCountersOnce) {
  const std::string header = "\n\n\n\n\n\rTITLE\n\n\rA\n\rB\n\rC\n\r\r";  // 10 lines
  TestReport r({.body_length = 50, .header = header, .footer = "F\n\r\r"}, LINE_NO, PAGE_NO);
  report_open(runtime, r.report);
  EXPECT_EQ(page_no(), 1);
  EXPECT_EQ(line_no(), 11);
  report_print(runtime, r.detail);
  report_open(runtime, r.report);
  EXPECT_EQ(page_no(), 1);
  EXPECT_EQ(line_no(), 12);
  EXPECT_EQ(r.report.lines_on_page(), 1);
  EXPECT_EQ(printed(), header + "x\n\r\r");
}

TEST_F(ReportTest, DetailWithoutLineFeedsNeverBreaks) {
  // The paper alignment mark: a report of 66 lines without counters.
  TestReport r({.body_length = 66, .footer = "F\n\r\r", .detail = "*\r\r", .counters = false},
               LINE_NO, PAGE_NO);
  for (int i = 0; i < 100; ++i) report_print(runtime, r.detail);  // opens the report
  EXPECT_EQ(r.report.lines_on_page(), 0);
  EXPECT_EQ(printed(), repeat("*\r\r", 100));
  EXPECT_EQ(line_no(), 0);  // no counters: the variables are untouched
}

TEST_F(ReportTest, PrintingTheHeaderOrFooterDetailPagesByHand) {
  TestReport r({.body_length = 5, .header = "H\n\r\r", .footer = "F\n\r\r"}, LINE_NO, PAGE_NO);
  report_open(runtime, r.report);
  report_print(runtime, r.detail);
  report_print(runtime, r.header);  // a new page without a footer
  EXPECT_EQ(page_no(), 2);
  EXPECT_EQ(line_no(), 2);
  report_print(runtime, r.detail);
  report_print(runtime, r.footer);  // the page filled to the body length
  EXPECT_EQ(printed(), "H\n\r\rx\n\r\rH\n\r\rx\n\r\r\r\n\n\n\nF\n\r\r");
  EXPECT_EQ(line_no(), 2 + 1 + 4 + 1);
}

TEST_F(ReportTest, DetailsWithoutAReportAndPlainValuesGoStraightToThePrinter) {
  Detail loose({.text = "LOOSE\r\n"});
  std::uint8_t amount[4] = {};
  ValueRef amount_ref = ValueRef::decimal(amount, 5, 2);
  assign_real(amount_ref, -12.5);
  std::uint8_t number[4] = {};
  ValueRef number_ref = ValueRef::long_(number);
  assign_long(number_ref, 42);
  char name[6] = {'a', 'b', 'c', ' ', ' ', ' '};
  report_print(runtime, loose);
  report_print(runtime, amount_ref);
  report_print(runtime, number_ref);
  report_print(runtime, ValueRef::string(reinterpret_cast<std::uint8_t*>(name), 6));
  EXPECT_EQ(printed(), "LOOSE\r\n-12.542abc   ");
  EXPECT_EQ(printer().jobs(), 4);
}

// Field places: a string and a pictured variable the program assigns, and bound
// variables copied in at every print (cut or padded, or through a picture).
TEST_F(ReportTest, FieldsFillTheirPlaces) {
  char code[6] = {'X', 'Y', 'Z', '1', '2', '3'};
  std::uint8_t amount[4] = {};
  ValueRef code_ref = ValueRef::string(reinterpret_cast<std::uint8_t*>(code), 6);
  ValueRef amount_ref = ValueRef::decimal(amount, 5, 2);
  //                        0    5    10   15   20   25   30
  const std::string text = "[     |     |    |       |KEEP]\n\r\r";
  TestReport r(
      {.detail = text,
       .detail_fields =
           {{.kind = DetailFieldKind::kString, .offset = 1, .width = 5},
            {.kind = DetailFieldKind::kPictured, .offset = 7, .picture = &pic_num5},
            {.kind = DetailFieldKind::kBoundString, .offset = 13, .width = 4, .bound = code_ref},
            {.kind = DetailFieldKind::kBoundPictured,
             .offset = 18,
             .picture = &pic_amount_7,
             .bound = amount_ref},
            {.kind = DetailFieldKind::kBoundString, .offset = 26, .width = 4}}},
      LINE_NO, PAGE_NO);
  assign_text(r.detail.field(0), "toolong");
  assign_long(r.detail.field(1), 42);
  assign_real(amount_ref, 12.5);
  report_print(runtime, r.detail);
  assign_text(r.detail.field(0), "ab");
  assign_real(amount_ref, 0.07);
  code_ref.data[0] = 'Q';
  report_print(runtime, r.detail);
  EXPECT_EQ(printed(),
            "[toolo|   42|XYZ1|  12.50|KEEP]\n\r\r"
            "[ab   |   42|QYZ1|   0.07|KEEP]\n\r\r");
  EXPECT_EQ(value_to_long(r.detail.field(1)), 42);  // the pictured field reads back
  EXPECT_EQ(r.detail.field(5).data, nullptr);       // no such field
}

TEST_F(ReportTest, FieldOutsideItsBlockIsANullView) {
  Detail d({.text = "abc",
            .fields = {{.kind = DetailFieldKind::kString, .offset = 2, .width = 5},
                       {.kind = DetailFieldKind::kPictured, .offset = 0}}});
  EXPECT_EQ(d.field(0).data, nullptr);
  EXPECT_EQ(d.field(1).data, nullptr);  // a pictured field without its picture
  assign_text(d.field(0), "zzzzz");
  d.fill_fields();
  EXPECT_EQ(d.text(), "abc");
}

// Fields added through the builder follow the declared ones; each handle finds its own.
TEST_F(ReportTest, BuilderHandlesFindTheFieldsTheyAdded) {
  Detail d({.text = "[   |    ]",
            .fields = {{.kind = DetailFieldKind::kBoundString, .offset = 1, .width = 3}}});
  DetailBuilder b(d);
  const DetailFieldId right = b.field({.kind = DetailFieldKind::kString, .offset = 5, .width = 4});
  const DetailFieldId left = b.field({.kind = DetailFieldKind::kString, .offset = 1, .width = 3});
  assign_text(right.in(d), "four");
  assign_text(left.in(d), "one");
  EXPECT_EQ(d.field_count(), 3);
  EXPECT_EQ(d.text(), "[one|four]");
  EXPECT_EQ(DetailFieldId{}.in(d).data, nullptr);  // a handle of no field
}

// Without a critical-error handler the printer's failure comes back as DOS error 5.
TEST_F(ReportTest, FailedWritesSetTheErrorCodeAndEndTheOperation) {
  TestReport r({.body_length = 2, .header = "H\n\r\r", .footer = "F\n\r\r"}, LINE_NO, PAGE_NO);
  printer().fail_next(1);
  report_open(runtime, r.report);  // the header fails
  EXPECT_EQ(runtime.error_code(), 5);
  EXPECT_EQ(line_no(), 1);
  EXPECT_EQ(page_no(), 1);
  EXPECT_TRUE(r.report.is_open());

  report_print(runtime, r.detail);
  report_print(runtime, r.detail);
  EXPECT_EQ(runtime.error_code(), 0);
  printer().fail_next(1);
  report_print(runtime, r.detail);  // the footer's CR fails: no header, no detail
  EXPECT_EQ(runtime.error_code(), 5);
  EXPECT_EQ(printed(), "x\n\r\rx\n\r\r");
  EXPECT_EQ(page_no(), 1);

  report_print(runtime, r.detail);  // the page is still full: the break comes again
  EXPECT_EQ(runtime.error_code(), 0);
  EXPECT_EQ(printed(), "x\n\r\rx\n\r\r\rF\n\r\rH\n\r\rx\n\r\r");
  EXPECT_EQ(page_no(), 2);

  printer().fail_next(1);
  report_print(runtime,
               ValueRef::string(reinterpret_cast<std::uint8_t*>(const_cast<char*>("v")), 1));
  EXPECT_EQ(runtime.error_code(), 5);
}

TEST_F(ReportTest, DeviceVariableSendsTheReportToAFile) {
  char name[12] = {};
  ValueRef device = ValueRef::string(reinterpret_cast<std::uint8_t*>(name), 12);
  struct FileReport {
    explicit FileReport(ValueRef device)
        : report({.device = device, .footer = &footer}),
          footer({.report = &report, .text = "END\n\r\r"}),
          line({.report = &report, .text = "line\n\r\r"}) {}
    Report report;
    Detail footer;
    Detail line;
  };

  assign_text(device, "REPORT.TXT");
  FileReport file(device);
  report_open(runtime, file.report);
  report_print(runtime, file.line);
  report_close(runtime, file.report);
  EXPECT_EQ(runtime.error_code(), 0);
  std::ifstream in(platform.memory.root() + "/REPORT.TXT", std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  EXPECT_EQ(contents.str(), "line\n\r\r\rEND\n\r\r");
  EXPECT_EQ(printed(), "");

  // A name that cannot be created: the standard printer, with the DOS error posted.
  assign_text(device, "NODIR\\X.TXT");
  FileReport missing(device);
  report_open(runtime, missing.report);
  EXPECT_EQ(runtime.error_code(), 3);
  EXPECT_EQ(missing.report.handle(), kStandardPrinterHandle);
  report_print(runtime, missing.line);
  report_close(runtime, missing.report);
  EXPECT_EQ(printed(), "line\n\r\r\rEND\n\r\r");

  assign_text(device, "prn");
  FileReport printer_named(device);
  report_open(runtime, printer_named.report);
  EXPECT_EQ(printer_named.report.handle(), kStandardPrinterHandle);
  EXPECT_EQ(runtime.error_code(), 0);
}

}  // namespace
}  // namespace tw
