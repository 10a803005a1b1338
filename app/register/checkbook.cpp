#include "app/register/checkbook.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/ledger/change_summary.h"
#include "app/ledger/change_undo.h"
#include "app/register/opening_balance.h"
#include "app/register/register_history.h"
#include "app/shell/colours.h"
#include "app/shell/money_figure.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/error_table.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/key_names.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

// The list area: six entries of two rows from row 6, columns 2 to 79.
constexpr int kListTop = 6;
constexpr int kListLeft = 2;
constexpr int kListHeight = 12;
constexpr int kListWidth = 78;
constexpr int kRows = CheckbookLocals::kPageRows;

constexpr std::uint8_t kScreenColour = colour::on(colour::kBrightWhite, colour::kBlue);
constexpr std::uint8_t kHeading = colour::on(colour::kBlue, colour::kCyan);
constexpr std::uint8_t kAmountColour = colour::on(colour::kYellow, colour::kBlue);
constexpr std::uint8_t kBalanceColour = colour::on(colour::kLightRed, colour::kBlue);

// The first screen row of page row n (1 to 6).
int entry_row(int n) { return kListTop + 2 * (n - 1); }

Element coded_line(Cells row, std::string_view text) {
  return Element{.kind = ElementKind::kText,
                 .flags = kElementHasText | kElementRunLength,
                 .colour = kScreenColour,
                 .row = row,
                 .col = 1,
                 .text = text};
}

Element colour_cells(Cells row, Cells col, Cells width, std::uint8_t colour) {
  return Element{.kind = ElementKind::kColourArea,
                 .colour = colour,
                 .row = row,
                 .col = col,
                 .height = 1,
                 .width = width};
}

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

void clear_reg(Tallywick& t) { t.REG = RegRecord{}; }

class Checkbook {
 public:
  Checkbook(Tallywick& t, CheckbookLocals& c) : t_(t), s_(t.screen), c_(c), table_(c.table) {}

  void run();

 private:
  // --- The table --------------------------------------------------------------------
  void build_table(bool last_page = false);
  void sort_and_recompute();
  // Adds table_.entry to the table; when the table refuses it, beeps and shows why in
  // MESSAGE, and returns false.
  bool add_to_table();
  // Adds the entry of the register record at the file's current position (the one a
  // form just wrote); the view is built again when that record cannot be read or is
  // in the table already.
  void add_written_entry();
  // Reads the entry under the bar and its record; when the record cannot be read, its
  // error goes to MESSAGE, the table is built again and false is returned.
  bool read_entry_under_bar();
  void make_opening_balance();
  // Calls the deposit form while the table is empty; false when it stays empty.
  bool ensure_entries();
  // True when the register named in CHK:FILE_NAME is open (opened here when closed).
  // Otherwise beeps and puts the reason into MESSAGE for the main menu: none chosen, or
  // a file that cannot be opened (moved away, its key files lost), which the first
  // statement that opens it on its own would turn into a halt of the program.
  bool open_register();

  // --- The page ---------------------------------------------------------------------
  void show_file_name();
  void show_page();
  void show_row(int row, std::int32_t position);
  void blank_list() { s_.blank_area(kListTop, kListLeft, kListHeight, kListWidth); }
  std::int32_t position_under_bar() const { return c_.first + c_.bar_row.get() - 1; }
  void keep_bar_on_entries();

  // --- The keys ---------------------------------------------------------------------
  // Carries out the key's action from kCheckbookKeys; a key without one does nothing.
  void on_key(std::uint16_t key);
  void change_entry(int request);
  void add_entry(const char* form);
  // Alt+F: another register; false when none is chosen any more.
  bool select_book();
  static const char* form_for(int type);

