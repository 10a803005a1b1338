// CHECK_SIZE, FORM_CHECK and NAME over the in-memory platform: the check length, the
// layout editor's pages, F2 and what reaches the check-format file.

#include <gtest/gtest.h>

#include <fstream>

#include "app/printing/check_layout.h"
#include "app/printing/printing_test_support.h"
#include "runtime/core/string_ops.h"

namespace tw::app::testing {
namespace {

constexpr std::uint16_t kKeyF2 = kKeyF1 + 1;

// Format 1 as it stands in the file.
void read_format(Tallywick& t) {
  t.FOR.FORMAT_NO = 1;
  t.for_file.get_by_key(kForFormatKey);
  ASSERT_EQ(t.rt.error_code(), 0);
}
std::string line_text(Tallywick& t, int n) {
  return clip(t.FOR.GROUP.element_unchecked(n - 1).LINE_FORMAT.view());
}
const DataField& entry(Tallywick& t, int k) { return t.FOR.DATA_FIELDS.element_unchecked(k - 1); }

TEST(CheckSizeTest, RefusesBadLengthsThenBlanksTheLinesPastTheNewOneBeforeTheEditor) {
  AppRig rig;
  deliver_format(rig, 4, {"one", "two [04 Payee]", "three", "four [05 Amount ]"});
  int format_edit = -1, request = -1, lines_in_file = -1;
  std::string line_three;
  rig.stand_in("FORM_CHECK", [&](Tallywick& t) {
    format_edit = t.FOR.LINES.get() == 2 ? t.g.FORMAT_EDIT.get() : -1;
    request = t.g.REQUEST.get();
    read_format(t);
    lines_in_file = t.FOR.LINES.get();
    line_three = line_text(t, 3);
  });
  rig.type("67");
  rig.keys({kKeyEnter});
  rig.type("0");
  rig.keys({kKeyEnter});
  rig.type("2");
  rig.keys({kKeyEnter});
  rig.run("CHECK_SIZE", {}, [](Tallywick& t) {
    EXPECT_EQ(t.g.FORMAT_EDIT.get(), 0);
    EXPECT_EQ(t.g.REQUEST.get(), 0);
    // Without a new compilation the print positions stay those of the last one.
    read_format(t);
    EXPECT_EQ(t.FOR.NBR_OF_FIELD.get(), 2);
    EXPECT_EQ(entry(t, 2).ROW.get(), 4);
  });
  EXPECT_EQ(rig.platform.memory.sound().beeps().size(), 2u);
  // The window is at screen row 14, column 23: its message on row 17 from column 26.
  EXPECT_EQ(rig.shot(3).text(17, 26, 30), "     Only 66 lines allowed    ");
  EXPECT_EQ(rig.shot(3).text(15, 35, 12), "Check Length");
  EXPECT_EQ(format_edit, 1);
  EXPECT_NE(request, 0);
  EXPECT_EQ(lines_in_file, 2);
  EXPECT_EQ(line_three, "");
}

TEST(CheckSizeTest, ADamagedLayoutOrPrintFieldFileIsNamedBeforeAnythingIsEdited) {
  for (const char* damaged : {"CHK_FORM.DAT", "CHK_NAME.DAT"}) {
    SCOPED_TRACE(damaged);
    AppRig rig;
    deliver_format(rig, 4, {"one", "two [04 Payee]", "three", "four [05 Amount ]"});
    {
      std::fstream f(rig.path(damaged), std::ios::in | std::ios::out | std::ios::binary);
      f.write(std::string(100, '\0').data(), 100);  // not a data file of the engine
    }
    bool edited = false;
    rig.stand_in("FORM_CHECK", [&](Tallywick&) { edited = true; });
    rig.keys({kKeyEnter});  // goes on from the stop screen
    EXPECT_EQ(rig.run("CHECK_SIZE"), 0);
    EXPECT_FALSE(edited);
    bool named = false;
    for (std::size_t i = 0; i < rig.shot_count(); ++i) {
      for (int r = 1; r <= 25; ++r) {
        named = named || rig.shot(i).row(r).find("'C:\\" + std::string(damaged) +
                                                 ": INVALID QUENTAR FILE'") != std::string::npos;
      }
    }
    EXPECT_TRUE(named);
  }
}

TEST(FormCheckTest, ThirtyLinesEditInTwoPagesAndTheEndCompilesTheLayout) {
  AppRig rig;
  std::vector<std::string> lines(30, "");
  lines[0] = "[04 Payee]";
  lines[24] = "[05 Amount ]";
  deliver_format(rig, 30, lines);
  // CHECK_SIZE keeps 30; on page 1 the payee moves 5 columns right (line 1 typed
  // anew), Ctrl+Enter ends the page; page 2 runs through its 8 lines with Enter.
  rig.keys({kKeyEnter});
  rig.type("     [04 Payee]");
  rig.keys({kKeyCtrlEnter});
  for (int n = 23; n <= 30; ++n) rig.keys({kKeyEnter});
  rig.run("CHECK_SIZE", {}, [](Tallywick& t) {
    read_format(t);
    EXPECT_EQ(line_text(t, 1), "     [04 Payee]");
    ASSERT_EQ(t.FOR.NBR_OF_FIELD.get(), 2);
    EXPECT_EQ(entry(t, 1).COL.get(), 6);
    EXPECT_EQ(entry(t, 1).LENGTH.get(), 10);
    EXPECT_EQ(entry(t, 1).DATA_NBR.get(), 4);
    EXPECT_EQ(entry(t, 2).ROW.get(), 25);
    EXPECT_EQ(t.g.REQUEST.get(), 0);
  });
  // Page 1: the ruler, line numbers, the first line in its entry.
  const ScreenShot& page1 = rig.shot(1);
  EXPECT_EQ(page1.text(1, 3, 10),
            "1\xF9\xF9\xF9"
            "5\xF9\xF9\xF9"
            "10");
  EXPECT_EQ(page1.text(2, 1, 13), " 1[04 Payee] ");
  EXPECT_EQ(page1.text(23, 1, 2), "22");
  EXPECT_EQ(page1.text(24, 1, 4), "LINE");
  // Page 2: lines 23-30, the rest blank and unnumbered.
  const ScreenShot& page2 = rig.shot(1 + 15 + 1);
  EXPECT_EQ(page2.text(2, 1, 2), "23");
  EXPECT_EQ(page2.text(4, 1, 14), "25[05 Amount ]");
  EXPECT_EQ(page2.text(9, 1, 2), "30");
  EXPECT_EQ(page2.text(10, 1, 80), std::string(80, ' '));
}

TEST(FormCheckTest, EscOnPageOneSavesNothingAndClearsTheBuffer) {
  AppRig rig;
  deliver_format(rig, 3, {"[04 Payee]"});
  rig.keys({kKeyEnter});  // the length stays 3
  rig.type("changed");
  rig.keys({kKeyEnter, kKeyEsc, kKeyEsc, kKeyEsc});  // line 2, back to line 1, then leave
  // Row 24 of the screen under the windows (the register screen's bottom line) comes
  // back whole when the editor closes.
  const std::string bottom(80, '=');
  rig.run(
      "CHECK_SIZE", [&](Tallywick& t) { t.screen.show_text(24, 1, bottom); },
      [](Tallywick& t) {
        EXPECT_EQ(t.FOR.LINES.get(), 0);  // the editor cleared the buffer
        read_format(t);
        EXPECT_EQ(line_text(t, 1), "[04 Payee]");
        EXPECT_EQ(t.FOR.NBR_OF_FIELD.get(), 1);
      });
  EXPECT_EQ(rig.text(24, 1, 80), bottom);
}

TEST(FormCheckTest, F2TypesThePickedMarkerAtTheCursorCutAtTheLineEnd) {
  AppRig rig;
  deliver_format(rig, 2, {"ab", ""});
  rig.keys({kKeyEnter});  // length 2
  // Line 1: the cursor after "ab", F2, the fourth field (Payee).
  rig.keys({kKeyRight, kKeyRight, kKeyF2, kKeyDown, kKeyDown, kKeyDown, kKeyEnter});
  // Line 2: the cursor in check column 70, F2, the date: its marker is cut at 78.
  rig.keys({kKeyEnd});
  for (int c = 1; c < 70; ++c) rig.keys({kKeyRight});
  rig.keys({kKeyF2, kKeyDown, kKeyEnter});
  rig.run("CHECK_SIZE", {}, [](Tallywick& t) {
    read_format(t);
    EXPECT_EQ(line_text(t, 1), "ab[04 Payee......................................]");
    EXPECT_EQ(line_text(t, 2), std::string(69, ' ') + "[02  /  /");
    ASSERT_EQ(t.FOR.NBR_OF_FIELD.get(), 2);
    EXPECT_EQ(entry(t, 1).COL.get(), 3);
    EXPECT_EQ(entry(t, 1).LENGTH.get(), 48);
    EXPECT_EQ(entry(t, 2).COL.get(), 70);
    EXPECT_EQ(entry(t, 2).LENGTH.get(), 11);  // no "]": the default 12, cut at column 80
  });
  // The list: seven print fields with their marker texts, the first highlighted.
  // The list opens below the cursor's row.
  const ScreenShot& list = rig.shot(4);
  EXPECT_EQ(list.text(4, 30, 22), "Available Print Fields");
  EXPECT_EQ(list.text(8, 3, 20), "Text                ");
  EXPECT_EQ(list.text(8, 24, 18), "[01Your text here]");
  EXPECT_EQ(list.text(11, 3, 5), "Payee");
}

TEST(NameTest, EnterPicksTheHighlightedFieldAndEscPicksNothing) {
  AppRig rig;
  deliver_format(rig, 1, {""});
  rig.keys({kKeyDown, kKeyDown, kKeyEnter, kKeyEsc});
  rig.run(
      "NAME", [](Tallywick& t) { t.g.REQUEST = 4; },
      [](Tallywick& t) {
        EXPECT_EQ(t.g.REQUEST.get(), 0);
        EXPECT_EQ(t.NAM.FIELD_NBR.get(), 3);
        EXPECT_EQ(clip(t.NAM.FIELD_TEXT.view()), "[03 No.]");
        t.g.REQUEST = 4;
        t.rt.call("NAME");
        EXPECT_EQ(t.g.REQUEST.get(), 4);
      });
}

}  // namespace
}  // namespace tw::app::testing
