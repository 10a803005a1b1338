#include "app/maintenance/delete_reg.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "app/ledger/carried_balance.h"
#include "app/ledger/register_entry.h"
#include "app/maintenance/maintenance_window.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

// True when some entry comes before REPORT_FROM in date order (and so before every
// entry the clearing can reach).
bool entries_before_range(Tallywick& t) {
  bool before = false;
  for_each_record(t.rt, t.reg_file, kRegDateKey, [&] {
    const std::int32_t date = t.REG.DATE.get();
    const std::int32_t from = t.g.REPORT_FROM.get();
    before = date < from || (date == from && t.REG.CHECK_NUMBER.get() < 0);
    return false;  // the first entry tells
  });
  return before;
}

// The deleted entries of one clearing: how many, their net in cents (exact, whatever
// its size), the last one's date; its tail (the entries of the last date with check
// number 0 that end it: how many, their net, the date of the entry before them); and
// whether the entry that stopped it stays with the last date and check number 0.
struct ClearedRun {
  int count = 0;
  std::int64_t net_cents = 0;
  std::int32_t last_date = 0;
  std::size_t tail_count = 0;
  std::int64_t tail_cents = 0;
  std::int32_t before_tail_date = 0;
  bool followed_in_date = false;

  void take(std::int64_t net, std::int32_t date, std::int16_t check_number) {
    if (check_number != 0) {
      tail_count = 0;
      tail_cents = 0;
    } else if (tail_count > 0 && date == last_date) {
      ++tail_count;
      tail_cents += net;
    } else {
      tail_count = 1;
      tail_cents = net;
      before_tail_date = last_date;
    }
    count += 1;
    net_cents += net;
    last_date = date;
  }
  // The entry that stopped the run stays where it is.
  void stopped_at(std::int32_t date, std::int16_t check_number) {
    followed_in_date = count > 0 && date == last_date && check_number == 0;
  }
};

// Adds the entries that stand in for a cleared run in the middle of the register, so
// that every later balance stays as it was, dated the run's last entry; they take the
// slots of the run's last entries (ADD reuses the most recently deleted slot first).
// Entries of one date and check number stand in record-number order, so an entry that
// stays with the run's last date and check number 0 follows them only when their slots
// are below its own, as the slots of the run's tail are. When the run's net needs more
// entries than the tail has, the tail is carried first by itself, and the rest of the
// run after it, dated that rest's last entry. No entry that stays is touched.
void carry_run(Tallywick& t, DeleteRegLocals& d, const ClearedRun& run) {
  const char* remark = "System Carried Balance";
  const bool split = run.followed_in_date && run.tail_count > 0 &&
                     carried_amounts(run.net_cents).size() > run.tail_count;
  if (!split) {
    add_carried_balance(t, run.net_cents, run.last_date, remark, &d.carried);
    return;
  }
  if (!add_carried_balance(t, run.tail_cents, run.last_date, remark, &d.carried)) return;
  add_carried_balance(t, run.net_cents - run.tail_cents, run.before_tail_date, remark, &d.carried);
}

// Deletes from REPORT_FROM on while entries are marked "Yes" and dated no later than
// REPORT_TO. REQUEST becomes 0 when no entry is dated REPORT_FROM or later; ALL_MARKED
// 0 when an unmarked entry stopped it; delete_error the error of a DELETE that failed
// (what was deleted before it stays deleted).
void clear_range(Tallywick& t, DeleteRegLocals& d) {
  RecordFile& reg = t.reg_file;
  RegRecord& r = t.REG;
  const bool carried_forward = entries_before_range(t);
  r.DATE = t.g.REPORT_FROM;
  r.CHECK_NUMBER = 0;
  d.ALL_MARKED = 1;
  d.delete_error = err::kNone;
  bool any = false;
  ClearedRun run;
  for_each_record_from(t.rt, reg, kRegDateKey, [&] {
    any = true;
    if (r.DATE.get() > t.g.REPORT_TO.get()) return false;
    t.g.REQUEST = 1;
    const std::int32_t date = r.DATE.get();
    const std::int16_t check_number = r.CHECK_NUMBER.get();
    if (!is_marked_yes(r)) {
      d.ALL_MARKED = 0;
      run.stopped_at(date, check_number);
      return false;
    }
    const std::int64_t net = cents(signed_amount(r));
    reg.delete_();
    if (failed(t.rt)) {
      d.delete_error = t.rt.error_code();
      d.CLEAR_MESSAGE = t.rt.error_message();
      run.stopped_at(date, check_number);
      return false;
    }
    d.CLEARED = 1;
    run.take(net, date, check_number);
    return true;
  });
  if (!any) t.g.REQUEST = 0;
  if (run.count > 0 && carried_forward) carry_run(t, d, run);
  reg.set(kRegDateKey);
}

