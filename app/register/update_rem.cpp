#include "app/register/update_rem.h"

#include "app/register/entry_form.h"
#include "app/shell/colours.h"
#include "app/shell/tallywick.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

constexpr RequestTexts kMessages{"Record will be Added", "Record will be Changed",
                                 "Press Enter to Delete"};

}  // namespace

UpdateRemLocals::UpdateRemLocals(Tallywick& t) {
  using namespace colour;
  screen = Screen{.flags = kScreenStored | kScreenShowsBackground,
                  .colour = kWindowText,
                  .height = 11,
                  .width = 80,
                  .row = 7,
                  .column = 1};
  ScreenBuilder b(screen);
  b.add({.kind = ElementKind::kColourArea, .colour = kWindowText, .height = 10, .width = 79});
  add_window_frame(b, frame, 10, 79, {3}, kWindowFrame);
  b.add(text_element(2, 30, "Update Remember Check", kWindowText));
  message = b.add(display_element(4, 25, 30, kWindowMessage));
  b.add_all({text_element(6, 4, "PAYEE:", kWindowText),
             text_element(6, 59, "CHECK AMT:", kWindowText),
             text_element(8, 24, "REMARK:", kWindowText)});
  RemRecord& r = t.REM;
  first_position = b.field(form_position(4, 56));
  payee = b.field(form_field(6, 11, pic_str46, r.PAYEE, "PAYEE", kFieldDropLeadingBlanks));
  amount = b.field(
      form_field(6, 70, pic_amount_7, r.CHECK_AMT, "CHK_AMT", kFieldInsert | kFieldNumLock));
  remark = b.field(form_field(8, 32, pic_str25, r.REMARK, "REMARK", kFieldDropLeadingBlanks));
  save_position = b.field(form_position(8, 57));
  key_field = b.field(form_key_field(8, 57));
}

void UPDATE_REM(Tallywick& t, UpdateRemLocals& u) {
  ScreenEngine& s = t.screen;
  const int request = t.g.REQUEST.get();
  s.open_screen(u.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  s.display_fields();

  std::uint16_t key = 0;
  const auto step = [&](int field) {
    if (field == u.first_position) {
      if (key == kKeyEsc) return Step::kLeave;
      if (request == kDeleteRequest) s.select_field(u.key_field);
    } else if (field == u.amount) {
      if (t.REM.CHECK_AMT.get() == 0) {
        s.beep();
        s.select_field(u.amount);
        return Step::kStay;
      }
    } else if (field == u.save_position) {
      if (write_by_request(t.rt, t.rem_file, request) != 0) {
        // Nothing was written: the list must not take the check as stored.
        t.g.MESSAGE = t.rt.error_message();
        s.select_field(u.key_field);
        return Step::kStay;
      }
      t.g.REQUEST = 0;
      return Step::kLeave;
    } else if (field == u.key_field) {
      if (key == kKeyEnter || key == kKeyCtrlEnter) {
        s.select_field(u.save_position);
      } else {
        s.beep();
        s.select_field(u.key_field);
      }
    }
    return Step::kNext;
  };

  for (;;) {
    s.assign_display(u.message.in(u.screen), center(t.g.MESSAGE.view(), 30));
    s.set_alert_keys({kKeyCtrlEnter, kKeyCtrlEsc});
    const int field = s.accept_field();
    key = s.last_key();
    if (key == kKeyCtrlEsc) return;
    t.g.MESSAGE = request_text(request, kMessages);
    const bool every = key == kKeyCtrlEnter;
    if (every) s.update_fields();
    if (carry_out(field, u.key_field, every, step) == Step::kLeave) return;
  }
}

}  // namespace tw::app
