// The template editor: entry fields with a numeric, date, time or pattern picture. The
// field shows the picture's template; only its digit positions are typed into, either
// in calculator mode (digits enter at the units digit and push left) or in positional
// mode (each digit overwrites the one under the cursor and moves right).
//
// TemplateEdit is the editing state (digits, cursor, mode) and what each key does to
// it; ScreenEngine::run_template_editor draws it, reads the keys and stores the value.

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "runtime/core/key_codes.h"
#include "runtime/screen/screen_engine.h"

namespace tw {
namespace {

constexpr std::uint8_t kUnderline[2] = {6, 7};
constexpr std::uint8_t kBlock[2] = {0, 7};

bool all_stars(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c == '*'; });
}

// The value text made negative or positive.
std::string with_sign(std::string v, bool negative) {
  if (!v.empty() && v.front() == '-') v.erase(0, 1);
  const bool zero = std::all_of(v.begin(), v.end(), [](char c) { return c == '0' || c == '.'; });
  if (negative && !zero) v.insert(0, 1, '-');
  return v;
}

bool is_zero_value(std::string_view v) {
  return std::all_of(v.begin(), v.end(), [](char c) { return c == '0' || c == '.' || c == '-'; });
}

// What a key did to the field.
enum class EditStep { kGoOn, kBeep, kComplete, kBackwards };

class TemplateEdit {
 public:
  TemplateEdit(const Picture& picture, std::uint16_t flags, bool insert_mode);

  // False when the picture has no digit position to type into.
  bool usable() const { return count_ > 0; }
  // Starts the field from a value text: the digits as the picture shows them.
  void load(std::string_view value);
  // What the field shows: the value formatted through the picture until something is
  // changed, then the digits with their leading zeros blanked.
  std::string shown() const { return changed_ ? digits_text() : base_; }
  // Display offset of the cursor within the field.
  int cursor_offset() const { return pos(cur_); }
  bool calculator() const { return calc_; }
  bool changed() const { return changed_; }
  bool any_digit() const {
    return std::any_of(digits_.begin(), digits_.end(), [](int d) { return d != 0; });
  }
  // The value the field holds now, read back from what it shows; a sign key pressed
  // last is applied through the picture.
  std::string value() const;
  // Applies one key.
  EditStep press(std::uint16_t key);

 private:
  int pos(int k) const { return dpos_[static_cast<std::size_t>(k)]; }
  int& digit(int k) { return digits_[static_cast<std::size_t>(k)]; }
  int units_index() const { return std::max(0, int_count_ - 1); }
  int start_of_mode() const { return calc_ ? units_index() : 0; }
  bool starting_calculator() const;
  int group_start(int k) const;
  int group_end(int k) const;
  std::string digits_text() const;
  void clear_digits();

  EditStep type_digit(int d);
  EditStep type_calculator_digit(int d);
  EditStep type_positional_digit(int d);
  EditStep type_point();
  EditStep type_literal(char c);
  void right_justify_group(int gs, int ge);
  std::optional<EditStep> move_key(std::uint16_t key);
  EditStep edit_key(std::uint16_t key);
  EditStep restart_or_leave();

  const Picture& pic_;
  const std::uint16_t flags_;
  const bool insert_mode_;
  const bool numeric_;
  const int n_;
  std::vector<int> dpos_;  // the digit positions, left to right
  int count_ = 0;
  int int_count_ = 0;
  int dec_count_ = 0;
  char point_ = 0;

  std::string value_;  // the value the field started from
  std::string base_;   // that value formatted through the picture (fixed mode)
  std::vector<int> digits_;
  bool negative_ = false;
  bool calc_ = false;
  int cur_ = 0;
  int typed_ = 0;           // digits typed in calculator mode since the field was cleared
  bool any_typed_ = false;  // the first digit in calculator mode clears the field
  int group_typed_ = 0;     // digits typed in the current group (positional mode)
  bool full_ = false;       // the last digit position was just typed into: no room left
  bool changed_ = false;
  std::optional<bool> sign_;  // the sign key that completed the field
};

