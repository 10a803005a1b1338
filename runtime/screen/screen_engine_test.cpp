// Opening, placing, drawing and closing screens; the drawing operations.

#include "runtime/screen/screen_engine.h"

#include <gtest/gtest.h>

#include "runtime/screen/picture/picture_catalogue.h"
#include "runtime/screen/screen_attributes.h"
#include "runtime/screen/screen_test_support.h"

namespace tw {
namespace {

using namespace std::string_view_literals;
using screen_test::ScreenTest;

// Drives a ScreenEngine over the in-memory platform and checks the characters and attributes that
// end up in the console's cells. Each engine test opens a Screen or calls a drawing operation
// directly, then reads cells back with text_at and attr_at, which count rows and columns from 1,
// while console().at counts from 0. The engine keeps a pointer to an open Screen, so a test's
// Screen objects must outlive the time they are open. State such as the last output area, the
// program colour and the stack of open screens carries over between calls, so the order of steps
// within a test matters. The helper here builds a plain window without elements; an empty row or
// column leaves that coordinate to the engine.
Screen window(int height, int width, std::optional<int> row, std::optional<int> col) {
  return Screen{.colour = 0x1E,
                .height = static_cast<std::uint8_t>(height),
                .width = static_cast<std::uint8_t>(width),
                .row = row,
                .column = col};
}

// Adds nothing to the fixture: GoogleTest builds a new one for each test, so no console contents,
// colours or open screens carry over from one test to the next.
class OpenScreenTest : public ScreenTest {};

TEST_F(OpenScreenTest, PlacesWindows) {
  struct Case {
    const char* name;
    int height, width;
    // An empty value makes the engine derive the coordinate from the last output area.
    std::optional<int> row, col;
    OutputArea last;  // the last output area before opening
    int top, left;
  };
  // Rows, on 25 lines: height 5 after row 10 starts at 11; height 8 after row 20 would end at 28,
  // so it goes above, at 20 - 8 = 12; height 15 around row 12 fits neither way and is centred at
  // (25 - 15) / 2 + 1 = 6. Columns, on 80: 20 + 8 = 28 fits; width 30 from 68 would pass column
  // 80, so it ends at column 60 and starts at 31; width 40 fits neither way and is centred at 21.
  const Case cases[] = {
      {"given row and column", 24, 53, 1, 14, {}, 1, 14},
      {"below the reference row", 5, 10, std::nullopt, 30, {10, 5, 8}, 11, 30},
      {"no room below, room above", 8, 10, std::nullopt, 30, {20, 5, 8}, 12, 30},
      {"room neither below nor above: centred", 15, 10, std::nullopt, 30, {12, 5, 8}, 6, 30},
      {"right of the last output area", 3, 20, 5, std::nullopt, {10, 20, 8}, 5, 28},
      {"too wide on the right: right-aligned to the column",
       3,
       30,
       5,
       std::nullopt,
       {10, 60, 8},
       5,
       31},
      {"too wide and column smaller than the width: centred",
       3,
       40,
       5,
       std::nullopt,
       {10, 30, 30},
       5,
       21},
  };
  for (const Case& c : cases) {
    const Screen s = window(c.height, c.width, c.row, c.col);
    // Set the last output area through show_text of a text as wide as the area.
    engine.show_text(c.last.row, c.last.column,
                     std::string(static_cast<std::size_t>(c.last.width), ' '));
    // The output area has to be set before this call, because the missing coordinates are worked
    // out from it on opening.
    engine.open_screen(s);
    EXPECT_EQ(engine.row_of(s), c.top) << c.name;
    EXPECT_EQ(engine.col_of(s), c.left) << c.name;
    // Closing here lets every case start with no screen open, so an earlier window can't influence
    // the next placement.
    engine.close_screen(s);
  }
}

// Covers the order of drawing within a window: elements are drawn in list order, so a later frame
// line could wipe an earlier text unless its middle cells are skipped.
TEST_F(OpenScreenTest, DrawsFrameAndKeepsTheInsideOfRunsOfSeeThrough) {
  platform.console().fill('x', 0x07);
  // In the run-length texts 0xFF introduces a run: the next byte is the character and the one
  // after it the count, so FF CD 08 gives eight CD cells. A run of character 0 leaves its cells as
  // they are. The sv suffix matters, since it keeps the length of a literal with a zero byte
  // inside.
  const Screen s{.colour = 0x1B,
                 .height = 4,
                 .width = 10,
                 .row = 3,
                 .column = 5,
                 .elements = {
                     {.kind = ElementKind::kText,
                      .flags = kElementHasText | kElementRunLength,
                      .colour = 0x1F,
                      .row = 1,
                      .col = 1,
                      .text = "\xC9\xFF\xCD\x08\xBB"sv},
                     {.kind = ElementKind::kText,
                      .flags = kElementHasText,
                      .colour = 0x1E,
                      .row = 2,
                      .col = 3,
                      .text = "ab"sv},
                     // Left edge, eight untouched cells, right edge: the text "ab" stays.
                     {.kind = ElementKind::kText,
                      .flags = kElementHasText | kElementRunLength,
                      .colour = 0x1F,
                      .row = 2,
                      .col = 1,
                      .text = "\xBA\xFF\x00\x08\xBA"sv},
                     {.kind = ElementKind::kText,
                      .flags = kElementHasText | kElementRunLength,
                      .colour = 0x1F,
                      .row = 4,
                      .col = 1,
                      .text = "\xC8\xFF\xCD\x08\xBC"sv},
                 }};
  engine.open_screen(s);
  EXPECT_EQ(text_at(3, 4, 12), "x\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBBx");
  // Element positions are relative to the window and start at 1: row 2, column 3 in a window at 3,
  // 5 lands on display row 4, column 7. The x at each end shows that nothing is drawn outside the
  // window's ten columns.
  EXPECT_EQ(text_at(4, 4, 12), "x\xBA ab     \xBAx");
  EXPECT_EQ(text_at(5, 4, 12), "x          x");  // cleared in the screen colour
  EXPECT_EQ(attr_at(5, 6), 0x1B);
  EXPECT_EQ(attr_at(4, 7), 0x1E);
  EXPECT_EQ(attr_at(4, 5), 0x1F);

  // Closing a window puts back both the characters and the attributes it covered.
  engine.close_screen(s);
  EXPECT_EQ(text_at(4, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(attr_at(4, 6), 0x07);
}

// A Screen with neither height nor width is a full screen. Opening it takes the window below off
// the stack, which is why the count is 1 and not 2.
TEST_F(OpenScreenTest, FullScreenDropsTheWindowsUnderIt) {
  platform.console().fill('x', 0x07);
  const Screen full{.colour = 0x17};
  const Screen w1 = window(3, 10, 2, 2);
  engine.open_screen(w1);
  engine.open_screen(full);
  EXPECT_EQ(engine.open_screen_count(), 1);
  engine.show_text(1, 1, "full");
  engine.close_screen(full);
  // The last screen was a full screen: the display is cleared, not given back.
  EXPECT_EQ(text_at(1, 1, 80), std::string(80, ' '));
  // Row 3 was covered by the dropped window as well; blanks here instead of x show that its saved
  // background isn't brought back either.
  EXPECT_EQ(text_at(3, 1, 80), std::string(80, ' '));
}

TEST_F(OpenScreenTest, ColourAreaShowsWhatWasUnderTheScreen) {
  platform.console().fill('x', 0x2A);
  // Counted from 0, this is display row 11, column 30: the second cell of the transparent area,
  // which starts at 10 + 2 - 1 = 11 and 25 + 5 - 1 = 29. A different character and colour prove
  // that each cell is copied separately.
  platform.console().at(10, 29) = Cell{'y', 0x4C};
  const Screen s{.flags = kScreenStored | kScreenShowsBackground,
                 .colour = 0x1F,
                 .height = 3,
                 .width = 10,
                 .row = 10,
                 .column = 25,
                 .elements = {{.kind = ElementKind::kColourArea,
                               .flags = kElementTransparent | kElementCopyBackground,
                               .row = 2,
                               .col = 5,
                               .height = 1,
                               .width = 2},
                              {.kind = ElementKind::kColourArea,
                               .colour = 0x70,
                               .row = 3,
                               .col = 1,
                               .height = 1,
                               .width = 3}}};
  engine.open_screen(s);
  EXPECT_EQ(text_at(11, 25, 10), "    xy    ");
  EXPECT_EQ(attr_at(11, 29), 0x2A);
  EXPECT_EQ(attr_at(11, 30), 0x4C);
  // One column left of the transparent area the window's own colour applies, so the background
  // shows through only inside the area.
  EXPECT_EQ(attr_at(11, 28), 0x1F);
  EXPECT_EQ(attr_at(12, 26), 0x70);
}

TEST_F(OpenScreenTest, ProgramColourOverridesEveryElement) {
  String<6> name("abc");
  const Screen s{.colour = 0x1F,
                 .height = 5,
                 .width = 20,
                 .row = 1,
                 .column = 1,
                 .elements = {{.kind = ElementKind::kText,
                               .flags = kElementHasText,
                               .colour = 0x1E,
                               .row = 1,
                               .col = 1,
                               .text = "Title"sv},
                              {.kind = ElementKind::kEntryField,
                               .row = 2,
                               .col = 1,
                               .highlight = 0x70,
                               .picture = &pic_str13,
                               .variable = name.ref()}}};
  // Attributes hold the background in the high half and the foreground in the low one, so 2 on 1
  // becomes 0x12. An empty third argument sets no border.
  engine.set_color(2, 1, std::nullopt);  // green on blue
  engine.open_screen(s);
  EXPECT_EQ(attr_at(1, 1), 0x12);
  EXPECT_EQ(attr_at(1, 10), 0x12);
  EXPECT_EQ(attr_at(2, 1), 0x12);
  // The highlight is the reverse of the override: seen while the field is edited.
  std::uint8_t during = 0;
  // The filter runs in the middle of accept_field, the moment when the highlight is on display.
  // Returning 0 uses up F1, so editing goes on and Enter can complete the field.
  engine.set_help_hook(HelpHook{.key_filter =
                                    [&](std::uint16_t) {
                                      during = attr_at(2, 1);
                                      return std::uint16_t{0};
                                    },
                                .default_topic = "T"});
  keys({kKeyF1, kKeyEnter});
  EXPECT_EQ(engine.accept_field(), 1);
  EXPECT_EQ(during, 0x21);
  engine.close_screen(s);

  // Clearing all three values ends the override, and the next opening uses the colours given in
  // the screen and its elements again.
  engine.set_color(std::nullopt, std::nullopt, std::nullopt);
  engine.open_screen(s);
  EXPECT_EQ(attr_at(1, 1), 0x1E);
  EXPECT_EQ(attr_at(1, 10), 0x1F);
}

// Display elements act like variables whose value lives on the screen: writes are cut to the
// element's length or formatted through its picture, and reads take the value back out, so "12.5"
// shows as "    12.50" and reads as "12.5".
TEST_F(OpenScreenTest, DisplayElementsAreVariablesOfTheCurrentScreenOnly) {
  const Screen s1{
      .colour = 0x07,
      .height = 3,
      .width = 20,
      .row = 1,
      .column = 1,
      .elements = {{.kind = ElementKind::kText, .colour = 0x0E, .row = 2, .col = 2, .length = 6},
                   {.kind = ElementKind::kPicturedDisplay,
                    .colour = 0x0E,
                    .row = 3,
                    .col = 2,
                    .picture = &pic_amount_9}}};
  const Screen s2 = window(2, 5, 10, 10);
  engine.open_screen(s1);
  engine.assign_display(s1.elements[0], "abcdefgh");
  engine.assign_display(s1.elements[1], "12.5");
  EXPECT_EQ(text_at(2, 2, 8), "abcdef  ");
  EXPECT_EQ(text_at(3, 2, 9), "    12.50");
  EXPECT_EQ(attr_at(2, 2), 0x0E);
  EXPECT_EQ(engine.read_display(s1.elements[0]), "abcdef");
  EXPECT_EQ(engine.read_display(s1.elements[1]), "12.5");

  engine.open_screen(s2);
  // Once s2 is the current screen, an assignment to an element of s1 has no effect, a read gives
  // blanks of the element's length and its row is 0.
  engine.assign_display(s1.elements[0], "zzzzzz");
  EXPECT_EQ(text_at(2, 2, 6), "abcdef");
  EXPECT_EQ(engine.read_display(s1.elements[0]), "      ");
  EXPECT_EQ(engine.row_of(&s1.elements[0]), 0);
  // With no screen open, an element's place is the last output position.
  engine.close_screen(s2);
  engine.close_screen(s1);
  engine.show_text(7, 9, "x");
  EXPECT_EQ(engine.row_of(&s1.elements[0]), 7);
  EXPECT_EQ(engine.col_of(&s1.elements[0]), 9);
}

// Each screen belongs to the procedure that opened it. When INNER returns, its window closes and
// outer is current again; when OUTER returns, nothing stays open, although neither procedure calls
// close_screen.
TEST_F(OpenScreenTest, ScreensCloseWhenTheirProcedureReturns) {
  const Screen outer = window(5, 10, 2, 2);
  const Screen inner = window(3, 6, 3, 3);
  runtime.procedures().add("INNER", [&] { engine.open_screen(inner); });
  runtime.procedures().add("OUTER", [&] {
    engine.open_screen(outer);
    runtime.call("INNER");
    EXPECT_EQ(engine.current_screen(), &outer);
  });
  runtime.call("OUTER");
  EXPECT_EQ(engine.open_screen_count(), 0);
}

TEST_F(OpenScreenTest, ScrollBlankAndPaint) {
  // Puts a to e in the first column of rows 1 to 5. The scrolled area covers rows 1 to 4, so the e
  // in row 5 reveals any spill past the lower edge.
  for (int r = 0; r < 5; ++r)
    platform.console().at(r, 0) = Cell{static_cast<std::uint8_t>('a' + r), 0x07};
  engine.scroll_area(1, 1, 4, 1, 1);
  EXPECT_EQ(text_at(1, 1, 1) + text_at(2, 1, 1) + text_at(3, 1, 1) + text_at(4, 1, 1), "bcd ");
  // A negative count scrolls down: "bcd " moved by two gives two blank rows, then b and c, while
  // the d is pushed out.
  engine.scroll_area(1, 1, 4, 1, -2);
  EXPECT_EQ(text_at(1, 1, 1) + text_at(2, 1, 1) + text_at(3, 1, 1) + text_at(4, 1, 1), "  bc");
  engine.scroll_area(1, 1, 4, 1, 9);  // beyond the height: all blank
  EXPECT_EQ(text_at(3, 1, 1) + text_at(4, 1, 1), "  ");
  EXPECT_EQ(text_at(5, 1, 1), "e");

  engine.set_color(14, 4, std::nullopt);
  // Of the five columns asked for, only 79 and 80 exist; column 78 keeps its old colour.
  engine.paint_area(10, 79, 1, 5);  // cut at the right edge
  EXPECT_EQ(attr_at(10, 80), 0x4E);
  EXPECT_EQ(attr_at(10, 78), 0x07);
  engine.blank_area(std::nullopt, std::nullopt, 1, 3);
  EXPECT_EQ(text_at(1, 1, 3), "   ");
}

TEST_F(OpenScreenTest, PositionsColoursAndTheCursor) {
  // The repeat's index variable chooses the instance that position queries and assignments refer
  // to, so changing it later moves their target without reopening the screen.
  Long index(2);
  const Screen s{.colour = 0x1E,
                 .height = 10,
                 .width = 30,
                 .row = 5,
                 .column = 11,
                 .border = 3,
                 .elements = {{.kind = ElementKind::kRepeat,
                               .row = 2,
                               .col = 2,
                               .repeat = 1,
                               .rows = 3,
                               .cols = 2,
                               .row_step = 2,
                               .col_step = 12,
                               .index = index.ref()},
                              {.kind = ElementKind::kPicturedDisplay,
                               .colour = 0x9C,
                               .row = 2,
                               .col = 2,
                               .repeat = 1,
                               .picture = &pic_num5},
                              {.kind = ElementKind::kPointList,
                               .row = 2,
                               .col = 2,
                               .repeat = 1,
                               .height = 2,
                               .width = 10}}};
  engine.open_screen(s);
  EXPECT_EQ(platform.console().border(), 3);
  EXPECT_EQ(engine.row_of(&s.elements[1]), 5 + 1 + 2);  // instance 2: one row step down
  EXPECT_EQ(engine.col_of(&s.elements[1]), 11 + 1);
  // Instances count down the rows first: with three rows, 1 to 3 fill the first column and 4
  // starts the second, one column step of 12 further right.
  index = 4;  // the first row of the second column
  EXPECT_EQ(engine.row_of(&s.elements[1]), 6);
  EXPECT_EQ(engine.col_of(&s.elements[1]), 12 + 12);
  EXPECT_EQ(engine.height_of(s.elements[1]), 1);
  EXPECT_EQ(engine.height_of(s.elements[2]), 2);
  EXPECT_EQ(engine.height_of(s), 10);
  EXPECT_EQ(engine.screen_field_count(), 1);
  // Every instance of a repeated element is drawn: blink and bright red on blue.
  EXPECT_EQ(engine.foreground_at(10, 24), 12 + 16);
  EXPECT_EQ(engine.background_at(10, 24), 1);

  engine.assign_display(s.elements[1], "42");  // at instance 4
  EXPECT_EQ(text_at(6, 24, 5), "   42");
  Long read;
  engine.read_text(6, 24, read.ref(), pic_num5);
  EXPECT_EQ(read.get(), 42);

  engine.set_cursor(3, 4);
  EXPECT_TRUE(platform.console().cursor_visible());
  EXPECT_EQ(platform.console().cursor_row(), 2);
  EXPECT_EQ(platform.console().cursor_col(), 3);
  // An empty row hides the cursor but doesn't move it, so type_text still starts at row 3, column
  // 4; the CR and LF then take it to column 1 of the next row.
  engine.set_cursor(std::nullopt, 4);
  EXPECT_FALSE(platform.console().cursor_visible());
  engine.type_text("ab\r\nc");
  EXPECT_EQ(text_at(3, 4, 2), "ab");
  EXPECT_EQ(text_at(4, 1, 1), "c");

  engine.set_color(std::nullopt, std::nullopt, 9);  // the program's border wins
  const Screen other = window(2, 2, 20, 20);
  engine.open_screen(other);
  EXPECT_EQ(platform.console().border(), 9);
}

// The mapping happens while drawing: the Screen keeps its colour values, and only the attributes
// written to the console change.
TEST_F(OpenScreenTest, BlackAndWhiteDisplayMapsEveryAttribute) {
  platform.console().set_monochrome(true);
  const Screen s{.colour = 0x1E,
                 .height = 3,
                 .width = 10,
                 .row = 1,
                 .column = 1,
                 .elements = {{.kind = ElementKind::kText,
                               .flags = kElementHasText,
                               .colour = 0x47,
                               .row = 2,
                               .col = 1,
                               .text = "x"sv}}};
  engine.open_screen(s);
  EXPECT_EQ(attr_at(1, 1), 0x0F);
  EXPECT_EQ(attr_at(2, 1), 0x07);
}

TEST(ScreenAttributes, BlackAndWhiteMapping) {
  // In these pairs a background of 7 stays reverse and other backgrounds turn black, while the
  // bright and blink bits survive: 0x1E gives 0x0F and 0x9E gives 0x8F. Where foreground equals
  // background, as in 0x77, the text stays invisible as 0x00.
  const std::pair<int, int> cases[] = {
      {0x01, 0x01}, {0x1F, 0x0F}, {0x7E, 0x78}, {0x77, 0x00}, {0x1E, 0x0F}, {0x17, 0x07},
      {0x70, 0x70}, {0x47, 0x07}, {0x9E, 0x8F}, {0x07, 0x07}, {0x00, 0x00}, {0x71, 0x70},
  };
  for (auto [in, out] : cases) {
    EXPECT_EQ(black_and_white(static_cast<std::uint8_t>(in)), out) << std::hex << in;
  }
  // The two colours swap places, but the foreground's bright bit is dropped because that place in
  // the background half means blink: E becomes 6, giving 0x61. A blink bit already set stays, so
  // 0x9F gives 0xF1.
  EXPECT_EQ(reverse_highlight(0x1E), 0x61);
  EXPECT_EQ(reverse_highlight(0x9F), 0xF1);
}

}  // namespace
}  // namespace tw