 public:
  // The actions of kCheckbookKeys.
  void line_up();
  void line_down();
  void page_up();
  void page_down();
  void first_page();
  void show_last_page();
  void take_fields();
  // Enter and Del: the entry under the bar through its form, to change or delete it.
  void change_under_bar() { change_entry(2); }
  void delete_entry() { change_entry(3); }
  void add_check();
  void add_deposit() { add_entry("UPDATE_DEP"); }
  void add_withdrawal() { add_entry("UPDATE_WITH"); }
  void add_service_charge() { add_entry("UPDATE_SERV"); }
  void toggle_mark();
  void reconcile() { show_reconciliation(t_, c_.reconcile, table_); }
  void mark_group();
  void clear_group();
  void remember();
  void print_register() { t_.rt.call("PRINT_REG"); }
  void print_checks() { t_.rt.call("PRINT_FORMAT"); }
  void new_register() { leave_ = !select_book(); }
  // Ctrl+F, F3, Shift+F3: the page moves to the entry found, the bar on it.
  void find_with_window() { find(FindRequest::kWindow); }
  void find_next() { find(FindRequest::kNext); }
  void find_previous() { find(FindRequest::kPrevious); }
  void find(FindRequest request);
  // Ctrl+Z: the Undo last change window; Enter there reverts the newest change.
  void undo_last_change();

 private:
  Tallywick& t_;
  ScreenEngine& s_;
  CheckbookLocals& c_;
  RegisterTable& table_;
  bool leave_ = false;  // set by a key after which the screen is left
};

// One key of the register screen: where its name and what it does stand on the help
// rows under the list (no key name: no label), whether it is an alert key (it ends the
// list's entry; the list itself leaves on the others), and its action (none: the
// accept loop handles it).
struct KeyLabel {
  int row = 0;
  int key_col = 0;
  std::string_view key{};
  int text_col = 0;
  std::string_view text{};
};
struct CheckbookKey {
  std::uint16_t key;
  KeyLabel label;
  bool alert;
  void (Checkbook::*action)();
};

constexpr bool kAlert = true, kListKey = false;
constexpr CheckbookKey kCheckbookKeys[] = {
    {kKeyCtrlEsc, {}, kAlert, nullptr},  // leaves the screen
    {kKeyCtrlEnter, {}, kAlert, &Checkbook::take_fields},
    {kKeyEsc, {21, 12, "Esc", 17, "to Return"}, kListKey, nullptr},  // through the position
    {kKeyUp, {19, 5, "\x18\x19"}, kListKey, &Checkbook::line_up},
    {kKeyDown, {}, kListKey, &Checkbook::line_down},
    {kKeyPgUp, {20, 4, "PgUp"}, kListKey, &Checkbook::page_up},
    {kKeyPgDn, {21, 4, "PgDn"}, kListKey, &Checkbook::page_down},
    {kKeyCtrlPgUp, {}, kListKey, &Checkbook::first_page},
    {kKeyCtrlPgDn, {}, kListKey, &Checkbook::show_last_page},
    {kKeyEnter, {19, 11, "Enter", 17, "to Change"}, kListKey, &Checkbook::change_under_bar},
    {kKeyDel, {20, 12, "Del", 17, "to Delete"}, kListKey, &Checkbook::delete_entry},
    {alt_key('X'), {19, 29, "Alt-X", 35, "to Clear"}, kAlert, &Checkbook::clear_group},
    {alt_key('G'), {20, 29, "Alt-G", 35, "to Mark Group"}, kAlert, &Checkbook::mark_group},
    {alt_key('M'), {21, 29, "Alt-M", 35, "to Mark Item"}, kAlert, &Checkbook::toggle_mark},
    {alt_key('R'), {22, 29, "Alt-R", 35, "to Reconcile"}, kAlert, &Checkbook::reconcile},
    {alt_key('Q'), {23, 29, "Alt-Q", 35, "to Print Checks"}, kAlert, &Checkbook::print_checks},
    {alt_key('C'), {19, 52, "Alt-C", 58, "to Add Check"}, kAlert, &Checkbook::add_check},
    {alt_key('D'), {20, 52, "Alt-D", 58, "to Add Deposit"}, kAlert, &Checkbook::add_deposit},
    {alt_key('W'), {21, 52, "Alt-W", 58, "to Add Withdrawal"}, kAlert, &Checkbook::add_withdrawal},
    {alt_key('S'),
     {22, 52, "Alt-S", 58, "to Add Service Charge"},
     kAlert,
     &Checkbook::add_service_charge},
    {alt_key('P'), {23, 52, "Alt-P", 58, "to Print Register"}, kAlert, &Checkbook::print_register},
    {alt_key('F'), {22, 4, "Alt-F", 10, "for New Register"}, kAlert, &Checkbook::new_register},
    {alt_key('H'), {23, 4, "Alt-H", 10, "to Remember Check"}, kAlert, &Checkbook::remember},
    {ctrl_key('F'), {}, kAlert, &Checkbook::find_with_window},
    {kKeyF3, {}, kAlert, &Checkbook::find_next},
    {kKeyShiftF3, {}, kAlert, &Checkbook::find_previous},
    {ctrl_key('Z'), {}, kAlert, &Checkbook::undo_last_change},
};

