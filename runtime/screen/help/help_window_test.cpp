/*
 * Runs the help window against a scripted host: each test builds a small help file in memory,
 * queues key codes, opens help and then examines the screen pictures the host kept. There is one
 * picture per key read, showing the screen as help waited for that key, so picture i reflects the
 * keys before i and a script of n consumed keys leaves n pictures. Positions given to help and
 * stored in topics are 1-based, while pictures and console cells are read 0-based. Most tests
 * finish by comparing the console with the copy taken before help opened.
 */
#include "runtime/screen/help/help_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "runtime/screen/help/help_test_support.h"

namespace tw {
namespace {

using help_test::build_help_file;
using help_test::RawLink;
using help_test::RawTopic;
using help_test::Shot;
using help_test::TestHelpHost;
using help_test::text_topic;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kSigA = help_format::kSignatureA;
constexpr std::uint16_t kSigB = help_format::kSignatureB;
// Relies on the function-key codes being consecutive. It serves as a key that help has no use for
// and answers with a beep.
constexpr std::uint16_t kF5 = kKeyF1 + 4;

// GoogleTest builds a new fixture for each test, so screen, key script, pictures and beep count
// start fresh. Within one test they accumulate, and a test that opens help several times either
// clears them or indexes past the earlier pictures.
class HelpWindowTest : public ::testing::Test {
 protected:
  HelpWindowTest() : help(host, HelpSearchPlaces{}) {
    // A recognisable screen to show through and to be restored.
    host.platform.console().fill('.', 0x17);
    for (int r = 0; r < Console::kRows; ++r) {
      for (int c = 0; c < Console::kCols; ++c) {
        // Neighbouring cells get different letters, so a window shifted by one row or column, or a
        // cell restored from the wrong place, shows up in a comparison. Cell (2,0), for example,
        // holds 'C'.
        host.platform.console().at(r, c).ch = static_cast<std::uint8_t>('A' + (r + c) % 26);
      }
    }
    host.platform.console().set_cursor(24, 79);
    host.platform.console().set_cursor_shape(6, 7);
    // Taken last, after the pattern is complete, because the restore checks and the show-through
    // checks both compare against this copy.
    before = host.platform.console().cells();
  }

  // Goes through help_set even when the name is unchanged, since that discards a loaded index and
  // makes the next request read the new file.
  void install(std::uint16_t signature, const std::vector<RawTopic>& topics) {
    host.write_file("TEST.HLP", build_help_file(signature, topics));
    help.help_set("TEST", std::nullopt);
  }
  // Replaces whatever an earlier script left unread. A script should end with a key that closes
  // help, as the window keeps asking for keys until then.
  void keys(std::initializer_list<std::uint16_t> list) { host.keys.assign(list); }
  // Help takes width, column, row, the reverse of the field order in HelpArea.
  void show(std::string_view topic) {
    help.help_window(topic, host.area.width, host.area.column, host.area.row);
  }
  // The cursor position and shape are literals that must match those set in the constructor; the
  // saved copy covers the cells only.
  void expect_restored() {
    const MemoryConsole& c = host.platform.console();
    EXPECT_TRUE(c.cells() == before) << "screen not restored";
    EXPECT_EQ(c.cursor_row(), 24);
    EXPECT_EQ(c.cursor_col(), 79);
    EXPECT_EQ(c.cursor_shape_start(), 6);
    EXPECT_EQ(c.cursor_shape_end(), 7);
  }

