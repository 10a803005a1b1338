// The key reader: every key the screen engine waits for comes through here. While no
// key is waiting it runs the idle procedure, blanks the display after the blanking
// time and looks at Ctrl-Break; a key that arrives with the display off only wakes
// it. F1 and Shift+F1 go to help while a topic is set; a key of the alert table is
// handed on as Enter. Also the NumLock switch of the entry fields.

#include <algorithm>

#include "platform/bios_keys.h"
#include "runtime/core/key_codes.h"
#include "runtime/screen/screen_engine.h"

namespace tw {
namespace {

constexpr int kKeyPollMs = 20;
constexpr std::size_t kAlertRanges = 16;

bool blank_text(std::string_view t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return c == ' ' || c == '\0'; });
}

}  // namespace

// --- Reading keys ----------------------------------------------------------------------

std::optional<KeyEvent> ScreenEngine::poll_key_event() {
  if (pending_key_) return std::exchange(pending_key_, std::nullopt);
  return runtime_.keyboard().read(kKeyPollMs);
}

std::uint16_t ScreenEngine::translate_event(KeyEvent event) const {
  if (!runtime_.options().enhanced_keyboard) {
    const std::optional<KeyEvent> standard = to_standard_service(event);
    if (!standard) return kKeyNone;
    event = *standard;
  }
  return translate_key(event);
}

std::uint16_t ScreenEngine::read_raw_key() {
  console_.flush();
  while (true) {
    const std::optional<KeyEvent> ev = poll_key_event();
    if (!ev) continue;
    last_key_tick_ = runtime_.clock().ticks();  // every key read restarts the blanking time
    const std::uint16_t code = translate_event(*ev);
    if (code != kKeyNone) return code;
  }
}

std::uint16_t ScreenEngine::next_key_event() {
  Clock& clock = runtime_.clock();
  std::uint32_t last_idle = clock.ticks();
  console_.flush();
  while (true) {
    const std::optional<KeyEvent> ev = poll_key_event();
    const std::uint32_t now = clock.ticks();
    if (!ev) {
      const bool hooks = !runtime_.hooks_suspended();
      if (hooks && !idle_procedure_.empty() && !in_idle_ && now - last_idle >= idle_interval_) {
        run_idle_procedure();
        last_idle = clock.ticks();
      }
      blank_display_when_idle(now);
      if (hooks) runtime_.check_break();
      continue;
    }
    last_key_tick_ = now;
    if (!console_.display_enabled()) {
      console_.set_display_enabled(true);  // the key only wakes the display
      console_.flush();
      continue;
    }
    const std::uint16_t code = translate_event(*ev);
    if (code == kKeyNone) continue;
    last_key_ = code;
    if (help_used_key(code)) continue;
    return code;
  }
}

void ScreenEngine::run_idle_procedure() {
  // The idle procedure may write to the display; the field's output area and the
  // cursor are the field's again afterwards.
  const OutputArea area = last_area_;
  const int cr = console_.cursor_row(), cc = console_.cursor_col();
  const std::uint8_t attr = current_attr_;
  in_idle_ = true;
  runtime_.call(idle_procedure_);
  in_idle_ = false;
  last_area_ = area;
  current_attr_ = attr;
  console_.set_cursor(cr, cc);
  console_.flush();
}

void ScreenEngine::blank_display_when_idle(std::uint32_t now) {
  const std::uint32_t blank = runtime_.options().blank_ticks;
  if (blank != 0 && console_.display_enabled() && now - last_key_tick_ >= blank) {
    console_.set_display_enabled(false);
    console_.flush();
  }
}

bool ScreenEngine::help_used_key(std::uint16_t code) {
  if (code != kKeyF1 && code != kKeyShiftF1) return false;
  if (blank_text(current_help_topic())) return false;
  std::uint16_t passed = 0;
  if (help_.key_filter) {
    passed = help_.key_filter(code);
  } else {
    show_no_help_box();
  }
  console_.flush();
  return passed == 0;
}

std::uint16_t ScreenEngine::read_key() {
  const std::uint16_t code = next_key_event();
  for (const KeyRange& r : alerts_) {
    if (code >= r.low && code <= r.high) {
      alert_completed_ = true;
      return kKeyEnter;
    }
  }
  return code;
}

std::uint16_t ScreenEngine::wait_key() {
  // Outside field entry no field names the topic: F1 shows the current screen's.
  set_active_topic({});
  return next_key_event();
}

