#pragma once
// The accept loop every window runs: the window's keys (Ctrl+Esc leaves at once from
// any field, Esc on the pause field leaves, Ctrl+Enter takes every field's value from
// the screen), the window's message line, and for the range windows the two range
// fields and their rules (0 refused, the last value starts as the first, "Cannot be
// less than", a check number above 32767 refused). The procedure gives only its choices: what a
// completed field or a key does.
//
//   run_window(t.screen, m.window,
//              {.message = t.g.MESSAGE.ref(),
//               .accepted = clear_message(t.g.MESSAGE),
//               .pause = m.pause,
//               .target = m.menu,
//               .on_field = [&](int, std::uint16_t) { return act_on(s.last_choice()); }});

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/shell/window.h"
#include "runtime/screen/screen_engine.h"

namespace tw::app {

// What a field's handler asks for next: go on (with Ctrl+Enter in a form, to the next
// field; else back to the accept loop), stay (a field was selected again: the window
// waits for the user), or leave the window.
enum class Step { kNext, kStay, kLeave };

// Runs step(field) for the completed field; with every (Ctrl+Enter) also for each field
// after it up to last, in order, as long as the steps go on. Returns the last step's
// answer.
template <class FieldStep>
Step carry_out(int field, int last, bool every, FieldStep step) {
  Step result = step(field);
  for (int next = field + 1; every && result == Step::kNext && next <= last; ++next) {
    result = step(next);
  }
  return result;
}

// The first and last fields of a range window over their two variables (check
// numbers or dates); picture shows the first value in the "Cannot be less than"
// message, which goes into message. With check_numbers, a value above the highest
// check number a register holds (32767) is refused too.
struct RangeFields {
  FieldId first_field;
  FieldId last_field;
  ValueRef first;
  ValueRef last;
  const Picture* picture = nullptr;
  ValueRef message;
  bool check_numbers = false;
};

// What Ctrl+Enter does after taking every field's value from the screen.
enum class CtrlEnter {
  kSelectTarget,  // the range checks of the fields from the completed one on, then the target
  kEveryField,    // the steps of the completed field and of each after it up to last_field
  kAsKey,         // nothing of its own: on_field gets it as any other key
};

struct WindowLoop {
  // Shown on the window's message line before each accept (none: the line is left alone).
  ValueRef message{};
  // Keys that end field entry besides Ctrl+Esc and Ctrl+Enter.
  std::vector<std::uint16_t> alert_keys{};
  // Runs before each accept, after the alert keys are set (it may add some); false
  // leaves the window.
  std::function<bool()> before_accept{};
  // Runs after each accept with the field and the key, before anything else: what the
  // message line shows next, typically.
  std::function<void(int field, std::uint16_t key)> accepted{};
  // Esc on this field leaves the window; any other key that completes it goes on.
  std::optional<FieldId> pause{};
  std::optional<RangeFields> range{};
  CtrlEnter ctrl_enter = CtrlEnter::kSelectTarget;
  FieldId target{};      // kSelectTarget: the field Ctrl+Enter goes to (the menu, the list)
  FieldId last_field{};  // kEveryField: the last field whose step runs
  // kSelectTarget: runs after Ctrl+Enter selected the target.
  std::function<void(int field)> after_ctrl_enter{};
  // A completed field (other than the pause and range fields) or a key that ended field
  // entry; kLeave leaves the window. Required.
  std::function<Step(int field, std::uint16_t key)> on_field{};
};

// Opens nothing: runs the accept loop of the open window until Ctrl+Esc, Esc on the
// pause field, before_accept or on_field leave it. The window stays open.
// REQUIRES: the window's layout has a message line when loop.message is given.
void run_window(ScreenEngine& s, Window& window, const WindowLoop& loop);
// The same loop on an open screen that is not a Window (a full screen, which has no
// message line of the kit's).
// REQUIRES: loop.message is none.
void run_accept_loop(ScreenEngine& s, const WindowLoop& loop);

// An `accepted` hook that clears the text, so that a message shows for one round.
template <class Text>
std::function<void(int, std::uint16_t)> clear_message(Text& text) {
  return [&text](int, std::uint16_t) { text.clear(); };
}

// The range rules on their own. The first value was completed: 0 (and with
// check_numbers a number above 32767) is refused with a beep, its field comes again;
// otherwise the last value starts equal to it and is shown. True when it was taken.
bool range_first_taken(ScreenEngine& s, const RangeFields& r);
// The last value was completed: 0 (and with check_numbers a number above 32767) is
// refused with a beep, a value below the first also with "Cannot be less than " and
// the first through the picture in message; its field comes again. True when it was
// taken.
bool range_last_taken(ScreenEngine& s, const RangeFields& r);

}  // namespace tw::app
