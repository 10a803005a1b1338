// The line editor: entry fields with a string picture or a string variable. The text
// is as long as the variable; the field shows the picture's width of it and scrolls
// sideways to keep the cursor in view.

#include <algorithm>
#include <cctype>

#include "runtime/core/key_codes.h"
#include "runtime/screen/screen_engine.h"

namespace tw {
namespace {

// Cursor shapes (scan-line start, end).
constexpr std::uint8_t kUnderline[2] = {6, 7};
constexpr std::uint8_t kLowerHalf[2] = {4, 7};
constexpr std::uint8_t kBlock[2] = {0, 7};

bool is_blank(std::string_view t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return c == ' '; });
}

}  // namespace

ScreenEngine::Leave ScreenEngine::run_line_editor(OpenScreen& s, FieldState& f) {
  const std::size_t ei = static_cast<std::size_t>(f.element);
  const Element& e = s.screen->elements[ei];
  const bool upper = (e.flags & kFieldUpperCase) != 0;
  const bool numeric = e.variable.data && !e.variable.is_text() && !e.variable.picture;
  const int pic_len = e.picture->length();
  const int len = std::max(
      1, e.variable.data && e.variable.is_text() ? static_cast<int>(e.variable.size) : pic_len);
  const auto [row, col] = position(s, e);
  const int width = std::max(1, std::min({pic_len, len, 81 - col}));

  std::string entry_text = e.variable.data ? value_to_text(e.variable) : f.screen_value;
  entry_text.resize(static_cast<std::size_t>(len), ' ');
  if (upper) {
    for (char& ch : entry_text)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  const std::uint8_t entry_attr = row >= 1 && row <= 25 && col >= 1 && col <= 80
                                      ? console_.at(row - 1, col - 1).attr
                                      : s.normal[ei];
  const bool num_lock = (e.flags & kFieldNumLock) && runtime_.options().num_lock_switching;
  const bool saved_num_lock = (runtime_.keyboard().shift_state() & kShiftNumLock) != 0;
  if (num_lock) runtime_.keyboard().set_num_lock(true);

  std::string text = entry_text;
  int cur = 0, view = 0;
  bool changed = false;
  const auto insert_on = [&] {
    if (e.flags & kFieldInsert) return true;
    if (e.flags & kFieldOvertype) return false;
    return insert_mode_;
  };
  const auto draw = [&](std::uint8_t attr) {
    write_run(row, col,
              std::string_view(text).substr(static_cast<std::size_t>(view),
                                            static_cast<std::size_t>(width)),
              attr, false);
  };
  const auto last_nonblank_end = [&] {
    const auto p = text.find_last_not_of(' ');
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
  };

  Leave result = Leave::kForwards;
  bool done = false;
  while (!done) {
    if (cur < view) view = cur;
    if (cur >= view + width) view = cur - width + 1;
    draw(s.highlight[ei]);
    console_.set_cursor(row - 1, std::min(79, col - 1 + cur - view));
    const std::uint8_t* shape = insert_on() ? kLowerHalf : numeric ? kBlock : kUnderline;
    console_.set_cursor_shape(shape[0], shape[1]);

    const std::uint16_t key = read_key();
    const auto move_right = [&](bool beep_at_end) {
      if (cur < len - 1) {
        ++cur;
      } else if (e.flags & kFieldCompleteWhenFull) {
        done = true;
      } else if (beep_at_end) {
        beep();
      }
    };
    switch (key) {
      case kKeyRight:
        move_right(true);
        break;
      case kKeyLeft:
        if (cur > 0)
          --cur;
        else
          beep();
        break;
      case kKeyHome:
        cur = cur == view ? 0 : view;
        break;
      case kKeyEnd: {
        const int target = std::min(last_nonblank_end(), len - 1);
        const int visible_end = view + width - 1;
        cur = target > visible_end && cur < visible_end ? visible_end : target;
        break;
      }
      case kKeyTab: {
        if (cur >= len - 1) {
          beep();
          break;
        }
        const int t = (cur / 8 + 1) * 8;
        if (t >= len) {
          if (e.flags & kFieldCompleteWhenFull)
            done = true;
          else
            cur = len - 1;
        } else {
          cur = t;
        }
        break;
      }
      case kKeyShiftTab:
        if (cur == 0)
          beep();
        else
          cur = (cur - 1) / 8 * 8;
        break;
      case kKeyBackspace:
        if (cur == 0) break;
        if (insert_on()) {
          text.erase(static_cast<std::size_t>(cur - 1), 1);
          text.push_back(' ');
        } else {
          text[static_cast<std::size_t>(cur - 1)] = ' ';
        }
        --cur;
        changed = true;
        break;
      case kKeyDel:
        if (is_blank(std::string_view(text).substr(static_cast<std::size_t>(cur)))) {
          beep();
          break;
        }
        text.erase(static_cast<std::size_t>(cur), 1);
        text.push_back(' ');
        changed = true;
        break;
      case kKeyPrtSc:
        if (text.back() != ' ') {
          beep();
          break;
        }
        text.pop_back();
        text.insert(static_cast<std::size_t>(cur), 1, ' ');
        changed = true;
        break;
      case kKeyIns:
        insert_mode_ = !insert_mode_;
        break;
      case kKeyCtrlHome:
        text.assign(static_cast<std::size_t>(len), ' ');
        cur = 0;
        changed = true;
        break;
      case kKeyCtrlEnd:
        std::fill(text.begin() + cur, text.end(), ' ');
        changed = true;
        break;
      case ctrl_key('\\'): {
        if (upper) {
          beep();
          break;
        }
        char& ch = text[static_cast<std::size_t>(cur)];
        const unsigned char u = static_cast<unsigned char>(ch);
        if (std::isupper(u)) {
          ch = static_cast<char>(std::tolower(u));
          changed = true;
        } else if (std::islower(u)) {
          ch = static_cast<char>(std::toupper(u));
          changed = true;
        }
        move_right(false);
        break;
      }
      case kKeyEnter:
      case kKeyDown:
        done = true;
        break;
      case kKeyEsc:
        if (changed) {
          text = entry_text;
          cur = 0;
          view = 0;
          changed = false;
        } else {
          result = Leave::kBackwards;
          done = true;
        }
        break;
      case kKeyUp:
        text = entry_text;
        result = Leave::kBackwards;
        done = true;
        break;
      default: {
        if (key < 32 || key > 255 || key == 127) {
          beep();
          break;
        }
        char ch = static_cast<char>(key);
        if (upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (numeric && !std::isdigit(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-' &&
            ch != 'e' && ch != 'E') {
          beep();
          break;
        }
        if (insert_on()) {
          if (text.back() != ' ') {
            beep();
            break;
          }
          text.pop_back();
          text.insert(static_cast<std::size_t>(cur), 1, ch);
        } else {
          text[static_cast<std::size_t>(cur)] = ch;
        }
        changed = true;
        move_right(true);  // as Right: typing into the last position beeps (the field is full)
      }
    }
    if (done && result == Leave::kForwards && (e.flags & kFieldRequired) && !alert_completed_ &&
        is_blank(text)) {
      error_flash(row, col, width, s.highlight[ei]);
      done = false;
    }
  }

  if (changed) field_changed_ = true;
  view = 0;
  draw(entry_attr);
  if (num_lock) runtime_.keyboard().set_num_lock(saved_num_lock);
  if (result == Leave::kForwards) {
    f.screen_value = text;
    f.has_value = true;
    if (!alert_completed_) store_field_text(e, text);
  }
  return result;
}

}  // namespace tw
