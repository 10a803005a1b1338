// The accept loop: field numbering, entered marks, back-targets and repeated field
// groups; reading keys (idle procedure, blanking, Ctrl-Break, help, alert keys); the
// program's field operations; key fields. The editors, menus and point lists are in
// their own files.

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/bios_keys.h"
#include "runtime/core/key_codes.h"
#include "runtime/screen/screen_engine.h"

namespace tw {

namespace {

constexpr int kKeyPollMs = 20;
constexpr int kAllFields = 30000;

bool blank_text(std::string_view t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return c == ' ' || c == '\0'; });
}

}  // namespace

// --- Reading keys --------------------------------------------------------------------------------

std::uint16_t ScreenEngine::read_raw_key() {
  console_.flush();
  while (true) {
    std::optional<KeyEvent> ev;
    if (pending_key_) {
      ev = pending_key_;
      pending_key_.reset();
    } else {
      ev = runtime_.keyboard().read(kKeyPollMs);
    }
    if (!ev) continue;
    last_key_tick_ = runtime_.clock().ticks();  // every key read restarts the blanking time
    if (!runtime_.options().enhanced_keyboard) {
      ev = to_standard_service(*ev);
      if (!ev) continue;
    }
    const std::uint16_t code = translate_key(*ev);
    if (code != kKeyNone) return code;
  }
}

