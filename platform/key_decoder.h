#pragma once
// Turns the bytes a terminal sends for keys into what the PC BIOS would have delivered
// (scan code, character, shift flags; see bios_keys.h). A pure parser: it is fed bytes
// with the time they arrived and asked for keys at a given time, so that it can be
// tested without a terminal.
//
// Understood: plain bytes (0x0D Enter, 0x0A Ctrl+Enter, 0x09 Tab, 0x7F Backspace,
// 0x08 Ctrl+Backspace, 0x00 Ctrl+Space, 0x01-0x1A Ctrl+letter, 0x1C-0x1F Ctrl+\ ] 6 -),
// UTF-8 text, or the bytes of a single-byte character set (high_bytes), mapped to the PC
// character set (characters it lacks are dropped), the
// xterm / ECMA-48 CSI and SS3 forms of the cursor, editing, keypad and function keys
// with xterm modifier parameters (CSI 1;5H, CSI 5;5~, CSI 1;2P, SS3 P, CSI 15~ ...),
// CSI Z (Shift+Tab), the Linux console's CSI [ A-E (F1-F5), the kitty keyboard
// protocol (CSI code[:...] ; mods[:event] u, its keypad codes and release events),
// xterm modifyOtherKeys (CSI 27 ; mods ; code ~), and Esc followed by a key as Alt
// with that key. An Esc with nothing after it within esc_timeout_ms is the Esc key.
//
// Ctrl+C (the byte 0x03 or its kitty / modifyOtherKeys forms) is Ctrl-Break: it is
// counted (take_break) instead of being delivered as a key. CSI ? row ; col R is a
// cursor position report (take_cursor_report), never a key; other terminal replies
// (CSI ? ... c, CSI ? ... u, ...) are dropped.
//
// Alternatives for keys some terminals cannot send (when `alternatives` is on): F12
// gives Ctrl+Esc and F11 gives Ctrl+Enter (the program has no use for F11 and F12).

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"

namespace tw {

struct KeyDecoderOptions {
  int esc_timeout_ms = 50;
  bool alternatives = true;
  // For a terminal whose character set is a single-byte one (ISO-8859-1, KOI8-R, ...):
  // the Unicode character of each byte 0x80-0xFF, 0 for none (the byte is dropped).
  // Empty: bytes from 0x80 on are UTF-8.
  std::vector<char32_t> high_bytes;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderOptions options = {}) : options_(options) {}

  // Adds bytes that arrived at now_ms (times never go backwards).
  void feed(std::string_view bytes, std::int64_t now_ms);
  // The next key complete at now_ms, or nullopt when none is (yet).
  std::optional<KeyEvent> next(std::int64_t now_ms);
  // Milliseconds from now_ms until next() could give a key without more input (a lone
  // Esc or an unfinished sequence timing out): -1 when nothing is waiting.
  int wait_hint_ms(std::int64_t now_ms) const;
  // True (once per Ctrl+C) when a Ctrl+C has been decoded.
  bool take_break();
  // The last cursor position report (1-based row and column), once.
  std::optional<std::pair<int, int>> take_cursor_report();
  // Drops every byte not yet decoded.
  void clear() { bytes_.clear(); }

 private:
  struct Byte {
    unsigned char value;
    std::int64_t at_ms;
  };
  enum class Step { kNeedMore, kDone };
  // Decodes the input starting at pos. On kDone, *length bytes were used and *key is
  // the key (or nullopt for input that gives none).
  // alt: an Esc came first, so Alt is held with the key.
  Step decode(std::size_t pos, std::int64_t now_ms, bool alt, std::size_t* length,
              std::optional<KeyEvent>* key);
  // CSI and SS3 sequences and UTF-8 starting at pos (after the introducer).
  Step decode_csi(std::size_t pos, bool timed_out, bool alt, std::size_t* length,
                  std::optional<KeyEvent>* key);
  Step decode_ss3(std::size_t pos, bool timed_out, bool alt, std::size_t* length,
                  std::optional<KeyEvent>* key);
  Step decode_utf8(std::size_t pos, bool timed_out, bool alt, std::size_t* length,
                   std::optional<KeyEvent>* key);
  std::optional<KeyEvent> from_byte(unsigned char b, bool alt);
  // A key code (Unicode character, control key or kitty keypad code) with an xterm
  // modifier parameter (1 + 1 Shift + 2 Alt + 4 Ctrl).
  std::optional<KeyEvent> from_code(long code, long mods_param);
  std::optional<KeyEvent> function(int n, long mods_param);
  bool expired(std::size_t pos, std::int64_t now_ms) const;

  KeyDecoderOptions options_;
  std::deque<Byte> bytes_;
  int breaks_ = 0;
  std::optional<std::pair<int, int>> cursor_report_;
};

}  // namespace tw
