// Money figures in 11 columns: as the pictures show them while they fit, and beyond
// that with every digit and the sign.

#include "app/shell/money_figure.h"

#include <gtest/gtest.h>

#include "runtime/core/variables.h"
#include "runtime/screen/picture/picture.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

// Compares figure_11 with the pictures only where each can show the value: kParentheses for both
// signs up to 99,999.99, kDollars for non-negative values only. Negative zero passes signed_v >=
// 0, so it is compared in both styles.
TEST(MoneyFigureTest, AsThePicturesWhereTheyHoldTheFigure) {
  for (double v : {0.0, 0.01, 5.5, 150.0, 999.99, 1000.0, 12345.67, 99999.99}) {
    for (double signed_v : {v, -v}) {
      const std::string text = Decimal<9, 2>(signed_v).text();
      EXPECT_EQ(figure_11(signed_v, FigureStyle::kParentheses), picture_format(text, pic_paren_11))
          << signed_v;
      if (signed_v >= 0) {
        EXPECT_EQ(figure_11(signed_v, FigureStyle::kDollars), picture_format(text, pic_dollars_11))
            << signed_v;
      }
    }
  }
  // The dollars picture holds one digit more than the parentheses picture, so its upper limit is
  // compared separately.
  EXPECT_EQ(figure_11(999999.99, FigureStyle::kDollars),
            picture_format(Decimal<9, 2>(999999.99).text(), pic_dollars_11));
}

TEST(MoneyFigureTest, EveryDigitAndTheSignBeyondThePictures) {
  struct Case {
    double value;
    const char* dollars;
    const char* parentheses;
  };
  // The values sit on both sides of each change of form. "(99,999.99)" fills all 11 columns, so
  // -100000 drops its separator; -1000000 in parentheses would need 12, so it takes a minus sign;
  // -10000000.00 needs 12 even then and gives asterisks. 99999999.99 leaves no column for a dollar
  // sign or a trailing blank.
  const Case cases[] = {
      {-150, "   (150.00)", "   (150.00)"},       {-99999.99, "(99,999.99)", "(99,999.99)"},
      {-100000, "(100000.00)", "(100000.00)"},    {-999999.99, "(999999.99)", "(999999.99)"},
      {-1000000, "-1000000.00", "-1000000.00"},   {-9999999.99, "-9999999.99", "-9999999.99"},
      {-10000000, "***********", "***********"},  {100000, "$100,000.00", "100,000.00 "},
      {999999.99, "$999,999.99", "999,999.99 "},  {1000000, "$1000000.00", "1000000.00 "},
      {9999999.99, "$9999999.99", "9999999.99 "}, {99999999.99, "99999999.99", "99999999.99"},
      {100000000, "***********", "***********"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(figure_11(c.value, FigureStyle::kDollars), c.dollars) << c.value;
    EXPECT_EQ(figure_11(c.value, FigureStyle::kParentheses), c.parentheses) << c.value;
  }
}

}  // namespace
}  // namespace tw::app
