/*
 * Tests a typed check number against the highest one a register holds and proposes the number
 * after the last, turning to the stored variable where the screen gives no readable number.
 */
#include "app/shell/check_number.h"

#include <charconv>
#include <string>

#include "runtime/screen/picture/picture.h"

namespace tw::app {

bool check_number_too_high(const ScreenEngine& s, int field, const ValueRef& value) {
  const std::optional<ScreenEngine::FieldInfo> info = s.field_info(field);
  if (!info || info->element == nullptr || info->element->picture == nullptr) {
    return value_to_long(value) > kHighestCheckNumber;
  }
  const std::string digits = picture_deformat(info->screen_value, info->element->picture);
  std::int64_t typed = 0;
  const char* begin = digits.data();
  const char* end = digits.data() + digits.size();
  while (begin != end && *begin == ' ') ++begin;
  // from_chars fails on text that holds no number, such as a blank field, and then the variable
  // decides.
  if (std::from_chars(begin, end, typed).ec != std::errc{}) {
    return value_to_long(value) > kHighestCheckNumber;
  }
  return typed > kHighestCheckNumber;
}

std::int32_t next_check_number(std::int32_t last) {
  return last >= kHighestCheckNumber ? 0 : last + 1;
}

}  // namespace tw::app