std::uint16_t ScreenEngine::next_key_event() {
  Clock& clock = runtime_.clock();
  std::uint32_t last_idle = clock.ticks();
  console_.flush();
  while (true) {
    std::optional<KeyEvent> ev;
    if (pending_key_) {
      ev = pending_key_;
      pending_key_.reset();
    } else {
      ev = runtime_.keyboard().read(kKeyPollMs);
    }
    const std::uint32_t now = clock.ticks();
    if (!ev) {
      const bool hooks = !runtime_.hooks_suspended();
      if (hooks && !idle_procedure_.empty() && !in_idle_ && now - last_idle >= idle_interval_) {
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
        last_idle = clock.ticks();
        console_.flush();
      }
      const std::uint32_t blank = runtime_.options().blank_ticks;
      if (blank != 0 && console_.display_enabled() && now - last_key_tick_ >= blank) {
        console_.set_display_enabled(false);
        console_.flush();
      }
      if (hooks) runtime_.check_break();
      continue;
    }
    last_key_tick_ = now;
    if (!console_.display_enabled()) {
      console_.set_display_enabled(true);  // the key only wakes the display
      console_.flush();
      continue;
    }
    if (!runtime_.options().enhanced_keyboard) {
      ev = to_standard_service(*ev);
      if (!ev) continue;
    }
    const std::uint16_t code = translate_key(*ev);
    if (code == kKeyNone) continue;
    last_key_ = code;
    if (code == kKeyF1 || code == kKeyShiftF1) {
      if (!blank_text(current_help_topic())) {
        std::uint16_t passed = 0;
        if (help_.key_filter) {
          passed = help_.key_filter(code);
        } else {
          show_no_help_box();
        }
        console_.flush();
        if (passed == 0) continue;
      }
    }
    return code;
  }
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

std::uint16_t ScreenEngine::wait_key() { return next_key_event(); }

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

// --- Sound, alert keys, idle procedure
// --------------------------------------------------------------

void ScreenEngine::beep(std::optional<int> frequency, std::optional<int> duration) {
  const int hz = frequency.value_or(150);
  const int hundredths = duration.value_or(16);
  if (hz < 0) {
    sound_on_ = hundredths != 0;
    return;
  }
  if (!sound_on_) return;
  if (hz >= 100) runtime_.platform().sound().beep(hz, hundredths);
  // Timed in whole ticks of the tick count, across midnight too (unsigned difference).
  const std::uint32_t ticks = static_cast<std::uint32_t>(std::max(0, hundredths) * 10 / 55);
  Clock& clock = runtime_.clock();
  const std::uint32_t start = clock.ticks();
  while (clock.ticks() - start < ticks) clock.sleep_ms(10);
}

void ScreenEngine::set_alert_keys(std::optional<std::uint16_t> key,
                                  std::optional<std::uint16_t> last) {
  if (!key && !last) {
    alerts_.clear();
    return;
  }
  if (alerts_.size() >= 16) return;
  const std::uint16_t a = key ? *key : *last;
  const std::uint16_t b = last ? *last : a;
  alerts_.push_back(KeyRange{std::min(a, b), std::max(a, b)});
}

void ScreenEngine::set_alert_keys(std::initializer_list<std::uint16_t> keys) {
  set_alert_keys();
  for (std::uint16_t key : keys) set_alert_keys(key);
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

// --- Field numbers
// -----------------------------------------------------------------------------------

int ScreenEngine::resolve_field(const OpenScreen& s, int number) const {
  if (number > 0) return number;
  if (number == 0) return s.last_run;
  return s.last_run + (number + 16384);
}

bool ScreenEngine::field_repeated(const OpenScreen& s, const FieldState& f) const {
  return repeat_of(s, s.screen->elements[static_cast<std::size_t>(f.element)]) != nullptr;
}

int ScreenEngine::current_field() const { return top() ? top()->reported : 0; }

void ScreenEngine::select_field(int field) {
  OpenScreen* s = top();
  if (!s) return;
  const int n = resolve_field(*s, field);
  s->current = n >= 1 && n <= static_cast<int>(s->fields.size()) ? n : 0;
  s->selected = true;
}

std::optional<ScreenEngine::FieldInfo> ScreenEngine::field_info(int field) const {
  const OpenScreen* s = top();
  if (!s || field < 1 || field > static_cast<int>(s->fields.size())) return std::nullopt;
  const FieldState& f = s->fields[static_cast<std::size_t>(field - 1)];
  return FieldInfo{&s->screen->elements[static_cast<std::size_t>(f.element)], f.entered,
                   f.screen_value};
}

// --- The accept loop
// ------------------------------------------------------------------------------------

int ScreenEngine::accept_field() {
  OpenScreen* s = top();
  if (!s) {
    runtime_.set_error(58);
    runtime_.program_stop(runtime_.error_message());
    return 0;
  }
  const int count = static_cast<int>(s->fields.size());
  if (count == 0) return 0;
  const auto& els = s->screen->elements;

  if (s->selected) {
    s->selected = false;
    if (s->current >= 1 && s->reported >= 1 && std::abs(s->current - s->reported) > 1) {
      const int lo = std::min(s->current, s->reported), hi = std::max(s->current, s->reported);
      for (int k = lo + 1; k < hi; ++k) s->fields[static_cast<std::size_t>(k - 1)].entered = false;
    }
  }
  if (s->current < 1 || s->current > count) s->current = count;

  while (true) {
    const int f = s->current;
    FieldState& fs = s->fields[static_cast<std::size_t>(f - 1)];
    const Element& e = els[static_cast<std::size_t>(fs.element)];
    fs.entered = true;
    s->last_run = f;
    set_active_topic(e.help_topic);
    const Element* rep = repeat_of(*s, e);
    if (s->resume_group && rep && rep->index.data) {
      const int i = value_to_long(rep->index);
      assign_long(rep->index, i < 1 ? 1 : i + 1);
      s->resume_group = false;
    }
    const auto [row, col] = position(*s, e);
    last_area_ = {row, col, element_length(*s, e)};

    alert_completed_ = false;
    field_changed_ = false;
    const Leave leave = run_field(*s, f);
    active_topic_.clear();

    if (leave == Leave::kForwards) {
      s->reported = f;
      if (rep && e.kind != ElementKind::kPointList && rep->last_field == f && rep->index.data) {
        const int instances = rep->rows * rep->cols;
        const int i = std::clamp<int>(value_to_long(rep->index), 1, std::max(1, instances));
        if (i < instances) {
          s->current = rep->first_field;
          s->resume_group = true;
          return f;
        }
      }
      s->current = f < count ? f + 1 : 0;
      return f;
    }

    // Backwards.
    if (!rep) fs.entered = false;
    if (e.back_target) {
      const int target = resolve_field(*s, *e.back_target);
      if (target >= 1 && target <= count) {
        s->current = target;
        continue;
      }
    }
    int g = f;
    while (true) {
      const Element& ge =
          els[static_cast<std::size_t>(s->fields[static_cast<std::size_t>(g - 1)].element)];
      const Element* grep = repeat_of(*s, ge);
      if (grep && ge.kind != ElementKind::kPointList && grep->first_field == g &&
          grep->index.data && value_to_long(grep->index) > 1 && grep->last_field >= 1 &&
          grep->last_field <= count) {
        assign_long(grep->index, value_to_long(grep->index) - 1);
        g = grep->last_field;
        break;
      }
      --g;
      if (g < 1) {
        g = 1;
        if (f == 1) beep();
        break;
      }
      if (s->fields[static_cast<std::size_t>(g - 1)].entered) break;
    }
    s->current = g;
  }
}

ScreenEngine::Leave ScreenEngine::run_field(OpenScreen& s, int number) {
  FieldState& f = s.fields[static_cast<std::size_t>(number - 1)];
  const Element& e = s.screen->elements[static_cast<std::size_t>(f.element)];
  switch (e.kind) {
    case ElementKind::kMenuField:
      return run_menu(s, f);
    case ElementKind::kKeyField:
      return run_key_field(s, f);
    case ElementKind::kPointList: {
      bool at_once = false;
      const Leave leave = run_point_list(s, f, at_once);
      if (at_once) f.entered = false;
      return leave;
    }
    case ElementKind::kEntryField:
    case ElementKind::kPlainField:
    default:
      break;
  }
  if (!e.picture) {
    f.entered = false;  // a position-only field
    return Leave::kForwards;
  }
  if (e.picture->is_string() || (e.variable.data && e.variable.is_text()) || !e.variable.data) {
    return run_line_editor(s, f);
  }
  return run_template_editor(s, f);
}

// --- Key fields
// ----------------------------------------------------------------------------------------------

ScreenEngine::Leave ScreenEngine::run_key_field(OpenScreen& s, FieldState& f) {
  const std::size_t i = static_cast<std::size_t>(f.element);
  const Element& e = s.screen->elements[i];
  const std::string text = e.variable.data ? value_to_text(e.variable) : std::string(e.text);
  const auto [r, c] = position(s, e);
  std::vector<Cell> saved;
  for (int k = 0; k < static_cast<int>(text.size()) && c + k <= 80; ++k) {
    if (r >= 1 && r <= 25 && c + k >= 1) saved.push_back(console_.at(r - 1, c + k - 1));
  }
  write_run(r, c, text, s.normal[i], false);
  const std::uint16_t key = read_key();
  for (std::size_t k = 0; k < saved.size(); ++k)
    console_.at(r - 1, c + static_cast<int>(k) - 1) = saved[k];
  return key == kKeyEsc || key == kKeyUp ? Leave::kBackwards : Leave::kForwards;
}

// --- The error flash
// ------------------------------------------------------------------------------------------

void ScreenEngine::error_flash(int row, int col, int width, std::uint8_t attr) {
  beep();
  std::vector<Cell> saved;
  for (int k = 0; k < width; ++k) {
    if (row < 1 || row > 25 || col + k < 1 || col + k > 80) continue;
    saved.push_back(console_.at(row - 1, col + k - 1));
    console_.at(row - 1, col + k - 1) = Cell{219, static_cast<std::uint8_t>(attr | 0x80)};
  }
  // Wait for a key without taking it: it is read again by the editor.
  console_.flush();
  while (!pending_key_) {
    pending_key_ = runtime_.keyboard().read(kKeyPollMs);
    if (!pending_key_ && !runtime_.hooks_suspended()) runtime_.check_break();
  }
  std::size_t j = 0;
  for (int k = 0; k < width; ++k) {
    if (row < 1 || row > 25 || col + k < 1 || col + k > 80) continue;
    console_.at(row - 1, col + k - 1) = saved[j++];
  }
}

// --- Field operations of the program
// ------------------------------------------------------------------------

void ScreenEngine::for_fields(std::optional<int> first, std::optional<int> last,
                              const std::function<void(OpenScreen&, FieldState&, int)>& action) {
  OpenScreen* s = top();
  if (!s) return;
  int lo, hi;
  if (!first && !last) {
    lo = 1;
    hi = kAllFields;
  } else {
    lo = resolve_field(*s, first ? *first : *last);
    hi = last ? resolve_field(*s, *last) : lo;
    if (lo > hi) std::swap(lo, hi);
  }
  const int count = static_cast<int>(s->fields.size());
  for (int n = std::max(lo, 1); n <= std::min(hi, count); ++n) {
    action(*s, s->fields[static_cast<std::size_t>(n - 1)], n);
  }
}

std::string ScreenEngine::field_display_text(const OpenScreen& s, const FieldState& f) const {
  const Element& e = s.screen->elements[static_cast<std::size_t>(f.element)];
  const int width = element_length(s, e);
  std::string text;
  if (!e.picture || e.picture->is_string() || e.variable.is_text()) {
    text = value_to_text(e.variable);
    if (e.flags & kFieldUpperCase) {
      for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
  } else {
    text = picture_format(value_to_text(e.variable), *e.picture);
  }
  text.resize(static_cast<std::size_t>(std::max(0, width)), ' ');
  return text;
}

void ScreenEngine::display_fields(std::optional<int> first, std::optional<int> last) {
  for_fields(first, last, [this](OpenScreen& s, FieldState& f, int) {
    const std::size_t i = static_cast<std::size_t>(f.element);
    const Element& e = s.screen->elements[i];
    if (!e.variable.data) return;
    if (e.kind == ElementKind::kMenuField) {
      const std::string value = value_to_text(e.variable);
      f.screen_value.clear();
      bool found = false;
      for (const MenuEntry& m : f.entries) {
        const Element& me = s.screen->elements[static_cast<std::size_t>(m.element)];
        const std::string text = expand_text(me);
        const auto [r, c] = position(s, me);
        write_run(r, c, text, s.normal[static_cast<std::size_t>(m.element)], true);
        if (!found && trimmed_equal(text, value)) {
          f.screen_value = text;
          found = true;
        }
      }
      f.has_value = true;
      return;
    }
    if (e.kind != ElementKind::kEntryField && e.kind != ElementKind::kPlainField) return;
    if (!e.picture) return;
    const std::string text = field_display_text(s, f);
    const auto [r, c] = position(s, e);
    write_run(r, c, text, s.normal[i], false);
    f.screen_value = text;
    f.has_value = true;
  });
}

void ScreenEngine::update_fields(std::optional<int> first, std::optional<int> last) {
  for_fields(first, last, [this](OpenScreen& s, FieldState& f, int) {
    const Element& e = s.screen->elements[static_cast<std::size_t>(f.element)];
    if (!e.variable.data || !f.has_value) return;
    if (e.kind == ElementKind::kMenuField) {
      assign_text(e.variable, f.screen_value);
      return;
    }
    if (e.kind != ElementKind::kEntryField && e.kind != ElementKind::kPlainField) return;
    store_field_text(e, f.screen_value);
  });
}

void ScreenEngine::erase_fields(std::optional<int> first, std::optional<int> last) {
  for_fields(first, last, [this](OpenScreen& s, FieldState& f, int) {
    const std::size_t i = static_cast<std::size_t>(f.element);
    const Element& e = s.screen->elements[i];
    if (e.kind == ElementKind::kKeyField) return;
    if (e.kind == ElementKind::kPointList) {
      const Element* rep = repeat_of(s, e);
      const int instances = rep ? std::max(1, rep->rows * rep->cols) : 1;
      const std::string blanks(e.width, ' ');
      for (int n = 1; n <= instances; ++n) {
        const auto [r, c] = position(s, e, n);
        for (int k = 0; k < std::max<int>(1, e.height); ++k)
          write_run(r + k, c, blanks, std::nullopt, false);
      }
      return;
    }
    const int width = e.kind == ElementKind::kMenuField ? 0 : element_length(s, e);
    const auto [r, c] = position(s, e);
    write_run(r, c, std::string(static_cast<std::size_t>(std::max(0, width)), ' '), std::nullopt,
              false);
    f.screen_value.assign(static_cast<std::size_t>(std::max(0, width)), ' ');
    f.has_value = true;
    if (e.variable.data) clear_value(e.variable);
  });
}

void ScreenEngine::store_field_text(const Element& e, std::string_view text) {
  if (!e.variable.data) return;
  if (!e.picture || e.picture->is_string() || e.variable.is_text()) {
    std::string_view t = text;
    if (e.flags & kFieldDropLeadingBlanks) {
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    }
    if (e.variable.is_text() || e.variable.picture) {
      assign_text(e.variable, t);
    } else {
      // A number edited as text: read as a plain number.
      assign_text(e.variable, picture_deformat(t, nullptr));
    }
    return;
  }
  assign_text(e.variable, picture_deformat(text, e.picture));
}

bool ScreenEngine::trimmed_equal(std::string_view a, std::string_view b) {
  const auto trim = [](std::string_view t) {
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
    return t;
  };
  return trim(a) == trim(b);
}

}  // namespace tw