// The register screen carries the balance of a cleared head of the register into its
// opening-balance entry, dated before the first entry that remains of those it showed.
// A carried-balance entry of this call that now heads the register would stand before
// that entry and count its run twice, so it goes: the opening balance covers it.
void drop_carried_at_head(Tallywick& t, DeleteRegLocals& d) {
  RecordFile& reg = t.reg_file;
  if (d.carried.empty()) return;
  for_each_record(t.rt, reg, kRegDateKey, [&] {
    if (std::find(d.carried.begin(), d.carried.end(), reg.pointer()) == d.carried.end()) {
      return false;
    }
    reg.delete_();
    return !stop_on_error(t.rt);
  });
  d.carried.clear();
  reg.set(kRegDateKey);
}

void leave(Tallywick& t, DeleteRegLocals& d) {
  drop_carried_at_head(t, d);
  t.g.REQUEST = d.CLEARED.get() == 1 ? 1 : 0;
}

}  // namespace

DeleteRegLocals::DeleteRegLocals(Globals& g)
    : window(maintenance_window({.height = 14,
                                 .width = 47,
                                 .row = 6,
                                 .column = 17,
                                 .help_topic = "CHECK12",
                                 .title = {"Clear Checkbook Register", 12},
                                 .footer_col = 9,
                                 .message = MessageLine{.row = 4, .col = 3, .width = 42},
                                 .border = colour::kBlue})) {
  using namespace colour;
  ScreenBuilder b = window.builder();
  b.add_all({text_element(5, 4, "Clear register from", kWindowText),
             text_element(5, 33, "to", kWindowText)});
  pause = b.field(pause_field(5, 24));
  from_field = b.field(range_field(24, pic_date, g.REPORT_FROM));
  to_field = b.field(range_field(36, pic_date, g.REPORT_TO));
  menu = b.field(menu_field(5, 44, 2));
  b.add_all({menu_entry(7, 17, "Clear Register"), menu_entry(9, 15, "Return to Register")});
}

void DELETE_REG(Tallywick& t, DeleteRegLocals& d) {
  ScreenEngine& s = t.screen;
  s.open_screen(d.window.screen);
  t.g.REPORT_FROM = 0;
  t.g.REPORT_TO = 0;
  t.g.REQUEST = 0;
  d.CLEARED = 0;
  d.carried.clear();
  s.display_fields();
  run_window(s, d.window,
             {.message = d.CLEAR_MESSAGE.ref(),
              .accepted = clear_message(d.CLEAR_MESSAGE),
              .pause = d.pause,
              .range = RangeFields{d.from_field, d.to_field, t.g.REPORT_FROM.ref(),
                                   t.g.REPORT_TO.ref(), &pic_date, d.CLEAR_MESSAGE.ref()},
              .target = d.menu,
              .on_field = [&](int, std::uint16_t) {
                if (s.last_choice() != kClearRegister) return Step::kLeave;
                t.g.REQUEST = 1;
                clear_range(t, d);
                if (d.delete_error != err::kNone) return Step::kStay;  // its message is on the line
                if (t.g.REQUEST.get() == 0) {
                  d.CLEAR_MESSAGE = "No records within range";
                } else if (d.ALL_MARKED.get() == 1) {
                  return Step::kLeave;
                } else {
                  d.CLEAR_MESSAGE = "Partial deletion...found entry marked 'NO'";
                }
                return Step::kStay;
              }});
  leave(t, d);
}

}  // namespace tw::app
