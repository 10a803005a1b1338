#pragma once
// The check layout: its text lines with bracketed markers, compiled into the list of
// print positions (DATA_FIELDS) that the check printer uses.
//
// A marker is "[" followed by the print field number in the next two columns (a
// one-digit number may be followed by a blank), any filler, and "]". It spans the
// columns from "[" to "]"; print field 1 prints the text written after its two digits.

#include <cstddef>
#include <functional>

#include "app/shell/records.h"

namespace tw::app {

// The keys of the check-format file (FOR:FORMAT_KEY) and the print-field file.
inline constexpr std::size_t kForFormatKey = 0;
inline constexpr std::size_t kNamFieldKey = 0;

// The print field numbers.
enum PrintField : int {
  kFieldText = 1,
  kFieldDate = 2,
  kFieldCheckNumber = 3,
  kFieldPayee = 4,
  kFieldAmount = 5,
  kFieldAmountInWords = 6,
  kFieldRemark = 7,
};

// The print-field record of a number, or nullptr when the print-field file has none.
using PrintFieldLookup = std::function<const NamRecord*(int number)>;

// compile_layout: clears DATA_FIELDS and fills it from the markers of LINE_FORMAT[1]
// to LINE_FORMAT[LINES], in line order and left to right. A marker without a closing
// bracket (or with one left of it) takes the print field's default length; an unknown
// number gives DATA_NBR 0. At most 100 entries are kept, and an entry is cut so that
// it ends by check column 80, since the check printer prints 80 columns. Only the
// record buffer changes: the caller writes the record afterwards.
void compile_layout(ForRecord& form, const PrintFieldLookup& find_field);

}  // namespace tw::app
