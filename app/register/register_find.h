#pragma once
// Find on the register screen: what a typed text asks for, and the search for it over
// the screen's memory table (the table's figures and the texts kept beside it; never
// the register file).
//
// A text asks for, in this order:
//   - a date, in the forms the date fields take (12/03/26 or 12/3/2026, and 120326 as
//     typed into a date field): the entries dated on or after it;
//   - a whole number (950, 1,250): an entry with that check number, or whose amount is
//     that many whole units (950 finds 950.00);
//   - an amount with cents (12.50, 12.5, .75): an entry of that amount;
//   - anything else: an entry whose payee or remark contains the text, letter case and
//     the text's leading and trailing blanks ignored.
// The amount is the one the entry's type uses (app/ledger's entry_amount).

#include <cstdint>
#include <string>
#include <string_view>

#include "app/register/register_table.h"

namespace tw::app {

enum class FindKind {
  kNothing,      // a blank text
  kDate,         // date: the day number
  kWholeNumber,  // number, and cents = number * 100
  kAmount,       // cents
  kText,         // text: upper-cased, without leading and trailing blanks
};

struct FindText {
  FindKind kind = FindKind::kNothing;
  std::int32_t date = 0;
  std::int64_t number = 0;
  std::int64_t cents = 0;
  std::string text;
};

// What the typed text asks for (see above).
FindText read_find_text(std::string_view typed);

// True when the table's entry in the record (and the texts kept for it) is one the
// text asks for.
bool find_matches(const FindText& text, const RegisterRow& row, const RegisterTexts& texts);

enum class FindDirection { kForward, kBackward };

// The position of the nearest entry after position `from` (before it, backward) that
// the text matches, going on past the last entry to the first (the first to the last),
// so that the entry at `from` itself comes last; from 0, the entries from the first
// (from the last, backward). Returns 0 when none matches or the text is blank. Reads
// the entries through the table's record, which is left on an entry it looked at.
std::int32_t find_entry(RegisterTable& table, const FindText& text, std::int32_t from,
                        FindDirection direction);

}  // namespace tw::app