// The alert keys of the table besides Ctrl+Esc and Ctrl+Enter, which every window has.
std::vector<std::uint16_t> alert_keys() {
  std::vector<std::uint16_t> keys;
  for (const CheckbookKey& k : kCheckbookKeys) {
    if (k.alert && k.key != kKeyCtrlEsc && k.key != kKeyCtrlEnter) keys.push_back(k.key);
  }
  return keys;
}

}  // namespace

CheckbookLocals::CheckbookLocals() {
  screen = Screen{.flags = kScreenStored,
                  .colour = kScreenColour,
                  .height = 24,
                  .width = 80,
                  .row = 1,
                  .column = 1,
                  .help_topic = "CHECK02"};
  ScreenBuilder b(screen);
  for (int row = 1; row <= 24; ++row) {
    if (row == 1) {
      b.add(coded_line(row, frame.top));
    } else if (row == 24) {
      b.add(coded_line(row, frame.bottom));
    } else if (row == 5 || row == 18) {
      b.add(coded_line(row, frame.cross));
    } else {
      b.add(coded_line(row, frame.side));
    }
  }
  // The entry's amount in yellow and its running balance in light red, in every row
  // of the list: drawing and scrolling keep the cells' colours.
  for (int n = 1; n <= kRows; ++n) {
    b.add(colour_cells(entry_row(n), 68, 11, kAmountColour));
    b.add(colour_cells(entry_row(n) + 1, 68, 11, kBalanceColour));
  }
  b.add(text_element(2, 3, "Register:", kScreenColour));
  file_name = b.add(display_element(2, 13, 54, kScreenColour));
  b.add_all({text_element(3, 50, "Check", kHeading), text_element(3, 59, "Deposit", kHeading),
             text_element(4, 3, "Check", kHeading), text_element(4, 11, "Date", kHeading),
             text_element(4, 28, "Name", kHeading), text_element(4, 45, "T", kHeading),
             text_element(4, 50, "Amount", kHeading), text_element(4, 60, "Amount", kHeading),
             text_element(4, 70, "Balance", kHeading)});
  // Each key's name and what it does, on the help rows under the list.
  for (const CheckbookKey& k : kCheckbookKeys) {
    const KeyLabel& l = k.label;
    if (l.key.empty()) continue;
    b.add(text_element(l.row, l.key_col, l.key, colour::kKeyCap));
    if (!l.text.empty()) b.add(text_element(l.row, l.text_col, l.text, kScreenColour));
  }
  // An invisible position that catches Esc, then the point list over the six entries.
  escape_position = b.field(pause_field(kListTop, kListLeft, kScreenColour));
  list = add_point_list(b, {.row = kListTop,
                            .col = kListLeft,
                            .entries = kRows,
                            .entry_rows = 2,
                            .width = kListWidth,
                            .colour = kScreenColour,
                            .bar = bar_row})
             .field;
}

