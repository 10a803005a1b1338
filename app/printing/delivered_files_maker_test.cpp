/*
 * Checks the path from the text sources in the data directory to the finished record files. The
 * first test parses the real sources, the second feeds small faulty ones and compares the exact
 * messages, and the last writes the files and reopens them through a new runtime with the
 * program's own declarations. The expected counts, lengths and order come from the real sources,
 * so editing those can call for changes here.
 */
#include "app/printing/delivered_files_maker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/memory_platform.h"
#include "runtime/core/runtime.h"

namespace tw::app {
namespace {

// A missing file gives an empty string here; the parsers then refuse it with "no print fields" or
// "no \"lines:\" given", which fails the assertion.
std::string read_source(const std::string& name) {
  std::ifstream in(std::string(TALLYWICK_DATA_DIR) + "/" + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DeliveredFiles, SourcesParse) {
  std::vector<PrintFieldSource> fields;
  CheckLayoutSource layout;
  std::string error;
  ASSERT_TRUE(parse_print_fields(read_source("print_fields.txt"), &fields, &error)) << error;
  ASSERT_EQ(fields.size(), 7u);
  // The numbers must run from 1 to 7 in file order, matching the PrintField values the check
  // printer switches on.
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(fields[n - 1].number, n);
  ASSERT_TRUE(parse_check_layout(read_source("check_layout.txt"), &layout, &error)) << error;
  EXPECT_EQ(layout.lines, 21);
}

TEST(DeliveredFiles, BadSourcesAreRefusedWithTheirLine) {
  struct Case {
    const char* fields;
    const char* layout;
    const char* error;
  };
  const Case cases[] = {
      {"1|Text|20", "lines: 1\n---\n", "line 1: expected 4 columns"},
      {"# c\nx|Text|20|[01]", "lines: 1\n---\n", "line 2: bad field number"},
      {"1|Text|0|[01]", "lines: 1\n---\n", "line 1: default length must be 1 to 80"},
      {"1|Text|20|[01]", "lines: 67\n---\n", "line 1: lines must be 1 to 66"},
      {"1|Text|20|[01]", "columns: 3\n", "line 1: expected \"lines:\" or \"---\""},
      {"1|Text|20|[01]", "lines: 1\n---\na\nb\n", "more check lines than \"lines:\" says"},
  };
  for (const Case& c : cases) {
    std::vector<PrintFieldSource> fields;
    CheckLayoutSource layout;
    std::string error;
    // The && keeps the layout parser from running after a print-field error, so error still holds
    // the first message.
    const bool ok = parse_print_fields(c.fields, &fields, &error) &&
                    parse_check_layout(c.layout, &layout, &error);
    EXPECT_FALSE(ok) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(DeliveredFiles, MadeFilesOpenWithTheProgramsDeclarations) {
  std::vector<PrintFieldSource> fields;
  CheckLayoutSource layout;
  std::string error;
  ASSERT_TRUE(parse_print_fields(read_source("print_fields.txt"), &fields, &error));
  ASSERT_TRUE(parse_check_layout(read_source("check_layout.txt"), &layout, &error));
  MemoryPlatform platform;
  ASSERT_TRUE(write_delivered_files(platform.root(), fields, layout, &error)) << error;

  Runtime rt(platform);
  Storage storage(rt);
  RecordFile& nam = storage.declare(nam_declaration());
  nam.open();
  ASSERT_EQ(rt.error_code(), 0) << rt.error_message();
  EXPECT_EQ(nam.records(0), 7u);
  auto& field = app::bind_record<app::NamRecord>(nam);
  // The key value goes into the record buffer first; get_by_key then looks up the record that has
  // it.
  field.FIELD_NBR = 6;
  nam.get_by_key(0);
  ASSERT_EQ(rt.error_code(), 0);
  EXPECT_EQ(field.FIELD_NAME.text().substr(0, 15), "Amount in Words");
  EXPECT_EQ(field.FIELD_LENGTH.get(), 65);

  // The header keeps the print-field file's own attribute word: not creatable.
  std::ifstream raw(platform.root() + "/CHK_NAME.DAT", std::ios::binary);
  char header[4] = {};
  raw.read(header, 4);
  EXPECT_EQ(header[2], 0);
  EXPECT_EQ(header[3], 0);

  RecordFile& form_file = storage.declare(for_declaration());
  form_file.open();
  ASSERT_EQ(rt.error_code(), 0) << rt.error_message();
  auto& form = app::bind_record<app::ForRecord>(form_file);
  form.FORMAT_NO = 1;
  form_file.get_by_key(0);
  ASSERT_EQ(rt.error_code(), 0);
  EXPECT_EQ(form.LINES.get(), 21);
  // Seven print fields are defined but six entries expected, so an added or lost marker in the
  // layout shows up here.
  ASSERT_EQ(form.NBR_OF_FIELD.get(), 6);
  // Every print field but the literal text has a position, in layout order (check
  // number, date, payee, amount, amount in words, memo), within 80 columns.
  const int expected[] = {3, 2, 4, 5, 6, 7};
  for (int k = 0; k < 6; ++k) {
    const app::DataField& f = form.DATA_FIELDS.element_unchecked(k);
    EXPECT_EQ(f.DATA_NBR.get(), expected[k]);
    // The last column is COL + LENGTH - 1: an entry of 65 columns starting at column 16 ends
    // exactly at 80.
    EXPECT_LE(f.COL.get() + f.LENGTH.get() - 1, 80);
  }
}

}  // namespace
}  // namespace tw::app
