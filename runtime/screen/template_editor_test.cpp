// The template editor, key by key: numeric, date and time pictures in calculator and
// positional mode. F1 probes what the field shows in the middle of the typing.

#include <gtest/gtest.h>

#include <vector>

#include "runtime/screen/picture/picture_catalogue.h"
#include "runtime/screen/screen_test_support.h"

namespace tw {
namespace {

using screen_test::Rig;

// Drives the template editor through a table of keystroke scripts and checks what each one leaves
// behind. Each case gives a picture, field flags, a starting value and keys; the first test builds
// a two-field form from it, plays the keys into the second field, then compares the exit
// direction, the texts captured at F1, the stored value and the beeps. Two further tests stand
// outside the table: one for the typing mode passing from field to field, one for a picture the
// editor does not edit.
struct TemplateCase {
  const char* name;
  const Picture* picture;
  // Handed unchanged to the field under test. With 0 the field starts in positional mode; kCalc
  // starts it in calculator mode, and other flags can be or'ed in.
  std::uint16_t flags;
  const char* initial;  // the variable's value as text (for a date: as the field shows it)
  // The script has to end with a key that leaves the field, or fill a field that completes when
  // full. Otherwise the editor still wants input and the case is reported as a failure.
  std::vector<std::uint16_t> keys;
  std::vector<const char*> probes;  // the field's text at each F1
  // For a date an empty string means "derive it from the first probe", so a date case that expects
  // an unchanged value has to spell out "0".
  const char* stored;               // the variable afterwards, as text
  int returned;                     // 2 forwards, 1 backwards
  int beeps;
};

// Each P in a key list needs its own entry in probes, in the same order, because the two lists are
// compared whole. A probe does not count as a change: an empty date still shows its bare template
// after one.
constexpr std::uint16_t P = kKeyF1;  // probe
// In calculator mode digits enter from the right, so '8' in the amount picture gives 8.00. In
// positional mode they overwrite from the left, so '1' in the same picture gives 10,000.00.
constexpr std::uint16_t kCalc = kFieldInsert;

// Turns a date as displayed into the text of the value the variable holds, so the cases can name
// dates without knowing their stored number.
std::string day(const char* shown) { return picture_deformat(shown, &pic_date); }

// Two traces help in reading the table. Backspace on 12345 after End clears the digit before the
// cursor, the 4, and gives 12305. In " 2/06/90", Shift+Tab goes back to the day group: 0 and 3
// make the day 03, 0 and 1 make the year 01, and the remaining 9 and 0 find no room, hence two
// beeps.
const TemplateCase kCases[] = {
    // Dates.
    {"date in calculator mode",
     &pic_date,
     kCalc,
     "0",
     {'0', '1', '0', '5', '9', '0', P, kKeyEnter},
     {" 1/05/90"},
     "",
     2,
     0},
    {"date in positional mode with separators",
     &pic_date,
     0,
     "0",
     {'1', '/', '5', '/', '9', '0', P, kKeyEnter},
     {" 1/05/90"},
     "",
     2,
     0},
    {"separator right after a full group",
     &pic_date,
     0,
     "0",
     {'1', '2', '/', '2', '5', '/', '9', '0', P, kKeyEnter},
     {"12/25/90"},
     "",
     2,
     0},
    {"invalid date beeps and stays in the field",
     &pic_date,
     0,
     "0",
     {'1', '3', '4', '5', '9', '0', kKeyEnter, P, kKeyEsc, kKeyEsc},
     {"13/45/90"},
     "0",
     1,
     1},
    {"unknown character beeps", &pic_date, 0, "0", {'x', kKeyEnter}, {}, "0", 2, 1},
    {"Tab goes to the next group",
     &pic_date,
     0,
     "0",
     {'1', kKeyTab, '7', P, kKeyEsc, kKeyEsc},
     {"10/70/00"},
     "0",
     1,
     0},
    {"Shift+Tab goes to the previous group",
     &pic_date,
     0,
     "0",
     {kKeyEnd, kKeyShiftTab, '3', kKeyShiftTab, kKeyShiftTab, P, kKeyEsc, kKeyEsc},
     {" 0/30/00"},
     "0",
     1,
     1},
    // Shift+Tab moves the cursor off the units digit into positional typing; once the
    // last position is filled a further digit finds no room.
    {"digits after the last position beep",
     &pic_date,
     kCalc | kFieldNumLock | kFieldRequired,
     " 2/06/90",
     {kKeyShiftTab, '0', '3', '0', '1', '9', '0', P, kKeyEnter},
     {" 2/03/01"},
     "",
     2,
     2},
    {"Backspace after the last position takes back its digit",
     &pic_date,
     0,
     "0",
     {'0', '1', '0', '5', '9', '1', kKeyBackspace, '0', P, kKeyEnter},
     {" 1/05/90"},
     "",
     2,
     0},
    {"keypad minus completes a date",
     &pic_date,
     0,
     "0",
     {'0', '1', '0', '5', '9', '0', kKeyPadMinus},
     {},
     "",
     2,
     0},
    // Amounts.
    {"amount in calculator mode",
     &pic_amount_9,
     kCalc,
     "0",
     {'1', '2', '.', '5', P, kKeyEnter},
     {"    12.50"},
     "12.5",
     2,
     0},
    {"amount in positional mode",
     &pic_amount_9,
     0,
     "0",
     {'1', P, kKeyEnter},
     {"10,000.00"},
     "10000",
     2,
     0},
    {"first digit in calculator mode clears the field",
     &pic_amount_9,
     kCalc,
     "345.67",
     {'8', P, kKeyEnter},
     {"     8.00"},
     "8",
     2,
     0},
    {"full integer part moves to the decimals",
     &pic_amount_9,
     kCalc,
     "0",
     {'1', '2', '3', '4', '5', '6', P, kKeyEnter},
     {"12,345.60"},
     "12345.6",
     2,
     0},
    {"no room left after the decimals beeps",
     &pic_amount_9,
     kCalc,
     "0",
     {'1', '2', '3', '4', '5', '6', '7', '8', P, kKeyEnter},
     {"12,345.67"},
     "12345.67",
     2,
     1},
    {"no room left beeps",
     &pic_num5,
     kCalc,
     "0",
     {'1', '2', '3', '4', '5', '6', kKeyEnter},
     {},
     "12345",
     2,
     1},
    {"decimal point twice beeps",
     &pic_amount_9,
     kCalc,
     "0",
     {'.', '5', '.', kKeyEnter},
     {},
     "0.5",
     2,
     1},
    {"Backspace in calculator mode",
     &pic_amount_9,
     kCalc,
     "0",
     {'1', '2', '3', kKeyBackspace, kKeyEnter},
     {},
     "12",
     2,
     0},
    {"Backspace in positional mode",
     &pic_num5,
     0,
     "12345",
     {kKeyEnd, kKeyBackspace, kKeyEnter},
     {},
     "12305",
     2,
     0},
    {"minus makes the value negative and completes",
     &pic_paren_11,
     kCalc,
     "0",
     {'5', '-'},
     {},
     "-5",
     2,
     0},
    {"a picture without a sign stores no sign",
     &pic_amount_9,
     kCalc,
     "0",
     {'5', kKeyPadMinus},
     {},
     "5",
     2,
     0},
    {"plus makes the value positive", &pic_paren_11, 0, "-7", {'+'}, {}, "7", 2, 0},
    {"blank types a zero", &pic_num5, 0, "99999", {' ', kKeyEnter}, {}, "9999", 2, 0},
    {"Right and Left switch to positional mode",
     &pic_num5,
     kCalc,
     "0",
     {kKeyLeft, '4', kKeyEnter},
     {},
     "40",
     2,
     0},
    {"Right beyond the last position beeps",
     &pic_num5,
     0,
     "0",
     {kKeyEnd, kKeyRight, kKeyEnter},
     {},
     "0",
     2,
     1},
    {"Left before the first position beeps",
     &pic_num5,
     0,
     "0",
     {kKeyLeft, kKeyEnter},
     {},
     "0",
     2,
     1},
    {"Home goes to the start of the mode",
     &pic_num5,
     0,
     "0",
     {kKeyRight, kKeyRight, kKeyHome, '7', kKeyEnter},
     {},
     "70000",
     2,
     0},
    {"End goes to the last position",
     &pic_num5,
     0,
     "42",
     {kKeyEnd, '7', kKeyEnter},
     {},
     "47",
     2,
     0},
    {"Ins switches the mode and goes to its start",
     &pic_num5,
     0,
     "0",
     {kKeyIns, '4', '2', kKeyEnter},
     {},
     "42",
     2,
     0},
    {"Ctrl+Home sets every digit to 0",
     &pic_num5,
     0,
     "12345",
     {kKeyCtrlHome, kKeyEnter},
     {},
     "0",
     2,
     0},
    {"Ctrl+End zeroes from the cursor",
     &pic_num5,
     0,
     "12345",
     {kKeyRight, kKeyRight, kKeyCtrlEnd, kKeyEnter},
     {},
     "12000",
     2,
     0},
    {"Esc after a change starts again from the value",
     &pic_num5,
     0,
     "42",
     {'9', kKeyEsc, kKeyEnter},
     {},
     "42",
     2,
     0},
    {"Esc without a change leaves backwards", &pic_num5, 0, "42", {kKeyEsc}, {}, "42", 1, 0},
    {"Up leaves backwards without storing", &pic_num5, 0, "42", {'9', kKeyUp}, {}, "42", 1, 0},
    {"Down completes", &pic_num5, 0, "42", {'9', kKeyDown}, {}, "90042", 2, 0},
    {"other keys are ignored",
     &pic_num5,
     0,
     "42",
     {kKeyF1 + 2, kKeyPgDn, kKeyEnter},
     {},
     "42",
     2,
     0},
    {"full field completes with flag 0x1000",
     &pic_num5,
     kCalc | kFieldCompleteWhenFull,
     "0",
     {'1', '2', '3', '4', '5'},
     {},
     "12345",
     2,
     0},
    {"required zero flashes and stays",
     &pic_num5,
     kFieldRequired,
     "0",
     {kKeyEnter, '3', kKeyEnter},
     {},
     "30000",
     2,
     1},
    {"too large a value starts as 0", &pic_num2, kCalc, "123", {P, kKeyEnter}, {" 0"}, "0", 2, 0},
    // Before a change the field shows its value through the picture; zeros are blanked
    // only once something was changed, and again not after Esc has started it afresh.
    {"an empty amount shows its zero",
     &pic_amount_9,
     kCalc,
     "0",
     {P, kKeyRight, P, kKeyEnter},
     {"     0.00", "     0.00"},
     "0",
     2,
     0},
    {"an empty number shows its zero", &pic_num5, 0, "0", {P, kKeyEnter}, {"    0"}, "0", 2, 0},
    {"an empty date shows the bare template",
     &pic_date,
     0,
     "0",
     {P, kKeyEnd, P, kKeyEnter},
     {"  /  /  ", "  /  /  "},
     "0",
     2,
     0},
    {"zeros are blanked after a change and shown again after Esc",
     &pic_date,
     0,
     "0",
     {'1', P, kKeyEsc, P, kKeyEsc},
     {"10/00/00", "  /  /  "},
     "0",
     1,
     0},
    {"a zero typed over a zero is a change: blanked",
     &pic_num5,
     0,
     "0",
     {kKeyEnd, '0', P, kKeyEnter},
     {"     "},
     "0",
     2,
     0},
};

TEST(TemplateEditor, KeysOfTheTemplateEditor) {
  for (const TemplateCase& c : kCases) {
    // A fresh rig for each case keeps probes, beeps and the engine's insert mode, which carries
    // over between fields, from leaking into the next one.
    Rig rig;
    Long number;
    Decimal<7, 2> amount;
    // Numeric pictures with decimals need a variable that can hold them, such as 12345.67; the
    // other cases use the whole-number variable.
    const bool decimal = c.picture->record().decimal_digits > 0 &&
                         c.picture->picture_class() == PictureClass::kNumeric;
    const ValueRef var = decimal ? amount.ref() : number.ref();
    // The value is set directly and not through the editor, so it may exceed what the picture can
    // show, as 123 does for the two-digit case.
    assign_text(var, c.picture == &pic_date ? day(c.initial) : std::string(c.initial));
    const int n = c.picture->length();
    // The plain first field gives a backwards exit somewhere to land. Leaving the second field
    // therefore returns 2 going forwards and 1 going backwards.
    const Screen form{.elements = {{.kind = ElementKind::kEntryField, .row = 5, .col = 1},
                                   {.kind = ElementKind::kEntryField,
                                    .flags = c.flags,
                                    .row = 5,
                                    .col = 20,
                                    .highlight = 0x70,
                                    .picture = c.picture,
                                    .variable = var}}};
    // Row, column and width have to match the second element of the form, or the probes would read
    // other cells.
    rig.probe_with_f1(5, 20, n);
    rig.engine.open_screen(form);
    // Passes the first field so that the scripted keys reach the second. A failure here ends the
    // whole test, not just this case.
    ASSERT_EQ(rig.engine.accept_field(), 1) << c.name;
    const std::optional<int> returned = rig.accept_after(c.keys);
    // No result means the keys ran out before the field was left. This must be checked before the
    // dereference below, and continue lets the remaining cases still run.
    if (!returned) {
      ADD_FAILURE() << c.name << ": waited for more keys";
      continue;
    }
    EXPECT_EQ(*returned, c.returned) << c.name;
    // Copied into strings so that the comparison is by content and not by pointer. An empty list
    // also asserts that no probe was taken.
    std::vector<std::string> want(c.probes.begin(), c.probes.end());
    EXPECT_EQ(rig.probes, want) << c.name;
    // With an empty stored text, a date case expects the date its first probe showed, or 1/05/90
    // if it took none. For the other pictures the text is used as it stands, even when empty.
    const std::string stored = *c.stored != '\0' || c.picture != &pic_date
                                   ? c.stored
                                   : day(c.probes.empty() ? " 1/05/90" : c.probes[0]);
    EXPECT_EQ(value_to_text(var), stored) << c.name;
    EXPECT_EQ(rig.beeps(), c.beeps) << c.name;
    // Backwards exits skip the display checks.
    if (returned == 2) {
      // Shown again through the full picture in the normal attribute.
      EXPECT_EQ(rig.text_at(5, 20, n), picture_format(value_to_text(var), *c.picture)) << c.name;
      // The field was given highlight 0x70, so 0x07 in its first cell shows that the highlight was
      // taken off on leaving.
      EXPECT_EQ(rig.attr_at(5, 20), 0x07) << c.name;
    }
  }
}

// Neither field has flags, so both would start in positional mode; calculator mode in the second
// can only come from the Ins pressed in the first.
TEST(TemplateEditor, InsertModeIsCarriedToTheNextField) {
  Rig rig;
  Long a, b;
  const Screen form{
      .elements = {{.kind = ElementKind::kEntryField, .picture = &pic_num5, .variable = a.ref()},
                   {.kind = ElementKind::kEntryField,
                    .col = 10,
                    .picture = &pic_num5,
                    .variable = b.ref()}}};
  rig.engine.open_screen(form);
  // The keys for both fields are queued at once, and each accept_field call uses them up to its
  // Enter. In positional mode the same digits would give 10000 and 23000.
  rig.keys({kKeyIns, '1', kKeyEnter, '2', '3', kKeyEnter});
  EXPECT_EQ(rig.engine.accept_field(), 1);
  EXPECT_TRUE(rig.engine.insert_mode());
  EXPECT_EQ(rig.engine.accept_field(), 2);
  EXPECT_EQ(a.get(), 1);
  EXPECT_EQ(b.get(), 23);  // calculator mode from the start
}

// No keys are queued, so the field has to return by itself, forwards and with its variable
// untouched.
TEST(TemplateEditor, PictureThatCannotBeEditedEndsAtOnce) {
  Rig rig;
  // A starting value other than zero makes an unwanted store of an empty field visible.
  Long t(100);
  const Screen form{
      .elements = {
          {.kind = ElementKind::kEntryField, .picture = &pic_time_ampm, .variable = t.ref()}}};
  rig.engine.open_screen(form);
  EXPECT_EQ(rig.engine.accept_field(), 1);
  EXPECT_EQ(t.get(), 100);
}

}  // namespace
}  // namespace tw
