#include "app/shell/window_loop.h"

#include <algorithm>

#include "app/shell/check_number.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"

namespace tw::app {
namespace {

void show_message(ScreenEngine& s, const Window& w, const ValueRef& message) {
  const MessageLine& line = *w.layout.message;
  const std::string text = value_to_text(message);
  s.assign_display(w.message_element(), line.centred ? center(text, line.width) : text);
}

// Ctrl+Enter in a window with a target: the checks of the range fields from the
// completed one on, then the target. False when a range field was refused.
bool range_fields_taken(ScreenEngine& s, const RangeFields& r, int field) {
  if (field <= r.first_field && !range_first_taken(s, r)) return false;
  if (field <= r.last_field && !range_last_taken(s, r)) return false;
  return true;
}

bool is_pause(const WindowLoop& loop, int field) { return loop.pause && field == *loop.pause; }

// Ctrl+Esc, Ctrl+Enter and the loop's alert keys, each run of consecutive key codes as
// one range: the engine keeps 16 ranges only, and a screen of many keys (the register
// screen's Alt letters) would lose the last ones if each took a range of its own.
void set_window_alert_keys(ScreenEngine& s, const WindowLoop& loop) {
  std::vector<std::uint16_t> keys = {kKeyCtrlEsc, kKeyCtrlEnter};
  keys.insert(keys.end(), loop.alert_keys.begin(), loop.alert_keys.end());
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  s.set_alert_keys();
  for (std::size_t first = 0, last = 0; first < keys.size(); first = ++last) {
    while (last + 1 < keys.size() && keys[last + 1] == keys[last] + 1) ++last;
    s.set_alert_keys(keys[first], keys[last]);
  }
}

// A form's round: the completed field's step and, after Ctrl+Enter, the steps of the
// fields after it; Esc on the pause field leaves. True when the window is left.
bool form_round(ScreenEngine& s, const WindowLoop& loop, int field, std::uint16_t key) {
  const bool every = key == kKeyCtrlEnter;
  if (every) s.update_fields();
  const auto step = [&](int f) {
    if (is_pause(loop, f) && key == kKeyEsc) return Step::kLeave;
    return loop.on_field(f, key);
  };
  return carry_out(field, loop.last_field, every, step) == Step::kLeave;
}

// The round of any other window. True when the window is left.
bool window_round(ScreenEngine& s, const WindowLoop& loop, int field, std::uint16_t key) {
  if (key == kKeyCtrlEnter && loop.ctrl_enter == CtrlEnter::kSelectTarget) {
    s.update_fields();
    if (loop.range && !range_fields_taken(s, *loop.range, field)) return false;
    s.select_field(loop.target);
    if (loop.after_ctrl_enter) loop.after_ctrl_enter(field);
    return false;
  }
  if (is_pause(loop, field)) return key == kKeyEsc;
  if (loop.range && field == loop.range->first_field) {
    range_first_taken(s, *loop.range);
    return false;
  }
  if (loop.range && field == loop.range->last_field) {
    range_last_taken(s, *loop.range);
    return false;
  }
  return loop.on_field(field, key) == Step::kLeave;
}

void run_loop(ScreenEngine& s, const Window* window, const WindowLoop& loop) {
  for (;;) {
    set_window_alert_keys(s, loop);
    if (loop.before_accept && !loop.before_accept()) return;
    if (window && loop.message.data) show_message(s, *window, loop.message);
    const int field = s.accept_field();
    const std::uint16_t key = s.last_key();
    if (loop.accepted) loop.accepted(field, key);
    if (key == kKeyCtrlEsc) return;
    const bool left = loop.ctrl_enter == CtrlEnter::kEveryField ? form_round(s, loop, field, key)
                                                                : window_round(s, loop, field, key);
    if (left) return;
  }
}

}  // namespace

void run_window(ScreenEngine& s, Window& window, const WindowLoop& loop) {
  run_loop(s, &window, loop);
}

void run_accept_loop(ScreenEngine& s, const WindowLoop& loop) { run_loop(s, nullptr, loop); }

namespace {

// A range value of 0, or a check number the register's SHORT cannot hold (it would
// be taken as another number: 40000 as -25536), is refused with a beep and its field
// comes again.
bool range_value_refused(ScreenEngine& s, const RangeFields& r, FieldId field,
                         const ValueRef& value) {
  const bool too_high = r.check_numbers && check_number_too_high(s, field, value);
  if (value_to_long(value) != 0 && !too_high) return false;
  s.beep();
  s.select_field(field);
  return true;
}

}  // namespace

bool range_first_taken(ScreenEngine& s, const RangeFields& r) {
  if (range_value_refused(s, r, r.first_field, r.first)) return false;
  assign(r.last, r.first);
  s.display_fields(r.last_field);
  return true;
}

bool range_last_taken(ScreenEngine& s, const RangeFields& r) {
  if (range_value_refused(s, r, r.last_field, r.last)) return false;
  if (value_to_long(r.last) < value_to_long(r.first)) {
    s.beep();
    assign_text(r.message,
                "Cannot be less than " + picture_format(value_to_text(r.first), *r.picture));
    s.select_field(r.last_field);
    return false;
  }
  return true;
}

}  // namespace tw::app
