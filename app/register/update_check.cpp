/*
 * Runs the form on which a check is added, changed or deleted, as REQUEST says. The fields work on
 * the REG record buffer, and run_window hands a completed field to step, which applies that
 * field's rule: refuse and stay, go on, or jump to another field. Enter at key_field selects
 * save_position, whose step writes the record. A written change or deletion leaves the form, while
 * a written addition clears it for the next check.
 */
#include "app/register/update_check.h"

#include "app/printing/number_words.h"
#include "app/register/entry_form.h"
#include "app/shell/check_number.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/day_number.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

constexpr std::uint16_t kKeyF2 = kKeyF1 + 1;
// The same width as the words element that the constructor places at row 9.
constexpr std::size_t kWordsWidth = 61;
constexpr std::uint16_t kNumberEntry = kFieldInsert | kFieldNumLock;
constexpr std::uint16_t kTextEntry = kFieldOvertype | kFieldDropLeadingBlanks;

// Each set is in the order add, change, delete. This one shows while the fields are being filled
// in, the next once the remark is done, and the last after Alt+R.
constexpr RequestTexts kRoundMessages{"Check will be added", "Check will be changed",
                                      "Press Enter to delete check"};
constexpr RequestTexts kConfirmMessages{"Press ALT-R to remember, Enter to add check",
                                        "Press ALT-R to remember, Enter to change check",
                                        "Press Enter to delete check"};
constexpr RequestTexts kRememberedMessages{"Check remembered, Press Enter to add check",
                                           "Check remembered, Press Enter to change check",
                                           "Press Enter to delete check"};

void show_words(Tallywick& t, UpdateCheckLocals& c, std::string text) {
  if (text.size() > kWordsWidth) text.resize(kWordsWidth);
  c.words_text = std::move(text);
  t.screen.assign_display(c.words.in(c.window.screen), c.words_text);
}

void show_amount_in_words(Tallywick& t, UpdateCheckLocals& c) {
  show_words(t, c, amount_in_words(t.g, t.REG.CHECK_AMT.get()));
}

// Stores payee, amount and remark of the check as a remembered check, unless a
// remembered check with exactly this payee already has this amount.
void remember_check(Tallywick& t) {
  RecordFile& rem = t.rem_file;
  // The walk below starts at the payee in REM, so it is set before the walk.
  t.REM.PAYEE = t.REG.PAYEE;
  bool known = false;
  const std::uint16_t read = for_each_record_from(t.rt, rem, kRemPayeeKey, [&] {
    // Another payee ends the walk, and so does a matching amount. With 10.00 and 25.00 remembered
    // for the payee and a check of 25.00, the first entry leaves known false and the second sets
    // it and stops.
    if (t.REM.PAYEE.view() != t.REG.PAYEE.view()) return false;
    known = t.REM.CHECK_AMT.get() == t.REG.CHECK_AMT.get();
    return !known;
  });
  // After a failed read, known proves nothing, so no entry is added.
  if (read != err::kNone) {
    stop_on_error(t.rt);
    return;
  }
  if (known) return;
  // The walk has read other records into REM, so it is blanked before it is filled from the check.
  t.REM = RemRecord{};
  t.REM.PAYEE = t.REG.PAYEE;
  t.REM.CHECK_AMT = t.REG.CHECK_AMT;
  t.REM.REMARK = t.REG.REMARK;
  rem.add();
  stop_on_error(t.rt);
}

}  // namespace

UpdateCheckLocals::UpdateCheckLocals(Tallywick& t) {
  using namespace colour;
  ScreenBuilder b = window.builder();
  words = b.add(display_element(9, 4, 61, kWindowText));
  b.add_all(
      {text_element(3, 53, "Check Number:", kWindowText), text_element(5, 58, "Date:", kWindowText),
       text_element(6, 4, "Pay to the", kWindowText), text_element(7, 4, "order of:", kWindowText),
       text_element(7, 62, "$", kWindowText), text_element(9, 65, "Dollars", kWindowText),
       text_element(11, 4, "Remark:", kWindowText), text_element(14, 23, "Press", kWindowText),
       text_element(14, 29, "Esc", kKeyCap),
       text_element(14, 33, "to return to Register", kWindowText)});
  // The fields are bound to REG itself, so the steps below read and correct the check there, and
  // display_fields shows what they changed.
  RegRecord& r = t.REG;
  first_position = b.field(pause_field(3, 67));
  number = b.field(form_field(3, 67, pic_num5z, r.CHECK_NUMBER, "NUMBER", kNumberEntry));
  date = b.field(form_field(5, 64, pic_date, r.DATE, "DATE", kNumberEntry));
  payee = b.field(form_field(7, 14, pic_str46, r.PAYEE, "PAYEE", kTextEntry));
  amount = b.field(form_field(7, 63, pic_amount_9, r.CHECK_AMT, "CHK_AMT", kNumberEntry));
  remark = b.field(form_field(11, 12, pic_str25, r.REMARK, "REMARK", kTextEntry));
  // Stands between the remark and key_field. The remark's step jumps over it to key_field, and
  // Enter there comes back to it to save.
  save_position = b.field(pause_field(11, 12));
  key_field = b.field(form_key_field(11, 12));
}

