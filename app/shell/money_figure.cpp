/*
 * Formats an amount as text of exactly kFigureWidth characters, right-aligned, dropping ornaments
 * such as commas and the dollar sign when space runs short and showing asterisks when nothing
 * fits.
 */
#include "app/shell/money_figure.h"

#include <cmath>
#include <cstdint>

namespace tw::app {
namespace {

// "1234567" as "1,234,567".
std::string grouped(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when a multiple of three digits remains: in "1234567" that is at
    // i = 1 (6 left) and i = 4 (3 left).
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string figure_11(double value, FigureStyle style) {
  // Rounding comes before the sign test, so -0.001 becomes 0 cents and is shown without a minus or
  // parentheses.
  const std::int64_t cents = std::llround(value * 100.0);
  const std::uint64_t size = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : cents;
  const std::string whole = std::to_string(size / 100);
  const std::string fraction = {static_cast<char>('0' + size / 10 % 10),
                                static_cast<char>('0' + size % 10)};
  const std::string with_separators = grouped(whole) + "." + fraction;
  const std::string plain = whole + "." + fraction;
  // The ways to show it, from the fullest to the barest; the first that fits is taken.
  const std::string negative[] = {"(" + with_separators + ")", "(" + plain + ")", "-" + plain};
  const std::string dollars[] = {"$" + with_separators, "$" + plain, plain};
  // The trailing blank stands where a negative figure has its closing parenthesis, which keeps the
  // digits of a column lined up.
  const std::string paren[] = {with_separators + " ", plain + " ", plain};
  const auto first_fit = [](const auto& candidates) -> std::string {
    for (const std::string& c : candidates) {
      if (c.size() <= static_cast<std::size_t>(kFigureWidth)) {
        return std::string(kFigureWidth - c.size(), ' ') + c;
      }
    }
    return std::string(kFigureWidth, '*');
  };
  if (cents < 0) return first_fit(negative);
  return style == FigureStyle::kDollars ? first_fit(dollars) : first_fit(paren);
}

}  // namespace tw::app
