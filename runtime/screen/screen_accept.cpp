// The accept loop: field numbering, entered marks, back-targets and repeated field
// groups; the program's field operations; key fields, the error flash and the beep.
// The key reader, the editors, menus and point lists are in their own files.

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "runtime/core/key_codes.h"
#include "runtime/screen/screen_engine.h"

namespace tw {

namespace {

// Only an upper bound: for_fields cuts it down to the screen's field count.
constexpr int kAllFields = 30000;

}  // namespace

// --- Field numbers
// -----------------------------------------------------------------------------------

int ScreenEngine::resolve_field(const OpenScreen& s, int number) const {
  // Positive numbers are field numbers as they stand. The result is not checked against the field
  // count here, so callers test or clip it.
  if (number > 0) return number;
  if (number == 0) return s.last_run;
  // Negative numbers are relative to the last field run, biased by 16384: -16383 is the next
  // field, -16384 the same one and -16385 the one before.
  return s.last_run + (number + 16384);
}

bool ScreenEngine::field_repeated(const OpenScreen& s, const FieldState& f) const {
  return repeat_of(s, s.screen->elements[static_cast<std::size_t>(f.element)]) != nullptr;
}

// This is the number recorded when a field was left forwards, not the field that will run next.
int ScreenEngine::current_field() const { return top() ? top()->reported : 0; }

void ScreenEngine::select_field(int field) {
  OpenScreen* s = top();
  if (!s) return;
  const int n = resolve_field(*s, field);
  // A number out of range is stored as 0, which accept_field turns into the last field.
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
  // Runs fields until one is left forwards and returns its number. A backwards leave stays inside
  // the loop and runs an earlier field, so the program sees only the field finally completed. It
  // returns 0 when no screen is open or the screen has no fields.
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
    // A jump made by select_field clears the entered marks of the fields it passes over, in either
    // direction: from 2 to 6 it clears 3, 4 and 5. Both ends keep theirs.
    if (s->current >= 1 && s->reported >= 1 && std::abs(s->current - s->reported) > 1) {
      const int lo = std::min(s->current, s->reported), hi = std::max(s->current, s->reported);
      for (int k = lo + 1; k < hi; ++k) s->fields[static_cast<std::size_t>(k - 1)].entered = false;
    }
  }
  // Leaving the last field sets current to 0, so a further accept runs the last field again.
  if (s->current < 1 || s->current > count) s->current = count;

