// The template editor: entry fields with a numeric, date, time or pattern picture. The
// field shows the picture's template; only its digit positions are typed into, either
// in calculator mode (digits enter at the units digit and push left) or in positional
// mode (each digit overwrites the one under the cursor and moves right).

#include <algorithm>
#include <cctype>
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

}  // namespace

ScreenEngine::Leave ScreenEngine::run_template_editor(OpenScreen& s, FieldState& f) {
  const std::size_t ei = static_cast<std::size_t>(f.element);
  const Element& e = s.screen->elements[ei];
  const Picture& pic = *e.picture;
  const int n = pic.length();
  const auto [row, col] = position(s, e);
  if (!pic.editable() || pic.record().last_digit == 0 || col + n - 1 > 80 || row < 1 || row > 25) {
    return Leave::kForwards;
  }
  const bool numeric = pic.picture_class() == PictureClass::kNumeric ||
                       pic.picture_class() == PictureClass::kScientific;
  const bool dated =
      pic.picture_class() == PictureClass::kDate || pic.picture_class() == PictureClass::kTime;

  std::vector<int> dpos;  // the digit positions, left to right
  for (int p = 0; p < n; ++p) {
    if (pic.is_digit_position(p)) dpos.push_back(p);
  }
  if (dpos.empty()) return Leave::kForwards;
  const int count = static_cast<int>(dpos.size());
  const int units = pic.record().units_index;
  int int_count = 0;
  for (int p : dpos) {
    if (p <= units) ++int_count;
  }
  if (!numeric) int_count = count;
  const int dec_count = count - int_count;
  const char point = static_cast<char>(pic.record().point_char);

  std::vector<int> digits(static_cast<std::size_t>(count), 0);
  std::string base;
  bool negative = false;
  const auto load = [&] {
    const std::string value =
        e.variable.data ? value_to_text(e.variable) : picture_deformat(f.screen_value, &pic);
    base = picture_format_fixed(value, pic);
    if (all_stars(base)) base = picture_format_fixed("0", pic);
    negative = numeric && !value.empty() && value.front() == '-';
    for (int k = 0; k < count; ++k) {
      const char ch = base[static_cast<std::size_t>(dpos[static_cast<std::size_t>(k)])];
      digits[static_cast<std::size_t>(k)] =
          std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : 0;
    }
  };
  const auto render = [&] {
    std::string out = base;
    out.resize(static_cast<std::size_t>(n), ' ');
    int first_significant = count;
    for (int k = 0; k < count; ++k) {
      if (digits[static_cast<std::size_t>(k)] != 0) {
        first_significant = k;
        break;
      }
    }
    const int first_sig_pos =
        first_significant < count ? dpos[static_cast<std::size_t>(first_significant)] : n;
    int k = 0;
    for (int p = 0; p < n; ++p) {
      const TokenType t = pic.token_type(p);
      if (pic.is_digit_position(p)) {
        const int d = digits[static_cast<std::size_t>(k)];
        const bool leading = k < first_significant;
        out[static_cast<std::size_t>(p)] =
            leading && (pic.token(p) & kTokenLeadingZeroBlank) ? ' ' : static_cast<char>('0' + d);
        ++k;
      } else if (t == TokenType::kComma) {
        out[static_cast<std::size_t>(p)] = numeric && p < first_sig_pos ? ' ' : pic.token_char(p);
      } else if (t == TokenType::kLeftSign && numeric) {
        out[static_cast<std::size_t>(p)] =
            negative ? static_cast<char>(pic.record().left_sign) : ' ';
      } else if (t == TokenType::kRightSign && numeric) {
        out[static_cast<std::size_t>(p)] =
            negative ? static_cast<char>(pic.record().right_sign) : ' ';
      }
    }
    return out;
  };

  bool calc;
  if (e.flags & kFieldOvertype) {
    calc = false;
  } else {
    calc = (e.flags & kFieldInsert) || insert_mode_;
  }
  if (numeric && int_count == 0) calc = false;
  const auto start_of_mode = [&] { return calc ? std::max(0, int_count - 1) : 0; };
  // The run of neighbouring digit positions (a group) that holds digit index k.
  const auto group_start = [&](int k) {
    while (k > 0 && dpos[static_cast<std::size_t>(k)] - dpos[static_cast<std::size_t>(k - 1)] == 1)
      --k;
    return k;
  };
  const auto group_end = [&](int k) {
    while (k + 1 < count &&
           dpos[static_cast<std::size_t>(k + 1)] - dpos[static_cast<std::size_t>(k)] == 1)
      ++k;
    return k;
  };

  const bool num_lock = (e.flags & kFieldNumLock) && runtime_.options().num_lock_switching;
  const bool saved_num_lock = (runtime_.keyboard().shift_state() & kShiftNumLock) != 0;
  if (num_lock) runtime_.keyboard().set_num_lock(true);

  load();
  int cur = start_of_mode();
  int typed = 0;           // digits typed in calculator mode since the field was cleared
  bool any_typed = false;  // the first digit in calculator mode clears the field
  int group_typed = 0;     // digits typed in the current group (positional mode)
  bool changed = false;
  Leave result = Leave::kForwards;
  std::string final_text;

  const auto set_digit_positional = [&](int d, bool& complete) {
    digits[static_cast<std::size_t>(cur)] = d;
    changed = true;
    if (cur < count - 1) {
      const int before = group_end(cur);
      ++cur;
      group_typed = cur > before ? 0 : group_typed + 1;
    } else {
      ++group_typed;
      if (e.flags & kFieldCompleteWhenFull) complete = true;
    }
  };

  while (true) {
    write_run(row, col, render(), s.highlight[ei], false);
    console_.set_cursor(row - 1, col - 1 + dpos[static_cast<std::size_t>(cur)]);
    const std::uint8_t* shape = calc ? kBlock : kUnderline;
    console_.set_cursor_shape(shape[0], shape[1]);
    const std::uint16_t key = read_key();

    bool complete = false;
    std::optional<bool> sign;
    if (key == ' ' || (key >= '0' && key <= '9')) {
      const int d = key == ' ' ? 0 : key - '0';
      if (calc && cur == std::max(0, int_count - 1)) {
        if (!any_typed) {
          std::fill(digits.begin(), digits.end(), 0);
          negative = false;
          any_typed = true;
          typed = 0;
        }
        if (typed < int_count) {
          for (int k = 0; k + 1 < int_count; ++k)
            digits[static_cast<std::size_t>(k)] = digits[static_cast<std::size_t>(k + 1)];
          digits[static_cast<std::size_t>(int_count - 1)] = d;
          ++typed;
          changed = true;
          if ((e.flags & kFieldCompleteWhenFull) && typed == int_count && dec_count == 0)
            complete = true;
        } else if (dec_count > 0) {
          calc = false;
          cur = int_count;
          group_typed = 0;
          set_digit_positional(d, complete);
        } else {
          beep();
        }
      } else {
        calc = false;
        set_digit_positional(d, complete);
      }
    } else if (numeric && point != 0 && key == static_cast<std::uint8_t>(point)) {
      if (dec_count == 0 || (!calc && cur >= int_count)) {
        beep();
      } else {
        if (calc && !any_typed) {
          std::fill(digits.begin(), digits.end(), 0);
          negative = false;
          changed = true;
        }
        any_typed = true;
        calc = false;
        cur = int_count;
        group_typed = 0;
      }
    } else if (numeric && (key == '-' || key == kKeyPadMinus || key == '+' || key == kKeyPadPlus)) {
      sign = key == '-' || key == kKeyPadMinus;
      complete = true;
    } else if (!numeric && (key == kKeyPadMinus || key == kKeyPadPlus)) {
      complete = true;
    } else if (!numeric && key >= 32 && key <= 126) {
      // A literal further right: the digits typed in this group are right-justified up
      // to it and the cursor goes to the first digit after it.
      const int here = dpos[static_cast<std::size_t>(cur)];
      const int gs = group_start(cur), ge = group_end(cur);
      int lit = -1;
      for (int p = here + 1; p < n && lit < 0; ++p) {
        if (!pic.is_digit_position(p) && pic.token_char(p) == static_cast<char>(key)) lit = p;
      }
      const int before_group = dpos[static_cast<std::size_t>(gs)] - 1;
      if (group_typed == 0 && cur == gs && before_group >= 0 &&
          pic.token_char(before_group) == static_cast<char>(key)) {
        // The separator just passed over by typing: nothing to do.
      } else if (lit < 0) {
        beep();
      } else {
        if (group_typed > 0 && !calc) {
          const int from = std::max(gs, cur - group_typed);
          const int last_typed = cur - 1 < from ? from : cur - 1;
          std::vector<int> typed_digits(digits.begin() + from, digits.begin() + last_typed + 1);
          for (int k = gs; k <= ge; ++k) digits[static_cast<std::size_t>(k)] = 0;
          int k = ge;
          for (auto it = typed_digits.rbegin(); it != typed_digits.rend() && k >= gs; ++it)
            digits[static_cast<std::size_t>(k--)] = *it;
          changed = true;
        }
        int next = cur;
        for (int k = 0; k < count; ++k) {
          if (dpos[static_cast<std::size_t>(k)] > lit) {
            next = k;
            break;
          }
        }
        cur = next;
        calc = false;
        group_typed = 0;
      }
    } else {
      switch (key) {
        case kKeyRight:
          calc = false;
          group_typed = 0;
          if (cur < count - 1)
            ++cur;
          else if (e.flags & kFieldCompleteWhenFull)
            complete = true;
          else
            beep();
          break;
        case kKeyLeft:
          calc = false;
          group_typed = 0;
          if (cur > 0)
            --cur;
          else
            beep();
          break;
        case kKeyHome:
          cur = start_of_mode();
          group_typed = 0;
          break;
        case kKeyEnd:
          calc = false;
          cur = count - 1;
          group_typed = 0;
          break;
        case kKeyTab: {
          const int ge = group_end(cur);
          if (ge + 1 < count) {
            calc = false;
            cur = ge + 1;
            group_typed = 0;
          } else {
            beep();
          }
          break;
        }
        case kKeyShiftTab: {
          const int gs = group_start(cur);
          if (gs > 0) {
            calc = false;
            cur = group_start(gs - 1);
            group_typed = 0;
          } else {
            beep();
          }
          break;
        }
        case kKeyBackspace:
          if (calc) {
            for (int k = int_count - 1; k > 0; --k)
              digits[static_cast<std::size_t>(k)] = digits[static_cast<std::size_t>(k - 1)];
            digits[0] = 0;
            if (typed > 0) --typed;
            any_typed = true;
            changed = true;
          } else if (cur > 0) {
            --cur;
            digits[static_cast<std::size_t>(cur)] = 0;
            group_typed = std::max(0, group_typed - 1);
            changed = true;
          } else {
            beep();
          }
          break;
        case kKeyIns:
          calc = !calc && !(numeric && int_count == 0);
          cur = start_of_mode();
          group_typed = 0;
          break;
        case kKeyCtrlHome:
          std::fill(digits.begin(), digits.end(), 0);
          negative = false;
          cur = start_of_mode();
          typed = 0;
          group_typed = 0;
          changed = true;
          break;
        case kKeyCtrlEnd:
          std::fill(digits.begin() + cur, digits.end(), 0);
          changed = true;
          break;
        case kKeyEnter:
        case kKeyDown:
          complete = true;
          break;
        case kKeyEsc:
          if (changed) {
            load();
            calc = (e.flags & kFieldOvertype) ? false : ((e.flags & kFieldInsert) || insert_mode_);
            if (numeric && int_count == 0) calc = false;
            cur = start_of_mode();
            typed = 0;
            any_typed = false;
            group_typed = 0;
            changed = false;
          } else {
            result = Leave::kBackwards;
          }
          break;
        case kKeyUp:
          result = Leave::kBackwards;
          break;
        default:
          break;  // ignored
      }
      if (result == Leave::kBackwards) break;
    }
    if (!complete) continue;

    // Completing: read the value back from the display text.
    std::string value = picture_deformat(render(), &pic);
    if (sign) {
      value = with_sign(value, *sign);
      value = picture_deformat(picture_format(value, pic), &pic);
    }
    const bool any_digit = std::any_of(digits.begin(), digits.end(), [](int d) { return d != 0; });
    if (dated && !alert_completed_ && (changed || any_digit) && value == "0") {
      beep();  // no valid date or time: the text stays for correcting
      continue;
    }
    const bool zero = std::all_of(value.begin(), value.end(),
                                  [](char c) { return c == '0' || c == '.' || c == '-'; });
    if ((e.flags & kFieldRequired) && !alert_completed_ && zero) {
      error_flash(row, col, n, s.highlight[ei]);
      continue;
    }
    final_text = picture_format(value, pic);
    if (!alert_completed_ && e.variable.data) assign_text(e.variable, value);
    break;
  }

  if (num_lock) runtime_.keyboard().set_num_lock(saved_num_lock);
  if (!(e.flags & (kFieldOvertype | kFieldInsert))) insert_mode_ = calc;
  if (changed) field_changed_ = true;
  if (result == Leave::kBackwards) {
    const std::string value =
        e.variable.data ? value_to_text(e.variable) : picture_deformat(f.screen_value, &pic);
    write_run(row, col, picture_format(value, pic), s.normal[ei], false);
    return result;
  }
  write_run(row, col, final_text, s.normal[ei], false);
  f.screen_value = final_text;
  f.has_value = true;
  return result;
}

}  // namespace tw
