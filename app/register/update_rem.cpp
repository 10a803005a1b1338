/*
 * Edits one remembered check in place: the constructor ties the payee, amount and remark fields to
 * the REM buffer, and UPDATE_REM runs the window over it. The request is read once at the start,
 * and run_window passes each completed field to step, which refuses a zero amount, moves between
 * fields and writes at the save position. REM must therefore hold the right record before the form
 * is opened.
 */
#include "app/register/update_rem.h"

#include "app/register/entry_form.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/key_codes.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

constexpr RequestTexts kMessages{"Record will be Added", "Record will be Changed",
                                 "Press Enter to Delete"};

}  // namespace

UpdateRemLocals::UpdateRemLocals(Tallywick& t) {
  using namespace colour;
  ScreenBuilder b = window.builder();
  b.add_all({text_element(6, 4, "PAYEE:", kWindowText),
             text_element(6, 59, "CHECK AMT:", kWindowText),
             text_element(8, 24, "REMARK:", kWindowText)});
  RemRecord& r = t.REM;
  first_position = b.field(pause_field(4, 56));
  payee = b.field(form_field(6, 11, pic_str46, r.PAYEE, "PAYEE", kFieldDropLeadingBlanks));
  amount = b.field(
      form_field(6, 70, pic_amount_7, r.CHECK_AMT, "CHK_AMT", kFieldInsert | kFieldNumLock));
  remark = b.field(form_field(8, 32, pic_str25, r.REMARK, "REMARK", kFieldDropLeadingBlanks));
  save_position = b.field(pause_field(8, 57));
  key_field = b.field(form_key_field(8, 57));
}

void UPDATE_REM(Tallywick& t, UpdateRemLocals& u) {
  ScreenEngine& s = t.screen;
  const int request = t.g.REQUEST.get();
  s.open_screen(u.window.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  s.display_fields();

  const auto step = [&](int field, std::uint16_t key) {
    if (field == u.first_position) {
      // Nothing is typed for a delete, so the input fields and the zero amount check are passed
      // over. Enter in the key field then leads to the save position, where the record is deleted.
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
        // REM still holds what was typed, so Enter here selects the save position and tries the
        // write again.
        s.select_field(u.key_field);
        return Step::kStay;
      }
      // Set only after the write has succeeded; leaving the form any other way keeps the request,
      // which tells the caller that nothing was stored.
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

  run_window(s, u.window,
             {.message = t.g.MESSAGE.ref(),
              .accepted =
                  [&](int, std::uint16_t key) {
                    // Ctrl+Esc leaves MESSAGE as it was.
                    if (key != kKeyCtrlEsc) t.g.MESSAGE = request_text(request, kMessages);
                  },
              .pause = u.first_position,
              .ctrl_enter = CtrlEnter::kEveryField,
              .last_field = u.key_field,
              .on_field = step});
}

}  // namespace tw::app