  while (true) {
    const int f = s->current;
    FieldState& fs = s->fields[static_cast<std::size_t>(f - 1)];
    const Element& e = els[static_cast<std::size_t>(fs.element)];
    // The mark is set before the field runs because run_field may take it back, for a
    // position-only field or an empty point list.
    fs.entered = true;
    s->last_run = f;
    set_active_topic(e.help_topic);
    const Element* rep = repeat_of(*s, e);
    // The step to the next instance was put off until now, so that after the previous accept the
    // program still found the index of the instance just completed. It has to come before
    // position(), which places the field by instance.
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
      // Leaving the last field of a group goes back to its first field while instances remain. In
      // a 3 x 2 group, index 5 leads to another round and index 6 goes on to the next field. Point
      // lists are excluded because they set the index themselves.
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
      // Relative targets count from this field, because last_run was set to it above. A target out
      // of range falls through to the search below.
      const int target = resolve_field(*s, *e.back_target);
      if (target >= 1 && target <= count) {
        s->current = target;
        continue;
      }
    }
    // Looks for the field to go back to, testing g for a group start before stepping down. That
    // way Esc on a group's first field goes to the previous instance first.
    int g = f;
    while (true) {
      const Element& ge =
          els[static_cast<std::size_t>(s->fields[static_cast<std::size_t>(g - 1)].element)];
      const Element* grep = repeat_of(*s, ge);
      if (grep && ge.kind != ElementKind::kPointList && grep->first_field == g &&
          grep->index.data && value_to_long(grep->index) > 1 && grep->last_field >= 1 &&
          grep->last_field <= count) {
        // From the first field with index 3, the index becomes 2 and the group's last field runs
        // next.
        assign_long(grep->index, value_to_long(grep->index) - 1);
        g = grep->last_field;
        break;
      }
      --g;
      // Nothing earlier was entered, so field 1 runs. The beep sounds only when the user was
      // already on it.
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
    // A list without a filled instance ends at once; clearing the mark keeps later backwards moves
    // from stopping on it.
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
  // A field without a picture is left forwards at once, without reading a key. When a backwards
  // move lands on it, accept_field therefore returns its number, which lets the program notice the
  // move.
  if (!e.picture) {
    f.entered = false;  // a position-only field
    return Leave::kForwards;
  }
  // String pictures, text variables and fields with no variable are edited as free text. What
  // remains is a non-text variable with a non-string picture, whose typed positions the template
  // editor handles.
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
  // The variable's value takes precedence over the element's fixed text as the prompt.
  const std::string text = e.variable.data ? value_to_text(e.variable) : std::string(e.text);
  const auto [r, c] = position(s, e);
  std::vector<Cell> saved;
  // The cells under the prompt are kept so that it can vanish once a key arrives. Text running
  // past column 80 is not saved.
  for (int k = 0; k < static_cast<int>(text.size()) && c + k <= 80; ++k) {
    if (r >= 1 && r <= 25 && c + k >= 1) saved.push_back(console_.at(r - 1, c + k - 1));
  }
  write_run(r, c, text, s.normal[i], false);
  const std::uint16_t key = read_key();
  for (std::size_t k = 0; k < saved.size(); ++k)
    console_.at(r - 1, c + static_cast<int>(k) - 1) = saved[k];
  // One key of whatever kind ends the field; Esc and Up go back, the others go forwards.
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
  hold_next_key();  // waits for a key without taking it: the editor reads it again
  // The second loop repeats the bounds test of the first, so j stays in step with the cells that
  // were saved.
  std::size_t j = 0;
  for (int k = 0; k < width; ++k) {
    if (row < 1 || row > 25 || col + k < 1 || col + k > 80) continue;
    console_.at(row - 1, col + k - 1) = saved[j++];
  }
}

// --- The beep
// ----------------------------------------------------------------------------------------------

void ScreenEngine::beep(std::optional<int> frequency, std::optional<int> duration) {
  const int hz = frequency.value_or(150);
  const int hundredths = duration.value_or(16);
  // A negative frequency makes no sound but works as a switch: a duration of 0 turns sound off and
  // another value, the default included, turns it on.
  if (hz < 0) {
    sound_on_ = hundredths != 0;
    return;
  }
  // With sound off the wait is skipped as well, so a beep then costs no time.
  if (!sound_on_) return;
  // Below 100 no tone is started, but the wait still happens, which makes such a call a timed
  // pause.
  if (hz >= 100) runtime_.platform().sound().beep(hz, hundredths);
  // Timed in whole ticks of the tick count, across midnight too (unsigned difference).
  const std::uint32_t ticks = static_cast<std::uint32_t>(std::max(0, hundredths) * 10 / 55);
  Clock& clock = runtime_.clock();
  // The default of 16 hundredths gives 160 / 55 = 2 ticks. Durations under 6 hundredths round down
  // to 0 and do not wait.
  const std::uint32_t start = clock.ticks();
  while (clock.ticks() - start < ticks) clock.sleep_ms(10);
}

// --- Field operations of the program
// ------------------------------------------------------------------------

void ScreenEngine::for_fields(std::optional<int> first, std::optional<int> last,
                              const std::function<void(OpenScreen&, FieldState&, int)>& action) {
  // Calls action for each field in the range, in ascending order, and does nothing without an open
  // screen.
  OpenScreen* s = top();
  if (!s) return;
  int lo, hi;
  // No bounds mean all fields and a single bound means just that field. Two bounds may come in
  // either order.
  if (!first && !last) {
    lo = 1;
    hi = kAllFields;
  } else {
    lo = resolve_field(*s, first ? *first : *last);
    hi = last ? resolve_field(*s, *last) : lo;
    if (lo > hi) std::swap(lo, hi);
  }
  const int count = static_cast<int>(s->fields.size());
  // Clipping happens after the swap, so a range partly outside the screen still covers the fields
  // that exist.
  for (int n = std::max(lo, 1); n <= std::min(hi, count); ++n) {
    action(*s, s->fields[static_cast<std::size_t>(n - 1)], n);
  }
}

std::string ScreenEngine::field_display_text(const OpenScreen& s, const FieldState& f) const {
  const Element& e = s.screen->elements[static_cast<std::size_t>(f.element)];
  const int width = element_length(s, e);
  std::string text;
  // Text is shown as it stands; a picture is applied only to variables that are not text.
  if (!e.picture || e.picture->is_string() || e.variable.is_text()) {
    text = value_to_text(e.variable);
    if (e.flags & kFieldUpperCase) {
      for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
  } else {
    text = picture_format(value_to_text(e.variable), *e.picture);
  }
  // Pads with blanks or cuts to the field's length, so a shorter new value also covers the remains
  // of a longer old one.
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
      // screen_value takes the first entry that matches the variable, blanks at the end ignored,
      // and stays empty when none does. All entries are written in either case.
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
    // Keeps the text as shown, so that update_fields can store it without reading the screen.
    f.screen_value = text;
    f.has_value = true;
  });
}

void ScreenEngine::update_fields(std::optional<int> first, std::optional<int> last) {
  for_fields(first, last, [this](OpenScreen& s, FieldState& f, int) {
    const Element& e = s.screen->elements[static_cast<std::size_t>(f.element)];
    // Without has_value there is no screen text yet, and storing would overwrite the variable with
    // an empty one.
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
    // A point list is blanked at every instance, but neither its variable nor its index is
    // cleared.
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
    // A menu field gets width 0, so its entries stay on the screen while its value and variable
    // are cleared.
    const int width = e.kind == ElementKind::kMenuField ? 0 : element_length(s, e);
    const auto [r, c] = position(s, e);
    write_run(r, c, std::string(static_cast<std::size_t>(std::max(0, width)), ' '), std::nullopt,
              false);
    f.screen_value.assign(static_cast<std::size_t>(std::max(0, width)), ' ');
    // The blanks count as a value, so a later update_fields stores them.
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
    // A variable that has a picture of its own is given the text as it is, without being read as a
    // number here.
    if (e.variable.is_text() || e.variable.picture) {
      assign_text(e.variable, t);
    } else {
      // A number edited as text: read as a plain number.
      assign_text(e.variable, picture_deformat(t, nullptr));
    }
    return;
  }
  // Display text is turned back into a plain value first, so literals such as the colons of a time
  // do not reach the variable.
  assign_text(e.variable, picture_deformat(text, e.picture));
}

bool ScreenEngine::trimmed_equal(std::string_view a, std::string_view b) {
  // Blanks and NULs at the end do not count, but leading blanks do: "ab  " equals "ab", " ab" does
  // not.
  const auto trim = [](std::string_view t) {
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
    return t;
  };
  return trim(a) == trim(b);
}

}  // namespace tw
