// The line editor: entry fields with a string picture or a string variable. The text
// is as long as the variable; the field shows the picture's width of it and scrolls
// sideways to keep the cursor in view.
//
// LineEdit is the editing state (text, cursor, view) and what each key does to it;
// ScreenEngine::run_line_editor draws it, reads the keys and stores the text.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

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

char upper_case(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// What a key did to the field.
enum class EditStep { kGoOn, kBeep, kComplete, kBackwards };

class LineEdit {
 public:
  // REQUIRES: entry_text is as long as the variable (at least 1), width at least 1.
  // insert_mode is the engine's insert mode, which Ins switches for all fields.
  LineEdit(std::string entry_text, int width, std::uint16_t flags, bool numeric, bool& insert_mode)
      : entry_text_(entry_text),
        text_(std::move(entry_text)),
        len_(static_cast<int>(text_.size())),
        width_(width),
        flags_(flags),
        upper_((flags & kFieldUpperCase) != 0),
        numeric_(numeric),
        insert_mode_(insert_mode) {}

  const std::string& text() const { return text_; }
  bool changed() const { return changed_; }
  // Moves the view so that the cursor is in it.
  void scroll_to_cursor();
  // The view back at the start of the text, as a left field shows it.
  void scroll_home() { view_ = 0; }
  // The visible part of the text.
  std::string_view visible() const {
    return std::string_view(text_).substr(static_cast<std::size_t>(view_),
                                          static_cast<std::size_t>(width_));
  }
  int cursor_offset() const { return cur_ - view_; }
  bool insert_on() const;
  // Applies one key.
  EditStep press(std::uint16_t key);

 private:
  int last_nonblank_end() const;
  char& at_cursor() { return text_[static_cast<std::size_t>(cur_)]; }
  EditStep move_right(bool beep_at_end);
  std::optional<EditStep> move_key(std::uint16_t key);
  std::optional<EditStep> edit_key(std::uint16_t key);
  EditStep end_key();
  EditStep tab_key();
  EditStep backspace();
  EditStep delete_at_cursor();
  EditStep insert_blank();
  EditStep swap_case();
  EditStep restore_or_leave();
  EditStep type_char(std::uint16_t key);

  const std::string entry_text_;
  std::string text_;
  const int len_;
  const int width_;
  const std::uint16_t flags_;
  const bool upper_;
  const bool numeric_;
  bool& insert_mode_;
  int cur_ = 0;
  int view_ = 0;
  bool changed_ = false;
};

void LineEdit::scroll_to_cursor() {
  if (cur_ < view_) view_ = cur_;
  if (cur_ >= view_ + width_) view_ = cur_ - width_ + 1;
}

bool LineEdit::insert_on() const {
  if (flags_ & kFieldInsert) return true;
  if (flags_ & kFieldOvertype) return false;
  return insert_mode_;
}

int LineEdit::last_nonblank_end() const {
  const auto p = text_.find_last_not_of(' ');
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

EditStep LineEdit::press(std::uint16_t key) {
  if (const std::optional<EditStep> step = move_key(key)) return *step;
  if (const std::optional<EditStep> step = edit_key(key)) return *step;
  return type_char(key);
}

EditStep LineEdit::move_right(bool beep_at_end) {
  if (cur_ < len_ - 1) {
    ++cur_;
    return EditStep::kGoOn;
  }
  if (flags_ & kFieldCompleteWhenFull) return EditStep::kComplete;
  return beep_at_end ? EditStep::kBeep : EditStep::kGoOn;
}

// The keys that move the cursor or end the field; nullopt for any other key.
std::optional<EditStep> LineEdit::move_key(std::uint16_t key) {
  switch (key) {
    case kKeyRight:
      return move_right(true);
    case kKeyLeft:
      if (cur_ == 0) return EditStep::kBeep;
      --cur_;
      return EditStep::kGoOn;
    case kKeyHome:
      cur_ = cur_ == view_ ? 0 : view_;
      return EditStep::kGoOn;
    case kKeyEnd:
      return end_key();
    case kKeyTab:
      return tab_key();
    case kKeyShiftTab:
      if (cur_ == 0) return EditStep::kBeep;
      cur_ = (cur_ - 1) / 8 * 8;
      return EditStep::kGoOn;
    case kKeyEnter:
    case kKeyDown:
      return EditStep::kComplete;
    case kKeyEsc:
      return restore_or_leave();
    case kKeyUp:
      text_ = entry_text_;
      return EditStep::kBackwards;
    default:
      return std::nullopt;
  }
}

// After the last non-blank character, or first to the end of the visible part.
EditStep LineEdit::end_key() {
  const int target = std::min(last_nonblank_end(), len_ - 1);
  const int visible_end = view_ + width_ - 1;
  cur_ = target > visible_end && cur_ < visible_end ? visible_end : target;
  return EditStep::kGoOn;
}

EditStep LineEdit::tab_key() {
  if (cur_ >= len_ - 1) return EditStep::kBeep;
  const int stop = (cur_ / 8 + 1) * 8;
  if (stop < len_) {
    cur_ = stop;
  } else if (flags_ & kFieldCompleteWhenFull) {
    return EditStep::kComplete;
  } else {
    cur_ = len_ - 1;
  }
  return EditStep::kGoOn;
}

// The keys that change the text other than typing; nullopt for any other key.
std::optional<EditStep> LineEdit::edit_key(std::uint16_t key) {
  switch (key) {
    case kKeyBackspace:
      return backspace();
    case kKeyDel:
      return delete_at_cursor();
    case kKeyPrtSc:
      return insert_blank();
    case kKeyIns:
      insert_mode_ = !insert_mode_;
      return EditStep::kGoOn;
    case kKeyCtrlHome:
      text_.assign(static_cast<std::size_t>(len_), ' ');
      cur_ = 0;
      changed_ = true;
      return EditStep::kGoOn;
    case kKeyCtrlEnd:
      std::fill(text_.begin() + cur_, text_.end(), ' ');
      changed_ = true;
      return EditStep::kGoOn;
    case ctrl_key('\\'):
      return swap_case();
    default:
      return std::nullopt;
  }
}

EditStep LineEdit::backspace() {
  if (cur_ == 0) return EditStep::kGoOn;
  if (insert_on()) {
    text_.erase(static_cast<std::size_t>(cur_ - 1), 1);
    text_.push_back(' ');
  } else {
    text_[static_cast<std::size_t>(cur_ - 1)] = ' ';
  }
  --cur_;
  changed_ = true;
  return EditStep::kGoOn;
}

EditStep LineEdit::delete_at_cursor() {
  if (is_blank(std::string_view(text_).substr(static_cast<std::size_t>(cur_)))) {
    return EditStep::kBeep;
  }
  text_.erase(static_cast<std::size_t>(cur_), 1);
  text_.push_back(' ');
  changed_ = true;
  return EditStep::kGoOn;
}

EditStep LineEdit::insert_blank() {
  if (text_.back() != ' ') return EditStep::kBeep;
  text_.pop_back();
  text_.insert(static_cast<std::size_t>(cur_), 1, ' ');
  changed_ = true;
  return EditStep::kGoOn;
}

EditStep LineEdit::swap_case() {
  if (upper_) return EditStep::kBeep;
  char& ch = at_cursor();
  const unsigned char u = static_cast<unsigned char>(ch);
  if (std::isupper(u)) {
    ch = static_cast<char>(std::tolower(u));
    changed_ = true;
  } else if (std::islower(u)) {
    ch = static_cast<char>(std::toupper(u));
    changed_ = true;
  }
  return move_right(false);
}

// Esc: a changed text goes back to what the field had on entry; else leave backwards.
EditStep LineEdit::restore_or_leave() {
  if (!changed_) return EditStep::kBackwards;
  text_ = entry_text_;
  cur_ = 0;
  view_ = 0;
  changed_ = false;
  return EditStep::kGoOn;
}

EditStep LineEdit::type_char(std::uint16_t key) {
  if (key < 32 || key > 255 || key == 127) return EditStep::kBeep;
  char ch = static_cast<char>(key);
  if (upper_) ch = upper_case(ch);
  if (numeric_ && !std::isdigit(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-' &&
      ch != 'e' && ch != 'E') {
    return EditStep::kBeep;
  }
  if (insert_on()) {
    if (text_.back() != ' ') return EditStep::kBeep;
    text_.pop_back();
    text_.insert(static_cast<std::size_t>(cur_), 1, ch);
  } else {
    at_cursor() = ch;
  }
  changed_ = true;
  return move_right(true);  // as Right: typing into the last position beeps (the field is full)
}

}  // namespace

ScreenEngine::Leave ScreenEngine::run_line_editor(OpenScreen& s, FieldState& f) {
  const std::size_t ei = static_cast<std::size_t>(f.element);
  const Element& e = s.screen->elements[ei];
  const bool numeric = e.variable.data && !e.variable.is_text() && !e.variable.picture;
  const int pic_len = e.picture->length();
  const int len = std::max(
      1, e.variable.data && e.variable.is_text() ? static_cast<int>(e.variable.size) : pic_len);
  const auto [row, col] = position(s, e);
  const int width = std::max(1, std::min({pic_len, len, 81 - col}));

  std::string entry_text = e.variable.data ? value_to_text(e.variable) : f.screen_value;
  entry_text.resize(static_cast<std::size_t>(len), ' ');
  if (e.flags & kFieldUpperCase)
    std::transform(entry_text.begin(), entry_text.end(), entry_text.begin(), upper_case);
  const std::uint8_t entry_attr = row >= 1 && row <= 25 && col >= 1 && col <= 80
                                      ? console_.at(row - 1, col - 1).attr
                                      : s.normal[ei];
  const NumLockSwitch num_lock = switch_num_lock(e.flags);
  LineEdit edit(std::move(entry_text), width, e.flags, numeric, insert_mode_);

  Leave result = Leave::kForwards;
  while (true) {
    edit.scroll_to_cursor();
    write_run(row, col, edit.visible(), s.highlight[ei], false);
    console_.set_cursor(row - 1, std::min(79, col - 1 + edit.cursor_offset()));
    const std::uint8_t* shape = edit.insert_on() ? kLowerHalf : numeric ? kBlock : kUnderline;
    console_.set_cursor_shape(shape[0], shape[1]);
    const EditStep step = edit.press(read_key());
    if (step == EditStep::kBeep) beep();
    if (step == EditStep::kBackwards) {
      result = Leave::kBackwards;
      break;
    }
    if (step == EditStep::kComplete &&
        line_text_accepted(row, col, width, s.highlight[ei], e, edit.text())) {
      break;
    }
  }

  if (edit.changed()) field_changed_ = true;
  edit.scroll_home();
  write_run(row, col, edit.visible(), entry_attr, false);
  restore_num_lock(num_lock);
  if (result == Leave::kForwards) {
    f.screen_value = edit.text();
    f.has_value = true;
    if (!alert_completed_) store_field_text(e, edit.text());
  }
  return result;
}

bool ScreenEngine::line_text_accepted(int row, int col, int width, std::uint8_t highlight,
                                      const Element& e, std::string_view text) {
  if (alert_skips_checks() || !(e.flags & kFieldRequired) || !is_blank(text)) return true;
  error_flash(row, col, width, highlight);
  alert_completed_ = false;
  return false;
}

}  // namespace tw
