/*
 * Builds the entry fields of a range and checks the values typed into them. The checks work on the
 * caller's variables through ValueRef and compare them as whole numbers; a false return means the
 * field to correct has already been selected again.
 */
#include "app/shell/range_fields.h"

#include "app/shell/check_number.h"
#include "app/shell/colours.h"

namespace tw::app {

Element range_field(int col, const Picture& picture, const ValueRef& variable, RangeEntry entry) {
  const std::uint16_t required = entry == RangeEntry::kRequired ? kFieldRequired : 0;
  return Element{.kind = ElementKind::kEntryField,
                 .flags = static_cast<std::uint16_t>(required | kFieldNumLock | kFieldInsert),
                 .colour = colour::kWindowChoice,
                 .row = 5,
                 .col = static_cast<std::uint8_t>(col),
                 .highlight = colour::kKeyCap,
                 .picture = &picture,
                 .variable = variable};
}

bool range_first_taken(ScreenEngine& s, const ValueRef& first, const ValueRef& last,
                       FieldId first_field, FieldId last_field) {
  if (value_to_long(first) == 0) {
    s.beep();
    s.select_field(first_field);
    return false;
  }
  // Replaces whatever the last value held, and comes before the display so that the field shows
  // the new value: a first value of 101 gives the range 101 to 101.
  assign(last, first);
  s.display_fields(last_field);
  return true;
}

bool range_last_taken(ScreenEngine& s, const ValueRef& first, const ValueRef& last,
                      FieldId last_field, const Picture& picture, const ValueRef& message) {
  if (value_to_long(last) == 0) {
    s.beep();
    s.select_field(last_field);
    return false;
  }
  // Equal values pass, so a range may hold a single number: with first 101, last 101 is taken and
  // 100 refused. Zero was turned away above, so an empty field gets no message.
  if (value_to_long(last) < value_to_long(first)) {
    s.beep();
    assign_text(message, "Cannot be less than " + picture_format(value_to_text(first), picture));
    s.select_field(last_field);
    return false;
  }
  return true;
}

bool range_check_number_fits(ScreenEngine& s, const ValueRef& number, FieldId field) {
  if (!check_number_too_high(s, field, number)) return true;
  s.beep();
  s.select_field(field);
  return false;
}

}  // namespace tw::app