namespace {

void Checkbook::run() {
  if (blank(t_.CHK.FILE_NAME.view())) t_.rt.call("SELECT_BOOK");
  if (!open_register()) return;
  s_.open_screen(c_.screen);
  s_.set_cursor(std::nullopt, std::nullopt);
  show_file_name();
  c_.first = 1;
  c_.bar_row = 1;
  c_.last_fetched = 0;
  c_.build_when_reached = true;
  c_.show_last_page = false;
  run_accept_loop(s_, {.alert_keys = alert_keys(),
                       .accepted = clear_message(t_.g.MESSAGE),
                       .ctrl_enter = CtrlEnter::kAsKey,
                       .on_field = [this](int field, std::uint16_t key) {
                         if (field == c_.escape_position) {
                           if (key == kKeyEsc) return Step::kLeave;
                           if (c_.build_when_reached) {
                             c_.build_when_reached = false;
                             build_table();
                           }
                         } else {
                           on_key(key);
                           if (leave_) return Step::kLeave;
                         }
                         if (!ensure_entries()) return Step::kLeave;
                         keep_bar_on_entries();
                         return Step::kStay;
                       }});
  table_.free();
}

// --- The table ----------------------------------------------------------------------

void Checkbook::build_table(bool last_page) {
  blank_list();
  table_.free();
  RecordFile& reg = t_.reg_file;
  reg.buffer(0.25);
  // Reading ends at the end of the file, or at once when it is closed. The balances
  // are left for the sort and recompute below, which computes every one in date order.
  for_each_record_in_file_order(t_.rt, reg, [&] {
    table_.take(t_.REG, static_cast<std::int32_t>(reg.pointer()));
    add_to_table();  // an entry refused stays out of the view; reading goes on
    return true;
  });
  reg.free_buffer();
  sort_and_recompute();
  c_.first = 1;
  if (last_page) {
    show_last_page();
  } else {
    show_page();
  }
}

void Checkbook::sort_and_recompute() {
  const std::int32_t found = table_.sort_and_recompute(c_.last_fetched, t_.g.LAST_CHECK_NO);
  if (found > 0) c_.first = found;
}

bool Checkbook::add_to_table() {
  const Status added = table_.add();
  if (added) return true;
  s_.beep();
  t_.g.MESSAGE = error_message_for(added.code(), {});
  return false;
}

void Checkbook::add_written_entry() {
  RecordFile& reg = t_.reg_file;
  const std::uint32_t number = reg.pointer();
  const auto record_no = static_cast<std::int32_t>(number);
  reg.get(number);
  if (number == 0 || failed(t_.rt) || table_.find(record_no) != 0) {
    // The file's position is not on a new record (the form moved it after writing):
    // only the file itself can say what was added.
    build_table(true);
    return;
  }
  table_.take(t_.REG, record_no);
  if (!add_to_table()) return;
  c_.last_fetched = record_no;
  sort_and_recompute();
  show_page();
}

bool Checkbook::read_entry_under_bar() {
  // Keys are taken only while the bar stands on an entry (ensure_entries,
  // keep_bar_on_entries): the GET cannot fail.
  (void)table_.get(position_under_bar());
  c_.last_fetched = table_.entry.RECORD_NO.get();
  t_.reg_file.get(static_cast<std::uint32_t>(c_.last_fetched));
  if (!failed(t_.rt)) return true;
  t_.g.MESSAGE = t_.rt.error_message();
  build_table();
  return false;
}

void Checkbook::make_opening_balance() { app::make_opening_balance(t_, table_); }

bool Checkbook::ensure_entries() {
  if (table_.count() > 0) return true;
  // The first entry of a register is its opening deposit.
  clear_reg(t_);
  t_.g.REQUEST = 1;
  t_.rt.call("UPDATE_DEP");
  if (t_.g.REQUEST.get() == 0) add_written_entry();
  if (table_.count() > 0) return true;
  // Left without a deposit: the form's "Deposit will be added" must not follow the
  // user to the main menu, since nothing was added.
  t_.g.MESSAGE.clear();
  return false;
}

bool Checkbook::open_register() {
  if (blank(t_.CHK.FILE_NAME.view())) {
    s_.beep();
    t_.g.MESSAGE = "Select a register";
    return false;
  }
  if (t_.reg_file.is_open()) return true;
  t_.reg_file.open();
  if (!failed(t_.rt)) return true;
  s_.beep();
  t_.g.MESSAGE = register_open_message(t_.rt, t_.reg_file, t_.g.MESSAGE.view().size());
  return false;
}

// --- The page -----------------------------------------------------------------------

void Checkbook::show_file_name() {
  s_.assign_display(c_.file_name.in(c_.screen), t_.CHK.FILE_NAME.view());
}

void Checkbook::show_page() {
  const std::int32_t n = table_.count();
  c_.first = std::max<std::int32_t>(1, std::min<std::int32_t>(c_.first, n - (kRows - 1)));
  const std::int32_t target = c_.last_fetched;
  for (int row = 1; row <= kRows && c_.first + row - 1 <= n; ++row) {
    show_row(row, c_.first + row - 1);
    if (table_.entry.RECORD_NO.get() == target) c_.bar_row = row;
  }
  clear_reg(t_);
}

void Checkbook::show_last_page() {
  c_.first = table_.count() - (kRows - 1);
  show_page();
  c_.bar_row = kRows;
}

void Checkbook::show_row(int row, std::int32_t position) {
  (void)table_.get(position);  // callers pass a position within 1 to count()
  const RegisterRow& e = table_.entry;
  t_.reg_file.get(static_cast<std::uint32_t>(e.RECORD_NO.get()));
  if (failed(t_.rt)) clear_reg(t_);
  const RegRecord& r = t_.REG;
  const int top = entry_row(row);
  s_.show_text(top, 3, r.CHECK_NUMBER.text(), &pic_num5zb);
  s_.show_text(top, 9, r.DATE.text(), &pic_date);
  s_.show_text(top, 18, r.PAYEE.view().substr(0, 25));
  s_.show_text(top, 44, r.RECONCILE.view());
  s_.show_text(top, 48, r.CHECK_AMT.text(), &pic_amount_9);
  s_.show_text(top, 58, r.DEPOSIT_AMT.text(), &pic_amount_9);
  s_.show_text(top, 68, figure_11(e.AMOUNT.get(), FigureStyle::kParentheses));
  s_.show_text(top + 1, 18, r.REMARK.view());
  s_.show_text(top + 1, 68, figure_11(e.BALANCE.get(), FigureStyle::kParentheses));
}

void Checkbook::keep_bar_on_entries() {
  // With fewer entries than rows, a bar sent to the last row stands on the last entry.
  const std::int32_t in_use = std::min<std::int32_t>(kRows, table_.count() - c_.first + 1);
  if (in_use >= 1 && c_.bar_row.get() > in_use) c_.bar_row = in_use;
}

// --- The keys -----------------------------------------------------------------------

const char* Checkbook::form_for(int type) {
  switch (type) {
    case kCheck:
      return "UPDATE_CHECK";
    case kDeposit:
      return "UPDATE_DEP";
    case kWithdrawal:
      return "UPDATE_WITH";
    default:
      return "UPDATE_SERV";
  }
}

void Checkbook::on_key(std::uint16_t key) {
  for (const CheckbookKey& k : kCheckbookKeys) {
    if (k.key != key || !k.action) continue;
    // A change the key makes is recorded in the history under the key's name.
    c_.history->journal.set_default_command(key_name(key));
    (this->*k.action)();
    c_.history->journal.set_default_command("");
    tell_journal_failure(*c_.history);
    return;
  }
}

void Checkbook::line_up() {
  if (c_.bar_row.get() == 1 && c_.first > 1) {
    s_.scroll_area(kListTop, kListLeft, kListHeight, kListWidth, -2);
    --c_.first;
    show_row(1, c_.first);
    clear_reg(t_);
  }
}

void Checkbook::line_down() {
  if (c_.bar_row.get() == kRows && c_.first + kRows - 1 < table_.count()) {
    s_.scroll_area(kListTop, kListLeft, kListHeight, kListWidth, 2);
    ++c_.first;
    show_row(kRows, c_.first + kRows - 1);
    clear_reg(t_);
  }
}

void Checkbook::page_up() {
  if (c_.first <= 1) {
    c_.bar_row = 1;
  } else {
    c_.first = std::max<std::int32_t>(1, c_.first - kRows);
    show_page();
  }
}

void Checkbook::page_down() {
  const std::int32_t n = table_.count();
  if (c_.first >= n - (kRows - 1)) {
    c_.bar_row = kRows;
  } else {
    c_.first = std::min<std::int32_t>(c_.first + kRows, n - (kRows - 1));
    show_page();
  }
}

void Checkbook::first_page() {
  c_.first = 1;
  show_page();
  c_.bar_row = 1;
}

void Checkbook::take_fields() {
  s_.update_fields();
  s_.select_field(c_.list);
}

void Checkbook::mark_group() {
  if (!back_up_before_change(*c_.history, false)) return;
  // Every entry of the range is marked in one change.
  t_.reg_file.begin_transaction("Alt+G mark a range");
  t_.rt.call("MARK_REG");
  t_.reg_file.commit_transaction();
  if (t_.g.REQUEST.get() != 0) build_table();
  t_.g.REQUEST = 0;
}

void Checkbook::clear_group() {
  if (!back_up_before_change(*c_.history, true)) return;
  // The cleared entries, the carried balances and the opening deposit are one change:
  // a crash or a closed terminal leaves the register before or after the clearing.
  t_.reg_file.begin_transaction("Alt+X clear a range");
  t_.rt.call("DELETE_REG");
  if (t_.g.REQUEST.get() != 0) make_opening_balance();
  t_.reg_file.commit_transaction();
  if (t_.g.REQUEST.get() != 0) build_table();
}

void Checkbook::remember() {
  t_.g.REQUEST = 0;
  t_.rt.call("REMEMBER");
}

void Checkbook::change_entry(int request) {
  const std::int32_t position = position_under_bar();
  if (!read_entry_under_bar()) return;
  if (!back_up_before_change(*c_.history, false)) return;
  const std::int32_t record_no = c_.last_fetched;
  t_.g.REQUEST = request;
  t_.rt.call(form_for(table_.entry.TYPE.get()));
  if (t_.g.REQUEST.get() != 0) return;
  // The forms leave the table alone: the entry read above is still at position, and
  // ERASE follows its GET.
  (void)table_.get(position);
  (void)table_.erase();
  if (request == 3) {
    table_.recompute_from(position, t_.g.LAST_CHECK_NO);
    blank_list();
    show_page();
    return;
  }
  // The changed entry moves to its place in the sorted table; the balances change
  // only from the earlier of its old and new places.
  table_.take(t_.REG, record_no);
  std::int32_t placed = 0;
  const Status added = table_.place_changed(position, &placed, t_.g.LAST_CHECK_NO);
  if (!added) {
    s_.beep();
    t_.g.MESSAGE = error_message_for(added.code(), {});
  }
  c_.last_fetched = record_no;
  if (placed > 0) c_.first = placed;
  show_page();
}

bool Checkbook::select_book() {
  t_.rt.call("SELECT_BOOK");
  // The current register may have been deleted there and none chosen: there is no
  // file to read, so the screen is left as when it starts without a register.
  if (!open_register()) return false;
  show_file_name();
  build_table();
  return true;
}

void Checkbook::add_check() {
  if (!back_up_before_change(*c_.history, false)) return;
  clear_reg(t_);
  s_.update_fields();
  t_.g.REQUEST = 1;
  t_.rt.call("UPDATE_CHECK");
  const int added = t_.g.CHECKS_ADDED.get();
  if (added == 1) {
    add_written_entry();
  } else if (added > 1) {
    build_table(true);
  }
  t_.g.CHECKS_ADDED = 0;
}

void Checkbook::add_entry(const char* form) {
  if (!back_up_before_change(*c_.history, false)) return;
  clear_reg(t_);
  s_.update_fields();
  t_.g.REQUEST = 1;
  t_.rt.call(form);
  if (t_.g.REQUEST.get() == 0) add_written_entry();
}

void Checkbook::toggle_mark() {
  if (!back_up_before_change(*c_.history, false)) return;
  if (!read_entry_under_bar()) return;
  const std::string mark = upper(t_.REG.RECONCILE.view()) == "YES" ? "No" : "Yes";
  t_.REG.RECONCILE = mark;
  t_.reg_file.put();
  if (failed(t_.rt)) {
    // The mark is shown and kept only once it is on disk: after the stop screen the
    // view comes from the file again.
    const std::string message = t_.rt.error_message();
    t_.rt.program_stop(message);
    t_.g.MESSAGE = message;
    build_table();
    return;
  }
  table_.entry.MARK = mark;
  (void)table_.put();  // over the entry read_entry_under_bar fetched: cannot fail
  s_.show_text(entry_row(c_.bar_row.get()), 44, t_.REG.RECONCILE.view());
}

void Checkbook::find(FindRequest request) {
  const std::int32_t found = find_in_register(t_, c_.find, table_, position_under_bar(), request);
  if (found == 0) return;
  // An entry off the page starts the page; show_page puts the bar on it.
  (void)table_.get(found);
  c_.last_fetched = table_.entry.RECORD_NO.get();
  if (found < c_.first || found >= c_.first + kRows) c_.first = found;
  show_page();
}

}  // namespace

