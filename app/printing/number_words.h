#pragma once
// The English number words of printed checks and the amount written out in words.

#include <string>

#include "app/shell/globals.h"
#include "runtime/core/value.h"

namespace tw::app {

// LOAD_LITERAL: fills NUMBER_WORDS with the words for 1 to 99 ("One" ... "Nineteen",
// the tens "Twenty" ... "Ninety", and "Twenty One" style compounds for the rest).
void LOAD_LITERAL(Globals& g);

// The amount of a check in words as printed on checks: thousands, hundreds and tens
// parts, " and ", the cents as "nn/100", then asterisks to 255 characters, e.g.
// 1,234.56 gives "One Thousand Two Hundred Thirty Four and 56/100****...".
// The amount is a DECIMAL(5,2) check amount (0.00 to 99,999.99); only its integer
// part modulo 100,000 and its two decimals are used. REQUIRES: LOAD_LITERAL has run.
std::string amount_in_words(const Globals& g, double amount);

}  // namespace tw::app
