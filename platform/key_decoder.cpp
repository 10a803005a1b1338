/*
 * Bytes wait in a queue with their arrival times, and next() decodes from the front, erasing as
 * many bytes as decode() reports used. decode() sends control sequences, UTF-8 text and Esc
 * prefixes to their own branches, and plain characters end in from_code(), which joins a code with
 * its modifiers. When a step answers kNeedMore nothing is erased, so an unfinished key is decoded
 * again from its first byte at the next call. Ctrl+C and cursor reports do not come back as keys:
 * they are left in breaks_ and cursor_report_ while next() runs, so call it before taking them.
 */
#include "platform/key_decoder.h"

#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/cp437.h"

namespace tw {
namespace {

// xterm modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl) -> modifier set. Other
// bits (kitty's Super, CapsLock, NumLock) do not exist on the PC and are ignored.
Mod mods_of(long param) {
  // A parameter of 0 or less counts as 1, no modifiers. For example 6 leaves bits 5, which is
  // Shift and Ctrl.
  long bits = param > 1 ? param - 1 : 0;
  Mod m = Mod::kNone;
  if (bits & 1) m = m | Mod::kShift;
  if (bits & 2) m = m | Mod::kAlt;
  if (bits & 4) m = m | Mod::kCtrl;
  return m;
}

// Inverse of mods_of for the three PC modifiers, so that a set with Alt added can be passed on to
// functions that take a parameter: Shift and Alt give 3, returned as 4.
long param_of(Mod m) {
  long bits =
      (has(m, Mod::kShift) ? 1 : 0) | (has(m, Mod::kAlt) ? 2 : 0) | (has(m, Mod::kCtrl) ? 4 : 0);
  return bits + 1;
}

// Parameters of a control sequence: fields separated by ';', sub-fields by ':'. An
// empty sub-field is -1.
struct Params {
  char prefix = 0;  // one of < = > ? when the parameters start with it
  std::vector<std::vector<long>> fields;
  long get(std::size_t field, std::size_t sub, long fallback) const {
    // The fallback covers a missing field, a missing sub-field and one left empty, so "1" and "1;"
    // both read field 1 as the fallback.
    if (field >= fields.size() || sub >= fields[field].size() || fields[field][sub] < 0) {
      return fallback;
    }
    return fields[field][sub];
  }
};

// Splits "97:65;5" into {{97, 65}, {5}}. Empty text gives {{-1}}, so there is at least one field
// and each field holds at least one value.
Params parse_params(std::string_view text) {
  Params p;
  if (!text.empty() && (text[0] == '<' || text[0] == '=' || text[0] == '>' || text[0] == '?')) {
    p.prefix = text[0];
    text.remove_prefix(1);
  }
  p.fields.emplace_back();
  long value = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // The first digit has to replace the -1 that marks an empty sub-field; otherwise "7" would
      // come out as -3.
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      // The cap keeps a long run of digits from overflowing: the largest intermediate value is
      // 100000009, which fits a 32-bit long.
      if (value > 10000000) value = 10000000;
    } else if (c == ':' || c == ';') {
      p.fields.back().push_back(value);
      value = -1;
      if (c == ';') p.fields.emplace_back();
    }
  }
  // The last value has no separator after it, so it is stored here.
  p.fields.back().push_back(value);
  return p;
}

// Final letters shared by the CSI and SS3 forms. Function key letters are handled by the callers
// before they ask here.
std::optional<PcKey> cursor_key_of_final(char f) {
  switch (f) {
    case 'A':
      return PcKey::kUp;
    case 'B':
      return PcKey::kDown;
    case 'C':
      return PcKey::kRight;
    case 'D':
      return PcKey::kLeft;
    case 'H':
      return PcKey::kHome;
    case 'F':
      return PcKey::kEnd;
    case 'E':
      return PcKey::kCenter;
    default:
      return std::nullopt;
  }
}

