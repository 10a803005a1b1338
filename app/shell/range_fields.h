#pragma once
// What the range windows share (print checks, print the register, mark entries, clear
// entries): two entry fields for the first and the last value of a range, check numbers
// or dates, and the rules they apply when one of them is completed.

#include "runtime/core/value.h"
#include "runtime/screen/picture/picture.h"
#include "runtime/screen/screen_builder.h"
#include "runtime/screen/screen_engine.h"

namespace tw::app {

// Whether a range field is a required field (an empty one gets the error flash) or
// leaves refusing an empty value to the window (a beep only).
enum class RangeEntry { kRequired, kOptional };

// An entry field of row 5 at col through the picture over the variable: calculator-style
// with NumLock on, in the windows' colours.
Element range_field(int col, const Picture& picture, const ValueRef& variable,
                    RangeEntry entry = RangeEntry::kRequired);

// The first value was completed. 0 is refused: a beep, and its field comes again;
// otherwise the last value starts equal to it and is shown. True when it was taken.
bool range_first_taken(ScreenEngine& s, const ValueRef& first, const ValueRef& last,
                       FieldId first_field, FieldId last_field);

// The last value was completed. 0 is refused with a beep, and a value below the first
// also with "Cannot be less than " and the first through picture in message; its field
// comes again. True when it was taken.
bool range_last_taken(ScreenEngine& s, const ValueRef& first, const ValueRef& last,
                      FieldId last_field, const Picture& picture, const ValueRef& message);

// A check number of a range was completed: one above the highest check number a
// register holds is refused with a beep, and its field comes again (the record's SHORT
// would turn it into another number). True when it fits.
bool range_check_number_fits(ScreenEngine& s, const ValueRef& number, FieldId field);

}  // namespace tw::app
