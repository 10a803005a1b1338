// key_probe: shows what the keys typed in this terminal reach Tallywick as: the BIOS
// word and shift state the terminal's bytes decode into, and the program's key code
// with its name. Use it to check a terminal before relying on a key; Ctrl+C ends it.

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/key_names.h"

namespace {

constexpr int kFirstLine = 3;
constexpr std::size_t kLines = 20;

void write_row(tw::Console& console, int row, const std::string& text, std::uint8_t attr) {
  for (int col = 0; col < tw::Console::kCols; ++col) {
    const char c = col < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(col)] : ' ';
    console.at(row, col) = tw::Cell{static_cast<std::uint8_t>(c), attr};
  }
}

std::string describe(const tw::KeyEvent& key) {
  const std::uint16_t code = tw::translate_key(key);
  char line[96];
  std::snprintf(line, sizeof line, "BIOS word %04X  shift %04X  ->  key %u  %s", key.bios_word(),
                key.shift, code, code == 0 ? "(ignored)" : tw::key_name(code).c_str());
  return line;
}

}  // namespace

int main() {
  std::unique_ptr<tw::Platform> platform = tw::make_terminal_platform();
  tw::Console& console = platform->console();
  std::deque<std::string> lines;
  write_row(console, 0, " Tallywick key probe: press keys to see their codes; Ctrl+C ends.", 0x1F);
  console.set_cursor_shape(0x20, 0);
  console.flush();
  while (!platform->break_flag().pending()) {
    std::optional<tw::KeyEvent> key = platform->keyboard().read(100);
    if (!key) continue;
    lines.push_front(describe(*key));
    if (lines.size() > kLines) lines.pop_back();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      write_row(console, kFirstLine + static_cast<int>(i), lines[i], i == 0 ? 0x0F : 0x07);
    }
    console.flush();
  }
  platform->restore();
  return 0;
}
