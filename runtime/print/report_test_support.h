#pragma once
// Test support for the report tests (included only by *_test.cpp): a run time over
// the in-memory platform, the two counter variables, and a report with an optional
// header and footer and two details, built from texts and fields.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory_platform.h"
#include "runtime/core/core_test_support.h"
#include "runtime/core/runtime.h"
#include "runtime/print/report.h"

namespace tw::testing {

struct Layout {
  std::uint8_t body_length = 0;
  std::string header{};  // "" = no header
  std::string footer{};  // "" = no footer
  std::string detail = "x\n\r\r";
  std::string other = "y\n\r\r";
  std::vector<DetailField> header_fields{}, footer_fields{}, detail_fields{};
  bool counters = true;
};

struct TestReport {
  TestReport(const Layout& l, ValueRef line_no, ValueRef page_no)
      : report({.body_length = l.body_length,
                .line_counter = l.counters ? line_no : ValueRef{},
                .page_counter = l.counters ? page_no : ValueRef{},
                .header = l.header.empty() ? nullptr : &header,
                .footer = l.footer.empty() ? nullptr : &footer}),
        header({.report = &report, .text = l.header, .fields = l.header_fields}),
        footer({.report = &report, .text = l.footer, .fields = l.footer_fields}),
        detail({.report = &report, .text = l.detail, .fields = l.detail_fields}),
        other({.report = &report, .text = l.other}) {}

  Report report;
  Detail header;
  Detail footer;
  Detail detail;
  Detail other;
};

class ReportTest : public ::testing::Test {
 protected:
  ShootingPlatform platform;
  Runtime runtime{platform};
  std::uint8_t line_no_bytes[2] = {};
  std::uint8_t page_no_bytes[2] = {};
  ValueRef LINE_NO = ValueRef::short_(line_no_bytes);
  ValueRef PAGE_NO = ValueRef::short_(page_no_bytes);

  MemoryPrinter& printer() { return platform.printer(); }
  const std::string& printed() { return platform.printer().output(); }
  int line_no() { return value_to_long(LINE_NO); }
  int page_no() { return value_to_long(PAGE_NO); }
};

inline std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace tw::testing
