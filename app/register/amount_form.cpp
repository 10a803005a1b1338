/*
 * Runs one data-driven entry form whose layout supplies the texts, columns, payee and entry type.
 * The fields edit the REG record buffer in place, and the step callback steers by field: the date
 * is checked, and reaching the save position writes the record. Two invisible stops do the control
 * work, the save position after the remark and the key field that waits for Enter. The caller must
 * set REQUEST and, for a change or delete, have the record in REG and current in the file.
 */
#include "app/register/amount_form.h"

#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/day_number.h"
#include "runtime/core/key_codes.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

// The same entry as the check form's: figures typed as on a calculator, texts over
// what is there.
constexpr std::uint16_t kNumberEntry = kFieldInsert | kFieldNumLock;
constexpr std::uint16_t kTextEntry = kFieldOvertype | kFieldDropLeadingBlanks;

}  // namespace

AmountFormLocals::AmountFormLocals(Tallywick& t, const AmountFormLayout& l)
    : layout(&l),
      window({.height = l.height,
              .width = l.width,
              .cross_rows = {9},
              .message = MessageLine{.row = 3, .col = l.message_col}}) {
  using namespace colour;
  ScreenBuilder b = window.builder();
  b.add_all({text_element(5, 4, "Date:", kWindowText),
             text_element(5, l.amount_label_col, l.amount_label, kWindowText),
             text_element(7, l.remark_label_col, "Remark:", kWindowText),
             text_element(10, l.press_col, "Press", kWindowText),
             text_element(10, l.press_col + 6, "Esc", kKeyCap),
             text_element(10, l.press_col + 10, "to return to Register", kWindowText)});
  RegRecord& r = t.REG;
  first_position = b.field(pause_field(5, 10));
  date = b.field(form_field(5, 10, pic_date, r.DATE, "DATE", kNumberEntry));
  // One layout flag picks the record field: a deposit edits DEPOSIT_AMT, the other forms
  // CHECK_AMT. The amount field not picked is never touched by this form.
  amount =
      b.field(form_field(5, l.amount_col, pic_dollars_10, l.deposit ? r.DEPOSIT_AMT : r.CHECK_AMT,
                         l.amount_help, kNumberEntry));
  remark = b.field(form_field(7, l.remark_col, pic_str25, r.REMARK, "REMARK", kTextEntry));
  // Declared after the remark, so that moving on from the remark arrives here and triggers the
  // write. The key field comes last and is reached by select_field.
  save_position = b.field(pause_field(7, l.remark_col));
  key_field = b.field(form_key_field(7, l.remark_col));
}

void run_amount_form(Tallywick& t, AmountFormLocals& f) {
  ScreenEngine& s = t.screen;
  const AmountFormLayout& l = *f.layout;
  // Read once on entry, so the message, the delete shortcut and the write all follow the same
  // request even though REQUEST is set to 0 on success.
  const int request = t.g.REQUEST.get();
  s.open_screen(f.window.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  t.g.MESSAGE = request_text(request, l.messages);
  if (request == kAddRequest) {
    // An addition presets just these two fields; the amount and remark show whatever the caller
    // left in REG.
    t.REG.DATE = today(t.rt.clock());
    t.REG.RECONCILE = "No";
  }
  s.display_fields();

  const auto step = [&](int field, std::uint16_t key) {
    if (field == f.first_position) {
      // A delete skips the editable fields and waits at the key field. Enter there leads to the
      // save position, where write_by_request gets the delete request.
      if (request == kDeleteRequest) s.select_field(f.key_field);
    } else if (field == f.date) {
      // A date of 0 is an empty one; the user is held on the field until a date is entered.
      if (t.REG.DATE.get() == 0) {
        s.beep();
        s.select_field(f.date);
        return Step::kStay;
      }
    } else if (field == f.save_position) {
      // Payee and type are set just before the write, since the user has no field for them. They
      // are what marks the entry as this form's kind.
      t.REG.PAYEE = l.payee;
      t.REG.ACTION_TYPE = static_cast<int>(l.type);
      if (write_by_request(t.rt, t.reg_file, request) != 0) {
        // The entry stays unsaved and the form open, so the caller counts nothing.
        t.g.MESSAGE = t.rt.error_message();
        // Waiting at the key field lets Enter try the same write again, while leaving the form
        // keeps REQUEST unchanged.
        s.select_field(f.key_field);
        return Step::kStay;
      }
      t.g.REQUEST = 0;
      return Step::kLeave;
    } else if (field == f.key_field) {
      if (key == kKeyEnter || key == kKeyCtrlEnter) {
        // Confirming does not write by itself; it moves to the save position, so there is a single
        // place that writes.
        s.select_field(f.save_position);
      } else {
        s.beep();
        s.select_field(f.key_field);
      }
    }
    return Step::kNext;
  };

  run_window(s, f.window,
             {.message = t.g.MESSAGE.ref(),
              .pause = f.first_position,
              .ctrl_enter = CtrlEnter::kEveryField,
              .last_field = f.key_field,
              .on_field = step});
}

}  // namespace tw::app