TemplateEdit::TemplateEdit(const Picture& picture, std::uint16_t flags, bool insert_mode)
    : pic_(picture),
      flags_(flags),
      insert_mode_(insert_mode),
      numeric_(picture.picture_class() == PictureClass::kNumeric ||
               picture.picture_class() == PictureClass::kScientific),
      n_(picture.length()) {
  for (int p = 0; p < n_; ++p) {
    if (pic_.is_digit_position(p)) dpos_.push_back(p);
  }
  count_ = static_cast<int>(dpos_.size());
  const int units = pic_.record().units_index;
  int_count_ = numeric_ ? static_cast<int>(std::count_if(dpos_.begin(), dpos_.end(),
                                                         [units](int p) { return p <= units; }))
                        : count_;
  dec_count_ = count_ - int_count_;
  point_ = static_cast<char>(pic_.record().point_char);
  digits_.assign(static_cast<std::size_t>(count_), 0);
}

bool TemplateEdit::starting_calculator() const {
  if (flags_ & kFieldOvertype) return false;
  if (numeric_ && int_count_ == 0) return false;  // no integer part to push digits into
  return (flags_ & kFieldInsert) || insert_mode_;
}

void TemplateEdit::load(std::string_view value) {
  value_ = std::string(value);
  base_ = picture_format_fixed(value_, pic_);
  if (all_stars(base_)) base_ = picture_format_fixed("0", pic_);
  negative_ = numeric_ && !value_.empty() && value_.front() == '-';
  for (int k = 0; k < count_; ++k) {
    const char ch = base_[static_cast<std::size_t>(pos(k))];
    digit(k) = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : 0;
  }
  calc_ = starting_calculator();
  cur_ = start_of_mode();
  typed_ = 0;
  any_typed_ = false;
  group_typed_ = 0;
  full_ = false;
  changed_ = false;
  sign_.reset();
}

// The run of neighbouring digit positions (a group) that holds digit index k.
int TemplateEdit::group_start(int k) const {
  while (k > 0 && pos(k) - pos(k - 1) == 1) --k;
  return k;
}

int TemplateEdit::group_end(int k) const {
  while (k + 1 < count_ && pos(k + 1) - pos(k) == 1) ++k;
  return k;
}

std::string TemplateEdit::digits_text() const {
  std::string out = base_;
  out.resize(static_cast<std::size_t>(n_), ' ');
  const auto significant = std::find_if(digits_.begin(), digits_.end(), [](int d) { return d; });
  const int first_significant = static_cast<int>(significant - digits_.begin());
  const int first_sig_pos = first_significant < count_ ? pos(first_significant) : n_;
  int k = 0;
  for (int p = 0; p < n_; ++p) {
    char& c = out[static_cast<std::size_t>(p)];
    const TokenType t = pic_.token_type(p);
    if (pic_.is_digit_position(p)) {
      const bool leading = k < first_significant;
      c = leading && (pic_.token(p) & kTokenLeadingZeroBlank)
              ? ' '
              : static_cast<char>('0' + digits_[static_cast<std::size_t>(k)]);
      ++k;
    } else if (t == TokenType::kComma) {
      c = numeric_ && p < first_sig_pos ? ' ' : pic_.token_char(p);
    } else if (t == TokenType::kLeftSign && numeric_) {
      c = negative_ ? static_cast<char>(pic_.record().left_sign) : ' ';
    } else if (t == TokenType::kRightSign && numeric_) {
      c = negative_ ? static_cast<char>(pic_.record().right_sign) : ' ';
    }
  }
  return out;
}

void TemplateEdit::clear_digits() {
  std::fill(digits_.begin(), digits_.end(), 0);
  negative_ = false;
}

