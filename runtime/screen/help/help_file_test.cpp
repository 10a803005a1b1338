/*
 * Checks the reading side of help files: expanding compressed blocks, loading and searching the
 * index, decoding topic records and forming topic names. The expansion tests call the expanders
 * directly on byte lists. The others mostly build a file or a bare record in memory with the
 * help_test builders, then read it back through a MemoryHelpSource. A whole file has its first
 * record at offset 6, after the header, while a bare record is read at offset 0.
 */
#include "runtime/screen/help/help_file.h"

#include <gtest/gtest.h>

#include "runtime/screen/help/help_test_support.h"

namespace tw {
namespace {

using help_test::build_help_file;
using help_test::RawLink;
using help_test::RawTopic;
using help_test::text_topic;
using Bytes = std::vector<std::uint8_t>;

struct ExpandCase {
  const char* what;
  Bytes in;
  std::size_t out_size;
  Bytes expected;
};

// Decoding steps through whole units, so 0xFF in the second byte of a unit is plain data. The
// output limit counts bytes, not units: a run of 200 units into 5 bytes stops halfway through the
// third. A run needs all 4 of its bytes, and one with only 3 left writes nothing.
TEST(HelpBlockExpansion, FormatA) {
  const ExpandCase cases[] = {
      {"units are copied", {'A', 0x1F, 'B', 0x1E}, 4, {'A', 0x1F, 'B', 0x1E}},
      {"a run repeats its unit", {0xFF, 'x', 0x07, 3}, 6, {'x', 7, 'x', 7, 'x', 7}},
      {"run between units", {'a', 1, 0xFF, ' ', 2, 2, 'b', 3}, 8, {'a', 1, ' ', 2, ' ', 2, 'b', 3}},
      {"count 0 gives nothing", {0xFF, 'x', 7, 0, 'y', 8}, 4, {'y', 8, 0, 0}},
      {"output is bounded", {0xFF, 'x', 7, 200}, 5, {'x', 7, 'x', 7, 'x'}},
      {"a run cut short is ignored", {'a', 1, 0xFF, 'x', 7}, 6, {'a', 1, 0, 0, 0, 0}},
      {"an odd last byte is ignored", {'a', 1, 'b'}, 4, {'a', 1, 0, 0}},
      {"0xFF only starts a run at a unit boundary", {'a', 0xFF, 'b', 2}, 4, {'a', 0xFF, 'b', 2}},
  };
  for (const ExpandCase& c : cases) {
    Bytes out(c.out_size, 0);
    expand_help_block_a(c.in, out);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

// The first input byte is the switch and never reaches the output: {0, 'a', 0, 'z', 3} gives the
// four bytes after it, while the same bytes behind a non-zero switch would hold a run of three
// 'z'.
TEST(HelpBlockExpansion, FormatB) {
  const ExpandCase cases[] = {
      {"switch on: bytes are copied", {1, 'a', 'b'}, 2, {'a', 'b'}},
      {"switch on: 0x00 starts a run", {1, 'a', 0, 'z', 3, 'b'}, 5, {'a', 'z', 'z', 'z', 'b'}},
      {"switch on: a run of zero bytes", {1, 0, 0, 2}, 2, {0, 0}},
      {"switch off: 0x00 is copied", {0, 'a', 0, 'z', 3}, 4, {'a', 0, 'z', 3}},
      {"count 0 gives nothing", {1, 0, 'z', 0, 'b'}, 2, {'b', '-'}},
      {"output is bounded", {1, 0, 'z', 255}, 3, {'z', 'z', 'z'}},
      {"a run cut short is ignored", {1, 'a', 0, 'z'}, 3, {'a', '-', '-'}},
      {"an empty block gives nothing", {}, 2, {'-', '-'}},
  };
  for (const ExpandCase& c : cases) {
    // The '-' filling shows which bytes the expander left alone; with zeros they would look the
    // same as an expanded run of zero bytes.
    Bytes out(c.out_size, '-');
    expand_help_block_b(c.in, out);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(HelpIndex, RefusesUnusableHeaders) {
  Bytes good = build_help_file(help_format::kSignatureB, {text_topic("A", HelpFormat::kB, {"x"})});
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes bad_signature = good;
  // The signature is little-endian, so this changes its low byte and gives 0x49DF, between the two
  // valid values 0x49DE and 0x49E0.
  bad_signature[0] = 0xDF;
  Bytes offset_six = good;
  // Bytes 2 to 5 hold the index offset. Six is the largest value that must be refused, one below
  // kMinIndexOffset.
  offset_six[2] = 6;
  offset_six[3] = offset_six[4] = offset_six[5] = 0;
  Bytes offset_zero = good;
  offset_zero[2] = offset_zero[3] = offset_zero[4] = offset_zero[5] = 0;
  const Case cases[] = {
      {"empty file", {}},
      {"short header", Bytes(good.begin(), good.begin() + 5)},
      {"unknown signature", bad_signature},
      {"index offset 6", offset_six},
      {"index offset 0", offset_zero},
  };
  for (const Case& c : cases) {
    MemoryHelpSource source(c.bytes);
    HelpIndex index;
    EXPECT_FALSE(index.load(source)) << c.what;
    EXPECT_EQ(index.size(), 0u) << c.what;
  }
  MemoryHelpSource source(good);
  HelpIndex index;
  EXPECT_TRUE(index.load(source));
  EXPECT_EQ(index.size(), 1u);
}

TEST(HelpIndex, ReadsToTheEndAndFindsByHalving) {
  std::vector<RawTopic> topics;
  // The names stand in ascending order as padded bytes, which a search by halving depends on.
  // "CHECK04" comes before "CHECK04A" because its padding blank (0x20) is below 'A' (0x41).
  const char* names[] = {"ALIGN", "CHECK02", "CHECK04", "CHECK04A", "DATE",
                         "LINE",  "LINES",   "PAYEE",   "RETURN2",  "TALLYWK"};
  for (const char* n : names) topics.push_back(text_topic(n, HelpFormat::kA, {"ab"}));
  Bytes file = build_help_file(help_format::kSignatureA, topics);
  file.insert(file.end(), {'P', 'A', 'R', 'T'});  // fewer than 12 bytes: not an entry
  MemoryHelpSource source(file);
  HelpIndex index;
  ASSERT_TRUE(index.load(source));
  EXPECT_EQ(index.format(), HelpFormat::kA);
  ASSERT_EQ(index.size(), std::size(names));
  for (const char* n : names) {
    const HelpIndexEntry* e = index.find(make_help_topic_name(n));
    ASSERT_NE(e, nullptr) << n;
    EXPECT_EQ(help_topic_text(e->name), n);
  }
  // The missing names fall before the first entry, between neighbouring entries and after the
  // last, so the halving must end without a match in each of these places.
  for (const char* n : {"", "A", "CHECK03", "LINESX", "ZZZ"}) {
    EXPECT_EQ(index.find(make_help_topic_name(n)), nullptr) << n;
  }
  // Names are compared as stored bytes: a lower-case name is another name.
  EXPECT_EQ(index.find(HelpTopicName{'c', 'h', 'e', 'c', 'k', '0', '2', ' '}), nullptr);
}

TEST(HelpIndex, IndexOffsetPastTheEndHoldsNoTopics) {
  Bytes file = build_help_file(help_format::kSignatureB, {text_topic("A", HelpFormat::kB, {"x"})});
  // The low half of the offset becomes 0xFFF0, at least 65,520 and far past the end of this small
  // file. Unlike an offset below 7, this still loads, as an index with no entries.
  file[2] = 0xF0;
  file[3] = 0xFF;
  MemoryHelpSource source(file);
  HelpIndex index;
  EXPECT_TRUE(index.load(source));
  EXPECT_EQ(index.size(), 0u);
}

TEST(HelpTopicRecord, ReadsLinksPlacementAndBothLayouts) {
  RawTopic a = text_topic("T", HelpFormat::kA, {"ab", "cd"}, 0x1E);
  // Bit 7 marks a fixed position and the low seven bits give row 3. Without that bit the window
  // would be placed beside the field.
  a.placement = 0x80 | 3;
  a.column = 7;
  a.links = {RawLink{1, 0, 2, 0x70, 1, 'C', "NEXT"}, RawLink{0, 1, 1, 0, 0x0E, 'B', "OTHER"}};
  Bytes file = build_help_file(help_format::kSignatureA, {a});
  MemoryHelpSource source(file);
  std::optional<HelpTopic> t = read_help_topic(source, HelpFormat::kA, 6);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->fixed);
  EXPECT_EQ(t->row, 3);
  EXPECT_EQ(t->column, 7);
  ASSERT_EQ(t->links.size(), 2u);
  EXPECT_EQ(t->links[1].rule, 0x0E);
  EXPECT_EQ(t->links[1].letter, 'B');
  EXPECT_EQ(help_topic_text(t->links[1].target), "OTHER");
  EXPECT_EQ(t->links[0].row, 1);
  EXPECT_EQ(t->links[0].length, 2);
  EXPECT_FALSE(t->continuation);
  ASSERT_EQ(t->cells.size(), 4u);
  // Cells run row by row, so in a window two columns wide cell 2 is the first cell of the second
  // row.
  EXPECT_EQ(t->cells[2].ch, 'c');
  EXPECT_EQ(t->cells[2].attr, 0x1E);

  // Format B: all characters first, then all attributes.
  RawTopic b;
  b.name = "T";
  b.height = 1;
  b.width = 3;
  // The switch is on: three characters are copied, then the run 0, 0x4F, 3 supplies the three
  // attributes. That makes 6 bytes for 3 cells, and cell 1 takes its character from byte 1 and its
  // attribute from byte 3 + 1 = 4.
  b.text_block = {1, 'x', 'y', 'z', 0, 0x4F, 3};
  // The switch is off here, so the 0 in the middle is the flag of cell 1. With the switch on, it
  // would start a run and take 0x42 as the byte to repeat.
  b.flag_block = {0, 0x20, 0, 0x42};
  b.continuation = true;
  b.continuation_target = "MORE";
  Bytes file_b = build_help_file(help_format::kSignatureB, {b});
  MemoryHelpSource source_b(file_b);
  t = read_help_topic(source_b, HelpFormat::kB, 6);
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->fixed);
  ASSERT_TRUE(t->continuation);
  EXPECT_EQ(help_topic_text(t->continuation->target), "MORE");
  EXPECT_TRUE(t->links.empty());
  EXPECT_EQ(t->cells[1].ch, 'y');
  EXPECT_EQ(t->cells[1].attr, 0x4F);
  EXPECT_EQ(t->cells[0].flag, 0x20);
  EXPECT_EQ(t->cells[2].flag, 0x42);
}

// The first three cases cut a good record in each of its parts, and the last two break the size
// limits. The fixed part is 11 bytes, so keeping 10 loses the link count. Two links of 14 bytes
// end at 39, so a cut at 31 falls 6 bytes into the second.
TEST(HelpTopicRecord, DamagedRecordsAreRefused) {
  RawTopic good = text_topic("T", HelpFormat::kB, {"abc"});
  good.links = {RawLink{0, 0, 1, 0x70, 1, 'A', "X"}, RawLink{0, 2, 1, 0x70, 1, 'B', "Y"}};
  Bytes whole = good.record();
  struct Case {
    const char* what;
    Bytes record;
  };
  RawTopic long_block = good;
  // One byte over kMaxBlockSize, the smallest length that must be refused.
  long_block.text_block.assign(4003, 'x');
  RawTopic too_many_cells = good;
  too_many_cells.height = 41;
  too_many_cells.width = 50;  // 2,050 cells
  const Case cases[] = {
      {"cut in the fixed part", Bytes(whole.begin(), whole.begin() + 10)},
      {"cut in the links", Bytes(whole.begin(), whole.begin() + 11 + 20)},
      {"cut in the blocks", Bytes(whole.begin(), whole.end() - 1)},
      {"text block over 4,002 bytes", long_block.record()},
      {"window over 2,000 cells", too_many_cells.record()},
  };
  for (const Case& c : cases) {
    MemoryHelpSource source(c.record);
    EXPECT_FALSE(read_help_topic(source, HelpFormat::kB, 0)) << c.what;
  }
  MemoryHelpSource source(whole);
  EXPECT_TRUE(read_help_topic(source, HelpFormat::kB, 0));
  EXPECT_FALSE(read_help_topic(source, HelpFormat::kB, 0xFFFFFFF0u)) << "offset past the end";
}

// A block that expands to too few cells is accepted, unlike a record that is cut short. Cells it
// does not reach keep a blank, attribute 0x07 and flag 0.
TEST(HelpTopicRecord, ShortBlocksLeaveTheRestBlank) {
  RawTopic t;
  t.name = "T";
  t.height = 1;
  t.width = 3;
  t.text_block = {'Q', 0x4E};  // format A: one cell of three
  t.flag_block = {};
  Bytes file = t.record();
  MemoryHelpSource source(file);
  std::optional<HelpTopic> topic = read_help_topic(source, HelpFormat::kA, 0);
  ASSERT_TRUE(topic);
  EXPECT_EQ(topic->cells[0].ch, 'Q');
  EXPECT_EQ(topic->cells[0].attr, 0x4E);
  EXPECT_EQ(topic->cells[2].ch, ' ');
  EXPECT_EQ(topic->cells[2].attr, 0x07);
  EXPECT_EQ(topic->cells[2].flag, 0);
}

// Names are cut to 8 characters, so longer names that share their first 8 become the same topic.
// The text form drops the padding again, which is why the stored bytes are checked separately
// through data().
TEST(HelpTopicName, CutUpperCasedAndPadded) {
  EXPECT_EQ(help_topic_text(make_help_topic_name("check04a")), "CHECK04A");
  EXPECT_EQ(help_topic_text(make_help_topic_name("register_screen")), "REGISTER");
  HelpTopicName n = make_help_topic_name("ab");
  EXPECT_EQ(std::string(n.data(), 8), "AB      ");
  EXPECT_TRUE(help_topic_blank(make_help_topic_name("")));
  EXPECT_FALSE(help_topic_blank(n));
}

}  // namespace
}  // namespace tw
