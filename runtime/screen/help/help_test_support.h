#pragma once
// Test support for help: a help host over the in-memory platform that feeds scripted
// key codes and keeps what the screen showed at every key read, and a builder of help
// files byte by byte (both formats), so that tests can make exact and damaged files.

#include <cstdint>
#include <deque>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_platform.h"
#include "runtime/core/key_codes.h"
#include "runtime/screen/help/help_file_format.h"
#include "runtime/screen/help/help_window.h"

namespace tw::help_test {

// What the console showed when help read a key.
struct Shot {
  Console::Cells cells{};
  int cursor_row = 0;
  int cursor_col = 0;
  std::uint8_t shape_start = 0;
  std::uint8_t shape_end = 0;
  // length characters of row from col (0-based).
  std::string text(int row, int col, int length) const {
    std::string s;
    for (int c = col; c < col + length && c < Console::kCols; ++c) {
      s += static_cast<char>(cells[row][c].ch);
    }
    return s;
  }
  std::uint8_t attr(int row, int col) const { return cells[row][col].attr; }
};

class TestHelpHost final : public HelpHost {
 public:
  MemoryPlatform platform;
  std::deque<std::uint16_t> keys;
  std::vector<Shot> shots;
  int keys_past_end = 0;
  bool black_and_white = false;
  HelpArea area{12, 30, 10};
  int suspended = 0;
  int resumed = 0;

  Console& help_console() override { return platform.console(); }
  Drives* help_drives() override { return &platform.drives(); }
  std::uint16_t help_read_key() override {
    const MemoryConsole& c = platform.console();
    shots.push_back(Shot{c.cells(), c.cursor_row(), c.cursor_col(), c.cursor_shape_start(),
                         c.cursor_shape_end()});
    if (keys.empty()) {
      ++keys_past_end;  // Esc closes every help state, so a short script cannot hang
      return kKeyEsc;
    }
    std::uint16_t key = keys.front();
    keys.pop_front();
    return key;
  }
  void help_beep() override { platform.sound().beep(150, 16); }
  bool help_black_and_white() override { return black_and_white; }
  HelpArea help_output_area() override { return area; }
  void help_suspend_key_hooks() override { ++suspended; }
  void help_resume_key_hooks() override { ++resumed; }

  int beeps() { return static_cast<int>(platform.sound().beeps().size()); }
  // Writes a file into drive C: (the current directory).
  void write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(platform.root() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
};

inline void put16(std::vector<std::uint8_t>* out, unsigned v) {
  out->push_back(static_cast<std::uint8_t>(v));
  out->push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out->push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
inline void put_name(std::vector<std::uint8_t>* out, std::string_view name) {
  HelpTopicName n = make_help_topic_name(name);
  out->insert(out->end(), n.begin(), n.end());
}

// A link entry of 14 bytes.
struct RawLink {
  int row = 0, column = 0, length = 1;
  std::uint8_t highlight = 0x70;
  std::uint8_t rule = help_format::kRuleStored;
  char letter = 'A';
  std::string target;
};

// A topic record: the fixed part, links and the two blocks exactly as given.
struct RawTopic {
  std::string name;
  int height = 1, width = 1;
  std::uint8_t placement = 0;  // 0x80 | row for a fixed position
  std::uint8_t column = 0;
  std::vector<RawLink> links;  // C = links + 1 when not empty
  bool continuation = false;   // C = 1 with continuation_target
  std::string continuation_target;
  std::vector<std::uint8_t> text_block;
  std::vector<std::uint8_t> flag_block;
  std::vector<std::uint8_t> record() const {
    std::vector<std::uint8_t> r;
    put16(&r, static_cast<unsigned>(text_block.size()));
    put16(&r, static_cast<unsigned>(flag_block.size()));
    put16(&r, 0);
    r.push_back(static_cast<std::uint8_t>(height));
    r.push_back(static_cast<std::uint8_t>(width));
    r.push_back(placement);
    r.push_back(column);
    if (continuation) {
      r.push_back(1);
      r.push_back(0);
      r.push_back(' ');
      put_name(&r, continuation_target);
    } else if (links.empty()) {
      r.push_back(0);
    } else {
      r.push_back(static_cast<std::uint8_t>(links.size() + 1));
      for (const RawLink& l : links) {
        r.push_back(static_cast<std::uint8_t>(l.row));
        r.push_back(static_cast<std::uint8_t>(l.column));
        r.push_back(static_cast<std::uint8_t>(l.length));
        r.push_back(l.highlight);
        r.push_back(l.rule);
        r.push_back(static_cast<std::uint8_t>(l.letter));
        put_name(&r, l.target);
      }
    }
    r.insert(r.end(), text_block.begin(), text_block.end());
    r.insert(r.end(), flag_block.begin(), flag_block.end());
    return r;
  }
};

// A whole file: header, the records in the order given, then the index in the order
// given (callers list topics sorted by name unless they test an unsorted index).
inline std::vector<std::uint8_t> build_help_file(std::uint16_t signature,
                                                 const std::vector<RawTopic>& topics) {
  std::vector<std::uint8_t> file;
  put16(&file, signature);
  put32(&file, 0);
  std::vector<std::uint32_t> offsets;
  for (const RawTopic& t : topics) {
    offsets.push_back(static_cast<std::uint32_t>(file.size()));
    std::vector<std::uint8_t> r = t.record();
    file.insert(file.end(), r.begin(), r.end());
  }
  std::uint32_t index = static_cast<std::uint32_t>(file.size());
  for (int k = 0; k < 4; ++k) file[2 + k] = static_cast<std::uint8_t>(index >> (8 * k));
  for (std::size_t i = 0; i < topics.size(); ++i) {
    put_name(&file, topics[i].name);
    put32(&file, offsets[i]);
  }
  return file;
}

// Format B block with the run switch off: the bytes as they are.
inline std::vector<std::uint8_t> plain_b(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> block{0};
  block.insert(block.end(), bytes.begin(), bytes.end());
  return block;
}

// Format B text block (switch off) for a window of rows: characters, then attributes.
inline std::vector<std::uint8_t> text_b(const std::vector<std::string>& rows, std::uint8_t attr) {
  std::vector<std::uint8_t> chars;
  for (const std::string& r : rows) chars.insert(chars.end(), r.begin(), r.end());
  std::vector<std::uint8_t> bytes = chars;
  bytes.insert(bytes.end(), chars.size(), attr);
  return plain_b(bytes);
}

// Format A text block: every cell as a (character, attribute) unit, no runs.
inline std::vector<std::uint8_t> text_a(const std::vector<std::string>& rows, std::uint8_t attr) {
  std::vector<std::uint8_t> block;
  for (const std::string& r : rows) {
    for (char c : r) {
      block.push_back(static_cast<std::uint8_t>(c));
      block.push_back(attr);
    }
  }
  return block;
}

// A topic whose window shows rows (all of one width) in attr, format A or B.
inline RawTopic text_topic(std::string name, HelpFormat format, std::vector<std::string> rows,
                           std::uint8_t attr = 0x1F) {
  RawTopic t;
  t.name = std::move(name);
  t.height = static_cast<int>(rows.size());
  t.width = static_cast<int>(rows[0].size());
  std::size_t cells = static_cast<std::size_t>(t.height) * t.width;
  if (format == HelpFormat::kA) {
    t.text_block = text_a(rows, attr);
    t.flag_block.assign(cells + (cells & 1), 0);
  } else {
    t.text_block = text_b(rows, attr);
    t.flag_block = plain_b(std::vector<std::uint8_t>(cells, 0));
  }
  return t;
}

}  // namespace tw::help_test