// Keypad digit keys with NumLock on: the keypad key's scan code and the digit.
KeyEvent keypad_digit(char digit) {
  // Indexed by the digit, '0' first: '7' takes the eighth entry, 0x47. The caller must pass '.' or
  // a digit, since the index is not checked.
  static constexpr std::uint8_t kScans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                            0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (digit == '.') return KeyEvent{0x53, '.', 0};
  return KeyEvent{kScans[digit - '0'], static_cast<std::uint8_t>(digit), 0};
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms) {
  // All bytes of one call get the same time, so a sequence that arrives in one read shows no gap
  // after its Esc.
  for (char c : bytes) bytes_.push_back(Byte{static_cast<unsigned char>(c), now_ms});
}

bool KeyDecoder::take_break() {
  if (breaks_ == 0) return false;
  --breaks_;
  return true;
}

std::optional<std::pair<int, int>> KeyDecoder::take_cursor_report() {
  // Copied before the reset so that a report is handed out once. A newer report replaces one that
  // was not taken.
  auto r = cursor_report_;
  cursor_report_.reset();
  return r;
}

bool KeyDecoder::expired(std::size_t pos, std::int64_t now_ms) const {
  // The limit itself counts as expired: with a timeout of 50, a byte from 1000 expires at 1050.
  // pos must lie inside the queue.
  return now_ms - bytes_[pos].at_ms >= options_.esc_timeout_ms;
}

int KeyDecoder::wait_hint_ms(std::int64_t now_ms) const {
  if (bytes_.empty()) return -1;
  std::int64_t left = bytes_.front().at_ms + options_.esc_timeout_ms - now_ms;
  // An overdue byte gives 0, because a negative result would read as "nothing waiting".
  return left < 0 ? 0 : static_cast<int>(left);
}

std::optional<KeyEvent> KeyDecoder::next(std::int64_t now_ms) {
  // Input that gives no key, such as a key release or a cursor report, is erased and the loop goes
  // on to what follows. Each kDone uses at least one byte, so the loop ends.
  while (!bytes_.empty()) {
    std::size_t length = 0;
    std::optional<KeyEvent> key;
    if (decode(0, now_ms, false, &length, &key) == Step::kNeedMore) return std::nullopt;
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(length));
    if (key) return key;
  }
  return std::nullopt;
}

std::optional<KeyEvent> KeyDecoder::function(int n, long mods_param) {
  const Mod mods = mods_of(mods_param);
  // Only the unmodified keys are replaced; Shift+F11 is still delivered as F11.
  if (options_.alternatives && mods == Mod::kNone) {
    if (n == 12) return pc_key(PcKey::kEsc, Mod::kCtrl);
    if (n == 11) return pc_key(PcKey::kEnter, Mod::kCtrl);
  }
  if (n < 1 || n > 12) return std::nullopt;
  return function_key(n, mods);
}

