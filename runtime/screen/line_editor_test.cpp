// The line editor, key by key: each case types keys into a one-field form (a
// position-only field 1 to catch leaving backwards, then the text field) and checks
// the stored text, which way the field was left and the beeps.

#include <gtest/gtest.h>

#include <vector>

#include "runtime/screen/screen_test_support.h"

namespace tw {
namespace {

using screen_test::Rig;

// Elements keep the address of their picture, so the pictures stand at namespace scope and outlive
// the forms. This one is as wide as a String<10>, so the view never scrolls; the 6-wide one below
// leaves four characters of such a variable out of view.
const Picture kStr10 = string_picture(10);
const Picture kStr6 = string_picture(6);

// The table fills this by position, so the order of the members is part of each case. A nonzero
// count of beeps is usually a refused key, but a case can also earn one by typing into the last
// position.
struct LineCase {
  const char* name;
  const char* initial;
  std::uint16_t flags;
  std::vector<std::uint16_t> keys;
  const char* stored;  // the variable afterwards (trailing blanks dropped)
  int returned;        // 2 = completed forwards, 1 = left backwards
  int beeps;
};

// The editor pads its text to the length of the variable, so "ab" is read back as "ab" and eight
// blanks. An expected text therefore cannot end in blanks, and a blank field compares as "".
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Each character becomes the key code of the same value, without the closing null. This holds for
// plain ASCII, which is what the cases type.
std::vector<std::uint16_t> chars(const char* s) {
  return std::vector<std::uint16_t>(s, s + std::strlen(s));
}
// A braced list cannot be an operand of +, which is why the table spells out the vector type next
// to chars().
std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a,
                                     const std::vector<std::uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::uint16_t kCtrlBackslash = ctrl_key('\\');

// The text is 10 long, which sets the edge cases. Tab goes from 0 to 8; the next stop, 16, is past
// the end, so the second Tab goes to 9 and a third beeps. Shift+Tab from 9 gives (9 - 1) / 8 * 8 =
// 8, from 8 it gives 0, and at 0 it beeps. A tenth typed letter is stored before its beep; with
// kFieldCompleteWhenFull it completes the field instead, so that case has no Enter.
const LineCase kLineCases[] = {
    {"typing overtypes from the first position", "abcdef", 0,
     chars("XY") + std::vector<std::uint16_t>{kKeyEnter}, "XYcdef", 2, 0},
    {"Ins switches to insert mode", "abcdef", 0,
     std::vector<std::uint16_t>{kKeyIns} + chars("XY") + std::vector<std::uint16_t>{kKeyEnter},
     "XYabcdef", 2, 0},
    {"insert into a full text beeps",
     "abcdefghij",
     0,
     {kKeyIns, 'X', kKeyEnter},
     "abcdefghij",
     2,
     1},
    {"insert mode forced by the field", "abc", kFieldInsert, {'X', kKeyEnter}, "Xabc", 2, 0},
    {"Right past the last character beeps",
     "abcdefghij",
     0,
     {kKeyEnd, kKeyRight, kKeyEnter},
     "abcdefghij",
     2,
     1},
    {"Left at the first position beeps", "abc", 0, {kKeyLeft, 'Z', kKeyEnter}, "Zbc", 2, 1},
    {"Home goes to the first position",
     "abcdef",
     0,
     {kKeyRight, kKeyRight, kKeyHome, 'Z', kKeyEnter},
     "Zbcdef",
     2,
     0},
    {"End goes after the last non-blank character",
     "abc",
     0,
     {kKeyEnd, 'Z', kKeyEnter},
     "abcZ",
     2,
     0},
    {"Tab goes to the next multiple of 8", "", 0, {kKeyTab, 'Z', kKeyEnter}, "        Z", 2, 0},
    {"Tab beyond the text goes to the last character (typing there beeps: the field is full)",
     "",
     0,
     {kKeyTab, kKeyTab, 'Z', kKeyEnter},
     "         Z",
     2,
     1},
    {"Tab at the end beeps", "", 0, {kKeyTab, kKeyTab, kKeyTab, kKeyEnter}, "", 2, 1},
    {"Shift+Tab goes to the previous multiple of 8 and never leaves",
     "abcdefghij",
     0,
     {kKeyTab, kKeyRight, kKeyShiftTab, 'Z', kKeyShiftTab, kKeyShiftTab, kKeyShiftTab, kKeyEnter},
     "abcdefghZj",
     2,
     1},
    {"Backspace in overtype blanks the character left",
     "abc",
     0,
     {kKeyEnd, kKeyBackspace, 'Z', kKeyEnter},
     "abZ",
     2,
     0},
    {"Backspace in insert mode closes up",
     "abc",
     0,
     {kKeyIns, kKeyRight, kKeyBackspace, 'Z', kKeyEnter},
     "Zbc",
     2,
     0},
    {"Backspace at the first position does nothing",
     "abc",
     0,
     {kKeyBackspace, kKeyEnter},
     "abc",
     2,
     0},
    {"Del closes up", "abc", 0, {kKeyDel, kKeyEnter}, "bc", 2, 0},
    {"Del with nothing left beeps", "abc", 0, {kKeyEnd, kKeyDel, kKeyEnter}, "abc", 2, 1},
    {"the keypad * key inserts a blank", "abc", 0, {kKeyRight, kKeyPrtSc, kKeyEnter}, "a bc", 2, 0},
    {"Ctrl+Home blanks the text", "abc", 0, {kKeyRight, kKeyCtrlHome, 'Z', kKeyEnter}, "Z", 2, 0},
    {"Ctrl+End blanks to the end",
     "abcdef",
     0,
     {kKeyRight, kKeyRight, kKeyCtrlEnd, kKeyEnter},
     "ab",
     2,
     0},
    {"Ctrl+\\ swaps the case and moves right",
     "abc",
     0,
     {kCtrlBackslash, kCtrlBackslash, kKeyEnter},
     "ABc",
     2,
     0},
    {"Down completes", "abc", 0, {'Z', kKeyDown}, "Zbc", 2, 0},
    {"Esc after a change restores and stays", "abc", 0, {'Z', kKeyEsc, kKeyEnter}, "abc", 2, 0},
    {"Esc without a change leaves backwards", "abc", 0, {kKeyEsc}, "abc", 1, 0},
    {"Up restores and leaves backwards", "abc", 0, {'Z', kKeyUp}, "abc", 1, 0},
    {"another key beeps", "abc", 0, {kKeyF1 + 1, kKeyEnter}, "abc", 2, 1},
    {"upper case field", "", kFieldUpperCase, {'a', 'b', kKeyEnter}, "AB", 2, 0},
    {"Ctrl+\\ beeps in an upper case field",
     "",
     kFieldUpperCase,
     {kCtrlBackslash, kKeyEnter},
     "",
     2,
     1},
    {"typing into the last position beeps", "", 0,
     chars("abcdefghij") + std::vector<std::uint16_t>{kKeyEnter}, "abcdefghij", 2, 1},
    {"full field completes with flag 0x1000", "", kFieldCompleteWhenFull, chars("abcdefghij"),
     "abcdefghij", 2, 0},
    {"leading blanks dropped when storing",
     "  ab",
     kFieldDropLeadingBlanks,
     {kKeyEnter},
     "ab",
     2,
     0},
    {"required field left blank flashes and stays",
     "",
     kFieldRequired,
     {kKeyEnter, 'x', kKeyEnter},
     "x",
     2,
     1},
};

// Ins switches the insert mode of the engine, not of one field, so each case gets its own Rig;
// otherwise one case's Ins would change how the next one types.
TEST(LineEditor, KeysOfTheLineEditor) {
  for (const LineCase& c : kLineCases) {
    Rig rig;
    String<10> var(c.initial);
    const Screen form{.elements = {{.kind = ElementKind::kEntryField, .row = 5, .col = 1},
                                   {.kind = ElementKind::kEntryField,
                                    .flags = c.flags,
                                    .row = 5,
                                    .col = 20,
                                    .picture = &kStr10,
                                    .variable = var.ref()}}};
    rig.engine.open_screen(form);
    // Field 1 has neither picture nor variable and is passed without a key. If that fails, the
    // numbers returned later mean nothing, so the whole test stops here.
    ASSERT_EQ(rig.engine.accept_field(), 1) << c.name;
    const std::optional<int> returned = rig.accept_after(c.keys);
    if (!returned) {
      // There is no field number to compare in this case, so the checks below are skipped and the
      // next case runs.
      ADD_FAILURE() << c.name << ": waited for more keys";
      continue;
    }
    EXPECT_EQ(*returned, c.returned) << c.name;
    // Leaving backwards stores nothing, so after Esc or Up the variable still has its initial
    // text.
    EXPECT_EQ(trimmed(var.text()), c.stored) << c.name;
    EXPECT_EQ(rig.beeps(), c.beeps) << c.name;
    // The field is shown again in the attribute it had before editing.
    EXPECT_EQ(rig.attr_at(5, 20), 0x07) << c.name;
    // A field that completes too early would leave keys unread, even where its stored text happens
    // to be right.
    EXPECT_EQ(rig.platform.keyboard().pending(), 0u) << c.name;
  }
}

TEST(LineEditor, ShowsTheFieldWidthAndScrollsOverALongerVariable) {
  Rig rig;
  String<10> var("abcdefghij");
  const Screen form{.elements = {{.kind = ElementKind::kEntryField,
                                  .highlight = 0x70,
                                  .picture = &kStr6,
                                  .variable = var.ref()}}};
  // Eight columns are read for a field six wide, so the two blanks at the end show that nothing is
  // drawn beyond its width.
  rig.probe_with_f1(1, 1, 8);
  // The first End stops at offset 5, the last visible position; the second goes to 9 and the view
  // starts at 9 - 6 + 1 = 4. Home then goes to 4, and again to 0. F1 is used up by help before the
  // editor sees it, so it does not move the cursor.
  rig.keys({kKeyF1, kKeyEnd, kKeyEnd, kKeyF1, kKeyHome, kKeyF1, kKeyHome, kKeyF1, kKeyRight, 'Z',
            kKeyEnter});
  rig.engine.open_screen(form);
  EXPECT_EQ(rig.engine.accept_field(), 1);
  ASSERT_EQ(rig.probes.size(), 4u);
  EXPECT_EQ(rig.probes[0], "abcdef  ");
  EXPECT_EQ(rig.probes[1], "efghij  ");  // End twice: the view follows the cursor
  EXPECT_EQ(rig.probes[2], "efghij  ");  // Home: first to the first visible position
  EXPECT_EQ(rig.probes[3], "abcdef  ");  // and then to the first position
  // All ten characters are stored, though only six were shown.
  EXPECT_EQ(var.text(), "aZcdefghij");
  EXPECT_EQ(rig.text_at(1, 1, 8), "aZcdef  ");
}

TEST(LineEditor, NumericVariableTakesOnlyNumberCharacters) {
  Rig rig;
  Long number(0);
  const Screen form{
      .elements = {
          {.kind = ElementKind::kEntryField, .picture = &kStr6, .variable = number.ref()}}};
  // Ctrl+Home first blanks the text made from the initial 0. The refused 'x' leaves text and
  // cursor as they were, so '2' lands right after '1'.
  rig.keys({kKeyCtrlHome, '1', 'x', '2', kKeyEnter});
  rig.engine.open_screen(form);
  EXPECT_EQ(rig.engine.accept_field(), 1);
  EXPECT_EQ(number.get(), 12);
  EXPECT_EQ(rig.beeps(), 1);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

TEST(LineEditor, NumLockIsOnWhileAFlaggedFieldIsEdited) {
  for (const bool allowed : {true, false}) {
    screen_test::Rig rig;
    rig.runtime.mutable_options().num_lock_switching = allowed;
    String<10> var;
    const Screen form{.elements = {{.kind = ElementKind::kEntryField,
                                    .flags = kFieldNumLock,
                                    .picture = &kStr10,
                                    .variable = var.ref()}}};
    bool during = false;
    // The filter runs while the editor waits for a key, after NumLock was switched and before it
    // is restored. Its 0 means that help used the key.
    rig.engine.set_help_hook(HelpHook{.key_filter =
                                          [&](std::uint16_t) {
                                            during = rig.platform.keyboard().num_lock();
                                            return std::uint16_t{0};
                                          },
                                      .default_topic = "T"});
    rig.keys({kKeyF1, kKeyEnter});
    rig.engine.open_screen(form);
    EXPECT_EQ(rig.engine.accept_field(), 1);
    EXPECT_EQ(during, allowed);
    // The state from before the field comes back, whether or not the option let it be switched.
    EXPECT_FALSE(rig.platform.keyboard().num_lock());
  }
}

}  // namespace
}  // namespace tw
