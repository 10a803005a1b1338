#pragma once
// Test support for the run-time core's tests (included only by *_test.cpp): an
// in-memory platform whose keyboard takes a picture of the screen each time the
// program reads a key, so a test sees a window while it waits, and the keys the
// tests type.

#include <string>
#include <utility>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/memory_platform.h"

namespace tw::testing {

// The screen as it was when a key was read. Rows and columns are 1-based here, as the
// run time's windows are placed.
struct ScreenShot {
  Console::Cells cells{};
  int cursor_row = 0;  // 1-based
  int cursor_col = 0;
  bool cursor_visible = false;

  std::string text(int row, int col, int length) const {
    std::string out;
    for (int c = col; c < col + length && c <= Console::kCols; ++c) {
      out.push_back(static_cast<char>(cells[row - 1][c - 1].ch));
    }
    return out;
  }
  std::string row(int row) const { return text(row, 1, Console::kCols); }
  std::uint8_t attr(int row, int col) const { return cells[row - 1][col - 1].attr; }
};

// A keyboard over the memory keyboard that records a ScreenShot before handing out
// each key.
class ShootingKeyboard final : public Keyboard {
 public:
  ShootingKeyboard(MemoryKeyboard& keys, const Console& console) : keys_(keys), console_(console) {}
  std::optional<KeyEvent> read(int timeout_ms) override {
    std::optional<KeyEvent> key = keys_.read(timeout_ms);
    if (key) {
      ScreenShot shot;
      shot.cells = console_.cells();
      shot.cursor_row = console_.cursor_row() + 1;
      shot.cursor_col = console_.cursor_col() + 1;
      shot.cursor_visible = console_.cursor_visible();
      shots.push_back(shot);
    }
    return key;
  }
  void flush_buffer() override { keys_.flush_buffer(); }
  std::uint16_t shift_state() const override { return keys_.shift_state(); }
  void set_num_lock(bool on) override { keys_.set_num_lock(on); }

  std::vector<ScreenShot> shots;

 private:
  MemoryKeyboard& keys_;
  const Console& console_;
};

class ShootingPlatform final : public Platform {
 public:
  // The arguments are those of MemoryPlatform's constructors.
  template <typename... Args>
  explicit ShootingPlatform(Args&&... args) : memory(std::forward<Args>(args)...) {}

  MemoryConsole& console() override { return memory.console(); }
  ShootingKeyboard& keyboard() override { return keyboard_; }
  FaultyDrives& drives() override { return memory.drives(); }
  MemoryPrinter& printer() override { return memory.printer(); }
  FakeClock& clock() override { return memory.clock(); }
  MemorySound& sound() override { return memory.sound(); }
  AtomicBreakFlag& break_flag() override { return memory.break_flag(); }
  void restore() override { memory.restore(); }

  MemoryKeyboard& keys() { return memory.keyboard(); }
  const std::vector<ScreenShot>& shots() const { return keyboard_.shots; }

  MemoryPlatform memory;

 private:
  ShootingKeyboard keyboard_{memory.keyboard(), memory.console()};
};

inline KeyEvent esc_key() { return *pc_key(PcKey::kEsc); }
inline KeyEvent enter_key() { return *pc_key(PcKey::kEnter); }
inline KeyEvent ctrl_esc_key() { return *pc_key(PcKey::kEsc, Mod::kCtrl); }
inline KeyEvent ctrl_enter_key() { return *pc_key(PcKey::kEnter, Mod::kCtrl); }
inline KeyEvent letter_key(char c) { return char_key(static_cast<std::uint8_t>(c)); }

}  // namespace tw::testing
