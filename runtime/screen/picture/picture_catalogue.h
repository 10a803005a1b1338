#pragma once
// The stored pictures of the program, by the names every screen and report uses.
// Their records (header bytes and token words in hex) are in picture_catalogue.cpp.

#include <span>
#include <string_view>

#include "runtime/screen/picture/picture.h"

namespace tw {

extern const Picture pic_date;        // 99/99/99      month/day/year
extern const Picture pic_time;        // 99:99:99      hours:minutes:seconds
extern const Picture pic_time_ampm;   // 99:99XM       display only
extern const Picture pic_dollars_11;  // $999,999.99   floating currency
extern const Picture pic_dollars_10;  // $99,999.99
extern const Picture pic_paren_11;    // (99,999.99)   floating parentheses for negatives
extern const Picture pic_amount_9;    // 99,999.99
extern const Picture pic_amount_9b;   // 99,999.99     blank when zero
extern const Picture pic_amount_7;    // 9999.99
extern const Picture pic_num8;        // 99999999      leading zeros blank
extern const Picture pic_num5;        // 99999         leading zeros blank
extern const Picture pic_num5b;       // 99999         leading zeros blank, blank when zero
extern const Picture pic_num5z;       // 99999         zero-filled
extern const Picture pic_num5zb;      // 99999         zero-filled, blank when zero
extern const Picture pic_num3;        // 999           leading zeros blank
extern const Picture pic_num2;        // 99            leading zero blank
extern const Picture pic_num2b;       // 99            blank when zero
extern const Picture pic_num2z;       // 99            zero-filled
extern const Picture pic_str13;       // strings of 13, 25, 40, 46 and 78 characters
extern const Picture pic_str25;
extern const Picture pic_str40;
extern const Picture pic_str46;
extern const Picture pic_str78;

struct CataloguedPicture {
  std::string_view name;
  const Picture* picture;
};

// Every stored picture with its name, in the order above.
std::span<const CataloguedPicture> picture_catalogue();

}  // namespace tw
