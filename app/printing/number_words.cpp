/*
 * Keeps the words for 1 to 99 in a table in Globals and writes a check amount from at most three
 * lookups in it. LOAD_LITERAL has to fill the table before amount_in_words reads it.
 */
#include "app/printing/number_words.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "runtime/core/string_ops.h"

namespace tw::app {
namespace {

constexpr std::string_view kUnits[19] = {"One",     "Two",       "Three",    "Four",     "Five",
                                         "Six",     "Seven",     "Eight",    "Nine",     "Ten",
                                         "Eleven",  "Twelve",    "Thirteen", "Fourteen", "Fifteen",
                                         "Sixteen", "Seventeen", "Eighteen", "Nineteen"};

// The tens words for 20, 30, ... 90.
constexpr std::string_view kTens[8] = {"Twenty", "Thirty",  "Forty",  "Fifty",
                                       "Sixty",  "Seventy", "Eighty", "Ninety"};

// n must be 1 to 99, as the access is unchecked. The entries are padded with blanks, which clip
// removes so that words join with single spaces.
std::string word(const Globals& g, int n) {
  return std::string(clip(g.NUMBER_WORDS.element_unchecked(n - 1).view()));
}

}  // namespace

void LOAD_LITERAL(Globals& g) {
  auto& words = g.NUMBER_WORDS;
  // The units come first because the compounds below read them back from the table.
  for (int n = 1; n <= 19; ++n) words.element_unchecked(n - 1) = kUnits[n - 1];
  for (int t = 0; t < 8; ++t) {
    const int tens = 20 + 10 * t;
    words.element_unchecked(tens - 1) = kTens[t];
    for (int u = 1; u <= 9; ++u) {
      words.element_unchecked(tens + u - 1) = std::string(kTens[t]) + " " + word(g, u);
    }
  }
}

std::string amount_in_words(const Globals& g, double amount) {
  // Infinity and NaN cannot be converted to an integer, so they are written as zero.
  if (!std::isfinite(amount)) amount = 0;
  const double whole = std::trunc(amount);
  // At most 99,999, which keeps the thousands within the table. 1,234.56 gives 1, 2 and 34.
  const auto d = static_cast<std::int64_t>(std::fmod(std::fabs(whole), 100000.0));
  const int thousands = static_cast<int>(d / 1000);
  const int hundreds = static_cast<int>(d % 1000 / 100);
  const int tens = static_cast<int>(d % 100);
  // The cents from the double: amount x 100 rounded half up at one decimal place gives
  // the exact two digits of every amount with two decimals.
  const double scaled = std::floor(std::fabs(amount) * 1000.0 + 0.5) / 10.0;
  // For 4.35, scaled is 435.0 and the cents are 35; cutting off 4.35 * 100 directly would give 34.
  const int cents = static_cast<int>(std::fmod(std::floor(scaled), 100.0));

  std::string text;
  auto append_part = [&text](const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += ' ';
    text += part;
  };
  if (thousands > 0) append_part(word(g, thousands) + " Thousand");
  if (hundreds > 0) append_part(word(g, hundreds) + " Hundred");
  if (tens > 0) append_part(word(g, tens));
  // Below one whole unit there are no words, so 0.07 becomes "07/100" without the "and".
  if (!text.empty()) text += " and ";
  text += static_cast<char>('0' + cents / 10);
  text += static_cast<char>('0' + cents % 10);
  text += "/100";
  // Adding 255 asterisks and then cutting gives exactly 255 characters for a text of any length.
  text.append(255, '*');
  text.resize(255);
  return text;
}

}  // namespace tw::app