std::optional<KeyEvent> KeyDecoder::from_code(long code, long mods_param) {
  const Mod mods = mods_of(mods_param);
  const bool ctrl = has(mods, Mod::kCtrl), alt = has(mods, Mod::kAlt);
  // Comes before the character handling below, so that both the byte 0x03 and the escape sequence
  // forms are counted. With Alt also held it is not a break, and the Ctrl+Alt test further down
  // drops it.
  if (ctrl && !alt && (code == 'c' || code == 'C')) {
    ++breaks_;
    return std::nullopt;
  }
  switch (code) {
    case 27:
      return pc_key(PcKey::kEsc, mods);
    case 13:
      return pc_key(PcKey::kEnter, mods);
    case 9:
      return pc_key(PcKey::kTab, mods);
    case 8:
    case 127:
      return pc_key(PcKey::kBackspace, mods);
    case 32:
      return pc_key(PcKey::kSpace, mods);
    default:
      break;
  }
  // The kitty protocol's keypad keys.
  if (code >= 57399 && code <= 57427) {
    // 57399 to 57408 are the digits 0 to 9 and 57409 is the point: 57406 gives '7'.
    if (code <= 57409) {
      if (ctrl || alt) return std::nullopt;
      KeyEvent k = keypad_digit(code == 57409 ? '.' : static_cast<char>('0' + (code - 57399)));
      // keypad_digit leaves the flags at 0, so a held Shift is filled in here.
      k.shift = shift_flags(mods);
      return k;
    }
    // These two are treated as the typed characters. Their places in the table below hold kSpace
    // merely to keep the later entries at the right index.
    if (code == 57415) return from_code('=', mods_param);
    if (code == 57416) return from_code(',', mods_param);
    static constexpr PcKey kKeypad[] = {
        PcKey::kKeypadSlash, PcKey::kKeypadStar, PcKey::kKeypadMinus, PcKey::kKeypadPlus,
        PcKey::kKeypadEnter, PcKey::kSpace,      PcKey::kSpace,       PcKey::kLeft,
        PcKey::kRight,       PcKey::kUp,         PcKey::kDown,        PcKey::kPgUp,
        PcKey::kPgDn,        PcKey::kHome,       PcKey::kEnd,         PcKey::kIns,
        PcKey::kDel,         PcKey::kCenter};
    // The range test above and the 18 table entries must stay in step: 57410 is index 0 and 57427
    // is index 17.
    PcKey k = kKeypad[code - 57410];
    return pc_key(k, mods, /*grey=*/false);
  }
  if (code >= 33 && code <= 126) {
    char c = static_cast<char>(code);
    if (ctrl && alt) return std::nullopt;
    if (ctrl) return bios_ctrl_key(c);
    if (alt) {
      // Esc followed by 'C' and by 'c' must give the same Alt key, so letters are folded to lower
      // case.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      return bios_alt_key(c);
    }
    // A sequence can carry the unshifted letter with Shift as a modifier: code 97 with parameter 2
    // becomes 'A'. Other characters are taken as sent.
    if (has(mods, Mod::kShift) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return char_key(static_cast<std::uint8_t>(c));
  }
  if (code >= 128 && !ctrl && !alt) {
    if (std::optional<std::uint8_t> b = cp437_from_unicode(static_cast<char32_t>(code))) {
      return char_key(*b);
    }
  }
  return std::nullopt;  // modifier keys, CapsLock, F13 and up, media keys: nothing on a PC
}

std::optional<KeyEvent> KeyDecoder::from_byte(unsigned char b, bool alt) {
  // Modifier parameters for from_code: 1 is none, 3 Alt, 5 Ctrl, and 7 Ctrl with Alt.
  const long plain = alt ? 3 : 1, ctrl = alt ? 7 : 5;
  switch (b) {
    case 0x0D:
      return from_code(13, plain);
    case 0x0A:
      return from_code(13, ctrl);  // Ctrl+Enter, as the PC gives it (also Ctrl+J)
    case 0x09:
      return from_code(9, plain);
    case 0x7F:
      return from_code(127, plain);
    case 0x08:
      return from_code(127, ctrl);
    case 0x00:
      return from_code(32, ctrl);
    case 0x1C:
      return from_code('\\', ctrl);
    case 0x1D:
      return from_code(']', ctrl);
    case 0x1E:
      return from_code('6', ctrl);
    case 0x1F:
      return from_code('-', ctrl);
    default:
      break;
  }
  // 0x11 becomes 'a' + 16, Ctrl+Q. 0x03 becomes Ctrl+C, which from_code counts as a break.
  if (b >= 0x01 && b <= 0x1A) return from_code('a' + (b - 1), ctrl);
  return from_code(b, plain);
}

KeyDecoder::Step KeyDecoder::decode(std::size_t pos, std::int64_t now_ms, bool alt,
                                    std::size_t* length, std::optional<KeyEvent>* key) {
  // Many branches finish without setting a key, so a value from an earlier pass must not remain.
  key->reset();
  const unsigned char b = bytes_[pos].value;
  // The table is indexed by b - 0x80 without a check, so a non-empty one needs all 128 entries.
  if (b >= 0x80 && !options_.high_bytes.empty()) {
    *length = 1;
    if (const char32_t c = options_.high_bytes[b - 0x80]) *key = from_code(c, alt ? 3 : 1);
    return Step::kDone;
  }
  if (b >= 0x80) return decode_utf8(pos, expired(pos, now_ms), alt, length, key);
  if (b != 0x1B) {
    *length = 1;
    *key = from_byte(b, alt);
    return Step::kDone;
  }
  // Compares the arrival times of the two bytes, not the time of this call, so a sequence still
  // decodes when next() is called late.
  const bool follows = pos + 1 < bytes_.size() &&
                       bytes_[pos + 1].at_ms - bytes_[pos].at_ms < options_.esc_timeout_ms;
  if (!follows) {
    // Waits only while the queue ends at the Esc. If the next byte came too late, the Esc is
    // settled at once.
    if (pos + 1 >= bytes_.size() && !expired(pos, now_ms)) return Step::kNeedMore;
    *length = 1;
    *key = pc_key(PcKey::kEsc, alt ? Mod::kAlt : Mod::kNone);
    return Step::kDone;
  }
  const unsigned char nb = bytes_[pos + 1].value;
  const bool timed_out = expired(pos, now_ms);
  if (nb == '[' || nb == 'O') {
    std::size_t inner = 0;
    // The helpers start after the two introducer bytes and count from there, so 2 is added to
    // their length.
    Step s = nb == '[' ? decode_csi(pos + 2, timed_out, alt, &inner, key)
                       : decode_ss3(pos + 2, timed_out, alt, &inner, key);
    if (s == Step::kNeedMore) return s;
    *length = 2 + inner;
    return Step::kDone;
  }
  if (alt) {
    // Esc Esc Esc...: the first Esc of the pair was Alt; this one is the Esc key.
    *length = 1;
    *key = pc_key(PcKey::kEsc, Mod::kAlt);
    return Step::kDone;
  }
  if (nb == 0x1B) {
    // Esc Esc is Alt with a sequence only when one follows (Esc Esc [ A is Alt+Up);
    // otherwise two Esc keys: Alt+Esc does nothing on the PC, a quick double Esc is common.
    if (pos + 2 >= bytes_.size() && !timed_out) return Step::kNeedMore;
    // One Esc is used when no sequence follows. The second stays queued and is judged by itself in
    // the next round.
    const bool sequence =
        pos + 2 < bytes_.size() && (bytes_[pos + 2].value == '[' || bytes_[pos + 2].value == 'O');
    if (!sequence) {
      *length = 1;
      *key = pc_key(PcKey::kEsc);
      return Step::kDone;
    }
  }
  // Esc and a key: Alt with that key.
  std::size_t inner = 0;
  // On kNeedMore the outer Esc stays in the queue too, so Alt is not lost while the rest arrives.
  if (decode(pos + 1, now_ms, true, &inner, key) == Step::kNeedMore) return Step::kNeedMore;
  *length = 1 + inner;
  return Step::kDone;
}

KeyDecoder::Step KeyDecoder::decode_csi(std::size_t pos, bool timed_out, bool alt,
                                        std::size_t* length, std::optional<KeyEvent>* key) {
  // Merges the Esc prefix into the parameter: 5 (Ctrl) becomes 7 (Ctrl and Alt). Applying it twice
  // changes nothing more.
  auto with_alt = [alt](long param) {
    const long base = param < 1 ? 1 : param;
    return alt ? param_of(mods_of(base) | Mod::kAlt) : base;
  };
  // The Linux console's F1-F5: CSI [ A ... CSI [ E.
  if (pos < bytes_.size() && bytes_[pos].value == '[') {
    if (pos + 1 >= bytes_.size()) {
      if (!timed_out) return Step::kNeedMore;
      *length = 1;
      *key = from_code('[', alt ? 3 : 1);
      return Step::kDone;
    }
    unsigned char f = bytes_[pos + 1].value;
    *length = 2;
    if (f >= 'A' && f <= 'E') *key = function(f - 'A' + 1, with_alt(1));
    return Step::kDone;
  }
  // A sequence is parameter bytes, then intermediate bytes, then one final byte from 0x40 to 0x7E.
  // i stops at the final byte and params_end marks where the parameters stopped.
  std::size_t i = pos;
  while (i < bytes_.size() && bytes_[i].value >= 0x30 && bytes_[i].value <= 0x3F) ++i;
  std::size_t params_end = i;
  while (i < bytes_.size() && bytes_[i].value >= 0x20 && bytes_[i].value <= 0x2F) ++i;
  if (i >= bytes_.size()) {
    if (!timed_out) return Step::kNeedMore;
    // An unfinished sequence: Esc [ was Alt+[ and the rest is read as typed.
    *length = 0;
    *key = alt ? std::nullopt : from_code('[', 3);
    return Step::kDone;
  }
  const unsigned char final = bytes_[i].value;
  *length = i + 1 - pos;
  // The odd byte stays queued because it may begin something itself, such as the Esc of a new
  // sequence.
  if (final < 0x40 || final > 0x7E) {
    *length = i - pos;  // not a sequence: drop what was read, go on at the odd byte
    return Step::kDone;
  }
  if (i != params_end) return Step::kDone;  // intermediates: nothing we know
  std::string text;
  for (std::size_t j = pos; j < params_end; ++j) text.push_back(static_cast<char>(bytes_[j].value));
  const Params p = parse_params(text);
  // The '?' tells a cursor report from F3, which also ends in R: CSI 1;2R is Shift+F3.
  if (p.prefix == '?' && final == 'R' && p.fields.size() == 2) {
    cursor_report_ =
        std::make_pair(static_cast<int>(p.get(0, 0, 1)), static_cast<int>(p.get(1, 0, 1)));
    return Step::kDone;
  }
  if (p.prefix != 0) return Step::kDone;  // other replies of the terminal
  const long mods = with_alt(p.get(1, 0, 1));
  switch (final) {
    case '~': {
      const long n = p.get(0, 0, -1);
      switch (n) {
        // Here the code is in the third field: 27;5;13 is Ctrl with code 13, Enter. Without it the
        // code is -1, which gives no key.
        case 27:
          *key = from_code(p.get(2, 0, -1), with_alt(p.get(1, 0, 1)));
          break;
        case 1:
        case 7:
          *key = pc_key(PcKey::kHome, mods_of(mods));
          break;
        case 2:
          *key = pc_key(PcKey::kIns, mods_of(mods));
          break;
        case 3:
          *key = pc_key(PcKey::kDel, mods_of(mods));
          break;
        case 4:
        case 8:
          *key = pc_key(PcKey::kEnd, mods_of(mods));
          break;
        case 5:
          *key = pc_key(PcKey::kPgUp, mods_of(mods));
          break;
        case 6:
          *key = pc_key(PcKey::kPgDn, mods_of(mods));
          break;
        // The numbers skip 16 and 22, so the offset grows by one after each gap: 15 is F5, 17 is
        // F6, 21 is F10 and 23 is F11.
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
          *key = function(static_cast<int>(n - 10), mods);
          break;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
          *key = function(static_cast<int>(n - 11), mods);
          break;
        case 23:
        case 24:
          *key = function(static_cast<int>(n - 12), mods);
          break;
        default:
          break;  // bracketed paste marks and keys the PC lacks
      }
      return Step::kDone;
    }
    case 'u': {
      // The event is the second sub-field of the modifiers and defaults to 1, so anything but a
      // release counts as a key.
      if (p.get(1, 1, 1) == 3) return Step::kDone;  // a key release
      *key = from_code(p.get(0, 0, -1), mods);
      return Step::kDone;
    }
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      *key = function(final - 'P' + 1, mods);
      return Step::kDone;
    // The final letter itself means Shift, so it is added to whatever the parameter says.
    case 'Z':
      *key = pc_key(PcKey::kTab, mods_of(with_alt(p.get(1, 0, 1))) | Mod::kShift);
      return Step::kDone;
    default:
      if (std::optional<PcKey> k = cursor_key_of_final(static_cast<char>(final))) {
        *key = pc_key(*k, mods_of(mods));
      }
      return Step::kDone;  // focus reports and the like give nothing
  }
}

KeyDecoder::Step KeyDecoder::decode_ss3(std::size_t pos, bool timed_out, bool alt,
                                        std::size_t* length, std::optional<KeyEvent>* key) {
  std::size_t i = pos;
  while (i < bytes_.size() &&
         ((bytes_[i].value >= '0' && bytes_[i].value <= '9') || bytes_[i].value == ';'))
    ++i;
  if (i >= bytes_.size()) {
    if (!timed_out) return Step::kNeedMore;
    *length = 0;
    *key = alt ? std::nullopt : from_code('O', 3);  // Esc O was Alt+Shift+O
    return Step::kDone;
  }
  std::string text;
  for (std::size_t j = pos; j < i; ++j) text.push_back(static_cast<char>(bytes_[j].value));
  const Params p = parse_params(text);
  // A single number is the modifier itself (SS3 5 M), while with two fields it is the second (SS3
  // 1;5 P).
  long param = p.fields.size() > 1 ? p.get(1, 0, 1) : p.get(0, 0, 1);
  Mod mods = mods_of(param);
  if (alt) mods = mods | Mod::kAlt;
  const char final = static_cast<char>(bytes_[i].value);
  *length = i + 1 - pos;
  switch (final) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      *key = function(final - 'P' + 1, param_of(mods));
      break;
    case 'M':
      *key = pc_key(PcKey::kKeypadEnter, mods);
      break;
    case 'm':
      *key = pc_key(PcKey::kKeypadMinus, mods);
      break;
    case 'k':
      *key = pc_key(PcKey::kKeypadPlus, mods);
      break;
    case 'j':
      *key = pc_key(PcKey::kKeypadStar, mods);
      break;
    case 'o':
      *key = pc_key(PcKey::kKeypadSlash, mods);
      break;
    case 'I':
      *key = pc_key(PcKey::kTab, mods);
      break;
    case 'X':
      *key = from_code('=', param_of(mods));
      break;
    case 'l':
      *key = from_code(',', param_of(mods));
      break;
    case 'n':
      if (mods == Mod::kNone) *key = keypad_digit('.');
      break;
    default:
      // 'p' to 'y' stand for 0 to 9, so 'w' is 7. With a modifier held they give no key.
      if (final >= 'p' && final <= 'y') {
        if (mods == Mod::kNone) *key = keypad_digit(static_cast<char>('0' + (final - 'p')));
      } else if (std::optional<PcKey> k = cursor_key_of_final(final)) {
        *key = pc_key(*k, mods);
      }
      break;
  }
  return Step::kDone;
}

KeyDecoder::Step KeyDecoder::decode_utf8(std::size_t pos, bool timed_out, bool alt,
                                         std::size_t* length, std::optional<KeyEvent>* key) {
  const unsigned char lead = bytes_[pos].value;
  // Continuation bytes and 0xC0 and 0xC1 get 0, so they are dropped one at a time.
  std::size_t need = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  // Needed because the line above gives 3 for 0xF8 and up, which cannot begin a character.
  if (lead >= 0xF8) need = 0;
  *length = 1;
  if (need == 0) return Step::kDone;  // not a lead byte: dropped
  char32_t c = lead & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < need; ++k) {
    if (pos + k >= bytes_.size()) {
      if (!timed_out) return Step::kNeedMore;
      *length = k;
      return Step::kDone;
    }
    const unsigned char b = bytes_[pos + k].value;
    // The character is broken off: the bytes before this one are dropped, and this one stays
    // queued to be decoded afresh.
    if ((b & 0xC0) != 0x80) {
      *length = k;
      return Step::kDone;
    }
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
    c = c << 6 | (b & 0x3F);
  }
  *length = need;
  *key = from_code(static_cast<long>(c), alt ? 3 : 1);
  return Step::kDone;
}

}  // namespace tw
