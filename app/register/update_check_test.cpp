// The check form: adding checks one after another, changing and deleting one, the
// checks it refuses, writes that fail, F2 and Alt+R.

#include "app/register/update_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/register/entry_form.h"
#include "app/register/register_test_support.h"
#include "app/shell/colours.h"

namespace tw::app::testing {
namespace {

// Checks put in by a case and checks typed into the form both carry this date, because the form
// proposes the clock's date and every case accepts it. Expected lines can therefore say 5/1/1990
// throughout.
constexpr Ymd kToday{1990, 5, 1};  // the in-memory clock's date

// One run of the form: the files and REG as they stand beforehand, the keys, and what must be
// found afterwards. The cases use designated initialisers, which C++ accepts only in the order the
// members are declared, so moving a member here means reordering it in the cases that set it.
struct CheckCase {
  const char* name;
  std::vector<Entry> entries{};
  std::vector<Remembered> remembered{};
  int request = 0;
  std::uint32_t record = 0;  // read into REG for a change or a delete
  // Strings are typed into the current field and key codes are pressed, in this order. Each list
  // must end with a key that closes the form; an addition does not close by itself after a save,
  // so those lists end in Esc or Ctrl+Esc.
  std::vector<Press> keys;
  // One line for each entry, its parts being action type, number, date, payee, check amount,
  // deposit amount, reconciled and remark. An empty list means that nothing may have been written.
  std::vector<std::string> register_after;
  int request_after;
  int checks_added;
  std::string message;  // the message line at the last key read
  // Counted over the whole run, so a case that is refused once and then corrected still expects 1.
  int beeps;
  std::vector<std::string> remembered_after{};
  // Stands in for REMEMBER when set.
  std::function<void(Tallywick&)> remember{};
  // What some screen during the run showed (a row's text, found anywhere).
  std::vector<std::string> shown{};
  // Guards against a number being silently cut down to fit. For 99999 the case looks for 01695,
  // which is 99999 less three times 32768, the value left when only the low 15 bits are kept.
  std::vector<std::string> not_shown{};  // what no screen during the run showed
  // The form proposes the number after this one, so the default of 100 gives 101 in the cases that
  // add. With 32767 there is no next number that may be used, and the form shows 00000.
  int last_check_no = 100;               // LAST_CHECK_NO as the register screen left it
  bool cursor_on_number = false;         // at the last key read
};

// Listed in this order, these become records 1 and 2 of the register, which is what a case's
// record refers to: record 2 loads check 102.
const Entry kCheck101{.number = 101, .date = kToday, .payee = "A", .amount = 10};
const Entry kCheck102{.number = 102, .date = kToday, .payee = "B", .amount = 20};
const std::string kLine101 = "1|101|5/1/1990|A|10.00|0.00|No|";
const std::string kLine102 = "1|102|5/1/1990|B|20.00|0.00|No|";

// In the first case two Enters accept number 101 and the date, then payee, amount and remark are
// each typed and ended with Enter, and one more Enter adds the check. The second check goes the
// same way with an empty remark, and Esc leaves at the proposed 103. Duplicates are met in two
// places: typing 105 over a stored 105 is refused at the number with a beep, while a clash found
// only by the write gives the message in capitals and no beep.
const CheckCase kCases[] = {
    {.name = "two checks in one use, then 103 is proposed",
     .request = kAddRequest,
     .keys = {kKeyEnter, kKeyEnter, "Rent", kKeyEnter, "500", kKeyEnter, "May", kKeyEnter,
              kKeyEnter, kKeyEnter, kKeyEnter, "Gas", kKeyEnter, "25.5", kKeyEnter, kKeyEnter,
              kKeyEnter, kKeyEsc},
     .register_after = {"1|101|5/1/1990|Rent|500.00|0.00|No|May",
                        "1|102|5/1/1990|Gas|25.50|0.00|No|"},
     .request_after = kAddRequest,
     .checks_added = 2,
     .message = "Check will be added",
     .beeps = 0,
     .shown = {"Five Hundred and 00/100****", "Twenty Five and 50/100****", "Check Number: 00103"}},
    {.name = "Ctrl+Enter completes the check at once",
     .request = kAddRequest,
     .keys = {kKeyEnter, kKeyEnter, "Rent", kKeyEnter, "12", kKeyCtrlEnter, kKeyEsc},
     .register_after = {"1|101|5/1/1990|Rent|12.00|0.00|No|"},
     .request_after = kAddRequest,
     .checks_added = 1,
     // The round that saved began in the remark.
     .message = "Press ALT-R to remember, Enter to add check",
     .beeps = 0},
    {.name = "a used number keeps what was typed and clears only the number",
     .entries = {{.number = 105, .date = kToday, .payee = "Old", .amount = 10}},
     .request = kAddRequest,
     .keys = {kKeyEnter, kKeyEnter, "Rent", kKeyEnter, "500", kKeyEnter, "May", kKeyEnter, kKeyUp,
              kKeyUp, kKeyUp, kKeyUp, kKeyUp, "105", kKeyEnter, "106", kKeyCtrlEnter, kKeyEsc},
     .register_after = {"1|105|5/1/1990|Old|10.00|0.00|No|",
                        "1|106|5/1/1990|Rent|500.00|0.00|No|May"},
     .request_after = kAddRequest,
     .checks_added = 1,
     .message = "Press ALT-R to remember, Enter to add check",
     .beeps = 1,
     .shown = {"Creates duplicate key", "Check Number: 00000"}},
    {.name = "a failed addition keeps the form open and counts nothing",
     .request = kAddRequest,
     .keys = {kKeyEnter, kKeyEnter, "Rent", kKeyF2, kKeyEnter, "5", kKeyEnter, kKeyEnter, kKeyEnter,
              kKeyCtrlEsc},
     .register_after = {"1|101|5/1/1990|Other|1.00|0.00|No|"},
     .request_after = kAddRequest,
     .checks_added = 0,
     .message = "CREATES DUPLICATE KEY",
     .beeps = 0,
     // Another check 101 reaches the file while the form is open.
     .remember =
         [](Tallywick& t) {
           // The form edits REG in place, so the typed check is copied before another entry is
           // added and put back afterwards; otherwise the form could go on with the other entry's
           // values. F2 comes after the number has been accepted, so the new check 101 is first
           // met when the form writes its own.
           const RegRecord typed = t.REG;
           add_entry(t, {.number = 101, .date = kToday, .payee = "Other", .amount = 1});
           t.REG = typed;
         }},
    {.name = "changing a check to another check's number changes nothing",
     .entries = {kCheck101, kCheck102},
     .request = kChangeRequest,
     .record = 2,
     .keys = {"101", kKeyCtrlEnter, kKeyCtrlEsc},
     .register_after = {kLine101, kLine102},
     .request_after = kChangeRequest,
     .checks_added = 0,
     .message = "CREATES DUPLICATE KEY",
     .beeps = 0},
    {.name = "a change rewrites the check",
     .entries = {kCheck101, kCheck102},
     .request = kChangeRequest,
     .record = 1,
     .keys = {kKeyEnter, kKeyEnter, "Rent", kKeyEnter, "75", kKeyEnter, kKeyEnter, kKeyEnter},
     .register_after = {"1|101|5/1/1990|Rent|75.00|0.00|No|", kLine102},
     .request_after = 0,
     .checks_added = 0,
     .message = "Press ALT-R to remember, Enter to change check",
     .beeps = 0,
     .shown = {"Ten and 00/100****", "Seventy Five and 00/100****"}},
    {.name = "a delete shows the check and needs only Enter",
     .entries = {kCheck101, kCheck102},
     .request = kDeleteRequest,
     .record = 1,
     .keys = {kKeyEnter},
     .register_after = {kLine102},
     .request_after = 0,
     .checks_added = 0,
     .message = "Press Enter to delete check",
     .beeps = 0,
     .shown = {"Ten and 00/100****"}},
    {.name = "Esc from a delete leaves the check",
     .entries = {kCheck101, kCheck102},
     .request = kDeleteRequest,
     .record = 1,
     .keys = {kKeyEsc},
     .register_after = {kLine101, kLine102},
     .request_after = kDeleteRequest,
     .checks_added = 0,
     .message = "Press Enter to delete check",
     .beeps = 0},
    {.name = "a check of 0.00 is refused",
     .request = kAddRequest,
     .keys = {kKeyEnter, kKeyEnter, "Rent", kKeyEnter, kKeyEnter, kKeyCtrlEsc},
     .register_after = {},
     .request_after = kAddRequest,
     .checks_added = 0,
     .message = "Check will be added",
     .beeps = 1},
    {.name = "a blank payee is refused",
     .request = kAddRequest,
     .keys = {kKeyEnter, kKeyEnter, kKeyEnter, kKeyCtrlEsc},
     .register_after = {},
     .request_after = kAddRequest,
     .checks_added = 0,
     .message = "Check will be added",
     .beeps = 1},
    {.name = "check number 0 is refused",
     .request = kAddRequest,
     .keys = {kKeyCtrlHome, kKeyEnter, kKeyCtrlEsc},
     .register_after = {},
     .request_after = kAddRequest,
     .checks_added = 0,
     .message = "Check will be added",
     .beeps = 1},
    {.name = "a number beyond 32767 is refused on the message line",
     .request = kAddRequest,
     .keys = {kKeyCtrlHome, "99999", kKeyEnter, kKeyCtrlEsc},
     .register_after = {},
     .request_after = kAddRequest,
     .checks_added = 0,
     .message = "Check number cannot exceed 32767",
     .beeps = 1,
     // Never another number than the one typed: the number is cleared.
     .shown = {"Check Number: 99999", "Check Number: 00000"},
     .not_shown = {"01695"},
     .cursor_on_number = true},
    {.name = "a number beyond 32767 is refused by Ctrl+Enter too; 32767 is taken",
     .request = kAddRequest,
     .keys = {kKeyCtrlHome, "32768", kKeyCtrlEnter, kKeyCtrlHome, "32767", kKeyEnter, kKeyEnter,
              "Rent", kKeyEnter, "5", kKeyEnter, kKeyEnter, kKeyEnter, kKeyCtrlEsc},
     .register_after = {"1|32767|5/1/1990|Rent|5.00|0.00|No|"},
     .request_after = kAddRequest,
     .checks_added = 1,
     .message = "Check will be added",
     .beeps = 1,
     // No number is proposed past 32767.
     .shown = {"Check number cannot exceed 32767", "Check Number: 00000"},
     .cursor_on_number = true},
    {.name = "after check 32767 no number is proposed",
     .request = kAddRequest,
     .keys = {kKeyCtrlEsc},
     .register_after = {},
     .request_after = kAddRequest,
     .checks_added = 0,
     .message = "Check will be added",
     .beeps = 0,
     .shown = {"Check Number: 00000"},
     .last_check_no = 32767},
    {.name = "a change to a number beyond 32767 is refused",
     .entries = {kCheck101},
     .request = kChangeRequest,
     .record = 1,
     .keys = {kKeyCtrlHome, "40000", kKeyCtrlEnter, kKeyCtrlEsc},
     .register_after = {kLine101},
     .request_after = kChangeRequest,
     .checks_added = 0,
     .message = "Check number cannot exceed 32767",
     .beeps = 1,
     .cursor_on_number = true},
    {.name = "F2 fills the check from the remembered check at the typed payee",
     .remembered = {{"Gas Co", 25}, {"Rent", 500, "monthly"}, {"Water", 30}},
     .request = kAddRequest,
     .keys = {kKeyEnter, kKeyEnter, "re", kKeyF2, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter,
              kKeyEsc},
     .register_after = {"1|101|5/1/1990|Rent|500.00|0.00|No|monthly"},
     .request_after = kAddRequest,
     .checks_added = 1,
     .message = "Check will be added",
     .beeps = 0,
     .remembered_after = {"Gas Co|25.00|", "Rent|500.00|monthly", "Water|30.00|"},
     .shown = {"Five Hundred and 00/100****"}},
    {.name = "Esc in the remembered checks leaves the check as it was",
     .remembered = {{"Rent", 500, "monthly"}},
     .request = kAddRequest,
     .keys = {kKeyEnter, kKeyEnter, "Gas", kKeyF2, kKeyEsc, kKeyEnter, "7", kKeyEnter, kKeyEnter,
              kKeyEnter, kKeyEsc},
     .register_after = {"1|101|5/1/1990|Gas|7.00|0.00|No|"},
     .request_after = kAddRequest,
     .checks_added = 1,
     .message = "Check will be added",
     .beeps = 0,
     .remembered_after = {"Rent|500.00|monthly"}},
    {.name = "Alt+R twice stores one remembered check",
     .request = kAddRequest,
     .keys = {kKeyEnter, kKeyEnter, "Rent", kKeyEnter, "500", kKeyEnter, kKeyEnter, alt_key('R'),
              alt_key('R'), kKeyEnter, kKeyEsc},
     .register_after = {"1|101|5/1/1990|Rent|500.00|0.00|No|"},
     .request_after = kAddRequest,
     .checks_added = 1,
     .message = "Check will be added",
     .beeps = 0,
     .remembered_after = {"Rent|500.00|"},
     .shown = {"Check remembered, Press Enter to add check"}},
};

TEST(UpdateCheck, Cases) {
  for (const CheckCase& c : kCases) {
    SCOPED_TRACE(c.name);
    AppRig rig;
    if (c.remember) rig.stand_in("REMEMBER", c.remember);
    press(rig, c.keys);
    std::vector<std::string> lines, remembered;
    // No case expects -1, so a run that never reaches the second callback fails instead of passing
    // by chance.
    int request = -1, added = -1;
    rig.run(
        "UPDATE_CHECK",
        [&](Tallywick& t) {
          make_register(t, "HOME.REG");
          for (const Entry& e : c.entries) add_entry(t, e);
          for (const Remembered& r : c.remembered) add_remembered(t, r);
          t.g.LAST_CHECK_NO = c.last_check_no;
          // A leftover value that no case expects. The form has to start its own count: two added
          // checks must give 2, not 9, and a form that adds nothing must still set 0.
          t.g.CHECKS_ADDED = 7;
          // REG is filled last, after the entries have been added, so that it holds exactly the
          // record under test whatever the additions left in it.
          if (c.record != 0) {
            t.reg_file.get(c.record);
          } else {
            // An addition starts from a blank record, so number, date and amount on the screen
            // come from the form and not from an earlier entry.
            t.REG = RegRecord{};
          }
          t.g.REQUEST = c.request;
        },
        [&](Tallywick& t) {
          request = t.g.REQUEST.get();
          added = t.g.CHECKS_ADDED.get();
          lines = register_lines(t);
          remembered = remembered_lines(t);
        });
    EXPECT_EQ(lines, c.register_after);
    EXPECT_EQ(request, c.request_after);
    EXPECT_EQ(added, c.checks_added);
    EXPECT_EQ(static_cast<int>(rig.platform.memory.sound().beeps().size()), c.beeps);
    // The remembered checks are compared only when a case starts with some or expects some. A case
    // that names neither does not notice if the form stores one.
    if (!c.remembered_after.empty() || !c.remembered.empty()) {
      EXPECT_EQ(remembered, c.remembered_after);
    }
    // Finds the window by its label, which belongs at row 3, column 53, and gives the screen
    // position of its top left corner. The later checks count from there, so window row r is
    // screen row top + r - 1 wherever the window opens.
    const auto [top, left] = window_origin(rig.last_shot(), "Check Number:", 3, 53);
    // A failed ASSERT returns from the whole test, so the cases after this one are not run; the
    // EXPECT checks let the loop go on.
    ASSERT_GT(top, 0) << "the form was not on the screen at the last key";
    // Row 3 from column 4, 46 cells wide, is the message line declared in UpdateCheckLocals. The
    // blanks that fill it up are clipped, so a case gives only the text.
    EXPECT_EQ(clip(rig.last_shot().text(top + 2, left + 3, 46)), c.message);
    // The label takes columns 53 to 65 and a blank follows, so the five digits stand in columns 67
    // to 71, which are left + 66 to left + 70.
    if (c.cursor_on_number) {
      EXPECT_EQ(rig.last_shot().cursor_row, top + 2);
      EXPECT_GE(rig.last_shot().cursor_col, left + 66);
      EXPECT_LE(rig.last_shot().cursor_col, left + 70);
    }
    for (const std::string& text : c.shown) EXPECT_TRUE(some_shot_shows(rig, text)) << text;
    for (const std::string& text : c.not_shown) EXPECT_FALSE(some_shot_shows(rig, text)) << text;
  }
}

// The window as it opens for an addition: its texts, fields and colours in place.
TEST(UpdateCheck, WindowLayout) {
  // The only key leaves the form at once, so shot 0 is the window before anything has been typed.
  // The last number 41 makes the form propose 42, shown with leading zeros as 00042.
  AppRig rig;
  rig.keys({kKeyCtrlEsc});
  rig.run("UPDATE_CHECK", [](Tallywick& t) {
    make_register(t, "HOME.REG");
    t.g.LAST_CHECK_NO = 41;
    t.REG = RegRecord{};
    t.g.REQUEST = kAddRequest;
  });
  const ScreenShot& shot = rig.shot(0);
  const auto [top, left] = window_origin(shot, "Check Number:", 3, 53);
  ASSERT_GT(top, 0);
  struct Cell {
    int row, col;
    std::string text;
  };
  // Rows and columns count from 1 within the window. The frame ends at column 74 and row 15, one
  // short of the declared width of 75 and height of 16; row 13 carries the crossing line asked for
  // in cross_rows.
  const Cell cells[] = {
      {1, 1, "\xC9\xCD\xCD"},
      {1, 72, "\xCD\xCD\xBB"},
      {3, 4, "Check will be added"},
      {3, 53, "Check Number: 00042"},
      {5, 58, "Date:  5/01/90"},
      {6, 4, "Pay to the"},
      {7, 4, "order of:"},
      {7, 62, "$     0.00"},
      {9, 65, "Dollars"},
      {11, 4, "Remark:"},
      {13, 1, "\xCC\xCD"},
      {13, 73, "\xCD\xB9"},
      {14, 23, "Press Esc to return to Register"},
      {15, 1, "\xC8"},
      {15, 74, "\xBC\xB0"},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(shot.text(top + c.row - 1, left + c.col - 1, static_cast<int>(c.text.size())), c.text)
        << "row " << c.row << " column " << c.col;
  }
  // The text in row 14 starts at column 23 with "Press ", so "Esc" begins at column 29, which is
  // left + 28.
  EXPECT_EQ(shot.attr(top + 13, left + 28), colour::kKeyCap);       // "Esc"
  EXPECT_EQ(shot.attr(top + 2, left + 3), colour::kWindowMessage);  // the message line
  EXPECT_EQ(shot.attr(top, left), colour::kWindowFrame);
  EXPECT_EQ(shot.attr(top + 2, left + 66), colour::kKeyCap);  // the number being edited
}

// A check typed into the form lands in the register file as these bytes: the slot of
// record 1 (status and link), then the record field by field. Written out here rather
// than read back through the engine that wrote them.
TEST(UpdateCheck, ATypedCheckIsTheseBytesInTheRegisterFile) {
  // Keys and text are queued in the order of these calls, so every Enter must stand right after
  // the field it completes.
  AppRig rig;
  rig.keys({kKeyEnter, kKeyEnter});  // check number 101, today's date
  rig.type("Rent");
  rig.keys({kKeyEnter});
  rig.type("1234.5");
  rig.keys({kKeyEnter});
  rig.type("May");
  rig.keys({kKeyEnter, kKeyEnter, kKeyCtrlEsc});  // the remark, add, leave
  rig.run("UPDATE_CHECK", [](Tallywick& t) {
    make_register(t, "HOME.REG");
    t.g.LAST_CHECK_NO = 100;
    t.REG = RegRecord{};
    t.g.REQUEST = kAddRequest;
  });
  const std::string file = rig.file_bytes("HOME.REG");
  // The loop below reads up to index 24, so the file must have at least 25 bytes.
  ASSERT_GE(file.size(), 25u);
  std::uint32_t data_offset = 0;  // header bytes 21-24, little-endian
  // Runs from the highest byte down, shifting what it has by 8 bits each time: bytes 2C 01 00 00
  // would give 300. The cast matters because char may be signed, and a byte of 80 hex or more
  // would then set all the upper bits.
  for (int i = 24; i >= 21; --i) data_offset = data_offset << 8 | std::uint8_t(file[i]);
  ASSERT_EQ(file.size(), data_offset + 112u) << "one slot of 5 + 107 bytes";
  // Parts containing zero bytes are given an explicit length, since a string built from a bare
  // literal stops at the first zero. Numbers are stored low byte first, so 101 is 65 00, while an
  // amount holds two decimal digits to a byte, so 1234.50 ends in 12 34 50.
  const std::string expected = std::string("\x01\0\0\0\0", 5) +      // added; no link
                               "Rent" + std::string(42, ' ') +       // PAYEE (46)
                               std::string("\x65\x00", 2) +          // CHECK_NUMBER 101
                               std::string("\x23\x0E\x01\x00", 4) +  // DATE 1 May 1990: 69155
                               std::string("\x00\x12\x34\x50", 4) +  // CHECK_AMT +0001234.50
                               std::string("\x00\x00\x00\x00", 4) +  // DEPOSIT_AMT 0
                               "May" + std::string(22, ' ') +        // REMARK (25)
                               "No " +                               // RECONCILE
                               std::string(3, ' ') +                 // TAX
                               std::string(15, ' ') +                // ACCOUNT
                               "\x01";                               // ACTION_TYPE check
  // Checks the expected text itself, so that a miscounted run of blanks is reported here and not
  // as a difference in the file.
  ASSERT_EQ(expected.size(), 112u);
  EXPECT_EQ(file.substr(data_offset), expected);
}

}  // namespace
}  // namespace tw::app::testing
