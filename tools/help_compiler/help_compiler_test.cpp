/*
 * Checks the help compiler from markup to screen, using sources written inline. Parsed topics are
 * compared with the expected window cells and links; written files are read back from memory
 * through HelpIndex and read_help_topic, shown through Help on a test host, and dumped as text.
 * compile and sample_topics supply valid topics, while the error and damage tests call
 * parse_help_source themselves so that a refusal can be inspected. Both random tests use fixed
 * seeds.
 */
#include <gtest/gtest.h>

#include <random>

#include "runtime/screen/help/help_file_format.h"
#include "runtime/screen/help/help_file_search.h"
#include "runtime/screen/help/help_test_support.h"
#include "tools/help_compiler/help_dump.h"
#include "tools/help_compiler/help_source.h"
#include "tools/help_compiler/help_writer.h"

namespace tw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// For sources that must parse. A refusal is recorded with the parser's message, but the test goes
// on with the blank topic.
CompiledHelpTopic compile(std::string_view text) {
  CompiledHelpTopic topic;
  std::string error;
  EXPECT_TRUE(parse_help_source(text, &topic, &error)) << error;
  return topic;
}

// Cells are stored row after row, and row and col count from 0 at the window's top left corner,
// frame included.
const HelpCell& cell(const HelpTopic& t, int row, int col) {
  return t.cells[static_cast<std::size_t>(row) * t.width + col];
}

// Casts PC character codes straight to char, so the result compares with a literal only where the
// cells hold ASCII.
std::string row_text(const HelpTopic& t, int row, int col, int length) {
  std::string s;
  for (int c = col; c < col + length; ++c) s += static_cast<char>(cell(t, row, c).ch);
  return s;
}

TEST(HelpSource, MarkupBecomesAFramedWindowWithLinks) {
  CompiledHelpTopic c = compile(
      "# a comment\n"
      "topic: demo\n"
      "title: Demo\n"
      "at: 3, 5\n"
      "colours: text=1B link=1E key=70 emph=1F frame=1F title=1E linkhi=swap\n"
      "---\n"
      "Press {Esc} *now*.\n"
      "See [Print ^Checks](check04) or [Return](RETURN) \\[x\\]\n");
  const HelpTopic& t = c.topic;
  EXPECT_EQ(help_topic_text(c.name), "DEMO");
  // Text rows: 2, widest 30 characters; frame, one blank column each side, shadow.
  EXPECT_EQ(t.height, 2 + 2 + 1);
  // The 30 is counted after the markup is gone: "See " 4, "Print Checks" 12, " or " 4, "Return" 6,
  // a blank and the three cells of "[x]".
  EXPECT_EQ(t.width, 30 + 4 + 1);
  EXPECT_TRUE(t.fixed);
  EXPECT_EQ(t.row, 3);
  EXPECT_EQ(t.column, 5);
  EXPECT_EQ(cell(t, 0, 0).ch, 201);
  // The bottom right frame corner: the shadow takes the last row and column of the 5 x 35 window,
  // leaving a frame of 4 x 34.
  EXPECT_EQ(cell(t, 3, 33).ch, 188);
  EXPECT_EQ(cell(t, 0, 1).attr, 0x1F);
  // The title with its blanks has 6 cells, centred in 34 frame columns: (34 - 6) / 2 = 14.
  EXPECT_EQ(row_text(t, 0, 14, 6), " Demo ");
  EXPECT_EQ(cell(t, 0, 15).attr, 0x1E);
  EXPECT_EQ(row_text(t, 1, 2, 11), "Press Esc n");
  EXPECT_EQ(cell(t, 1, 2).attr, 0x1B);
  EXPECT_EQ(cell(t, 1, 8).attr, 0x70) << "key name";
  EXPECT_EQ(cell(t, 1, 12).attr, 0x1F) << "emphasis";
  // Thirty text cells from column 2 end at column 31; the last one compared is the blank column
  // before the frame.
  EXPECT_EQ(row_text(t, 2, 2, 31), "See Print Checks or Return [x] ");
  ASSERT_EQ(t.links.size(), 2u);
  EXPECT_EQ(t.links[0].row, 2);
  // "See " fills four cells and the text starts at window column 2, hence 6. The length leaves out
  // the ^.
  EXPECT_EQ(t.links[0].column, 6);
  EXPECT_EQ(t.links[0].length, 12);
  EXPECT_EQ(t.links[0].letter, 'C') << "the letter after ^";
  EXPECT_EQ(t.links[0].rule, help_format::kRuleSwap);
  EXPECT_EQ(help_topic_text(t.links[0].target), "CHECK04");
  EXPECT_EQ(t.links[1].letter, 'R');
  EXPECT_EQ(cell(t, 2, 6).attr, 0x1E) << "link colour";
  // Shadow: characters show through in dark grey; the corners show the screen.
  EXPECT_EQ(cell(t, 2, 34).flag, 0x60);
  EXPECT_EQ(cell(t, 2, 34).attr, 0x08);
  EXPECT_EQ(cell(t, 4, 10).flag, 0x60);
  EXPECT_EQ(cell(t, 0, 34).flag, help_format::kFlagShowThrough);
  EXPECT_EQ(cell(t, 4, 0).flag, help_format::kFlagShowThrough);
  EXPECT_EQ(cell(t, 2, 2).flag, 0);
}

