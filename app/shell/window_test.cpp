// The window kit on a small window declared here: the layout's frame, shadow, title and
// message line where the layout puts them, and the accept loop's keys (a message shows
// for one round, Esc on the pause field and Ctrl+Esc leave, Ctrl+Enter runs the steps).

#include "app/shell/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_rig.h"
#include "app/shell/window_loop.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app::testing {
namespace {

// A find window: one text field and the message line.
struct FindLocals {
  FindLocals() {
    ScreenBuilder b = window.builder();
    b.add(text_element(5, 4, "Find:", colour::kWindowText));
    pause = b.field(pause_field(5, 10));
    text = b.field({.kind = ElementKind::kEntryField,
                    .colour = colour::kWindowChoice,
                    .row = 5,
                    .col = 10,
                    .highlight = colour::kKeyCap,
                    .picture = &pic_str25,
                    .variable = FIND.ref()});
  }
  String<25> FIND;
  Window window{{.height = 9,
                 .width = 44,
                 .row = 8,
                 .column = 18,
                 .help_topic = "FIND",
                 .title = {"Find", 21},
                 .message = MessageLine{.row = 3, .col = 8}}};
  FieldId pause, text;
};

// Runs the find window with the keys; returns the texts it was asked to find.
std::vector<std::string> run_find(AppRig& rig) {
  std::vector<std::string> searched;
  rig.stand_in("FIND", [&searched](Tallywick& t) {
    FindLocals f;
    t.screen.open_screen(f.window.screen);
    run_window(t.screen, f.window,
               {.message = t.g.MESSAGE.ref(),
                .accepted = clear_message(t.g.MESSAGE),
                .pause = f.pause,
                .ctrl_enter = CtrlEnter::kEveryField,
                .last_field = f.text,
                .on_field = [&](int field, std::uint16_t) {
                  if (field != f.text) return Step::kNext;
                  searched.push_back(clip(f.FIND.view()));
                  t.g.MESSAGE = "Not found";
                  return Step::kStay;
                }});
  });
  rig.run("FIND");
  return searched;
}

TEST(WindowKitTest, TheLayoutDrawsFrameShadowTitleAndMessageLine) {
  AppRig rig;
  rig.type("Grocer");
  rig.keys({kKeyEnter, kKeyCtrlEsc});
  EXPECT_EQ(run_find(rig), std::vector<std::string>{"Grocer"});
  const ScreenShot& first = rig.shot(0);
  // The frame's corners (8 x 43 from row 8, column 18), the row-3 cross line, the shadow.
  EXPECT_EQ(first.text(8, 18, 2), "\xC9\xCD");
  EXPECT_EQ(first.text(8, 60, 1), "\xBB");
  EXPECT_EQ(first.text(15, 18, 1), "\xC8");
  EXPECT_EQ(first.text(10, 18, 1), "\xCC");
  EXPECT_EQ(first.text(9, 61, 1), "\xB0");
  EXPECT_EQ(first.attr(9, 61), 0x08);
  EXPECT_EQ(first.text(9, 38, 4), "Find");
  EXPECT_EQ(first.attr(9, 38), 0x1B);
  EXPECT_EQ(first.attr(12, 19), 0x1B);  // the interior
  // The message of the search shows once, centred in its 30 columns, light red.
  const ScreenShot& after = rig.shot(rig.shot_count() - 1);
  EXPECT_EQ(after.text(10, 25, 30), center("Not found", 30));
  EXPECT_EQ(after.attr(10, 35), 0x1C);
}

TEST(WindowKitTest, KeysOfTheLoop) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::vector<std::string> searched;
  };
  const Case cases[] = {
      // The first Esc gives the field back its text, the second goes back to the pause
      // field, where Esc leaves.
      {"Esc on the pause field leaves", {'a', kKeyEsc, kKeyEsc}, {}},
      {"Ctrl+Esc leaves at once", {'a', kKeyCtrlEsc}, {}},
      {"Ctrl+Enter takes the text and runs the field's step",
       {'a', kKeyCtrlEnter, kKeyCtrlEsc},
       {"a"}},
      {"Enter runs it too; the window stays",
       {'a', kKeyEnter, 'b', kKeyEnter, kKeyCtrlEsc},
       {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppRig rig;
    for (std::uint16_t key : c.keys) rig.keys({key});
    EXPECT_EQ(run_find(rig), c.searched);
  }
}

}  // namespace
}  // namespace tw::app::testing
