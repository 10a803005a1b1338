#pragma once
// Screen declarations: a screen is a header and its elements, written as typed C++ data
// beside the procedure that owns it (designated initializers), for example
//
//   const Screen kAlignPaper{
//       .colour = 0x1F, .height = 12, .width = 42, .help_topic = "ALIGN",
//       .elements = {
//           {.kind = ElementKind::kText, .flags = kElementHasText | kElementRunLength,
//            .colour = 0x1F, .row = 1, .col = 1, .text = "\xC9\xFF\xCD\x28\xBB"sv},
//           {.kind = ElementKind::kEntryField, .row = 5, .col = 13},  // position only
//           {.kind = ElementKind::kKeyField, .colour = 0x17, .row = 5, .col = 13,
//            .text = "Enter"},
//       }};
//
// Designated initializers must follow the members' order as declared below. Positions
// are 1-based; inside a window they are relative to the window's top-left corner.
// Operands of the stored form become plain C++ values here: a variable is a ValueRef
// (no data = none), a picture a pointer (null = none), a help topic a string (empty =
// none), the field to go back to an optional field number. A screen must stay alive
// and in place while it is open (the engine keeps a pointer to it).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/screen/picture/picture.h"

namespace tw {

// Screen flags.
inline constexpr std::uint16_t kScreenUseCurrentAttr = 0x0001;  // current attribute, not colour
inline constexpr std::uint16_t kScreenBlink = 0x0002;
inline constexpr std::uint16_t kScreenReverse = 0x0004;
inline constexpr std::uint16_t kScreenBright = 0x0008;
inline constexpr std::uint16_t kScreenNoClear = 0x0010;          // drawn over what is there
inline constexpr std::uint16_t kScreenStored = 0x0040;           // set in every stored screen
inline constexpr std::uint16_t kScreenShowsBackground = 0x8000;  // snapshot first

// Element flags, low byte (every kind).
inline constexpr std::uint16_t kElementTransparent = 0x0001;  // colour from the attribute map
inline constexpr std::uint16_t kElementBlink = 0x0002;
inline constexpr std::uint16_t kElementReverse = 0x0004;
inline constexpr std::uint16_t kElementBright = 0x0008;
inline constexpr std::uint16_t kElementCopyBackground = 0x0010;  // colour areas
inline constexpr std::uint16_t kElementHasText = 0x0020;
inline constexpr std::uint16_t kElementReverseHighlight = 0x0040;
inline constexpr std::uint16_t kElementRunLength = 0x0080;
// Entry options, high byte (field kinds).
inline constexpr std::uint16_t kFieldRequired = 0x0100;  // entry fields
inline constexpr std::uint16_t kFieldWrap = 0x0100;      // menus and point lists
inline constexpr std::uint16_t kFieldUpperCase = 0x0200;
inline constexpr std::uint16_t kFieldDropLeadingBlanks = 0x0400;
inline constexpr std::uint16_t kFieldNumLock = 0x0800;
inline constexpr std::uint16_t kFieldCompleteWhenFull = 0x1000;  // menus: hot key chooses
inline constexpr std::uint16_t kFieldOvertype = 0x2000;          // positional entry
inline constexpr std::uint16_t kFieldInsert = 0x4000;            // calculator entry

// Run-length coding in texts: kRunMark, character, count; character 0x00 leaves the
// display cell under it untouched.
inline constexpr std::uint8_t kRunMark = 0xFF;
inline constexpr char kSeeThrough = '\0';

// Field numbers (accept loop): positive numbers name a field, 0 the field run last,
// and negative numbers that field + (n + 16384).
inline constexpr int kThisField = -16384;    // stored 0xC000
inline constexpr int kFieldBefore = -16385;  // stored 0xBFFF
inline constexpr int kFieldAfter = -16383;

enum class ElementKind : std::uint8_t {
  kColourArea = 0x36,
  kText = 0x0B,  // a fixed text, or without text of its own a display string
  kMenuEntry = 0x0A,
  kPicturedDisplay = 0x0C,
  kRepeat = 0x09,
  kEntryField = 0x32,
  kMenuField = 0x33,
  kKeyField = 0x34,
  kPointList = 0x35,
  kPlainField = 0x37,         // a field kind no stored screen uses: run as an entry field
  kPicturedMenuEntry = 0x38,  // a menu entry shown through a picture
};

// One element. Which members count depends on the kind:
//   every kind        flags, colour, row, col, repeat (the id of a repeat element, 0 = once)
//   colour area       height, width
//   text              text (flag kElementHasText; kElementRunLength when coded) or, without
//                     text, length = the display string's length
//   menu entry        highlight, help_topic (empty = the menu's), hot_key (0 = the first
//                     non-blank character of its text), text
//   pictured display  picture (its length is the display length); pictured menu entry too
//   repeat            repeat (its own id, 1-255), rows, cols, row_step, col_step, index,
//                     first_field, last_field (0 when no field refers to it), referring
//   entry field       highlight, help_topic, picture (null = position only), back_target
//                     (none = the previous field entered), variable (none = no data)
//   menu field        as the entry field, plus entries = number of entries that follow
//   key field         as the entry field; text (or variable) is the text shown
//   point list        as the entry field; repeat = the repeat it runs over, index the
//                     index variable (variable is taken when index has no data), height and
//                     width the bar's size
struct Element {
  ElementKind kind = ElementKind::kText;
  std::uint16_t flags = 0;
  std::uint8_t colour = 0x07;
  std::uint8_t row = 1;
  std::uint8_t col = 1;
  std::uint8_t repeat = 0;

  std::uint8_t height = 0;
  std::uint8_t width = 0;
  std::string_view text{};
  std::uint8_t length = 0;
  std::uint8_t highlight = 0x70;
  std::string_view help_topic{};
  std::uint16_t hot_key = 0;
  const Picture* picture = nullptr;
  std::optional<int> back_target{};
  ValueRef variable{};
  int entries = 0;

  std::uint8_t rows = 1;
  std::uint8_t cols = 1;
  std::uint8_t row_step = 1;
  std::uint8_t col_step = 0;
  ValueRef index{};
  int first_field = 0;
  int last_field = 0;
  int referring = 0;

  bool is_field() const {
    return kind == ElementKind::kEntryField || kind == ElementKind::kMenuField ||
           kind == ElementKind::kKeyField || kind == ElementKind::kPointList ||
           kind == ElementKind::kPlainField;
  }
  bool has_text() const { return (flags & kElementHasText) != 0; }
};

// The screen header and its elements. height 0 is a full screen (25 rows), width 0 the
// full width; a window without row or column is placed by the last output area.
struct Screen {
  std::uint16_t flags = kScreenStored;
  std::uint8_t colour = 0x07;
  std::uint8_t height = 0;
  std::uint8_t width = 0;
  std::optional<int> row{};
  std::optional<int> column{};
  std::string_view help_topic{};
  std::uint8_t border = 0xFF;  // 0-15, or 0xFF to leave the border alone
  std::vector<Element> elements{};
};

// The drawn form of a text: run-length coding expanded (0xFF, character, count).
std::string expand_text(const Element& e);

}  // namespace tw
