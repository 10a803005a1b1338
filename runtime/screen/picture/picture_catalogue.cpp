// The stored pictures. Each record spells its header bytes (offsets 1 to 24, layout in
// picture.h) and one token word per position: high byte the type (1 comma, 2 literal,
// 3 right sign, 6 point, 7 digit, 8 left sign, 9 currency, 0x0B AM/PM) plus 0x10 for
// the units digit and 0x20 for a leading zero shown blank; low byte the literal.
// Bytes not spelled are 0x00.

#include "runtime/screen/picture/picture_catalogue.h"

namespace tw {

// clang-format off
// 99/99/99: date format 1, separator '/'.
constinit const Picture pic_date{{
    .length = 0x08, .class_byte = 0x12, .units_index = 0x07, .first_digit = 0x00,
    .last_digit = 0x07, .digit_count = 0x06, .integer_digits = 0x01, .decimal_digits = 0x2F,
    .tokens = {0x2700, 0x0700, 0x022F, 0x0700, 0x0700, 0x022F, 0x0700, 0x1700}}};

// 99:99:99: time format 4.
constinit const Picture pic_time{{
    .length = 0x08, .class_byte = 0x13, .units_index = 0x07, .first_digit = 0x00,
    .last_digit = 0x07, .digit_count = 0x06, .integer_digits = 0x04,
    .tokens = {0x2700, 0x0700, 0x023A, 0x0700, 0x0700, 0x023A, 0x0700, 0x1700}}};

// 99:99XM: time format 3; class byte without 0x10, so never edited.
constinit const Picture pic_time_ampm{{
    .length = 0x07, .class_byte = 0x03, .units_index = 0x04, .first_digit = 0x00,
    .last_digit = 0x04, .digit_count = 0x04, .integer_digits = 0x03,
    .tokens = {0x2700, 0x0700, 0x023A, 0x0700, 0x1700, 0x0B58, 0x024D}}};

// $999,999.99: floating currency "$" (flags 0x19).
constinit const Picture pic_dollars_11{{
    .length = 0x0B, .class_byte = 0x10, .units_index = 0x07, .first_digit = 0x01,
    .last_digit = 0x0A, .digit_count = 0x08, .integer_digits = 0x06, .decimal_digits = 0x02,
    .point_index = 0x08, .point_char = 0x2E, .currency = {0x24}, .flags = 0x0019,
    .tokens = {0x0924, 0x2700, 0x2700, 0x2700, 0x212C, 0x2700, 0x2700, 0x3700, 0x062E, 0x0700,
               0x0700}}};

// $99,999.99: floating currency "$" (flags 0x19).
constinit const Picture pic_dollars_10{{
    .length = 0x0A, .class_byte = 0x10, .units_index = 0x06, .first_digit = 0x01,
    .last_digit = 0x09, .digit_count = 0x07, .integer_digits = 0x05, .decimal_digits = 0x02,
    .point_index = 0x07, .point_char = 0x2E, .currency = {0x24}, .flags = 0x0019,
    .tokens = {0x0924, 0x2700, 0x2700, 0x212C, 0x2700, 0x2700, 0x3700, 0x062E, 0x0700, 0x0700}}};

// (99,999.99): floating left sign '(' and right sign ')' at 10 (flags 0x68).
constinit const Picture pic_paren_11{{
    .length = 0x0B, .class_byte = 0x10, .units_index = 0x06, .first_digit = 0x01,
    .last_digit = 0x09, .digit_count = 0x07, .integer_digits = 0x05, .decimal_digits = 0x02,
    .point_index = 0x07, .point_char = 0x2E, .left_sign = 0x28, .left_sign_index = 0x00,
    .right_sign = 0x29, .right_sign_index = 0x0A, .flags = 0x0068,
    .tokens = {0x0828, 0x2700, 0x2700, 0x212C, 0x2700, 0x2700, 0x3700, 0x062E, 0x0700, 0x0700,
               0x0329}}};

// 99,999.99: floating, no sign (flags 0x08).
constinit const Picture pic_amount_9{{
    .length = 0x09, .class_byte = 0x10, .units_index = 0x05, .first_digit = 0x00,
    .last_digit = 0x08, .digit_count = 0x07, .integer_digits = 0x05, .decimal_digits = 0x02,
    .point_index = 0x06, .point_char = 0x2E, .flags = 0x0008,
    .tokens = {0x2700, 0x2700, 0x212C, 0x2700, 0x2700, 0x3700, 0x062E, 0x0700, 0x0700}}};

// 99,999.99, blank when zero.
constinit const Picture pic_amount_9b{{
    .length = 0x09, .class_byte = 0x18, .units_index = 0x05, .first_digit = 0x00,
    .last_digit = 0x08, .digit_count = 0x07, .integer_digits = 0x05, .decimal_digits = 0x02,
    .point_index = 0x06, .point_char = 0x2E, .flags = 0x0008,
    .tokens = {0x2700, 0x2700, 0x212C, 0x2700, 0x2700, 0x3700, 0x062E, 0x0700, 0x0700}}};

// 9999.99: fill with blanks, floating (flags 0x88).
constinit const Picture pic_amount_7{{
    .length = 0x07, .class_byte = 0x10, .units_index = 0x03, .first_digit = 0x00,
    .last_digit = 0x06, .digit_count = 0x06, .integer_digits = 0x04, .decimal_digits = 0x02,
    .point_index = 0x04, .point_char = 0x2E, .fill = 0x20, .flags = 0x0088,
    .tokens = {0x2700, 0x2700, 0x2700, 0x3700, 0x062E, 0x0700, 0x0700}}};

// 99999999: fill with blanks, floating (flags 0x88).
constinit const Picture pic_num8{{
    .length = 0x08, .class_byte = 0x10, .units_index = 0x07, .first_digit = 0x00,
    .last_digit = 0x07, .digit_count = 0x08, .integer_digits = 0x08, .fill = 0x20,
    .flags = 0x0088,
    .tokens = {0x2700, 0x2700, 0x2700, 0x2700, 0x2700, 0x2700, 0x2700, 0x3700}}};

// 99999: fill with blanks, floating (flags 0x88).
constinit const Picture pic_num5{{
    .length = 0x05, .class_byte = 0x10, .units_index = 0x04, .first_digit = 0x00,
    .last_digit = 0x04, .digit_count = 0x05, .integer_digits = 0x05, .fill = 0x20,
    .flags = 0x0088,
    .tokens = {0x2700, 0x2700, 0x2700, 0x2700, 0x3700}}};

// 99999, blank when zero.
constinit const Picture pic_num5b{{
    .length = 0x05, .class_byte = 0x18, .units_index = 0x04, .first_digit = 0x00,
    .last_digit = 0x04, .digit_count = 0x05, .integer_digits = 0x05, .fill = 0x20,
    .flags = 0x0088,
    .tokens = {0x2700, 0x2700, 0x2700, 0x2700, 0x3700}}};

// 99999: fill with '0' (flags 0x80).
constinit const Picture pic_num5z{{
    .length = 0x05, .class_byte = 0x10, .units_index = 0x04, .first_digit = 0x00,
    .last_digit = 0x04, .digit_count = 0x05, .integer_digits = 0x05, .fill = 0x30,
    .flags = 0x0080,
    .tokens = {0x0700, 0x0700, 0x0700, 0x0700, 0x1700}}};

// 99999: fill with '0', blank when zero.
constinit const Picture pic_num5zb{{
    .length = 0x05, .class_byte = 0x18, .units_index = 0x04, .first_digit = 0x00,
    .last_digit = 0x04, .digit_count = 0x05, .integer_digits = 0x05, .fill = 0x30,
    .flags = 0x0080,
    .tokens = {0x0700, 0x0700, 0x0700, 0x0700, 0x1700}}};

// 999: floating (flags 0x08).
constinit const Picture pic_num3{{
    .length = 0x03, .class_byte = 0x10, .units_index = 0x02, .first_digit = 0x00,
    .last_digit = 0x02, .digit_count = 0x03, .integer_digits = 0x03, .flags = 0x0008,
    .tokens = {0x2700, 0x2700, 0x3700}}};

// 99: fill with blanks, floating (flags 0x88).
constinit const Picture pic_num2{{
    .length = 0x02, .class_byte = 0x10, .units_index = 0x01, .first_digit = 0x00,
    .last_digit = 0x01, .digit_count = 0x02, .integer_digits = 0x02, .fill = 0x20,
    .flags = 0x0088,
    .tokens = {0x2700, 0x3700}}};

// 99, blank when zero.
constinit const Picture pic_num2b{{
    .length = 0x02, .class_byte = 0x18, .units_index = 0x01, .first_digit = 0x00,
    .last_digit = 0x01, .digit_count = 0x02, .integer_digits = 0x02, .fill = 0x20,
    .flags = 0x0088,
    .tokens = {0x2700, 0x3700}}};

// 99: fill with '0' (flags 0x80).
constinit const Picture pic_num2z{{
    .length = 0x02, .class_byte = 0x10, .units_index = 0x01, .first_digit = 0x00,
    .last_digit = 0x01, .digit_count = 0x02, .integer_digits = 0x02, .fill = 0x30,
    .flags = 0x0080,
    .tokens = {0x0700, 0x1700}}};
// clang-format on

// Strings: length, class byte 0x15, nothing else.
constinit const Picture pic_str13 = string_picture(13);
constinit const Picture pic_str25 = string_picture(25);
constinit const Picture pic_str40 = string_picture(40);
constinit const Picture pic_str46 = string_picture(46);
constinit const Picture pic_str78 = string_picture(78);

namespace {

constexpr CataloguedPicture kCatalogue[] = {
    {"pic_date", &pic_date},
    {"pic_time", &pic_time},
    {"pic_time_ampm", &pic_time_ampm},
    {"pic_dollars_11", &pic_dollars_11},
    {"pic_dollars_10", &pic_dollars_10},
    {"pic_paren_11", &pic_paren_11},
    {"pic_amount_9", &pic_amount_9},
    {"pic_amount_9b", &pic_amount_9b},
    {"pic_amount_7", &pic_amount_7},
    {"pic_num8", &pic_num8},
    {"pic_num5", &pic_num5},
    {"pic_num5b", &pic_num5b},
    {"pic_num5z", &pic_num5z},
    {"pic_num5zb", &pic_num5zb},
    {"pic_num3", &pic_num3},
    {"pic_num2", &pic_num2},
    {"pic_num2b", &pic_num2b},
    {"pic_num2z", &pic_num2z},
    {"pic_str13", &pic_str13},
    {"pic_str25", &pic_str25},
    {"pic_str40", &pic_str40},
    {"pic_str46", &pic_str46},
    {"pic_str78", &pic_str78},
};

}  // namespace

std::span<const CataloguedPicture> picture_catalogue() { return kCatalogue; }

}  // namespace tw
