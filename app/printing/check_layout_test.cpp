/*
 * Checks the layout compiler on a form held in memory, with a small map standing in for the
 * print-field file. Each test writes lines with set_line, calls compile and reads the entries
 * back, counting from 1 as the form does.
 */
#include "app/printing/check_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace tw::app {
namespace {

// Fields 1, 2 and 4 are known, with default lengths 20, 12 and 46; other numbers make the lookup
// return nullptr.
class CompileLayout : public ::testing::Test {
 protected:
  CompileLayout() : form_(std::make_unique<ForRecord>()) {
    add_field(1, 20);
    add_field(2, 12);
    add_field(4, 46);
    form_->FORMAT_NO = 1;
  }
  void add_field(int number, int length) {
    NamRecord& r = fields_[number];
    r.FIELD_NBR = number;
    r.FIELD_LENGTH = length;
  }
  void set_line(int n, const std::string& text) {
    form_->GROUP.element_unchecked(n - 1).LINE_FORMAT = text;
    // LINES only grows here, so lines can be set in any order; a test that shortens the check
    // assigns LINES itself.
    if (form_->LINES.get() < n) form_->LINES = n;
  }
  const DataField& entry(int k) { return form_->DATA_FIELDS.element_unchecked(k - 1); }
  void compile() {
    compile_layout(*form_, [this](int n) -> const NamRecord* {
      auto it = fields_.find(n);
      return it == fields_.end() ? nullptr : &it->second;
    });
  }

  std::unique_ptr<ForRecord> form_;
  std::map<int, NamRecord> fields_;
};

TEST_F(CompileLayout, DateMarkerSpansItsBrackets) {
  set_line(1, std::string(9, ' ') + "[02  /  /  ]");
  compile();
  ASSERT_EQ(form_->NBR_OF_FIELD.get(), 1);
  EXPECT_EQ(entry(1).ROW.get(), 1);
  EXPECT_EQ(entry(1).COL.get(), 10);
  EXPECT_EQ(entry(1).LENGTH.get(), 12);
  EXPECT_EQ(entry(1).DATA_NBR.get(), 2);
  EXPECT_EQ(entry(1).DATA.text().find_first_not_of(' '), std::string::npos);
}

TEST_F(CompileLayout, TextMarkerKeepsItsText) {
  set_line(1, "[01PAY TO THE ORDER OF]");
  compile();
  EXPECT_EQ(entry(1).COL.get(), 1);
  EXPECT_EQ(entry(1).LENGTH.get(), 19);
  EXPECT_EQ(std::string(entry(1).DATA.view().substr(0, 20)), "PAY TO THE ORDER OF ");
}

// The first marker fills columns 1 to 10 and three blanks follow, so the second opens at 14. Its
// one-digit number is read as 1 despite the blank after it.
TEST_F(CompileLayout, MarkersInLineOrderThenLeftToRight) {
  set_line(1, "[04 payee]   [1 x]");
  set_line(3, "note [02 date]");
  set_line(2, "");
  compile();
  ASSERT_EQ(form_->NBR_OF_FIELD.get(), 3);
  EXPECT_EQ(entry(1).DATA_NBR.get(), 4);
  EXPECT_EQ(entry(2).DATA_NBR.get(), 1);
  EXPECT_EQ(entry(2).COL.get(), 14);
  EXPECT_EQ(entry(3).ROW.get(), 3);
  EXPECT_EQ(entry(3).COL.get(), 6);
}

TEST_F(CompileLayout, MissingOrMisplacedClosingBracketTakesDefaultLength) {
  set_line(1, "[04 payee with no end");
  // The stray bracket in column 1 lies before the marker in column 3, giving 1 - 3 + 1 = -1, so
  // the default 12 applies.
  set_line(2, "] [02");
  compile();
  ASSERT_EQ(form_->NBR_OF_FIELD.get(), 2);
  EXPECT_EQ(entry(1).LENGTH.get(), 46);
  EXPECT_EQ(entry(2).LENGTH.get(), 12);
}

TEST_F(CompileLayout, UnknownNumberGivesFieldZero) {
  set_line(1, "[09 what]");
  compile();
  EXPECT_EQ(entry(1).DATA_NBR.get(), 0);
  // The length comes from the brackets, so it needs no known print field.
  EXPECT_EQ(entry(1).LENGTH.get(), 9);
}

TEST_F(CompileLayout, LinesPastTheCheckLengthAreIgnoredAndOldEntriesCleared) {
  set_line(1, "[02 a]");
  set_line(2, "[04 b]");
  compile();
  ASSERT_EQ(form_->NBR_OF_FIELD.get(), 2);
  form_->LINES = 1;
  compile();
  EXPECT_EQ(form_->NBR_OF_FIELD.get(), 1);
  // A row of 0 shows that the entry left by the first compile was cleared, not just dropped from
  // the count.
  EXPECT_EQ(entry(2).ROW.get(), 0);
}

TEST_F(CompileLayout, EntriesEndByColumnEighty) {
  set_line(1, std::string(70, ' ') + "[04 payee");
  compile();
  EXPECT_EQ(entry(1).COL.get(), 71);
  // The default 46 would run to column 116; from column 71 only 10 columns remain up to 80.
  EXPECT_EQ(entry(1).LENGTH.get(), 10);
}

}  // namespace
}  // namespace tw::app