  // Must stay declared before help: members are constructed in declaration order, and help is
  // handed this host.
  TestHelpHost host;
  Help help;
  Console::Cells before{};
};

// A fixed one-row topic at screen row `row` (1-based), column 1, showing its own name.
RawTopic named_topic(const std::string& name, int row = 3) {
  // Pads to a 30-cell row. The name must not exceed 30 characters, because the unsigned
  // subtraction would wrap to a huge count.
  std::string text = name + std::string(30 - name.size(), ' ');
  RawTopic t = text_topic(name, HelpFormat::kB, {text});
  // The high bit marks a fixed position and the low bits carry the 1-based row, so row 3 gives
  // 0x83.
  t.placement = static_cast<std::uint8_t>(0x80 | row);
  t.column = 1;
  return t;
}

// Which topic a shot shows, by the name written at row 3, column 1.
std::string topic_in(const Shot& shot) {
  // Works only for topics placed at row 3, column 1. With a message box up, these cells still hold
  // the background letters, so the result matches no topic name.
  std::string s = shot.text(2, 0, 8);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST_F(HelpWindowTest, FormatAWindowShowsAtItsFixedPlaceAndTheScreenComesBack) {
  RawTopic t = text_topic("MAIN", HelpFormat::kA, {"+---+", "|Hi |", "+---+"}, 0x1F);
  t.placement = 0x80 | 4;
  t.column = 10;
  install(kSigA, {t});
  keys({kKeyEsc});
  // The lower-case request must find the topic stored as "MAIN".
  show("main");
  ASSERT_EQ(host.shots.size(), 1u);
  const Shot& s = host.shots[0];
  EXPECT_EQ(s.text(3, 9, 5), "+---+");
  EXPECT_EQ(s.text(4, 9, 5), "|Hi |");
  EXPECT_EQ(s.text(5, 9, 5), "+---+");
  EXPECT_EQ(s.attr(4, 10), 0x1F);
  EXPECT_EQ(s.text(4, 8, 1), std::string(1, static_cast<char>(before[4][8].ch))) << "left of it";
  // The cursor is parked on the window's top left corner: row 4, column 10 is cell (3,9).
  EXPECT_EQ(s.cursor_row, 3);
  EXPECT_EQ(s.cursor_col, 9);
  EXPECT_EQ(s.shape_start, 15);
  EXPECT_EQ(s.shape_end, 0);
  expect_restored();
  // One suspend matched by one resume; a missing resume would leave the reader's hooks off after
  // help closes.
  EXPECT_EQ(host.suspended, 1);
  EXPECT_EQ(host.resumed, 1);
  EXPECT_EQ(host.beeps(), 0);
}

TEST_F(HelpWindowTest, FormatBCellFlagsShowTheScreenThrough) {
  RawTopic t;
  t.name = "FLAGS";
  t.height = 1;
  t.width = 4;
  t.placement = 0x80 | 1;
  t.column = 1;
  t.text_block = help_test::plain_b({'a', ' ', ' ', 'd', 0x1E, 0x1E, 0x3C, 0x2A});
  // One flag per cell. Show-through applies only where the topic's own character is blank, so the
  // fourth cell, with 'd', keeps its character although its 0x20 bit is set.
  t.flag_block = help_test::plain_b({0x00, 0x20, 0x60, 0x20 | 0x02 | 0x04});
  install(kSigB, {t});
  keys({kKeyEsc});
  show("FLAGS");
  ASSERT_EQ(host.shots.size(), 1u);
  const Shot& s = host.shots[0];
  EXPECT_EQ(s.cells[0][0], (Cell{'a', 0x1E})) << "plain cell";
  EXPECT_EQ(s.cells[0][1], (Cell{before[0][1].ch, 0x17})) << "character and attribute through";
  EXPECT_EQ(s.cells[0][2], (Cell{before[0][2].ch, 0x3C})) << "character through, own attribute";
  // The colour comes from the screen's 0x17, not the topic's 0x2A: swapping the colours gives
  // 0x71, and the intensity bit makes it 0x79.
  EXPECT_EQ(s.cells[0][3], (Cell{'d', 0x79})) << "not blank: own character, derived colour";
  expect_restored();
}

TEST_F(HelpWindowTest, MonochromeMapsAttributesAndFormatAFlagsSwap) {
  RawTopic t;
  t.name = "MONO";
  t.height = 1;
  t.width = 3;
  t.placement = 0x80 | 1;
  t.column = 1;
  // Format A stores character and attribute in pairs, unlike format B, where all characters come
  // before all attributes.
  t.text_block = {'x', 0x70, 'y', 0x70, 'z', 0x1E};
  t.flag_block = {0x00, 0x40, 0x00, 0x00};  // bit 6 of format A is the swap bit
  install(kSigA, {t});
  keys({kKeyEsc});
  show("MONO");
  // Changed between two requests on the same loaded file, which shows that the mapping is applied
  // when a topic is drawn and not when the index is loaded.
  host.black_and_white = true;
  keys({kKeyEsc});
  show("MONO");
  ASSERT_EQ(host.shots.size(), 2u);
  const Shot& colour = host.shots[0];
  EXPECT_EQ(colour.attr(0, 0), 0x70);
  EXPECT_EQ(colour.attr(0, 1), 0x70) << "flags do not matter in colour";
  EXPECT_EQ(colour.attr(0, 2), 0x1E);
  const Shot& mono = host.shots[1];
  EXPECT_EQ(mono.attr(0, 0), 0x70);
  EXPECT_EQ(mono.attr(0, 1), 0x07) << "swapped, then mapped";
  EXPECT_EQ(mono.attr(0, 2), 0x0F) << "bright on a dark background";
}

// Checks the placement arithmetic alone, on the 25 by 80 screen. To the right means column c + fw,
// usable while c + fw + w - 1 is at most 80; to the left means c - w.
TEST(HelpPlacement, BesideTheField) {
  struct Case {
    const char* what;
    int h, w, r, c, fw;
    int row, column;
  };
  // In the first row 10 + 8 = 18 and the window ends at column 37, so it goes right. In the
  // second, 78 + 20 - 1 = 97 is too far, so it goes to 70 - 20 = 50. A window 70 wide at column 40
  // fits neither side and is centred at (80 - 70) / 2 + 1 = 6. The 30-row window has 25 - 30 = -5
  // rows to spare; half of that rounds down to -3, giving row -2. The last two cases end exactly
  // on row 25 and column 80.
  const Case cases[] = {
      {"right of and below the field", 5, 20, 3, 10, 8, 4, 18},
      {"no room right: left of the field", 5, 20, 10, 70, 8, 11, 50},
      {"no room either side: centred", 5, 70, 10, 40, 10, 11, 6},
      {"no room below: above the field", 10, 20, 20, 10, 8, 10, 18},
      {"30 rows on row 12: centred off the screen", 30, 20, 12, 10, 8, -2, 18},
      {"exactly fits below", 5, 20, 20, 10, 8, 21, 18},
      {"exactly fits right", 5, 20, 3, 53, 8, 4, 61},
  };
  for (const Case& c : cases) {
    HelpPlacement at = place_help_window(c.h, c.w, c.r, c.c, c.fw);
    EXPECT_EQ(at.row, c.row) << c.what;
    EXPECT_EQ(at.column, c.column) << c.what;
  }
}

TEST_F(HelpWindowTest, WindowWithoutFixedPlaceGoesBesideTheArea) {
  install(kSigB, {text_topic("NEAR", HelpFormat::kB,
                             {std::string(20, '#'), std::string(20, '#'), std::string(20, '#')})});
  // The right side would need column 70 + 8 + 20 - 1 = 97, so the window goes to column 70 - 20 =
  // 50; three rows from row 21 end at 23 and fit below.
  host.area = HelpArea{20, 70, 8};
  keys({kKeyEsc});
  help.set_current_topic("NEAR", "");
  // Zero means the key was used up, so the field-entry loop has nothing left to act on.
  EXPECT_EQ(help.help_key_filter(kKeyF1), 0);
  ASSERT_EQ(host.shots.size(), 1u);
  EXPECT_EQ(host.shots[0].text(20, 49, 20), std::string(20, '#')) << "row 21, column 50";
  EXPECT_NE(host.shots[0].text(19, 49, 1), "#");
  EXPECT_EQ(host.shots[0].text(20, 69, 1), std::string(1, static_cast<char>(before[20][69].ch)));
  expect_restored();
}

TEST_F(HelpWindowTest, WindowsLargerThanTheScreenAreClipped) {
  std::vector<std::string> rows;
  for (int r = 0; r < 30; ++r)
    rows.push_back("row" + std::to_string(r) + std::string(r < 10 ? 16 : 15, '='));
  // From row -2, window row i (counted from 0) lands on screen row i - 2. Rows 0 to 2 and 28 to 29
  // are therefore cut off, and rows 3 to 27 fill the screen.
  RawTopic tall = text_topic("TALL", HelpFormat::kB, rows);  // 30 x 20, centred at row -2
  tall.links = {RawLink{29, 0, 5, 0x70, 1, 'A', "TALL"},     // on screen row 27: off the screen
                RawLink{5, 15, 40, 0x70, 1, 'B', "TALL"}};   // runs past the window's right edge
  RawTopic wide;
  wide.name = "WIDE";
  wide.height = 2;
  wide.width = 200;  // 400 cells, wider than the screen
  // Row 24, column 70 leaves both rows visible but only columns 70 to 80, which is 11 of the 200
  // cells in each.
  wide.placement = 0x80 | 24;
  wide.column = 70;
  wide.text_block = {1, 0, 'W', 200, 0, 'V', 200, 0, 0x2E, 200, 0, 0x2E, 200};
  wide.flag_block = {1, 0, 0, 200, 0, 0, 200};
  install(kSigB, {tall, wide});
  host.area = HelpArea{12, 10, 8};
  // The first link is current on opening although it cannot be seen; Tab then moves to the visible
  // one.
  keys({kKeyTab, kKeyEsc});
  show("TALL");
  ASSERT_EQ(host.shots.size(), 2u);
  EXPECT_EQ(host.shots[0].text(0, 17, 5), "row3=") << "window row 3 on screen row 1";
  EXPECT_EQ(host.shots[0].text(24, 17, 6), "row27=");
  // The window's own corner is above the screen, so the cursor is held at the top row.
  EXPECT_EQ(host.shots[0].cursor_row, 0);
  // The link starts at column 18 + 15 = 33, cell 32. The window ends at column 18 + 20 - 1 = 37,
  // cell 36, so only 5 of the link's 40 cells may be painted.
  EXPECT_EQ(host.shots[1].attr(2, 32), 0x70) << "second link highlighted inside the window";
  EXPECT_EQ(host.shots[1].attr(2, 36), 0x70);
  EXPECT_EQ(host.shots[1].attr(2, 37), before[2][37].attr) << "not beyond the window";
  expect_restored();

  keys({kKeyEsc});
  show("WIDE");
  ASSERT_EQ(host.shots.size(), 3u);
  EXPECT_EQ(host.shots[2].text(23, 69, 11), std::string(11, 'W'));
  EXPECT_EQ(host.shots[2].text(24, 69, 11), std::string(11, 'V'));
  EXPECT_EQ(host.shots[2].text(23, 68, 1), std::string(1, static_cast<char>(before[23][68].ch)));
  expect_restored();
}

class HelpMessageTest : public HelpWindowTest {
 protected:
  // Needs exactly one picture and one beep since the counters were last cleared, so the box must
  // be the only thing shown. The box occupies rows 9 to 11 and columns 20 to 59, wherever the
  // field is.
  void expect_box(std::string_view message) {
    ASSERT_EQ(host.shots.size(), 1u);
    const Shot& s = host.shots[0];
    EXPECT_EQ(s.cells[8][19].ch, 201);
    EXPECT_EQ(s.cells[10][58].ch, 188);
    EXPECT_EQ(s.cells[9][19].ch, 186);
    std::string inner = s.text(9, 20, 38);
    // An odd remainder puts the extra blank on the right: 25 characters leave 13, split into 6
    // before and 7 after.
    std::size_t at = (38 - message.size()) / 2;
    EXPECT_EQ(inner, std::string(at, ' ') + std::string(message) +
                         std::string(38 - at - message.size(), ' '));
    EXPECT_EQ(s.attr(9, 30), 0x4F);
    EXPECT_NE(s.shape_start & 0x20, 0) << "cursor hidden";
    EXPECT_EQ(host.beeps(), 1);
    expect_restored();
  }
};

TEST_F(HelpMessageTest, EachFailureShowsItsMessage) {
  RawTopic good = named_topic("GOOD");
  Bytes file = build_help_file(kSigB, {good});
  // Takes the file by value, so each case damages its own copy and calls can be nested to change
  // several bytes.
  auto with = [](Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  // Keeps the first 22 bytes, which end inside the topic's record, and appends the 12-byte index.
  // The index offset is then set to 34 - 12 = 22, so the topic is still found in the index but its
  // record cannot be read in full.
  Bytes truncated(file.begin(), file.begin() + 6 + 11 + 5);
  truncated.insert(truncated.end(), file.end() - 12, file.end());
  truncated[2] = static_cast<std::uint8_t>(truncated.size() - 12);
  truncated[3] = truncated[4] = truncated[5] = 0;
  struct Case {
    const char* what;
    bool set_name;
    std::optional<Bytes> bytes;
    const char* topic;
    std::string_view message;
  };
  const Case cases[] = {
      {"no file name", false, file, "GOOD", kHelpNotAvailable},
      {"no file", true, std::nullopt, "GOOD", kHelpNotAvailable},
      {"unknown signature", true, with(file, 1, 0x48), "GOOD", kHelpNotAvailable},
      {"index offset below 7", true, with(with(with(with(file, 2, 6), 3, 0), 4, 0), 5, 0), "GOOD",
       kHelpNotAvailable},
      {"topic not in the index", true, file, "MISSING", kHelpTopicNotFound},
      {"record cut short", true, truncated, "GOOD", kHelpTopicNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.shots.clear();
    host.platform.sound().clear();
    // Removes the previous case's file; otherwise the case without a file would find it.
    std::filesystem::remove(host.platform.root() + "/TEST.HLP");
    // A new object per case has no index loaded. With one loaded, a missing file would give a
    // different message.
    Help h(host, HelpSearchPlaces{});
    if (c.bytes) host.write_file("TEST.HLP", *c.bytes);
    if (c.set_name) h.help_set("TEST.HLP", std::nullopt);
    keys({kKeyEsc});
    h.help_window(c.topic, 5, 10, 5);
    expect_box(c.message);
  }
}

TEST_F(HelpMessageTest, ClosingKeysCloseTheBox) {
  const std::uint16_t closing[] = {kKeyEsc,   kKeyCtrlEsc,   ctrl_key('Q'),
                                   kKeyEnter, kKeyCtrlEnter, kKeyPgDn};
  for (std::uint16_t key : closing) {
    host.shots.clear();
    // The extra Esc is a safety net: if the key under test failed to close the box, Esc would, and
    // the test would fail on its counts instead of running out of keys.
    host.keys.assign({key, kKeyEsc});
    show("ANY");  // no file name: "No help is available"
    EXPECT_EQ(host.shots.size(), 1u) << "key " << key;
    EXPECT_EQ(host.keys.size(), 1u) << "key " << key;
  }
  expect_restored();
}

TEST_F(HelpMessageTest, LaterRequestWithoutTheFile) {
  install(kSigB, {named_topic("GOOD")});
  keys({kKeyEsc});
  show("GOOD");
  EXPECT_EQ(topic_in(host.shots[0]), "GOOD");
  EXPECT_TRUE(help.loaded());
  // With the index already loaded, a file that has gone missing is reported as not found, whereas
  // on a first request the same absence reads as no help available.
  std::filesystem::rename(host.platform.root() + "/TEST.HLP", host.platform.root() + "/KEEP.HLP");
  host.shots.clear();
  keys({kKeyEsc});
  show("GOOD");
  expect_box(kHelpFileNotFound);
  std::filesystem::rename(host.platform.root() + "/KEEP.HLP", host.platform.root() + "/TEST.HLP");
  host.shots.clear();
  keys({kKeyEsc});
  // No help_set comes between, so this succeeds from the index loaded earlier, which the failed
  // request must not have discarded.
  show("GOOD");
  EXPECT_EQ(topic_in(host.shots[0]), "GOOD") << "the index was kept";
}

TEST_F(HelpWindowTest, ReturnEndsHelpWithoutABox) {
  RawTopic t = named_topic("HOME");
  t.links = {RawLink{0, 0, 4, 0x70, 1, 'R', "RETURN"}};
  install(kSigB, {t});
  show("return");
  EXPECT_TRUE(host.shots.empty()) << "the topic RETURN returns at once";
  EXPECT_EQ(host.suspended, 1);
  EXPECT_EQ(host.resumed, 1);
  // Esc must stay unread: Enter follows the link to RETURN, and that alone ends help.
  keys({kKeyEnter, kKeyEsc});
  show("HOME");
  EXPECT_EQ(host.shots.size(), 1u);
  EXPECT_EQ(host.keys.size(), 1u) << "following the link ended help";
  EXPECT_EQ(host.beeps(), 0);
  expect_restored();
}

// Four links: Alpha Bravo Charlie on the first row, Delta two rows down.
RawTopic four_links() {
  RawTopic t = text_topic("HOME", HelpFormat::kB,
                          {"HOME    Alpha Bravo Charlie", "                           ",
                           "        Delta              "});
  t.placement = 0x80 | 3;
  t.column = 1;
  // Each link names its row and column inside the window, length, highlight attribute, rule,
  // letter and target. Positions count from 0 and must match the words in the text above.
  t.links = {RawLink{0, 8, 5, 0x70, 1, 'A', "TA"}, RawLink{0, 14, 5, 0x70, 1, 'B', "TB"},
             RawLink{0, 20, 7, 0x70, 1, 'C', "TC"}, RawLink{2, 8, 5, 0x70, 1, 'D', "TD"}};
  return t;
}

// Returns the index of the highlighted link in four_links, -1 for none and -2 for more than one,
// so a highlight left behind on the old link is caught. It looks only at each link's first cell,
// and the tables must follow the links' positions.
int highlighted(const Shot& s) {
  const int columns[] = {8, 14, 20, 8};
  const int rows[] = {2, 2, 2, 4};
  int found = -1;
  for (int i = 0; i < 4; ++i) {
    if (s.attr(rows[i], columns[i]) == 0x70) {
      if (found >= 0) return -2;
      found = i;
    }
  }
  return found;
}

TEST_F(HelpWindowTest, KeysMoveBetweenLinks) {
  install(kSigB, {four_links(), named_topic("TA"), named_topic("TB"), named_topic("TC"),
                  named_topic("TD")});
  keys({kKeyTab, kKeyShiftTab, kKeyShiftTab, kKeyHome, 'c', 'x', kKeyRight, kKeyDown, kKeyUp,
        kKeyLeft, 'D', 'd', kF5, kKeyEsc});
  show("HOME");
  // Shift-Tab from Alpha wraps to Delta. Left and Right stay on the row: Right from Charlie goes
  // round to Alpha, not on to Delta, and Left from Alpha goes to Charlie. Letters match in either
  // case, and 'd' on Delta leaves it highlighted without a beep.
  const int expected[] = {0, 1, 0, 3, 0, 2, 2, 0, 3, 0, 2, 3, 3, 3};
  ASSERT_EQ(host.shots.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(highlighted(host.shots[i]), expected[i]) << "after key " << i;
  }
  EXPECT_EQ(host.shots[1].attr(2, 8), 0x1F) << "the link left shows its normal colour";
  EXPECT_EQ(host.beeps(), 2) << "'x' matches no link; F5";
  expect_restored();
}

TEST_F(HelpWindowTest, HistoryGoesBackAndF1ReturnsToTheEntryTopic) {
  RawTopic e = named_topic("E");
  RawTopic t1 = named_topic("T1");
  RawTopic t2 = named_topic("T2");
  RawTopic t3 = named_topic("T3");
  e.links = {RawLink{0, 10, 2, 0x70, 1, 'A', "T1"}};
  t1.links = {RawLink{0, 10, 2, 0x70, 1, 'A', "T2"}};
  t2.links = {RawLink{0, 10, 2, 0x70, 1, 'A', "T3"}};
  install(kSigB, {e, t1, t2, t3});
  // Three links are followed and undone; the fourth PgUp finds an empty history and silently stays
  // on E. After two more links F1 jumps to E and empties the history, so the next PgUp stays there
  // too and the second F1 beeps.
  keys({kKeyEnter, kKeyEnter, kKeyPgDn, kKeyPgUp, kKeyPgUp, kKeyPgUp, kKeyPgUp, kKeyEnter,
        kKeyCtrlEnter, kKeyF1, kKeyPgUp, kKeyF1, kKeyEsc});
  show("E");
  const char* expected[] = {"E", "T1", "T2", "T3", "T2", "T1", "E", "E", "T1", "T2", "E", "E", "E"};
  ASSERT_EQ(host.shots.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(topic_in(host.shots[i]), expected[i]) << "shot " << i;
  }
  EXPECT_EQ(host.beeps(), 1) << "F1 with an empty history";
  expect_restored();
}

TEST_F(HelpWindowTest, TheLastLinkFollowedIsRememberedPerTopic) {
  RawTopic home = four_links();
  install(kSigB,
          {home, named_topic("TA"), named_topic("TB"), named_topic("TC"), named_topic("TD")});
  // Two Tabs reach Charlie, Enter opens TC and PgUp returns. Coming back must highlight the link
  // that was followed, not the first one.
  keys({kKeyTab, kKeyTab, kKeyEnter, kKeyPgUp, kKeyEsc});
  show("HOME");
  ASSERT_EQ(host.shots.size(), 5u);
  EXPECT_EQ(topic_in(host.shots[3]), "TC");
  EXPECT_EQ(highlighted(host.shots[4]), 2) << "back on HOME with Charlie highlighted";
  host.shots.clear();
  keys({kKeyEsc});
  show("HOME");
  EXPECT_EQ(highlighted(host.shots[0]), 2) << "kept while the index is loaded";
}

TEST_F(HelpWindowTest, ContinuationTopicFollowsWithEnterOrPgDn) {
  RawTopic p1 = named_topic("P1");
  p1.continuation = true;
  p1.continuation_target = "P2";
  install(kSigB, {p1, named_topic("P2")});
  // The first three keys leave P1 up, as it has no links to move between. Enter then opens P2,
  // PgUp returns to P1 through the history, and PgDn opens P2 again.
  keys({'a', kKeyDown, kKeyTab, kKeyEnter, kKeyPgUp, kKeyPgDn, kKeyEsc});
  show("P1");
  const char* expected[] = {"P1", "P1", "P1", "P1", "P2", "P1", "P2"};
  ASSERT_EQ(host.shots.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(topic_in(host.shots[i]), expected[i]) << "shot " << i;
  }
  EXPECT_EQ(host.beeps(), 0) << "letters and arrows do nothing, silently";
  EXPECT_EQ(host.shots[0].attr(2, 0), 0x1F) << "no highlighted link";
}

TEST_F(HelpWindowTest, BrokenLinkShowsTheMessageAndPgUpGoesBack) {
  RawTopic home = named_topic("HOME");
  home.links = {RawLink{0, 10, 2, 0x70, 1, 'A', "NOWHERE"}};
  install(kSigB, {home});
  // In a box reached through a link, PgUp returns to the topic that held the link, while Enter
  // closes help altogether. The second pass through the link shows that going back leaves the
  // topic usable.
  keys({kKeyEnter, kKeyPgUp, kKeyEnter, kKeyEnter});
  show("HOME");
  ASSERT_EQ(host.shots.size(), 4u);
  EXPECT_EQ(host.shots[1].text(9, 21, 35), std::string(kHelpTopicNotFound));
  EXPECT_EQ(topic_in(host.shots[2]), "HOME");
  EXPECT_EQ(host.keys.size(), 0u);
  EXPECT_EQ(host.keys_past_end, 0) << "Enter in the box ended help";
  expect_restored();
}

TEST_F(HelpWindowTest, HighlightDerivedFromTheScreenAttribute) {
  RawTopic t = named_topic("HOME");  // attribute 0x1F
  t.links = {RawLink{0, 0, 4, 0x00, help_format::kRuleSwap | help_format::kRuleBlink, 'A', "HOME"},
             RawLink{0, 5, 4, 0x00, 0x00, 'B', "HOME"},
             RawLink{0, 10, 4, 0x1F, help_format::kRuleStored, 'C', "HOME"}};
  install(kSigB, {t});
  keys({kKeyTab, kKeyTab, kKeyEsc});
  show("HOME");
  ASSERT_EQ(host.shots.size(), 3u);
  // From 0x1F the colours swap to 0x79, the intensity bit staying put, and blink adds 0x80. The
  // other two links would end up equal to the normal colour and so be invisible as highlights,
  // which is why a plain swap to 0x79 is used for them.
  EXPECT_EQ(host.shots[0].attr(2, 0), 0xF9) << "swap (intensity stays) and blink";
  EXPECT_EQ(host.shots[1].attr(2, 5), 0x79) << "no change: swapped instead";
  EXPECT_EQ(host.shots[2].attr(2, 10), 0x79) << "stored equal to normal: swapped instead";
}

TEST_F(HelpWindowTest, KeyFilterAndTheCurrentTopicRule) {
  install(kSigB, {named_topic("CHECK04A"), named_topic("LINES"), named_topic("TALLYWK")});
  help.help_set(std::nullopt, "tallywk");
  EXPECT_EQ(help_topic_text(help.current_topic()), "TALLYWK");
  struct Case {
    const char* field;
    const char* screen;
    const char* shown;
  };
  // The field's topic wins over the screen's, and the default set above is used only when both are
  // blank.
  const Case cases[] = {
      {"LINES", "CHECK04A", "LINES"}, {"", "CHECK04A", "CHECK04A"}, {"", "", "TALLYWK"}};
  for (const Case& c : cases) {
    host.shots.clear();
    help.set_current_topic(c.field, c.screen);
    keys({kKeyEsc});
    EXPECT_EQ(help.help_key_filter(kKeyShiftF1), 0);
    ASSERT_EQ(host.shots.size(), 1u);
    EXPECT_EQ(topic_in(host.shots[0]), c.shown);
  }
  host.shots.clear();
  EXPECT_EQ(help.help_key_filter('a'), 'a');
  EXPECT_EQ(help.help_key_filter(kKeyF1 + 1), kKeyF1 + 1);
  // An empty topic is given, not omitted, so it overwrites the default with blanks; the following
  // call then leaves the current topic blank as well.
  help.help_set(std::nullopt, "");
  help.set_current_topic("", "");
  EXPECT_EQ(help.help_key_filter(kKeyF1), kKeyF1) << "a blank topic lets F1 through";
  EXPECT_TRUE(host.shots.empty());
}

TEST_F(HelpWindowTest, HelpSetNamesTheFileAndDiscardsTheIndex) {
  struct Case {
    std::string in;
    std::string name;
  };
  // The dot in HELP.D belongs to the directory, so an extension is still added. The 90-character
  // name is cut to 78 before the extension goes on, giving 82 in all. The case of the name is
  // kept.
  const Case cases[] = {{"TALLYWK.HLP", "TALLYWK.HLP"},
                        {"tallywk   ", "tallywk.HLP"},
                        {"C:\\HELP.D\\TALLYWK", "C:\\HELP.D\\TALLYWK.HLP"},
                        {"NOTES.TXT", "NOTES.TXT"},
                        {std::string(90, 'X'), std::string(78, 'X') + ".HLP"}};
  for (const Case& c : cases) {
    help.help_set(c.in, std::nullopt);
    EXPECT_EQ(help.file_name(), c.name) << c.in;
  }
  install(kSigB, {named_topic("ONE")});
  keys({kKeyEsc});
  show("ONE");
  EXPECT_TRUE(help.loaded());
  host.write_file("OTHER.HLP", build_help_file(kSigB, {named_topic("TWO")}));
  help.help_set("OTHER", std::nullopt);
  EXPECT_FALSE(help.loaded());
  host.shots.clear();
  keys({kKeyEsc});
  show("TWO");
  EXPECT_EQ(topic_in(host.shots[0]), "TWO");
}

TEST_F(HelpWindowTest, FileSearchTriesBareNameThenPathDirectories) {
  // A name with a directory falls back to its bare name in the current directory.
  install(kSigB, {named_topic("HERE")});
  help.help_set("C:\\NOWHERE\\TEST.HLP", std::nullopt);
  keys({kKeyEsc});
  show("HERE");
  EXPECT_EQ(topic_in(host.shots[0]), "HERE");

  // Then each directory of the path, names matched without regard to case.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("twhelp" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    Bytes bytes = build_help_file(kSigB, {named_topic("THERE")});
    // The stream lives in its own block so that it is flushed and closed before help opens the
    // file.
    std::ofstream out(dir / "found.hlp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // The path is split at colons; the directory that does not exist and the empty entry must both
  // be passed over before the real one is tried.
  Help far(host, HelpSearchPlaces{"/no/such/dir::" + dir.string(), {}});
  far.help_set("FOUND.HLP", std::nullopt);
  host.shots.clear();
  keys({kKeyEsc});
  far.help_window("THERE", 1, 1, 1);
  EXPECT_EQ(topic_in(host.shots[0]), "THERE");
  // The same directory now comes from the second list of places with an empty path, so each source
  // is tested alone.
  Help beside(host, HelpSearchPlaces{"", {dir.string()}});
  beside.help_set("found", std::nullopt);
  host.shots.clear();
  keys({kKeyEsc});
  beside.help_window("THERE", 1, 1, 1);
  EXPECT_EQ(topic_in(host.shots[0]), "THERE");
  std::filesystem::remove_all(dir);
}

// Damaged files of every kind: help shows a message or a clipped window, never reads
// outside what it read, and always gives the screen back.
TEST_F(HelpWindowTest, RandomlyDamagedFilesNeverBreakHelp) {
  RawTopic home = four_links();
  RawTopic cont = named_topic("TA");
  cont.continuation = true;
  cont.continuation_target = "TB";
  RawTopic a = text_topic("TB", HelpFormat::kB, {"0123456789", "abcdefghij"});
  a.text_block = {1, 'x', 0, 'y', 30, 0, 0x1E, 20};
  a.flag_block = {1, 0, 0x20, 10, 0, 0x26, 10};
  std::vector<RawTopic> topics = {home, cont, a, named_topic("TC"), named_topic("TD")};
  Bytes base_b = build_help_file(kSigB, topics);
  // The same blocks, laid out for format B, are put under the other signature, so even an
  // undamaged copy feeds unsuitable data to the format A reader.
  Bytes base_a = build_help_file(kSigA, topics);

  // The fixed seed gives the same sequence on each run, so the round number in a failure message
  // is enough to reproduce it. Adding or removing a draw changes the rounds that follow.
  std::mt19937 rng(20261222);
  const std::uint16_t key_set[] = {kKeyEnter, kKeyPgDn, kKeyPgUp, kKeyTab,   kKeyShiftTab,
                                   kKeyUp,    kKeyDown, kKeyLeft, kKeyRight, kKeyHome,
                                   kKeyEnd,   'a',      'D',      kKeyF1,    kF5};
  const char* names[] = {"HOME", "TA", "TB", "TC", "TD", "ZZ"};
  for (int round = 0; round < 1500; ++round) {
    Bytes file = rng() % 2 ? base_a : base_b;
    int damage = 1 + rng() % 8;
    for (int d = 0; d < damage; ++d) {
      switch (rng() % 4) {
        case 0:  // any byte
          file[rng() % file.size()] = static_cast<std::uint8_t>(rng());
          break;
        case 1:  // a length, size or link field of the first record
          file[6 + rng() % 40] = static_cast<std::uint8_t>(rng() % 2 ? 0xFF : rng());
          break;
        case 2:  // cut the file short
          file.resize(1 + rng() % file.size());
          break;
        default:  // the index offset
          file[2 + rng() % 4] = static_cast<std::uint8_t>(rng());
          break;
      }
    }
    host.write_file("TEST.HLP", file);
    // A new object for each round keeps an index or remembered link from an earlier file out of
    // the next one.
    Help h(host, HelpSearchPlaces{});
    h.help_set("TEST", std::nullopt);
    host.keys.clear();
    int n = static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) host.keys.push_back(key_set[rng() % std::size(key_set)]);
    // Up to 11 random keys may leave help open, so Esc comes last. If one of them closes help
    // early, the rest are dropped when the next round clears the script.
    host.keys.push_back(kKeyEsc);
    // Fields are drawn from the whole screen, including widths of 0 and areas running past the
    // right edge, so placement and clipping are exercised along with the damaged data.
    host.area = HelpArea{static_cast<int>(1 + rng() % 25), static_cast<int>(1 + rng() % 80),
                         static_cast<int>(rng() % 20)};
    h.help_window(names[rng() % std::size(names)], host.area.width, host.area.column,
                  host.area.row);
    // Stops at the first bad round, since later rounds compare with the same saved screen and
    // would fail as well.
    ASSERT_TRUE(host.platform.console().cells() == before) << "round " << round;
    host.shots.clear();
  }
}

}  // namespace
}  // namespace tw