std::string TemplateEdit::value() const {
  std::string v = picture_deformat(shown(), &pic_);
  if (sign_) v = picture_deformat(picture_format(with_sign(v, *sign_), pic_), &pic_);
  return v;
}

EditStep TemplateEdit::press(std::uint16_t key) {
  sign_.reset();
  // Once the last digit position has been typed into, the cursor has nowhere to move:
  // a further digit finds no room and Backspace takes back that last digit.
  const bool full = std::exchange(full_, false);
  if (key == ' ' || (key >= '0' && key <= '9')) {
    if (!full) return type_digit(key == ' ' ? 0 : key - '0');
    full_ = true;
    return EditStep::kBeep;
  }
  if (full && key == kKeyBackspace) {
    digit(cur_) = 0;
    group_typed_ = std::max(0, group_typed_ - 1);
    changed_ = true;
    return EditStep::kGoOn;
  }
  if (numeric_ && point_ != 0 && key == static_cast<std::uint8_t>(point_)) return type_point();
  if (numeric_ && (key == '-' || key == kKeyPadMinus || key == '+' || key == kKeyPadPlus)) {
    sign_ = key == '-' || key == kKeyPadMinus;
    return EditStep::kComplete;
  }
  if (!numeric_ && (key == kKeyPadMinus || key == kKeyPadPlus)) return EditStep::kComplete;
  if (!numeric_ && key >= 32 && key <= 126) return type_literal(static_cast<char>(key));
  if (const std::optional<EditStep> step = move_key(key)) return *step;
  return edit_key(key);
}

EditStep TemplateEdit::type_digit(int d) {
  if (calc_ && cur_ == units_index()) return type_calculator_digit(d);
  calc_ = false;
  return type_positional_digit(d);
}

EditStep TemplateEdit::type_calculator_digit(int d) {
  if (!any_typed_) {
    clear_digits();
    any_typed_ = true;
    typed_ = 0;
  }
  if (typed_ < int_count_) {
    std::rotate(digits_.begin(), digits_.begin() + 1, digits_.begin() + int_count_);
    digit(int_count_ - 1) = d;
    ++typed_;
    changed_ = true;
    const bool full = typed_ == int_count_ && dec_count_ == 0;
    return full && (flags_ & kFieldCompleteWhenFull) ? EditStep::kComplete : EditStep::kGoOn;
  }
  if (dec_count_ == 0) return EditStep::kBeep;
  // The integer part is full: the digit goes to the first decimal position.
  calc_ = false;
  cur_ = int_count_;
  group_typed_ = 0;
  return type_positional_digit(d);
}

EditStep TemplateEdit::type_positional_digit(int d) {
  digit(cur_) = d;
  changed_ = true;
  if (cur_ < count_ - 1) {
    const int before = group_end(cur_);
    ++cur_;
    group_typed_ = cur_ > before ? 0 : group_typed_ + 1;
    return EditStep::kGoOn;
  }
  ++group_typed_;
  full_ = true;
  return (flags_ & kFieldCompleteWhenFull) ? EditStep::kComplete : EditStep::kGoOn;
}

EditStep TemplateEdit::type_point() {
  if (dec_count_ == 0 || (!calc_ && cur_ >= int_count_)) return EditStep::kBeep;
  if (calc_ && !any_typed_) {
    clear_digits();
    changed_ = true;
  }
  any_typed_ = true;
  calc_ = false;
  cur_ = int_count_;
  group_typed_ = 0;
  return EditStep::kGoOn;
}

