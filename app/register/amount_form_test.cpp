// The deposit, withdrawal and service charge forms: one table of cases run on each.

#include "app/register/amount_form.h"

#include <gtest/gtest.h>

#include "app/register/register_test_support.h"
#include "app/register/update_dep.h"
#include "app/register/update_serv.h"
#include "app/register/update_with.h"
#include "app/shell/colours.h"

namespace tw::app::testing {
namespace {

// Pairs a procedure name with the layout it is expected to use, so expected columns and texts come
// from the layout and not from copies in the test. The layout is held by reference and must
// outlive the table.
struct Form {
  const char* procedure;
  const AmountFormLayout& layout;
};
const Form kForms[] = {{"UPDATE_DEP", kDepositForm},
                       {"UPDATE_WITH", kWithdrawalForm},
                       {"UPDATE_SERV", kServiceChargeForm}};

// An entry of the form's type as register_lines shows it.
std::string line(const AmountFormLayout& l, double amount, const std::string& remark,
                 const std::string& date = "5/1/1990") {
  // The fields are type, number (0 for these forms), date, payee, check amount, deposit amount,
  // reconcile and remark. For an amount of 12.5 the deposit form puts 12.5 in the sixth field and
  // 0 in the fifth; the other two forms do the reverse.
  return std::to_string(static_cast<int>(l.type)) + "|0|" + date + "|" + std::string(l.payee) +
         "|" + amount_text(l.deposit ? 0 : amount) + "|" + amount_text(l.deposit ? amount : 0) +
         "|No|" + remark;
}

// One scenario that must hold for all three forms, so it names nothing that belongs to a single
// form. The expected values describe the register file, REQUEST, the message line and the beeps
// after the keys are used up.
struct AmountCase {
  const char* name;
  int request;
  bool current_record;  // the file's current record is the entry (as the register reads it)
  std::vector<Press> keys;
  // The register afterwards: the entry prepared (10.00 "first", 4/30/1990) and what the
  // form wrote, as amount and remark; keep_first false when the entry is gone.
  bool keep_first;
  std::vector<std::pair<double, std::string>> written;
  // 0 where the entry was written or deleted, otherwise the same value as request, which is how a
  // caller tells the two apart.
  int request_after;
  std::string message;  // "" for the request's own message
  int beeps;
};

// In the change case the remark already holds "first" and the field types over what is there, so
// Ctrl+Home comes before "new"; the expected remark has nothing of the old text left. The failed
// cases end with Ctrl+Esc because the form stays open after the error.
const AmountCase kCases[] = {
    {"an addition",
     kAddRequest,
     false,
     {kKeyEnter, "12.5", kKeyEnter, "note", kKeyEnter},
     true,
     {{12.5, "note"}},
     0,
     "",
     0},
    {"an amount of 0.00 is added",
     kAddRequest,
     false,
     {kKeyEnter, kKeyEnter, kKeyEnter},
     true,
     {{0, ""}},
     0,
     "",
     0},
    {"Ctrl+Enter completes the entry from the date",
     kAddRequest,
     false,
     {kKeyCtrlEnter},
     true,
     {{0, ""}},
     0,
     "",
     0},
    {"Ctrl+Esc adds nothing",
     kAddRequest,
     false,
     {kKeyEnter, "5", kKeyCtrlEsc},
     true,
     {},
     kAddRequest,
     "",
     0},
    {"Esc from the date adds nothing", kAddRequest, false, {kKeyEsc}, true, {}, kAddRequest, "", 0},
    {"a change",
     kChangeRequest,
     true,
     {kKeyEnter, "30", kKeyEnter, kKeyCtrlHome, "new", kKeyEnter},
     false,
     {{30, "new"}},
     0,
     "",
     0},
    {"a delete needs only Enter", kDeleteRequest, true, {kKeyEnter}, false, {}, 0, "", 0},
    {"Esc from a delete keeps the entry",
     kDeleteRequest,
     true,
     {kKeyEsc},
     true,
     {},
     kDeleteRequest,
     "",
     0},
    {"another key than Enter beeps before a delete",
     kDeleteRequest,
     true,
     {'x', kKeyEnter},
     false,
     {},
     0,
     "",
     1},
    {"a failed change stays on the form",
     kChangeRequest,
     false,
     {kKeyCtrlEnter, kKeyCtrlEsc},
     true,
     {},
     kChangeRequest,
     "RECORD NOT AVAILABLE",
     0},
    {"a failed delete stays on the form",
     kDeleteRequest,
     false,
     {kKeyEnter, kKeyCtrlEsc},
     true,
     {},
     kDeleteRequest,
     "RECORD NOT AVAILABLE",
     0},
};

TEST(AmountForm, CasesOnEachForm) {
  // Eleven cases on three forms give 33 runs, each with its own rig, so no register file or key
  // carries over into the next.
  for (const Form& form : kForms) {
    const AmountFormLayout& l = form.layout;
    for (const AmountCase& c : kCases) {
      SCOPED_TRACE(std::string(form.procedure) + ": " + c.name);
      AppRig rig;
      press(rig, c.keys);
      std::vector<std::string> lines;
      int request = -1;
      rig.run(
          form.procedure,
          [&](Tallywick& t) {
            // Every case starts from a register with one entry of the form's own type, which shows
            // whether an addition leaves existing entries alone.
            make_register(t, "HOME.REG");
            add_entry(t, {.type = l.type,
                          .date = {1990, 4, 30},
                          .payee = std::string(l.payee),
                          .amount = 10,
                          .remark = "first"});
            // The form presets just the date and RECONCILE for an addition, so the buffer is
            // emptied first; an amount or remark still in it would be displayed and saved.
            if (c.request == kAddRequest) t.REG = RegRecord{};
            // Without a current record the file refuses PUT and DELETE.
            if (!c.current_record) t.reg_file.get(99);
            t.g.REQUEST = c.request;
          },
          [&](Tallywick& t) {
            // Results are copied out in this callback, while the program object is at hand; the
            // checks below run after the rig has finished.
            request = t.g.REQUEST.get();
            lines = register_lines(t);
          });
      std::vector<std::string> expected;
      // The prepared entry is expected first and the form's entry after it. For a plain addition
      // that gives the 10.00 line of 4/30/1990, then the 12.5 line of 5/1/1990.
      if (c.keep_first) expected.push_back(line(l, 10, "first", "4/30/1990"));
      for (const auto& [amount, remark] : c.written) {
        // An addition gets the rig's current date, 5/1/1990, from the form; a change keeps the
        // prepared entry's date because the keys pass over the date field.
        expected.push_back(
            line(l, amount, remark, c.request == kAddRequest ? "5/1/1990" : "4/30/1990"));
      }
      EXPECT_EQ(lines, expected);
      EXPECT_EQ(request, c.request_after);
      EXPECT_EQ(static_cast<int>(rig.platform.memory.sound().beeps().size()), c.beeps);
      // The window's place on the screen is not assumed: it is worked out from where the amount
      // label appears, given the label's row and column inside the window.
      const auto [top, left] =
          window_origin(rig.last_shot(), l.amount_label, 5, l.amount_label_col);
      // Without a found window the positions below mean nothing, so this stops the whole test, the
      // remaining cases included.
      ASSERT_GT(top, 0);
      const std::string message =
          c.message.empty() ? std::string(request_text(c.request, l.messages)) : c.message;
      // Window row 3 is screen row top + 2, since both count from 1.
      EXPECT_EQ(rig.last_shot().text(top + 2, left + l.message_col - 1, 30), center(message, 30));
    }
  }
}

// Each window as it opens for an addition: texts, frame, message and colours in place.
TEST(AmountForm, WindowLayouts) {
  for (const Form& form : kForms) {
    const AmountFormLayout& l = form.layout;
    SCOPED_TRACE(form.procedure);
    AppRig rig;
    // The form is left at once; the first screen shot is the one examined.
    rig.keys({kKeyCtrlEsc});
    rig.run(form.procedure, [](Tallywick& t) {
      make_register(t, "HOME.REG");
      t.REG = RegRecord{};
      t.g.REQUEST = kAddRequest;
    });
    const ScreenShot& shot = rig.shot(0);
    const auto [top, left] = window_origin(shot, l.amount_label, 5, l.amount_label_col);
    ASSERT_GT(top, 0);
    // Converts window coordinates, counted from 1, to screen coordinates: window row 1, column 1
    // is the screen position top, left.
    const auto at = [&, top = top, left = left](int row, int col, std::size_t n) {
      return shot.text(top + row - 1, left + col - 1, static_cast<int>(n));
    };
    const std::string message = center(request_text(kAddRequest, l.messages), 30);
    EXPECT_EQ(at(3, l.message_col, 30), message);
    // Fourteen characters: "Date:" in columns 4 to 8, a blank, then the eight-column date from
    // column 10, whose month has a leading blank.
    EXPECT_EQ(at(5, 4, 14), "Date:  5/01/90");
    EXPECT_EQ(at(7, l.remark_label_col, 7), "Remark:");
    EXPECT_EQ(at(10, l.press_col, 31), "Press Esc to return to Register");
    EXPECT_EQ(at(1, 1, 1), "\xC9");
    // The layout's width includes the shadow, so the right frame is at width - 1. In the top row
    // the column after it is still blank, because the shadow starts lower down.
    EXPECT_EQ(at(1, l.width - 1, 2), "\xBB ");
    EXPECT_EQ(at(9, 1, 1), "\xCC");
    EXPECT_EQ(at(9, l.width - 1, 1), "\xB9");
    // With a height of 12 the bottom frame is row 11, and here the last column does show the
    // shadow.
    EXPECT_EQ(at(11, l.width - 1, 2), "\xBC\xB0");
    // The amount field is ten columns wide, so its last digit is nine columns after amount_col.
    EXPECT_EQ(at(5, l.amount_col + 9, 1), "0");  // the amount's last digit
    EXPECT_EQ(shot.attr(top + 9, left + l.press_col + 5), colour::kKeyCap);  // "Esc"
    EXPECT_EQ(shot.attr(top + 4, left + 9), colour::kKeyCap);  // the date being edited
  }
}

}  // namespace
}  // namespace tw::app::testing
