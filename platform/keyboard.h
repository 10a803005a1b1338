#pragma once
// The PC keyboard as the BIOS delivers it: for each key a scan code and a character,
// plus the shift state flags. The screen engine's translation table turns these into
// the program's 16-bit key codes.

#include <cstdint>
#include <optional>

namespace tw {

// BIOS keyboard flags (the shift state byte).
enum ShiftFlags : std::uint16_t {
  kShiftRight = 0x01,
  kShiftLeft = 0x02,
  kShiftCtrl = 0x04,
  kShiftAlt = 0x08,
  kShiftScrollLock = 0x10,
  kShiftNumLock = 0x20,
  kShiftCapsLock = 0x40,
  kShiftInsert = 0x80,
};

struct KeyEvent {
  std::uint8_t scan = 0;    // BIOS scan code
  std::uint8_t ch = 0;      // BIOS character (0 or 0xE0 for extended keys)
  std::uint16_t shift = 0;  // ShiftFlags held when the key was pressed
  std::uint16_t bios_word() const { return static_cast<std::uint16_t>(scan << 8 | ch); }
  bool operator==(const KeyEvent&) const = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits at most timeout_ms for a key. Returns the key, or nullopt when none came.
  // timeout_ms 0 only tests for a key already typed.
  virtual std::optional<KeyEvent> read(int timeout_ms) = 0;
  // Drops every key typed but not yet read (the BIOS keyboard buffer).
  virtual void flush_buffer() = 0;
  // The shift state flags now (NumLock as the run time last set it).
  virtual std::uint16_t shift_state() const = 0;
  virtual void set_num_lock(bool on) = 0;
  // Selects the enhanced keyboard services (grey keys with character 0xE0, F11, F12,
  // Ctrl+Up, ...) instead of the standard ones, which are in effect at start.
  virtual void set_enhanced(bool on) { (void)on; }
};

}  // namespace tw