// A literal further right: the digits typed in this group are right-justified up to it
// and the cursor goes to the first digit after it.
EditStep TemplateEdit::type_literal(char c) {
  const int gs = group_start(cur_), ge = group_end(cur_);
  const int before_group = pos(gs) - 1;
  if (group_typed_ == 0 && cur_ == gs && before_group >= 0 && pic_.token_char(before_group) == c) {
    return EditStep::kGoOn;  // the separator just passed over by typing
  }
  int lit = -1;
  for (int p = pos(cur_) + 1; p < n_ && lit < 0; ++p) {
    if (!pic_.is_digit_position(p) && pic_.token_char(p) == c) lit = p;
  }
  if (lit < 0) return EditStep::kBeep;
  if (group_typed_ > 0 && !calc_) right_justify_group(gs, ge);
  const auto after = std::find_if(dpos_.begin(), dpos_.end(), [lit](int p) { return p > lit; });
  if (after != dpos_.end()) cur_ = static_cast<int>(after - dpos_.begin());
  calc_ = false;
  group_typed_ = 0;
  return EditStep::kGoOn;
}

void TemplateEdit::right_justify_group(int gs, int ge) {
  const int from = std::max(gs, cur_ - group_typed_);
  const int last_typed = cur_ - 1 < from ? from : cur_ - 1;
  const std::vector<int> typed_digits(digits_.begin() + from, digits_.begin() + last_typed + 1);
  for (int k = gs; k <= ge; ++k) digit(k) = 0;
  int k = ge;
  for (auto it = typed_digits.rbegin(); it != typed_digits.rend() && k >= gs; ++it)
    digit(k--) = *it;
  changed_ = true;
}

// The keys that move the cursor or switch the mode; nullopt for any other key.
std::optional<EditStep> TemplateEdit::move_key(std::uint16_t key) {
  switch (key) {
    case kKeyRight:
      calc_ = false;
      group_typed_ = 0;
      if (cur_ < count_ - 1) {
        ++cur_;
        return EditStep::kGoOn;
      }
      return (flags_ & kFieldCompleteWhenFull) ? EditStep::kComplete : EditStep::kBeep;
    case kKeyLeft:
      calc_ = false;
      group_typed_ = 0;
      if (cur_ == 0) return EditStep::kBeep;
      --cur_;
      return EditStep::kGoOn;
    case kKeyHome:
      cur_ = start_of_mode();
      group_typed_ = 0;
      return EditStep::kGoOn;
    case kKeyEnd:
      calc_ = false;
      cur_ = count_ - 1;
      group_typed_ = 0;
      return EditStep::kGoOn;
    case kKeyTab: {
      const int ge = group_end(cur_);
      if (ge + 1 >= count_) return EditStep::kBeep;
      calc_ = false;
      cur_ = ge + 1;
      group_typed_ = 0;
      return EditStep::kGoOn;
    }
    case kKeyShiftTab: {
      const int gs = group_start(cur_);
      if (gs == 0) return EditStep::kBeep;
      calc_ = false;
      cur_ = group_start(gs - 1);
      group_typed_ = 0;
      return EditStep::kGoOn;
    }
    case kKeyIns:
      calc_ = !calc_ && !(numeric_ && int_count_ == 0);
      cur_ = start_of_mode();
      group_typed_ = 0;
      return EditStep::kGoOn;
    default:
      return std::nullopt;
  }
}

// The keys that change the digits, complete the field or leave it; others are ignored.
EditStep TemplateEdit::edit_key(std::uint16_t key) {
  switch (key) {
    case kKeyBackspace:
      if (calc_) {
        std::rotate(digits_.begin(), digits_.begin() + int_count_ - 1,
                    digits_.begin() + int_count_);
        digits_[0] = 0;
        if (typed_ > 0) --typed_;
        any_typed_ = true;
      } else if (cur_ > 0) {
        --cur_;
        digit(cur_) = 0;
        group_typed_ = std::max(0, group_typed_ - 1);
      } else {
        return EditStep::kBeep;
      }
      changed_ = true;
      return EditStep::kGoOn;
    case kKeyCtrlHome:
      clear_digits();
      cur_ = start_of_mode();
      typed_ = 0;
      group_typed_ = 0;
      changed_ = true;
      return EditStep::kGoOn;
    case kKeyCtrlEnd:
      std::fill(digits_.begin() + cur_, digits_.end(), 0);
      changed_ = true;
      return EditStep::kGoOn;
    case kKeyEnter:
    case kKeyDown:
      return EditStep::kComplete;
    case kKeyEsc:
      return restart_or_leave();
    case kKeyUp:
      return EditStep::kBackwards;
    default:
      return EditStep::kGoOn;
  }
}

