/*
 * Tests the amount text and the word table behind it. words_of fills a fresh Globals for each
 * amount, checks the total length and the asterisk padding, and returns the words alone, so the
 * cases compare only readable text.
 */
#include "app/printing/number_words.h"

#include <gtest/gtest.h>

#include <string>

namespace tw::app {
namespace {

std::string words_of(double amount) {
  Globals g;
  LOAD_LITERAL(g);
  std::string text = amount_in_words(g, amount);
  EXPECT_EQ(text.size(), 255u);
  const auto end = text.find_last_not_of('*');
  EXPECT_NE(end, std::string::npos);
  // Everything after the text is asterisks.
  EXPECT_EQ(text.find_first_not_of('*', end + 1), std::string::npos);
  return text.substr(0, end + 1);
}

TEST(AmountInWords, Examples) {
  struct Case {
    double amount;
    const char* words;
  };
  // The cases cover parts that are zero and left out, amounts below one, and cents such as 0.29
  // and 4.35, whose doubles times 100 fall just short of the whole number.
  const Case cases[] = {
      {1234.56, "One Thousand Two Hundred Thirty Four and 56/100"},
      {45000.00, "Forty Five Thousand and 00/100"},
      {2005.10, "Two Thousand Five and 10/100"},
      {300.00, "Three Hundred and 00/100"},
      {19.99, "Nineteen and 99/100"},
      {0.07, "07/100"},
      {0.00, "00/100"},
      {1050.00, "One Thousand Fifty and 00/100"},
      {40.00, "Forty and 00/100"},
      {10.00, "Ten and 00/100"},
      {1013.00, "One Thousand Thirteen and 00/100"},
      {77777.77, "Seventy Seven Thousand Seven Hundred Seventy Seven and 77/100"},
      {99999.99, "Ninety Nine Thousand Nine Hundred Ninety Nine and 99/100"},
      {0.29, "29/100"},
      {4.35, "Four and 35/100"},
      {0.05, "05/100"},
      {1000.00, "One Thousand and 00/100"},
      {12345.67, "Twelve Thousand Three Hundred Forty Five and 67/100"},
  };
  for (const Case& c : cases) EXPECT_EQ(words_of(c.amount), c.words) << c.amount;
}

// 77,777.77 has the longest word in each place: 22 characters for the thousands, 14 for the
// hundreds, 14 for the tens and 11 for " and 77/100".
TEST(AmountInWords, LongestTextIs61Characters) { EXPECT_EQ(words_of(77777.77).size(), 61u); }

TEST(LoadLiteral, FillsEveryWordWithinThirteenCharacters) {
  Globals g;
  LOAD_LITERAL(g);
  // Index n - 1 holds the word for n, so 46 is Forty Seven. "Seventy Three" fills all 13
  // characters and shows that nothing is cut.
  EXPECT_EQ(std::string(g.NUMBER_WORDS.element_unchecked(0).view()), "One          ");
  EXPECT_EQ(std::string(g.NUMBER_WORDS.element_unchecked(46).view()), "Forty Seven  ");
  EXPECT_EQ(std::string(g.NUMBER_WORDS.element_unchecked(72).view()), "Seventy Three");
  EXPECT_EQ(std::string(g.NUMBER_WORDS.element_unchecked(98).view()), "Ninety Nine  ");
  for (const auto& w : g.NUMBER_WORDS) EXPECT_NE(w.view()[0], ' ');
}

}  // namespace
}  // namespace tw::app
