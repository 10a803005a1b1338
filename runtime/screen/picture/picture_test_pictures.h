#pragma once
// Pictures for the picture tests that no stored picture covers, built from a template:
// '9' is a digit position, every other character a literal; `header` supplies the
// other record bytes.

#include <cstdint>
#include <string_view>

#include "runtime/screen/picture/picture.h"

namespace tw::testing {

inline Picture picture_from_template(std::string_view tmpl, PictureRecord header) {
  header.length = static_cast<std::uint8_t>(tmpl.size());
  std::uint8_t digits = 0;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    bool digit = tmpl[i] == '9';
    digits += digit ? 1 : 0;
    header.tokens[i] =
        digit ? 0x0700 : static_cast<std::uint16_t>(0x0200 | static_cast<std::uint8_t>(tmpl[i]));
  }
  header.digit_count = digits;
  return Picture(header);
}

}  // namespace tw::testing
