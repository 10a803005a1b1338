#pragma once
// A money figure in the 11 columns the register screen, the register report and the
// reconcile window give a balance. The pictures there hold 99,999.99 (or 999,999.99)
// and no sign; a running balance can be larger and below zero. A figure keeps every
// digit and its sign: the thousands separators go first, then the dollar sign, and a
// negative figure too long for its parentheses shows a minus sign instead. So every
// figure from -9,999,999.99 to 99,999,999.99 fits; one beyond (no register comes near)
// shows as asterisks, as a picture shows a value it cannot hold.

#include <string>

namespace tw::app {

inline constexpr int kFigureWidth = 11;

enum class FigureStyle {
  // "$1,234.56" (pic_dollars_11 below a million), a negative figure "(1,234.56)": the
  // reconcile window and the register report's balance.
  kDollars,
  // "1,234.56 " (pic_paren_11 below 100,000), a negative figure "(1,234.56)": the
  // register screen, whose decimal points line up whatever the sign.
  kParentheses,
};

// The figure, rounded to cents, right-aligned in kFigureWidth columns.
std::string figure_11(double value, FigureStyle style);

}  // namespace tw::app