void ScreenEngine::hold_next_key() {
  console_.flush();
  while (!pending_key_) {
    pending_key_ = runtime_.keyboard().read(kKeyPollMs);
    if (!pending_key_ && !runtime_.hooks_suspended()) runtime_.check_break();
  }
}

// --- Help topics -------------------------------------------------------------------------

std::string ScreenEngine::current_help_topic() const {
  if (!active_topic_.empty() && !blank_text(active_topic_)) return active_topic_;
  if (const OpenScreen* s = top(); s && !blank_text(s->help_topic)) return s->help_topic;
  return help_.default_topic;
}

void ScreenEngine::set_active_topic(std::string_view field_topic) {
  active_topic_ = std::string(field_topic);
  if (help_.set_topic)
    help_.set_topic(field_topic, top() ? std::string_view(top()->help_topic) : "");
}

void ScreenEngine::show_no_help_box() {
  const Console::Cells saved = console_.cells();
  const std::uint8_t shape_start = console_.cursor_shape_start(),
                     shape_end = console_.cursor_shape_end();
  constexpr std::uint8_t kAttr = 0x4F;  // bright white on red, the run time's message colours
  constexpr int kTop = 9, kLeft = 20, kWidth = 40;
  std::string line(kWidth, '\xCD');
  write_run(kTop, kLeft, "\xC9" + line.substr(2) + "\xBB", kAttr, false);
  std::string middle(kWidth - 2, ' ');
  const std::string_view message = "No help is available";
  middle.replace((middle.size() - message.size()) / 2, message.size(), message);
  write_run(kTop + 1, kLeft, "\xBA" + middle + "\xBA", kAttr, false);
  write_run(kTop + 2, kLeft, "\xC8" + line.substr(2) + "\xBC", kAttr, false);
  console_.set_cursor_shape(0x20, 0x00);
  beep();
  while (true) {
    const std::uint16_t key = read_raw_key();
    if (key == kKeyEsc || key == kKeyCtrlEsc || key == ctrl_key('Q') || key == kKeyEnter ||
        key == kKeyCtrlEnter || key == kKeyPgDn) {
      break;
    }
  }
  console_.cells() = saved;
  console_.set_cursor_shape(shape_start, shape_end);
}

// --- Alert keys, idle procedure, NumLock --------------------------------------------------

void ScreenEngine::set_alert_keys(std::optional<std::uint16_t> key,
                                  std::optional<std::uint16_t> last) {
  if (!key && !last) {
    alerts_.clear();
    return;
  }
  if (alerts_.size() >= kAlertRanges) return;
  const std::uint16_t a = key ? *key : *last;
  const std::uint16_t b = last ? *last : a;
  alerts_.push_back(KeyRange{std::min(a, b), std::max(a, b)});
}

void ScreenEngine::set_alert_keys(std::initializer_list<std::uint16_t> keys) {
  set_alert_keys();
  for (std::uint16_t key : keys) set_alert_keys(key);
}

// An alert key ends a field as Enter would, through the field's checks; only Ctrl+Esc,
// which leaves a screen at once from any field, passes them by.
bool ScreenEngine::alert_skips_checks() const {
  return alert_completed_ && last_key_ == kKeyCtrlEsc;
}

void ScreenEngine::set_idle_procedure(std::optional<std::string> procedure,
                                      std::optional<int> seconds) {
  if (!procedure && !seconds) {
    idle_procedure_.clear();
    return;
  }
  if (procedure) idle_procedure_ = *procedure;
  idle_interval_ = seconds ? static_cast<std::uint32_t>(std::max(0, *seconds) * 182 / 10) : 18;
  idle_interval_ = std::max<std::uint32_t>(idle_interval_, 18);
}

ScreenEngine::NumLockSwitch ScreenEngine::switch_num_lock(std::uint16_t field_flags) {
  NumLockSwitch sw;
  sw.switched = (field_flags & kFieldNumLock) && runtime_.options().num_lock_switching;
  sw.was_on = (runtime_.keyboard().shift_state() & kShiftNumLock) != 0;
  if (sw.switched) runtime_.keyboard().set_num_lock(true);
  return sw;
}

void ScreenEngine::restore_num_lock(const NumLockSwitch& sw) {
  if (sw.switched) runtime_.keyboard().set_num_lock(sw.was_on);
}

}  // namespace tw
