/*
 * Turns named keys, function keys and characters into key events, by searching constant tables or
 * adding an offset to a base scan code. The builders all return through key(), which takes scan
 * code, character and shift flags in that order. to_standard_service takes such a finished event
 * and rewrites, passes or drops it. No function keeps state between calls.
 */
#include "platform/bios_keys.h"

namespace tw {
namespace {

constexpr KeyEvent key(std::uint8_t scan, std::uint8_t ch, std::uint16_t shift) {
  return KeyEvent{scan, ch, shift};
}

// A row is found by position, not by a stored key, so kCursorKeys and the PcKey values from kHome
// to kCenter must change together.
struct CursorKey {
  std::uint8_t scan, ctrl_scan, alt_scan;
  char shifted_digit;  // what the keypad key types with Shift (NumLock off)
};

// Home Up PgUp Left Right End Down PgDn Ins Del Center, in PcKey order from kHome.
constexpr CursorKey kCursorKeys[] = {
    {0x47, 0x77, 0x97, '7'}, {0x48, 0x8D, 0x98, '8'}, {0x49, 0x84, 0x99, '9'},
    {0x4B, 0x73, 0x9B, '4'}, {0x4D, 0x74, 0x9D, '6'}, {0x4F, 0x75, 0x9F, '1'},
    {0x50, 0x91, 0xA0, '2'}, {0x51, 0x76, 0xA1, '3'}, {0x52, 0x92, 0xA2, '0'},
    {0x53, 0x93, 0xA3, '.'}, {0x4C, 0x8F, 0x00, '5'},
};

struct PlainKey {
  PcKey key;
  std::uint16_t plain, shifted, ctrl, alt;  // BIOS words; 0 = nothing delivered
};

// High byte scan code, low byte character: 0x0E7F is scan code 0x0E with character 0x7F.
constexpr PlainKey kPlainKeys[] = {
    {PcKey::kEsc, 0x011B, 0x011B, 0x011B, 0x0100},
    {PcKey::kBackspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {PcKey::kTab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {PcKey::kEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {PcKey::kSpace, 0x3920, 0x3920, 0x3920, 0x3920},
    {PcKey::kKeypadMinus, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {PcKey::kKeypadPlus, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {PcKey::kKeypadStar, 0x372A, 0x372A, 0x9600, 0x3700},
    {PcKey::kKeypadSlash, 0xE02F, 0xE02F, 0x9500, 0xA400},
    {PcKey::kKeypadEnter, 0xE00D, 0xE00D, 0xE00A, 0xA600},
};

}  // namespace

std::uint16_t shift_flags(Mod mods) {
  std::uint16_t flags = 0;
  if (has(mods, Mod::kShift)) flags |= kShiftLeft;
  if (has(mods, Mod::kCtrl)) flags |= kShiftCtrl;
  if (has(mods, Mod::kAlt)) flags |= kShiftAlt;
  return flags;
}

std::optional<KeyEvent> pc_key(PcKey which, Mod mods, bool grey) {
  const std::uint16_t flags = shift_flags(mods);
  const bool ctrl = has(mods, Mod::kCtrl), alt = has(mods, Mod::kAlt);
  const bool shift = has(mods, Mod::kShift);
  if (ctrl && alt) return std::nullopt;
  if (which >= PcKey::kHome && which <= PcKey::kCenter) {
    const CursorKey& k = kCursorKeys[static_cast<int>(which) - static_cast<int>(PcKey::kHome)];
    const bool center = which == PcKey::kCenter;
    // The centre key has no grey twin, so grey, true by default, must not give it 0xE0.
    const std::uint8_t grey_ch = grey && !center ? 0xE0 : 0x00;
    if (alt) {
      if (!grey || center) return std::nullopt;  // Alt with the keypad enters a character code
      return key(k.alt_scan, 0, flags);
    }
    if (ctrl) return key(k.ctrl_scan, grey_ch, flags);
    // Grey keys skip this and keep 0xE0 under Shift; keypad Home gives scan code 0x47 with '7'.
    if (shift && (!grey || center)) {
      return key(k.scan, static_cast<std::uint8_t>(k.shifted_digit), flags);
    }
    return key(k.scan, grey_ch, flags);
  }
  for (const PlainKey& k : kPlainKeys) {
    if (k.key != which) continue;
    std::uint16_t word = alt ? k.alt : ctrl ? k.ctrl : shift ? k.shifted : k.plain;
    if (word == 0) return std::nullopt;
    return key(static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word & 0xFF), flags);
  }
  return std::nullopt;
}

KeyEvent function_key(int n, Mod mods) {
  const std::uint16_t flags = shift_flags(mods);
  // F11 and F12 lie outside the F1-F10 run and need their own bases: Ctrl+F12 is 0x89 + 1 = 0x8A.
  // n must stay within 1 to 12; 13 would give 0x87, the code of Shift+F11.
  if (n >= 11) {
    const int i = n - 11;
    std::uint8_t base = has(mods, Mod::kAlt)     ? 0x8B
                        : has(mods, Mod::kCtrl)  ? 0x89
                        : has(mods, Mod::kShift) ? 0x87
                                                 : 0x85;
    return key(static_cast<std::uint8_t>(base + i), 0, flags);
  }
  const int i = n - 1;
  std::uint8_t base = has(mods, Mod::kAlt)     ? 0x68
                      : has(mods, Mod::kCtrl)  ? 0x5E
                      : has(mods, Mod::kShift) ? 0x54
                                               : 0x3B;
  return key(static_cast<std::uint8_t>(base + i), 0, flags);
}

KeyEvent char_key(std::uint8_t c) {
  if (c >= 0x80) return key(0, c, 0);
  return key(scan_code_of(static_cast<char>(c)), c, 0);
}

std::optional<KeyEvent> bios_ctrl_key(char c) {
  // Folded to upper case so that subtracting '@' (0x40) gives 1 to 26: 'z' ends as 0x5A - 0x40 =
  // 0x1A.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') {
    return key(scan_code_of(c), static_cast<std::uint8_t>(c - '@'), kShiftCtrl);
  }
  switch (c) {
    case '[':
      return key(0x1A, 0x1B, kShiftCtrl);
    case '\\':
      return key(0x2B, 0x1C, kShiftCtrl);
    case ']':
      return key(0x1B, 0x1D, kShiftCtrl);
    case '2':
    case '@':
      return key(0x03, 0x00, kShiftCtrl);
    case '6':
    case '^':
      return key(0x07, 0x1E, kShiftCtrl);
    case '-':
    case '_':
      return key(0x0C, 0x1F, kShiftCtrl);
    default:
      return std::nullopt;
  }
}

std::optional<KeyEvent> bios_alt_key(char c) {
  // Alt+digit has scan codes of its own, not those in kUsLayout: '9' gives 0x78 + 8 = 0x80, and
  // '0' follows at 0x81.
  if (c >= '1' && c <= '9') return key(static_cast<std::uint8_t>(0x78 + (c - '1')), 0, kShiftAlt);
  switch (c) {
    case '0':
      return key(0x81, 0, kShiftAlt);
    case '-':
      return key(0x82, 0, kShiftAlt);
    case '=':
      return key(0x83, 0, kShiftAlt);
    default:
      break;
  }
  std::uint8_t scan = scan_code_of(c);
  // 0 means the layout has no key for c; 0x39 is Space, whose Alt word comes from pc_key.
  if (scan == 0 || scan == 0x39) return std::nullopt;
  return key(scan, 0, kShiftAlt);
}

std::optional<KeyEvent> to_standard_service(KeyEvent k) {
  // Must come before the 0x85 test, which would drop scan code 0xE0. Character 0x2F is keypad
  // slash; 0x0D and 0x0A both belong to keypad Enter.
  if (k.scan == 0xE0) {
    k.scan = k.ch == 0x2F ? 0x35 : 0x1C;
    return k;
  }
  // Scan code 0 marks a character typed by Alt+keypad, where 0xE0 is the character itself and must
  // survive.
  if (k.ch == 0xE0 && k.scan != 0) k.ch = 0;
  if (k.scan >= 0x85) return std::nullopt;
  // The scan code alone does not decide: 0x4A2D (keypad minus) passes, 0x4A00 (the same key with
  // Alt) is dropped.
  if (k.ch == 0) {
    switch (k.scan) {
      case 0x01:
      case 0x0E:
      case 0x1A:
      case 0x1B:
      case 0x1C:
      case 0x27:
      case 0x28:
      case 0x29:
      case 0x2B:
      case 0x33:
      case 0x34:
      case 0x35:
      case 0x37:
      case 0x4A:
      case 0x4C:
      case 0x4E:
        return std::nullopt;
      default:
        break;
    }
  }
  return k;
}

}  // namespace tw