void Checkbook::undo_last_change() {
  RegisterHistoryLocals& h = *c_.history;
  const JournalContents journal = current_journal(h);
  if (journal.damaged()) {
    // Its newest sound change may not be the register's newest change.
    show_undo_window(h, "The history of this register is damaged:", journal_damage(journal),
                     "Press Esc");
    return;
  }
  if (journal.entries.empty()) {
    show_undo_window(h, "The register has no change to undo.", "", "Press Esc");
    return;
  }
  const JournalEntry& newest = journal.entries.back();
  const std::string what = "change " + std::to_string(newest.number) + ", " +
                           change_source(newest) + ", " + change_time_text(newest);
  if (!show_undo_window(h, change_summary(newest), what, "")) return;
  if (!back_up_before_change(h, true)) return;
  const UndoResult result = undo_changes(t_.rt, t_.reg_file, journal.entries, 1);
  if (!result.done) {
    show_undo_window(h, "This change cannot be undone:", result.message, "Press Esc");
    build_table();
    return;
  }
  // The bar goes to the entry given back, or where the removed one stood.
  std::int32_t record = static_cast<std::int32_t>(result.record_given_back);
  std::int32_t removed_date = 0;
  if (record == 0 && !newest.changes.empty()) {
    removed_date = register_record_from_image(newest.changes.front().after).DATE.get();
  }
  build_table();
  if (record == 0) {
    for (std::int32_t p = 1; p <= table_.count(); ++p) {
      (void)table_.get(p);
      record = table_.entry.RECORD_NO.get();
      if (table_.entry.DATE.get() >= removed_date) break;
    }
  }
  const std::int32_t position = record == 0 ? 0 : table_.find(record);
  if (position > 0) {
    c_.last_fetched = record;
    c_.first = position;
    show_page();
  }
}

void CHECKBOOK(Tallywick& t, CheckbookLocals& c) { Checkbook(t, c).run(); }

}  // namespace tw::app
