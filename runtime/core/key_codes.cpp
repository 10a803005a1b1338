#include "runtime/core/key_codes.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/bios_keys.h"

namespace tw {
namespace {

// One pair of the translation table: the BIOS word (scan code × 256 + character) and
// the key code it stands for; code 0 makes the key ignored.
struct KeyPair {
  std::uint16_t word;
  std::uint16_t code;
};

constexpr std::uint16_t w(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<std::uint16_t>(scan << 8 | ch);
}

// The cursor and editing keys: plain scan code, its code, the Ctrl scan code and its
// code (0 = ignored), and the Alt scan code of the grey key (always ignored).
struct CursorPair {
  std::uint8_t scan;
  std::uint16_t code;
  std::uint8_t ctrl_scan;
  std::uint16_t ctrl_code;
  std::uint8_t alt_scan;
};
constexpr CursorPair kCursor[] = {
    {0x47, kKeyHome, 0x77, kKeyCtrlHome, 0x97},
    {0x48, kKeyUp, 0x8D, 0, 0x98},
    {0x49, kKeyPgUp, 0x84, kKeyCtrlPgUp, 0x99},
    {0x4B, kKeyLeft, 0x73, kKeyCtrlLeft, 0x9B},
    {0x4D, kKeyRight, 0x74, kKeyCtrlRight, 0x9D},
    {0x4F, kKeyEnd, 0x75, kKeyCtrlEnd, 0x9F},
    {0x50, kKeyDown, 0x91, 0, 0xA0},
    {0x51, kKeyPgDn, 0x76, kKeyCtrlPgDn, 0xA1},
    {0x52, kKeyIns, 0x92, 0, 0xA2},
    {0x53, kKeyDel, 0x93, 0, 0xA3},
};

// Every pair is written here in any order; the table is sorted once at compile time.
constexpr std::size_t kTableSize = 256;

constexpr std::array<KeyPair, kTableSize> build_table() {
  std::array<KeyPair, kTableSize> t{};
  std::size_t n = 0;
  auto add = [&](std::uint16_t word, std::uint16_t code) { t[n++] = KeyPair{word, code}; };

  // Esc, Backspace, Tab, Enter and their Ctrl and Alt words.
  add(w(0x01, 0x1B), kKeyEsc);
  add(w(0x01, 0x00), 0);  // Alt+Esc
  add(w(0x0E, 0x08), kKeyBackspace);
  add(w(0x0E, 0x7F), kKeyCtrlBackspace);
  add(w(0x0E, 0x00), 0);  // Alt+Backspace
  add(w(0x0F, 0x09), kKeyTab);
  add(w(0x0F, 0x00), kKeyShiftTab);
  add(w(0x94, 0x00), 0);  // Ctrl+Tab
  add(w(0xA5, 0x00), 0);  // Alt+Tab
  add(w(0x1C, 0x0D), kKeyEnter);
  add(w(0x1C, 0x0A), kKeyCtrlEnter);
  add(w(0x1C, 0x00), 0);  // Alt+Enter
  // Keypad Enter (enhanced keyboard) as its main twin.
  add(w(0xE0, 0x0D), kKeyEnter);
  add(w(0xE0, 0x0A), kKeyCtrlEnter);
  add(w(0xA6, 0x00), 0);  // Alt+keypad Enter

  // Keypad grey keys: minus, plus, the PrtSc/* key, slash.
  add(w(0x4A, 0x2D), kKeyPadMinus);
  add(w(0x8E, 0x00), 0);  // Ctrl+keypad minus
  add(w(0x4A, 0x00), 0);  // Alt+keypad minus
  add(w(0x4E, 0x2B), kKeyPadPlus);
  add(w(0x90, 0x00), 0);  // Ctrl+keypad plus
  add(w(0x4E, 0x00), 0);  // Alt+keypad plus
  add(w(0x37, 0x2A), kKeyPrtSc);
  add(w(0x72, 0x00), kKeyCtrlPrtSc);
  add(w(0x96, 0x00), kKeyCtrlPrtSc);  // Ctrl+keypad * of the enhanced keyboard
  add(w(0x37, 0x00), 0);              // Alt+keypad *
  add(w(0xE0, 0x2F), '/');            // keypad slash as the main slash
  add(w(0x95, 0x00), 0);              // Ctrl+keypad slash
  add(w(0xA4, 0x00), 0);              // Alt+keypad slash
  add(w(0x4C, 0x00), 0);              // keypad 5 without NumLock
  add(w(0x8F, 0x00), 0);              // Ctrl+keypad 5

  // Cursor keys, keypad (character 0) and grey (character 0xE0) alike.
  for (const CursorPair& k : kCursor) {
    add(w(k.scan, 0x00), k.code);
    add(w(k.scan, 0xE0), k.code);
    add(w(k.ctrl_scan, 0x00), k.ctrl_code);
    add(w(k.ctrl_scan, 0xE0), k.ctrl_code);
    add(w(k.alt_scan, 0x00), 0);
  }

  // Function keys F1-F10 and F11-F12, plain, Shift, Ctrl and Alt.
  for (int i = 0; i < 10; ++i) {
    const auto s = static_cast<std::uint8_t>(i);
    add(w(0x3B + s, 0), static_cast<std::uint16_t>(kKeyF1 + i));
    add(w(0x54 + s, 0), static_cast<std::uint16_t>(kKeyShiftF1 + i));
    add(w(0x5E + s, 0), static_cast<std::uint16_t>(kKeyCtrlF1 + i));
    add(w(0x68 + s, 0), static_cast<std::uint16_t>(kKeyAltF1 + i));
  }
  for (int i = 0; i < 2; ++i) {
    const auto s = static_cast<std::uint8_t>(i);
    add(w(0x85 + s, 0), static_cast<std::uint16_t>(kKeyF1 + 10 + i));
    add(w(0x87 + s, 0), static_cast<std::uint16_t>(kKeyShiftF1 + 10 + i));
    add(w(0x89 + s, 0), static_cast<std::uint16_t>(kKeyCtrlF1 + 10 + i));
    add(w(0x8B + s, 0), static_cast<std::uint16_t>(kKeyAltF1 + 10 + i));
  }

  // Ctrl and Alt with the letters.
  for (int i = 0; i < 26; ++i) {
    const char letter = static_cast<char>('A' + i);
    add(w(scan_code_of(letter), static_cast<std::uint8_t>(i + 1)), ctrl_key(letter));
    add(w(scan_code_of(letter), 0x00), alt_key(letter));
  }
  // Ctrl with the other keys that give a control character.
  add(w(0x1A, 0x1B), ctrl_key('['));
  add(w(0x2B, 0x1C), ctrl_key('\\'));
  add(w(0x1B, 0x1D), ctrl_key(']'));
  add(w(0x03, 0x00), ctrl_key('2'));
  add(w(0x07, 0x1E), ctrl_key('6'));
  add(w(0x0C, 0x1F), ctrl_key('-'));
  // Alt with the top-row digits, minus and equals.
  for (int i = 0; i < 9; ++i) {
    add(w(static_cast<std::uint8_t>(0x78 + i), 0), alt_key(static_cast<char>('1' + i)));
  }
  add(w(0x81, 0x00), alt_key('0'));
  add(w(0x82, 0x00), alt_key('-'));
  add(w(0x83, 0x00), alt_key('='));
  // Alt with the punctuation keys (enhanced keyboard).
  add(w(0x1A, 0x00), alt_key('['));
  add(w(0x1B, 0x00), alt_key(']'));
  add(w(0x27, 0x00), alt_key(';'));
  add(w(0x28, 0x00), alt_key('\''));
  add(w(0x29, 0x00), alt_key('`'));
  add(w(0x2B, 0x00), alt_key('\\'));
  add(w(0x33, 0x00), alt_key(','));
  add(w(0x34, 0x00), alt_key('.'));
  add(w(0x35, 0x00), alt_key('/'));

  // The seven words told apart only by the shift state keep their plain codes here;
  // translate_key() looks at the shift state before it searches.
  add(w(0x39, 0x20), ' ');

  // Sort (insertion sort: constexpr-friendly and run once by the compiler).
  for (std::size_t i = 1; i < n; ++i) {
    KeyPair p = t[i];
    std::size_t j = i;
    while (j > 0 && t[j - 1].word > p.word) {
      t[j] = t[j - 1];
      --j;
    }
    t[j] = p;
  }
  // Unused slots (word 0xFFFF) sort after every real pair.
  for (std::size_t i = n; i < kTableSize; ++i) t[i] = KeyPair{0xFFFF, 0};
  return t;
}

constexpr std::array<KeyPair, kTableSize> kTable = build_table();

constexpr std::size_t count_pairs() {
  std::size_t n = 0;
  while (n < kTableSize && kTable[n].word != 0xFFFF) ++n;
  return n;
}
constexpr std::size_t kPairs = count_pairs();
static_assert(kPairs < kTableSize, "the key table needs more room");

constexpr bool table_sorted_and_unique() {
  for (std::size_t i = 1; i < kPairs; ++i) {
    if (kTable[i - 1].word >= kTable[i].word) return false;
  }
  return true;
}
static_assert(table_sorted_and_unique(), "two pairs of the key table share a BIOS word");

// The seven keys whose BIOS word is the same with Shift or Ctrl held, and what they
// give with only Shift and with only Ctrl held (0 = ignored).
struct ShiftSpecial {
  std::uint16_t word;
  std::uint16_t with_shift;
  std::uint16_t with_ctrl;
};
constexpr ShiftSpecial kShiftSpecials[] = {
    {w(0x01, 0x1B), kKeyShiftEsc, kKeyCtrlEsc}, {w(0x0E, 0x08), kKeyShiftBackspace, 0},
    {w(0x1C, 0x0D), kKeyShiftEnter, 0},         {w(0x39, 0x20), kKeyShiftSpace, kKeyCtrlSpace},
    {w(0x4A, 0x2D), kKeyShiftPadMinus, 0},      {w(0x4E, 0x2B), kKeyShiftPadPlus, 0},
    {w(0xE0, 0x0D), kKeyShiftEnter, 0},
};

const KeyPair* find_pair(std::uint16_t word) {
  const KeyPair* end = kTable.data() + kPairs;
  const KeyPair* it = std::lower_bound(
      kTable.data(), end, word, [](const KeyPair& p, std::uint16_t v) { return p.word < v; });
  return it != end && it->word == word ? it : nullptr;
}

}  // namespace

std::uint16_t translate_key(const KeyEvent& key) {
  const std::uint16_t word = key.bios_word();
  const bool shift = (key.shift & (kShiftLeft | kShiftRight)) != 0;
  const bool ctrl = (key.shift & kShiftCtrl) != 0;
  const bool alt = (key.shift & kShiftAlt) != 0;
  if ((shift || ctrl) && !alt && !(shift && ctrl)) {
    for (const ShiftSpecial& s : kShiftSpecials) {
      if (s.word == word) return shift ? s.with_shift : s.with_ctrl;
    }
  }
  if (const KeyPair* p = find_pair(word)) return p->code;
  return key.ch;
}

KeyEvent bios_key_for(std::uint16_t key_code) {
  if (key_code == 0) return KeyEvent{};
  // Characters: the key that types them (the table only holds their keypad twins).
  if (key_code >= 0x20 && key_code < 0x100 && key_code != 0x7F) {
    const auto c = static_cast<std::uint8_t>(key_code);
    return KeyEvent{scan_code_of(static_cast<char>(c)), c, 0};
  }
  for (const ShiftSpecial& s : kShiftSpecials) {
    const auto scan = static_cast<std::uint8_t>(s.word >> 8);
    const auto ch = static_cast<std::uint8_t>(s.word & 0xFF);
    if (s.with_shift == key_code) return KeyEvent{scan, ch, kShiftLeft};
    if (s.with_ctrl == key_code) return KeyEvent{scan, ch, kShiftCtrl};
  }
  // Prefer the word of the standard keyboard (keypad keys, character 0) over the grey
  // and enhanced twins, so that the key reaches the program with either service.
  const KeyPair* found = nullptr;
  for (std::size_t i = 0; i < kPairs; ++i) {
    const KeyPair& p = kTable[i];
    if (p.code != key_code) continue;
    const bool enhanced = (p.word & 0xFF) == 0xE0 || (p.word >> 8) == 0xE0 || (p.word >> 8) >= 0x85;
    if (found == nullptr || !enhanced) found = &p;
    if (!enhanced) break;
  }
  if (found != nullptr) {
    const auto scan = static_cast<std::uint8_t>(found->word >> 8);
    const auto ch = static_cast<std::uint8_t>(found->word & 0xFF);
    std::uint16_t shift = 0;
    if (key_code >= kKeyCtrlBase && key_code < kKeyAltBase) shift = kShiftCtrl;
    if (key_code >= kKeyAltBase && key_code < kKeyF1) shift = kShiftAlt;
    if (key_code >= kKeyShiftF1)
      shift = kShiftLeft;
    else if (key_code >= kKeyAltF1)
      shift = kShiftAlt;
    else if (key_code >= kKeyCtrlF1)
      shift = kShiftCtrl;
    if (key_code == kKeyShiftTab) shift = kShiftLeft;
    if (key_code >= kKeyCtrlEsc && key_code <= kKeyCtrlPgDn) shift = kShiftCtrl;
    return KeyEvent{scan, ch, shift};
  }
  return KeyEvent{};
}

}  // namespace tw