EditStep TemplateEdit::restart_or_leave() {
  if (!changed_) return EditStep::kBackwards;
  const std::string start = value_;
  load(start);
  return EditStep::kGoOn;
}

}  // namespace

bool ScreenEngine::template_editable(const Picture& pic, int row, int col) const {
  return pic.editable() && pic.record().last_digit != 0 && col + pic.length() - 1 <= 80 &&
         row >= 1 && row <= 25;
}

std::string ScreenEngine::field_value_text(const Element& e, const FieldState& f) const {
  return e.variable.data ? value_to_text(e.variable) : picture_deformat(f.screen_value, e.picture);
}

ScreenEngine::Leave ScreenEngine::run_template_editor(OpenScreen& s, FieldState& f) {
  const std::size_t ei = static_cast<std::size_t>(f.element);
  const Element& e = s.screen->elements[ei];
  const Picture& pic = *e.picture;
  const auto [row, col] = position(s, e);
  if (!template_editable(pic, row, col)) return Leave::kForwards;
  TemplateEdit edit(pic, e.flags, insert_mode_);
  if (!edit.usable()) return Leave::kForwards;

  const NumLockSwitch num_lock = switch_num_lock(e.flags);
  edit.load(field_value_text(e, f));
  Leave result = Leave::kForwards;
  std::string value;
  while (true) {
    write_run(row, col, edit.shown(), s.highlight[ei], false);
    console_.set_cursor(row - 1, col - 1 + edit.cursor_offset());
    const std::uint8_t* shape = edit.calculator() ? kBlock : kUnderline;
    console_.set_cursor_shape(shape[0], shape[1]);
    const EditStep step = edit.press(read_key());
    if (step == EditStep::kBeep) beep();
    if (step == EditStep::kBackwards) {
      result = Leave::kBackwards;
      break;
    }
    if (step != EditStep::kComplete) continue;
    value = edit.value();
    if (template_value_accepted(s, ei, edit.changed() || edit.any_digit(), value)) break;
  }
  restore_num_lock(num_lock);
  if (!(e.flags & (kFieldOvertype | kFieldInsert))) insert_mode_ = edit.calculator();
  if (edit.changed()) field_changed_ = true;
  if (result == Leave::kBackwards) {
    write_run(row, col, picture_format(field_value_text(e, f), pic), s.normal[ei], false);
    return result;
  }
  const std::string final_text = picture_format(value, pic);
  if (!alert_completed_ && e.variable.data) assign_text(e.variable, value);
  write_run(row, col, final_text, s.normal[ei], false);
  f.screen_value = final_text;
  f.has_value = true;
  return result;
}

bool ScreenEngine::template_value_accepted(OpenScreen& s, std::size_t ei, bool typed_into,
                                           std::string_view value) {
  if (alert_skips_checks()) return true;
  const Element& e = s.screen->elements[ei];
  const PictureClass kind = e.picture->picture_class();
  const bool dated = kind == PictureClass::kDate || kind == PictureClass::kTime;
  if (dated && typed_into && value == "0") {
    beep();  // no valid date or time: the text stays for correcting
    alert_completed_ = false;
    return false;
  }
  if ((e.flags & kFieldRequired) && is_zero_value(value)) {
    const auto [row, col] = position(s, e);
    error_flash(row, col, e.picture->length(), s.highlight[ei]);
    alert_completed_ = false;
    return false;
  }
  return true;
}

}  // namespace tw