void UPDATE_CHECK(Tallywick& t, UpdateCheckLocals& c) {
  ScreenEngine& s = t.screen;
  RegRecord& r = t.REG;
  // A copy, because payee_step puts another value in REQUEST while REMEMBER runs.
  const int request = t.g.REQUEST.get();
  s.open_screen(c.window.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  c.message_line.clear();
  c.words_text.clear();
  c.added_record = 0;
  c.offer_remember = false;
  c.next_check_no = next_check_number(t.g.LAST_CHECK_NO.as_long());
  if (request == kAddRequest) {
    r.DATE = today(t.rt.clock());
    r.CHECK_NUMBER = c.next_check_no;
    r.RECONCILE = "No";
  } else {
    show_amount_in_words(t, c);
  }
  s.display_fields();
  t.g.CHECKS_ADDED = 0;

  std::uint16_t key = 0;  // the key that completed the field
  // Refuses a field: the beep tells the user, and the same field is entered again.
  const auto stay_in = [&](FieldId field) {
    s.beep();
    s.select_field(field);
    return Step::kStay;
  };
  const auto wait_for_confirmation = [&] {
    // Asks for Alt+R in the coming round only; before_accept uses the flag up.
    c.offer_remember = true;
    s.select_field(c.key_field);
  };

  // The check number: an addition must not reuse a number, no check has number 0, and
  // none a number the record cannot hold.
  const auto number_step = [&] {
    if (check_number_too_high(s, c.number, r.CHECK_NUMBER.ref())) {
      // The record took the number as another one (99999 as 1695): it is cleared, so
      // that only a number the user typed can be saved.
      c.message_line = kCheckNumberTooHigh;
      r.CHECK_NUMBER = 0;
      s.display_fields(c.number);
      return stay_in(c.number);
    }
    if (request == kAddRequest) {
      // The look-up takes its key from REG and a hit reads the other check into REG, so the typed
      // check is put aside and restored after both reads.
      const RegRecord typed = r;
      t.reg_file.get_by_key(kRegCheckKey);
      // Noted before the next read, which has an outcome of its own.
      const bool used = !failed(t.rt);
      // The look-up leaves the file without a current record (or on the other check);
      // the register screen reads the check added last as the current record.
      if (c.added_record != 0) t.reg_file.get(c.added_record);
      r = typed;
      if (used) {
        // Keep what was typed; only the number must be typed again, and the check
        // stays outstanding.
        c.message_line = "Creates duplicate key";
        r.CHECK_NUMBER = 0;
        r.RECONCILE = "No";
        s.display_fields(c.number);
        return stay_in(c.number);
      }
      // The next suggestion follows the number accepted here, not LAST_CHECK_NO: after a typed 500
      // it is worked out from 500.
      c.next_check_no = next_check_number(r.CHECK_NUMBER.get());
    }
    if (r.CHECK_NUMBER.get() == 0) return stay_in(c.number);
    return Step::kNext;
  };

  // The payee; F2 fills the check from a remembered check chosen in REMEMBER.
  const auto payee_step = [&] {
    // Stays true when F2 was not pressed, so that only a cancelled pick holds the user at the
    // payee.
    bool picked = true;
    if (key == kKeyF2) {
      // F2 interrupts the entry, so the text typed so far is first stored in the record; REMEMBER
      // opens its list at that payee.
      s.update_fields(c.payee);
      t.REM.PAYEE = r.PAYEE;
      // REMEMBER answers through REQUEST, 0 meaning a check was chosen, so the form's own request
      // is saved here and put back afterwards.
      const std::int16_t saved_request = t.g.REQUEST.get();
      t.g.REQUEST = kPickRequest;
      t.rt.call("REMEMBER");
      picked = t.g.REQUEST.get() == 0;
      if (picked) {
        r.PAYEE = t.REM.PAYEE;
        r.CHECK_AMT = t.REM.CHECK_AMT;
        r.REMARK = t.REM.REMARK;
        s.display_fields();
        show_amount_in_words(t, c);
      }
      t.g.REQUEST = saved_request;
    }
    // An empty payee is refused with a beep, after a cancelled pick too. A cancelled pick with a
    // payee typed returns to the field silently.
    if (clip(r.PAYEE.view()).empty()) return stay_in(c.payee);
    if (!picked) {
      s.select_field(c.payee);
      return Step::kStay;
    }
    return Step::kNext;
  };

  const auto save_step = [&] {
    // The type has no field on the form, and the blank record made after an addition does not
    // carry it, so it is set before every write.
    r.ACTION_TYPE = static_cast<int>(kCheck);
    const std::uint16_t code = write_by_request(t.rt, t.reg_file, request);
    if (code != err::kNone) {
      // Nothing was written: the check stays on the form as typed.
      c.message_line = t.rt.error_message();
      // A duplicate can be cured only by another number, so the form goes back there. After other
      // errors it waits at key_field, where Enter tries the write again.
      if (code == err::kCreatesDuplicateKey) {
        s.select_field(c.number);
      } else {
        wait_for_confirmation();
      }
      return Step::kStay;
    }
    if (request != kAddRequest) {
      // Reached only after a successful write, so REQUEST 0 reports that the change or deletion
      // was made.
      t.g.REQUEST = 0;
      return Step::kLeave;
    }
    t.g.CHECKS_ADDED = t.g.CHECKS_ADDED.get() + 1;
    // Taken while the file still stands on the new record; number_step reads that record again
    // after looking up the next number.
    c.added_record = t.reg_file.pointer();
    r = RegRecord{};
    show_words(t, c, "");
    r.DATE = today(t.rt.clock());
    // number_step already moved this on when it accepted the number of the check just saved.
    r.CHECK_NUMBER = c.next_check_no;
    r.RECONCILE = "No";
    s.display_fields();
    s.select_field(c.number);
    return Step::kStay;
  };

  const auto key_step = [&] {
    if (key == alt_key('R')) {
      remember_check(t);
      c.message_line = request_text(request, kRememberedMessages);
      s.assign_display(c.window.message_element(), c.message_line.view());
      wait_for_confirmation();
    } else if (key == kKeyEnter || key == kKeyCtrlEnter) {
      // Writes nothing itself: the step of save_position does the saving.
      s.select_field(c.save_position);
    } else {
      s.beep();
      wait_for_confirmation();
    }
    return Step::kNext;
  };

  const auto step = [&](int field) {
    if (field == c.first_position) {
      // A deletion goes straight to the confirming key, passing over the check's fields.
      if (request == kDeleteRequest) s.select_field(c.key_field);
    } else if (field == c.number) {
      return number_step();
    } else if (field == c.date) {
      if (r.DATE.get() == 0) return stay_in(c.date);
    } else if (field == c.payee) {
      return payee_step();
    } else if (field == c.amount) {
      // Zero is refused; any other amount has its words brought up to date.
      if (r.CHECK_AMT.get() == 0) return stay_in(c.amount);
      show_amount_in_words(t, c);
    } else if (field == c.remark) {
      c.message_line = request_text(request, kConfirmMessages);
      wait_for_confirmation();
    } else if (field == c.save_position) {
      return save_step();
    } else if (field == c.key_field) {
      return key_step();
    }
    return Step::kNext;
  };

  run_window(s, c.window,
             {.message = c.message_line.ref(),
              .alert_keys = {kKeyF2},
              .before_accept =
                  [&] {
                    if (c.offer_remember) s.set_alert_keys(alt_key('R'));
                    c.offer_remember = false;
                    return true;
                  },
              .accepted =
                  [&](int field, std::uint16_t k) {
                    key = k;
                    // The steps read key, so it is recorded here. At key_field the message is left
                    // alone, so that the confirmation text or an error from saving is not replaced
                    // by the round's text.
                    if (field != c.key_field) {
                      c.message_line = request_text(request, kRoundMessages);
                    }
                  },
              .pause = c.first_position,
              .ctrl_enter = CtrlEnter::kEveryField,
              .last_field = c.key_field,
              .on_field = [&](int field, std::uint16_t) { return step(field); }});
}

}  // namespace tw::app
