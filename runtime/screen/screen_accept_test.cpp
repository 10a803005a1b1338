// The accept loop: field order, leaving backwards, back-targets, repeated field groups,
// select_field, the program's field operations, alert keys, key fields, and the key
// wait with its idle procedure, screen blanking, Ctrl-Break and help.

#include <gtest/gtest.h>

#include "runtime/screen/picture/picture_catalogue.h"
#include "runtime/screen/screen_test_support.h"

namespace tw {
namespace {

using screen_test::ScreenTest;

const Picture kStr8 = string_picture(8);

// A form like the program's entry forms: an invisible first field that catches Esc,
// then a name, a date and an amount.
class FormTest : public ScreenTest {
 protected:
  String<8> name{"Ann"};
  Long date;
  Decimal<5, 2> amount;
  Screen form{.colour = 0x17,
              .elements = {
                  {.kind = ElementKind::kEntryField, .row = 2, .col = 2},
                  {.kind = ElementKind::kEntryField,
                   .row = 3,
                   .col = 10,
                   .highlight = 0x70,
                   .picture = &kStr8,
                   .variable = name.ref()},
                  {.kind = ElementKind::kEntryField,
                   .row = 4,
                   .col = 10,
                   .highlight = 0x70,
                   .picture = &pic_date,
                   .variable = date.ref()},
                  {.kind = ElementKind::kEntryField,
                   .row = 5,
                   .col = 10,
                   .highlight = 0x70,
                   .picture = &pic_amount_9,
                   .variable = amount.ref()},
              }};
};

TEST_F(FormTest, RunsTheFieldsInOrderAndRepeatsTheLast) {
  engine.open_screen(form);
  EXPECT_EQ(engine.last_key(), 0);
  EXPECT_EQ(engine.accept_field(), 1);  // the position-only field returns at once
  EXPECT_EQ(engine.current_field(), 1);
  keys({'B', 'o', 'b', kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(name.text(), "Bob     ");
  EXPECT_EQ(engine.last_key(), kKeyEnter);
  keys({kKeyEnter, kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 3);
  EXPECT_EQ(engine.accept_field(), 4);
  keys({'7', kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 4);  // after the last field the last runs again
  EXPECT_EQ(engine.current_field(), 4);
  EXPECT_EQ(text_at(3, 10, 8), "Bob     ");
  EXPECT_EQ(attr_at(3, 10), 0x07);  // back in the field's own colour
  EXPECT_EQ(attr_at(3, 9), 0x17);
}

TEST_F(FormTest, GoingBackPassesOverFieldsNotEntered) {
  engine.open_screen(form);
  EXPECT_EQ(engine.accept_field(), 1);
  keys({kKeyEnter, kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(engine.accept_field(), 3);
  amount = 1.25;
  // In the amount: a change and Esc restores and stays; the second Esc goes back to
  // the date; Up there goes back at once to the name, which completes.
  keys({'9', kKeyEsc, kKeyEsc, '1', kKeyUp, kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(amount.get(), 1.25);
  EXPECT_EQ(date.get(), 0);
  // Esc in the date goes back to the name; Esc in the first real field goes back to the
  // position-only field 1, which reports.
  keys({kKeyEsc, kKeyEsc});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(engine.last_key(), kKeyEsc);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(FormTest, SelectedFieldClearsTheEnteredMarksBetween) {
  engine.open_screen(form);
  EXPECT_EQ(engine.accept_field(), 1);
  keys({kKeyEnter, kKeyEnter, kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(engine.accept_field(), 3);
  EXPECT_EQ(engine.accept_field(), 4);
  engine.select_field(1);
  EXPECT_EQ(engine.accept_field(), 1);
  // Field 1 reported; now select 4: fields 2 and 3 lose their marks, so Esc in 4 goes
  // back past them to field 1.
  engine.select_field(4);
  keys({kKeyEsc});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_FALSE(engine.field_info(2)->entered);
  EXPECT_FALSE(engine.field_info(3)->entered);
  // Relative numbers: 0 is the field run last, kFieldAfter the one after it.
  engine.select_field(kFieldAfter);
  keys({kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 2);
  // A number without a field leaves no current field: the last field runs.
  engine.select_field(9);
  keys({kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 4);
}

TEST_F(FormTest, BackTargetNamesTheFieldToGoBackTo) {
  form.elements[3].back_target = 2;  // the amount goes back to the name
  engine.open_screen(form);
  EXPECT_EQ(engine.accept_field(), 1);
  keys({kKeyEnter, kKeyEnter, kKeyUp, kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(engine.accept_field(), 3);
  EXPECT_EQ(engine.accept_field(), 2);  // from 4 straight to 2
  form.elements[3].back_target = kFieldBefore;
  engine.select_field(4);
  keys({kKeyUp, kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 3);
}

TEST_F(FormTest, DisplayUpdateAndEraseFields) {
  date = static_cast<std::int32_t>(std::stol(picture_deformat(" 1/05/90", &pic_date)));
  amount = 12.5;
  engine.open_screen(form);
  engine.display_fields();
  EXPECT_EQ(text_at(3, 10, 8), "Ann     ");
  EXPECT_EQ(text_at(4, 10, 8), " 1/05/90");
  EXPECT_EQ(text_at(5, 10, 9), "    12.50");
  EXPECT_EQ(engine.field_info(4)->screen_value, "    12.50");

  // Ctrl+Enter as an alert key: the typed text is shown, the variable unchanged, and
  // update_fields takes it from the screen.
  engine.set_alert_keys(kKeyCtrlEnter);
  EXPECT_EQ(engine.accept_field(), 1);
  keys({'Z', 'o', 'e', kKeyCtrlEnter});
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(engine.last_key(), kKeyCtrlEnter);
  EXPECT_EQ(text_at(3, 10, 8), "Zoe     ");
  EXPECT_EQ(name.text(), "Ann     ");
  engine.update_fields(2);
  EXPECT_EQ(name.text(), "Zoe     ");

  engine.erase_fields(4, 3);
  EXPECT_EQ(text_at(4, 10, 8), "        ");
  EXPECT_EQ(text_at(5, 10, 9), "         ");
  EXPECT_EQ(date.get(), 0);
  EXPECT_EQ(amount.get(), 0.0);
  EXPECT_EQ(name.text(), "Zoe     ");
}

TEST_F(FormTest, AlertKeysEndTheFieldAndKeepOnlySixteenRanges) {
  engine.open_screen(form);
  engine.set_alert_keys(kKeyCtrlEsc);
  engine.set_alert_keys(alt_key('Z'), alt_key('A'));  // a range, in either order
  for (int i = 0; i < 15; ++i)
    engine.set_alert_keys(static_cast<std::uint16_t>('a' + i));  // 17 in all
  EXPECT_EQ(engine.accept_field(), 1);
  keys({'X', 'o', 'n'});  // 'n' (the 16th range) ends the field; 'o' (the 17th) is text
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(engine.last_key(), 'n');
  EXPECT_EQ(text_at(3, 10, 8), "Xon     ");
  EXPECT_EQ(name.text(), "Ann     ");
  keys({kKeyCtrlEsc});
  EXPECT_EQ(engine.accept_field(), 3);
  EXPECT_EQ(engine.last_key(), kKeyCtrlEsc);
  keys({alt_key('M')});
  EXPECT_EQ(engine.accept_field(), 4);
  EXPECT_EQ(engine.last_key(), alt_key('M'));
  engine.set_alert_keys();
  keys({'o', kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 4);
}

// An alert key is handed to the field as Enter, so the field's checks apply: a blank
// required field flashes, an invalid date beeps, and the user stays in the field.
// Ctrl+Esc alone leaves at once from any field.
TEST_F(FormTest, AlertKeysAreCheckedAsEnterExceptCtrlEsc) {
  using Keys = std::vector<std::uint16_t>;
  form.elements[1].flags = kFieldRequired;
  form.elements[3].flags = kFieldRequired;
  name = "";
  engine.open_screen(form);
  engine.set_alert_keys({kKeyCtrlEnter, kKeyCtrlEsc});
  EXPECT_EQ(engine.accept_field(), 1);

  EXPECT_EQ(accept_after(Keys{kKeyCtrlEnter, kKeyCtrlEsc}), 2);
  EXPECT_EQ(engine.last_key(), kKeyCtrlEsc);
  EXPECT_EQ(beeps(), 1);  // the error flash for Ctrl+Enter

  // 13/45/90 with Ctrl+Enter beeps and stays; corrected, Enter stores the date.
  EXPECT_EQ(accept_after(Keys{'1', '3', '4', '5', '9', '0', kKeyCtrlEnter, kKeyEsc, '1', '/', '5',
                              '/', '9', '0', kKeyEnter}),
            3);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(date.get(), std::stol(picture_deformat(" 1/05/90", &pic_date)));

  EXPECT_EQ(accept_after(Keys{kKeyCtrlEnter, kKeyCtrlEsc}), 4);  // a required zero amount
  EXPECT_EQ(beeps(), 3);

  engine.select_field(3);
  EXPECT_EQ(accept_after(Keys{'1', '3', '4', '5', '9', '0', kKeyCtrlEsc}), 3);
  EXPECT_EQ(engine.last_key(), kKeyCtrlEsc);
  EXPECT_EQ(beeps(), 3);
  EXPECT_EQ(date.get(), std::stol(picture_deformat(" 1/05/90", &pic_date)));
}

TEST_F(ScreenTest, RepeatedFieldGroupRunsOncePerInstance) {
  Long index(0);
  String<4> code;
  Long qty;
  const Screen s{.elements = {
                     {.kind = ElementKind::kEntryField, .row = 1, .col = 1},
                     {.kind = ElementKind::kRepeat,
                      .row = 3,
                      .col = 1,
                      .repeat = 1,
                      .rows = 3,
                      .cols = 1,
                      .row_step = 1,
                      .index = index.ref(),
                      .first_field = 2,
                      .last_field = 3,
                      .referring = 2},
                     {.kind = ElementKind::kEntryField,
                      .row = 3,
                      .col = 1,
                      .repeat = 1,
                      .picture = &kStr8,
                      .variable = code.ref()},
                     {.kind = ElementKind::kEntryField,
                      .row = 3,
                      .col = 10,
                      .repeat = 1,
                      .picture = &pic_num5,
                      .variable = qty.ref()},
                     {.kind = ElementKind::kEntryField, .row = 10, .col = 1, .picture = &pic_num5},
                 }};
  engine.open_screen(s);
  index = 1;
  EXPECT_EQ(engine.accept_field(), 1);
  keys({'a', kKeyEnter, kKeyEnter, 'b', kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(engine.accept_field(), 3);
  EXPECT_EQ(engine.accept_field(), 2);  // the group again, for instance 2
  EXPECT_EQ(index.get(), 2);
  EXPECT_EQ(text_at(3, 1, 4), "a   ");
  EXPECT_EQ(text_at(4, 1, 4), "b   ");
  // Up in field 3 goes to field 2 of the same instance; Up there, on the group's first
  // field of instance 2, goes to the group's last field of instance 1.
  keys({kKeyUp, kKeyUp, kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 3);
  EXPECT_EQ(index.get(), 1);
  keys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(index.get(), 2);
  EXPECT_EQ(engine.accept_field(), 3);
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(engine.accept_field(), 3);
  EXPECT_EQ(index.get(), 3);
  EXPECT_EQ(engine.accept_field(), 4);  // the group is done after instance 3
}

TEST_F(ScreenTest, LeavingTheFirstFieldBackwardsBeepsAndStaysThere) {
  String<8> text;
  const Screen s{.elements = {{.kind = ElementKind::kEntryField,
                               .row = 3,
                               .col = 5,
                               .picture = &kStr8,
                               .variable = text.ref()},
                              {.kind = ElementKind::kEntryField,
                               .row = 4,
                               .col = 5,
                               .picture = &kStr8,
                               .variable = text.ref()}}};
  engine.open_screen(s);
  keys({kKeyEsc, 'x', kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(text.text(), "x       ");
  keys({kKeyUp, kKeyUp, kKeyEnter});  // from field 2 to field 1 silently, then beep
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(beeps(), 2);
}

TEST_F(ScreenTest, KeyFieldShowsItsTextUntilAKey) {
  platform.console().fill('.', 0x07);
  const Screen s{
      .flags = kScreenStored | kScreenNoClear,
      .elements = {
          {.kind = ElementKind::kEntryField, .row = 5, .col = 13},
          {.kind = ElementKind::kKeyField, .colour = 0x71, .row = 5, .col = 13, .text = "Enter"},
          {.kind = ElementKind::kEntryField, .row = 5, .col = 13}}};
  engine.open_screen(s);
  probe_with_f1(5, 12, 7);
  EXPECT_EQ(engine.accept_field(), 1);
  keys({kKeyF1, alt_key('P')});
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(engine.last_key(), alt_key('P'));
  EXPECT_EQ(probes, std::vector<std::string>{".Enter."});
  EXPECT_EQ(text_at(5, 12, 7), ".......");  // the cells are put back
  engine.select_field(2);
  keys({kKeyEsc});
  EXPECT_EQ(engine.accept_field(), 1);  // Esc leaves backwards
}

TEST_F(ScreenTest, NoOpenScreenStopsWithError58) {
  keys({kKeyEnter});  // continue at the stop screen
  EXPECT_EQ(engine.accept_field(), 0);
  EXPECT_EQ(runtime.error_code(), 58);
  EXPECT_EQ(engine.current_field(), 0);
  EXPECT_EQ(engine.screen_field_count(), 0);
  const Screen empty{.height = 3, .width = 3, .row = 1, .column = 1};
  engine.open_screen(empty);
  EXPECT_EQ(engine.accept_field(), 0);
}

// --- The key wait
// -------------------------------------------------------------------------------------

class KeyWaitTest : public ScreenTest {
 protected:
  KeyWaitTest() {
    runtime.procedures().add("TICK", [this] {
      ++ticks;
      displayed.push_back(platform.console().display_enabled());
      engine.show_text(25, 70, "tick");  // an idle procedure may write anywhere
    });
  }
  int ticks = 0;
  std::vector<bool> displayed;
  String<8> name;
  Screen s{.elements = {{.kind = ElementKind::kEntryField,
                         .row = 3,
                         .col = 5,
                         .picture = &kStr8,
                         .variable = name.ref()}}};
};

TEST_F(KeyWaitTest, IdleProcedureRunsEveryInterval) {
  engine.set_idle_procedure("TICK", 2);  // 36 ticks, about 1.98 s
  engine.open_screen(s);
  platform.keyboard().push_pause(6000);
  keys({'a', kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(engine.last_output_area().row, 3);  // the field's area again
  EXPECT_EQ(name.text(), "a       ");

  engine.set_idle_procedure("TICK");  // seconds omitted: 18 ticks
  platform.keyboard().push_pause(2100);
  keys({kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(ticks, 5);

  engine.set_idle_procedure();
  platform.keyboard().push_pause(3000);
  keys({kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(ticks, 5);
}

TEST_F(KeyWaitTest, DisplayBlanksAfterTheBlankingTimeAndTheWakingKeyIsDropped) {
  runtime.mutable_options().blank_ticks = 91;  // 5 seconds
  engine.set_idle_procedure("TICK", 1);
  engine.open_screen(s);
  platform.keyboard().push_pause(4000);
  keys({'a'});
  platform.keyboard().push_pause(6000);
  keys({'b', 'c', kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(name.text(), "ac      ");  // 'b' only woke the display
  EXPECT_TRUE(platform.console().display_enabled());
  ASSERT_GE(displayed.size(), 9u);
  EXPECT_TRUE(displayed[2]);       // 3 s after the start
  EXPECT_TRUE(displayed[6]);       // 3 s after 'a'
  EXPECT_FALSE(displayed.back());  // 6 s after 'a'
}

TEST_F(KeyWaitTest, KeysReadOutsideFieldsRestartTheBlankingTime) {
  runtime.mutable_options().blank_ticks = 91;  // 5 seconds
  engine.open_screen(s);
  platform.keyboard().push_pause(4000);
  keys({'x'});
  EXPECT_EQ(engine.read_raw_key(), 'x');  // as a help window or a prompt reads it
  platform.keyboard().push_pause(3000);
  keys({'a', kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(name.text(), "a       ");  // 3 s after 'x': the display stayed on
}

TEST_F(KeyWaitTest, CtrlBreakGoesToTheStopScreen) {
  engine.open_screen(s);
  platform.keyboard().push_break();
  keys({kKeyEnter});  // Enter on the stop screen continues
  keys({'x', kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_FALSE(platform.break_flag().pending());
  EXPECT_EQ(name.text(), "x       ");
}

TEST_F(KeyWaitTest, HelpKeysGoToTheHookWhileATopicIsSet) {
  std::vector<std::pair<std::string, std::string>> topics;
  std::vector<std::uint16_t> help_keys;
  engine.set_help_hook(
      HelpHook{.key_filter =
                   [&](std::uint16_t k) {
                     help_keys.push_back(k);
                     return std::uint16_t{0};
                   },
               .set_topic = [&](std::string_view field,
                                std::string_view screen) { topics.emplace_back(field, screen); }});
  Screen helped{
      .help_topic = "FORM",
      .elements = {
          {.kind = ElementKind::kEntryField,
           .help_topic = "NAME",
           .picture = &kStr8,
           .variable = name.ref()},
          {.kind = ElementKind::kEntryField, .row = 2, .picture = &kStr8, .variable = name.ref()}}};
  engine.open_screen(helped);
  keys({kKeyF1, kKeyEnter, kKeyShiftF1, kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(engine.current_help_topic(), "FORM");
  EXPECT_EQ(engine.accept_field(), 2);
  EXPECT_EQ(help_keys, (std::vector<std::uint16_t>{kKeyF1, kKeyShiftF1}));
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_EQ(topics[0], (std::pair<std::string, std::string>{"NAME", "FORM"}));
  EXPECT_EQ(topics[1], (std::pair<std::string, std::string>{"", "FORM"}));

  // A window without fields waiting for a key: its own topic, not the last field's.
  const Screen window{.height = 3, .width = 10, .row = 5, .column = 5, .help_topic = "WINDOW"};
  engine.open_screen(window);
  keys({kKeyF1, 'x'});
  EXPECT_EQ(engine.wait_key(), 'x');
  EXPECT_EQ(engine.current_help_topic(), "WINDOW");
  EXPECT_EQ(help_keys.size(), 3u);
  EXPECT_EQ(topics.back(), (std::pair<std::string, std::string>{"", "WINDOW"}));
  engine.close_screen(window);

  // A blank topic everywhere lets F1 through to the field (where it beeps).
  engine.open_screen(s);
  keys({kKeyF1, kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(help_keys.size(), 3u);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(KeyWaitTest, WithoutAHelpModuleF1ShowsNoHelpIsAvailable) {
  const Screen helped{.help_topic = "FORM", .elements = s.elements};
  engine.open_screen(helped);
  const Console::Cells before = platform.console().cells();
  std::string shown;
  platform.keyboard().set_exhausted_limit(50);
  platform.keyboard().set_on_exhausted([&] {
    if (!shown.empty()) throw screen_test::OutOfKeys{};
    shown = text_at(10, 20, 40);
    keys({kKeyEsc, kKeyEnter});
  });
  keys({kKeyF1});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(shown, "\xBA         No help is available         \xBA");
  EXPECT_EQ(beeps(), 1);
  EXPECT_TRUE(platform.console().cells() == before);  // the box is gone without a trace
}

TEST_F(ScreenTest, BeepFollowsTheSoundSwitch) {
  engine.beep();
  engine.beep(440, 55);
  engine.beep(50, 10);  // below 100 Hz only waits
  const std::uint32_t t0 = platform.clock().ticks();
  engine.beep(-1, 0);  // sound off
  engine.beep();
  EXPECT_EQ(platform.clock().ticks(), t0);  // nor waits
  engine.beep(-1, 1);
  engine.beep(200);
  EXPECT_EQ(platform.sound().beeps(),
            (std::vector<MemorySound::Beep>{{150, 16}, {440, 55}, {200, 16}}));

  Rig quiet;
  quiet.runtime.mutable_options().sound_on = false;
  ScreenEngine silent(quiet.runtime);
  silent.beep();
  EXPECT_TRUE(quiet.platform.sound().beeps().empty());
}

}  // namespace
}  // namespace tw