TEST(HelpSource, ContinuationSizeAndPcCharacters) {
  CompiledHelpTopic c =
      compile("topic: ONE\nsize: 10 x 30\nnext: two\nshadow: no\n---\n{↑}{↓} ½ │\n");
  const HelpTopic& t = c.topic;
  EXPECT_EQ(t.height, 10);
  EXPECT_EQ(t.width, 30);
  EXPECT_FALSE(t.fixed);
  ASSERT_TRUE(t.continuation);
  EXPECT_EQ(help_topic_text(t.continuation->target), "TWO");
  EXPECT_TRUE(t.links.empty());
  EXPECT_EQ(cell(t, 1, 2).ch, 0x18);
  EXPECT_EQ(cell(t, 1, 3).ch, 0x19);
  EXPECT_EQ(cell(t, 1, 5).ch, 0xAB);
  EXPECT_EQ(cell(t, 1, 7).ch, 0xB3);
  EXPECT_EQ(cell(t, 9, 29).ch, 188) << "no shadow: the frame fills the window";
}

TEST(HelpSource, MarkupErrors) {
  // The size cases reach different checks. For 26 x 10 the one-character text needs only 4 x 7, so
  // it is the 25-row limit that refuses it, and 20 x 81 meets the 80-column limit the same way.
  // The source ending in a backslash has no final newline, so it also shows that an unterminated
  // last line is parsed.
  const char* cases[] = {
      "title: no topic\n---\nx\n",
      "topic: A\nx\n",
      "topic: TOOLONGNAME\n---\nx\n",
      "topic: A\nwhat: x\n---\nx\n",
      "topic: A\n---\n[label without target]\n",
      "topic: A\n---\n[label](BAD NAME)\n",
      "topic: A\n---\n[](B)\n",
      "topic: A\n---\n{Esc\n",
      "topic: A\n---\n*not closed\n",
      "topic: A\n---\nends in \\",
      "topic: A\nsize: 3 x 10\n---\nthis line is far too long for ten columns\n",
      "topic: A\nsize: 26 x 10\n---\nx\n",
      "topic: A\nsize: 20 x 81\n---\nx\n",
      "topic: A\nat: 0, 5\n---\nx\n",
      "topic: A\nnext: B\n---\n[x](C)\n",
      "topic: A\ncolours: text=XYZ\n---\nx\n",
      "topic: A\ncolours: paper=1F\n---\nx\n",
      "topic: A\n---\n\x01\n",
      "topic: A\n---\n\xE2\x82\xAC\n",  // the euro sign has no PC character
  };
  for (const char* text : cases) {
    CompiledHelpTopic topic;
    std::string error;
    EXPECT_FALSE(parse_help_source(text, &topic, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// Either outcome is allowed for a damaged source, but a refusal must carry a message, and a topic
// that parses must keep to the screen limits and survive being written and read back.
TEST(HelpSource, DamagedSourcesFailCleanlyOrCompileWithinLimits) {
  const std::string base =
      "topic: DEMO\ntitle: Demo\nat: 3, 5\ncolours: text=1B linkhi=swap\n---\n"
      "Press {Esc} *now* or see [Print ^Checks](CHECK04).\n\\[x\\] and [Back](RETURN)\n";
  std::mt19937 rng(11);
  const char alphabet[] = "[](){}*^\\\n:x-, 0123456789";
  for (int round = 0; round < 2000; ++round) {
    std::string text = base;
    for (int k = 1 + rng() % 6; k > 0; --k) {
      std::size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0:
          // The array ends in a zero byte, which the - 1 keeps out of the draw.
          text[at] = alphabet[rng() % (sizeof alphabet - 1)];
          break;
        case 1:
          text.erase(at, 1 + rng() % 4);
          break;
        default:
          // Up to 90 copies of one character can push a line past the 80 columns of the screen.
          text.insert(at, std::string(1 + rng() % 90, alphabet[rng() % (sizeof alphabet - 1)]));
          break;
      }
      // The next edit takes rng() modulo the size, which must not be zero.
      if (text.empty()) text = "x";
    }
    CompiledHelpTopic topic;
    std::string error;
    if (!parse_help_source(text, &topic, &error)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    const HelpTopic& t = topic.topic;
    ASSERT_LE(t.height, 25);
    ASSERT_LE(t.width, 80);
    ASSERT_EQ(t.cells.size(), static_cast<std::size_t>(t.height) * t.width);
    for (const HelpLink& link : t.links) {
      ASSERT_LT(link.row, t.height);
      ASSERT_LE(link.column + link.length, t.width);
    }
    // A damaged name line may have renamed the topic, so the record is reached as the first index
    // entry and not by name.
    MemoryHelpSource source(write_help_file_b({topic}));
    HelpIndex index;
    ASSERT_TRUE(index.load(source));
    ASSERT_TRUE(read_help_topic(source, HelpFormat::kB, index.entries()[0].record_offset));
  }
}

TEST(HelpSource, TopicsAreCheckedTogether) {
  // Topic A links to B, which exists, and to RETURN, which no source defines but the check
  // accepts. B continues to C, which is missing, and the third source repeats A.
  std::vector<CompiledHelpTopic> topics = {compile("topic: A\n---\n[b](B) [back](RETURN)\n"),
                                           compile("topic: B\nnext: C\n---\nx\n"),
                                           compile("topic: A\n---\ny\n")};
  for (auto& t : topics) t.source_name = help_topic_text(t.name) + ".txt";
  std::string problems = check_help_topics(topics);
  EXPECT_NE(problems.find("topic A is defined twice"), std::string::npos) << problems;
  EXPECT_NE(problems.find("unknown topic C"), std::string::npos) << problems;
  EXPECT_EQ(problems.find("unknown topic RETURN"), std::string::npos) << problems;
  // With the second A gone and B no longer continuing to C, the same check must return an empty
  // string.
  topics.pop_back();
  topics[1] = compile("topic: B\n---\nx\n");
  EXPECT_EQ(check_help_topics(topics), "");
}

TEST(HelpWriter, CompressionExpandsBack) {
  std::mt19937 rng(7);
  // The fixed inputs cover an empty block, a lone zero, short runs, a zero between other bytes,
  // and long runs of blanks and zeros.
  std::vector<Bytes> inputs = {
      {}, {0}, {0, 0, 0, 0, 0}, {'a', 'a', 'a', 0, 'b'}, Bytes(600, ' '), Bytes(4000, 0)};
  for (int i = 0; i < 50; ++i) {
    Bytes b(1 + rng() % 4000);
    // Odd rounds draw from three values, so repeats are frequent; even rounds use the whole byte
    // range, where little can be saved.
    for (auto& x : b) x = static_cast<std::uint8_t>(rng() % (i % 2 ? 3 : 256));
    inputs.push_back(b);
  }
  for (const Bytes& in : inputs) {
    Bytes packed = compress_help_block_b(in);
    // Data that does not shrink may cost at most one extra byte.
    EXPECT_LE(packed.size(), in.size() + 1);
    EXPECT_LE(packed.size(), help_format::kMaxBlockSize);
    // The filler makes a byte that the expansion fails to write show up in the comparison, notably
    // for the inputs made of zeros.
    Bytes out(in.size(), 0xEE);
    EXPECT_EQ(expand_help_block_b(packed, out), in.size());
    EXPECT_EQ(out, in);
  }
  // The round trip alone would also pass if nothing were ever packed, so one case has to get much
  // smaller.
  EXPECT_LT(compress_help_block_b(Bytes(600, ' ')).size(), 20u);
}

// Three topics given out of name order, so that sorting by the writer shows. HOME links to the
// other two and to RETURN, NEXT has a continuation in place of links, and ZED is reached both
// ways.
std::vector<CompiledHelpTopic> sample_topics() {
  std::vector<CompiledHelpTopic> topics = {
      compile("topic: ZED\nat: 2, 2\n---\nLast topic.\n[Back](RETURN)\n"),
      compile("topic: HOME\nat: 2, 2\ncolours: linkhi=70\n---\n"
              "Welcome to help.\n[Next](NEXT)   [Zed](ZED)\n[Return](RETURN)\n"),
      compile("topic: NEXT\nat: 2, 2\nnext: ZED\n---\nThe next page. PgDn for more.\n")};
  return topics;
}

TEST(HelpWriter, CompiledFileReadsBackExactly) {
  std::vector<CompiledHelpTopic> topics = sample_topics();
  MemoryHelpSource source(write_help_file_b(topics));
  HelpIndex index;
  ASSERT_TRUE(index.load(source));
  EXPECT_EQ(index.format(), HelpFormat::kB);
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(help_topic_text(index.entries()[0].name), "HOME") << "index sorted by name";
  for (const CompiledHelpTopic& c : topics) {
    // Looked up by name because the index is sorted while topics keeps the order ZED, HOME, NEXT.
    const HelpIndexEntry* e = index.find(c.name);
    ASSERT_NE(e, nullptr);
    std::optional<HelpTopic> t = read_help_topic(source, HelpFormat::kB, e->record_offset);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->height, c.topic.height);
    EXPECT_EQ(t->width, c.topic.width);
    EXPECT_EQ(t->fixed, c.topic.fixed);
    EXPECT_EQ(t->row, c.topic.row);
    EXPECT_EQ(t->column, c.topic.column);
    ASSERT_EQ(t->links.size(), c.topic.links.size());
    for (std::size_t k = 0; k < t->links.size(); ++k) {
      EXPECT_EQ(t->links[k].target, c.topic.links[k].target);
      EXPECT_EQ(t->links[k].column, c.topic.links[k].column);
      EXPECT_EQ(t->links[k].letter, c.topic.links[k].letter);
      EXPECT_EQ(t->links[k].highlight, c.topic.links[k].highlight);
    }
    EXPECT_EQ(t->continuation.has_value(), c.topic.continuation.has_value());
    for (std::size_t k = 0; k < t->cells.size(); ++k) {
      // Stops at the first difference, as one shifted byte would otherwise report a failure for
      // nearly every cell after it.
      ASSERT_EQ(t->cells[k].ch, c.topic.cells[k].ch) << k;
      ASSERT_EQ(t->cells[k].attr, c.topic.cells[k].attr) << k;
      ASSERT_EQ(t->cells[k].flag, c.topic.cells[k].flag) << k;
    }
  }
}

TEST(HelpWriter, CompiledFileShowsInTheConsole) {
  help_test::TestHelpHost host;
  // A character and colour that the topics do not use, so cells that show the screen through can
  // be told apart, and so can a screen that is not restored at the end.
  host.platform.console().fill('x', 0x47);
  Console::Cells before = host.platform.console().cells();
  host.write_file("SAMPLE.HLP", write_help_file_b(sample_topics()));
  Help help(host, HelpSearchPlaces{});
  help.help_set("SAMPLE", std::nullopt);
  // Each shot shows the screen before the key of the same index is taken: shots[0] is HOME as
  // opened, shots[1] follows 'z', shots[4] follows PgDn. The two PgUp keys go back from ZED to
  // NEXT and from there to HOME. The last Enter ends help, so eight keys give eight shots.
  host.keys.assign({'z', 'n', kKeyEnter, kKeyPgDn, kKeyPgUp, kKeyPgUp, 'r', kKeyEnter});
  help.help_window("home", 1, 1, 1);
  const auto& shots = host.shots;
  ASSERT_EQ(shots.size(), 8u);
  // HOME is fixed at row 2, column 2: its text starts at row 3, column 4 (0-based 2, 3).
  EXPECT_EQ(shots[0].text(2, 3, 16), "Welcome to help.");
  EXPECT_EQ(shots[0].attr(2, 3), 0x30);
  EXPECT_EQ(shots[0].attr(3, 3), 0x70) << "first link highlighted";
  // Next has 4 cells and 3 blanks follow, so Zed starts at text column 7; adding 2 for the frame
  // and blank and 1 for the window gives screen column 10.
  EXPECT_EQ(shots[1].attr(3, 10), 0x70) << "'z' moved to Zed";
  EXPECT_EQ(shots[1].attr(3, 3), 0x31);
  EXPECT_EQ(shots[3].text(2, 3, 14), "The next page.");
  EXPECT_EQ(shots[4].text(2, 3, 11), "Last topic.") << "PgDn followed the continuation";
  EXPECT_EQ(shots[5].text(2, 3, 14), "The next page.");
  EXPECT_EQ(shots[6].attr(3, 3), 0x70) << "back on HOME at the link followed";
  EXPECT_EQ(shots[7].attr(4, 3), 0x70) << "'r' moved to Return";
  // The shadow (window column 20, screen column 21) shows the screen's characters in
  // dark grey; the corner cell above it shows the screen unchanged.
  EXPECT_EQ(shots[0].cells[3][21], (Cell{'x', 0x08}));
  EXPECT_EQ(shots[0].cells[1][21], (Cell{'x', 0x47}));
  EXPECT_TRUE(host.platform.console().cells() == before);
  EXPECT_EQ(host.keys_past_end, 0) << "Enter on Return ended help";
}

TEST(HelpDump, ListsTopicsLinksAndText) {
  MemoryHelpSource source(write_help_file_b(sample_topics()));
  std::string text;
  ASSERT_TRUE(dump_help_file(source, HelpDumpOptions{true}, &text));
  // The last string is the UTF-8 form of the frame's top left corner, which shows that PC
  // characters are converted on output.
  for (const char* expected : {"format B, 3 topics", "TOPIC HOME", "TOPIC NEXT", "TOPIC ZED",
                               "letter N, highlight 70 -> NEXT", "continuation -> ZED",
                               "Welcome to help.", "at row 2, column 2", "\xE2\x95\x94"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  MemoryHelpSource bad(Bytes{0x12, 0x34, 0, 0, 0, 0});
  EXPECT_FALSE(dump_help_file(bad, HelpDumpOptions{}, &text));
}

}  // namespace
}  // namespace tw
