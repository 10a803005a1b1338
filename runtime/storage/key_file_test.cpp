/*
 * Builds key files on a temporary drive, changes them through inserts and removals, and compares
 * the walk order and the raw blocks with expected values. Tests on sound trees create and open a
 * file, edit it, read nodes back from the drive and run the separate checker. Much rests on the
 * check key, whose six-byte entries go 83 to a node, so the 84th needs a second leaf. The damage
 * tests patch the file's bytes from outside and expect an error status from open or a stop, which
 * arrives as a ProgramExit exception.
 */
#include "runtime/storage/key_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>

#include "runtime/storage/key_file_testing.h"

namespace tw {
namespace {

using testing::Bytes;
using testing::describe;
using testing::KeyFileFixture;
using testing::value_of;

std::uint8_t node_count_byte(const Bytes& node) { return node[0]; }
std::uint32_t node_link(const Bytes& node, std::size_t offset) { return le::get32(&node[offset]); }

// Inserts checks 1..n with record number = check number.
void insert_checks(KeyFileFixture& fx, int from, int to) {
  // Ascending values each go after the last entry, so leaves fill to 83 from left to right and the
  // node numbers the tests expect follow from the count. Ranges start at 1, because check 0 is
  // null and would get no entry.
  for (int c = from; c <= to; ++c) {
    fx.file().insert(value_of(fx.key(), static_cast<std::int16_t>(c)),
                     static_cast<std::uint32_t>(c));
  }
}

// The checker gets only the drive, path and declaration, not the open KeyFile, so a change must
// have reached the file by now to be seen.
void expect_sound(KeyFileFixture& fx) {
  KeyFileCheck check = fx.check();
  EXPECT_TRUE(check.ok()) << describe(check.findings);
}

TEST(KeyFileTest, NewCheckKeyFileIsTheHeaderAndAnEmptyLeaf) {
  KeyFileFixture fx(testing::check_key());
  fx.create_and_open();
  const Bytes bytes = fx.bytes();
  ASSERT_EQ(bytes.size(), 1024u);
  Bytes expected(1024, 0);
  // Root, node count and last leaf are each 1. From byte 28 on come attribute 0, capacity 83
  // (0x53, from 499 div 6), one component, entry length 6 (2 key bytes + 4) and levels 1.
  const Bytes head = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,    0,    1,    0,    0,    0,    0,   0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x53, 0x01, 0x06, 0x00, 0x01, 0x00};
  std::copy(head.begin(), head.end(), expected.begin());
  EXPECT_EQ(bytes, expected);
  KeyPosition pos;
  EXPECT_EQ(fx.file().first(&pos), 0u);
  EXPECT_EQ(fx.file().last(&pos), 0u);
  EXPECT_EQ(fx.file().entry_count(), 0u);
}

TEST(KeyFileTest, FirstInsertGoesToNodeOneAndSetsFirstAndLastRecord) {
  KeyFileFixture fx(testing::check_key());
  fx.create_and_open();
  fx.file().insert(value_of(fx.key(), 500), 7);
  EXPECT_EQ(fx.file().header().first_record, 7u);
  EXPECT_EQ(fx.file().header().last_record, 7u);
  const Bytes node1 = fx.node(1);
  EXPECT_EQ(node_count_byte(node1), 1);
  // The entry starts at byte 13 with record 7 as a little-endian long. Its value, 500 or 0x01F4,
  // is stored high byte first with the top bit inverted: 81 F4.
  EXPECT_EQ(Bytes(node1.begin() + 13, node1.begin() + 19), (Bytes{7, 0, 0, 0, 0x81, 0xF4}));
}

TEST(KeyFileTest, EightyFourAscendingEntriesMakeASecondLeafAndANewRoot) {
  KeyFileFixture fx(testing::check_key());
  fx.create_and_open();
  // Entry 84 belongs after a full leaf 1, so it goes alone into new leaf 2 and leaf 1 is not
  // halved. The new root then takes number 3.
  insert_checks(fx, 1, 84);
  const KeyFileHeader& h = fx.file().header();
  EXPECT_EQ(h.levels, 2);
  EXPECT_EQ(h.last_leaf, 2u);
  EXPECT_EQ(h.root_node, 3u);
  EXPECT_EQ(h.node_count, 3u);
  EXPECT_EQ(h.entry_count, 84u);
  EXPECT_EQ(h.first_record, 1u);
  EXPECT_EQ(h.last_record, 84u);
  EXPECT_EQ(node_count_byte(fx.node(1)), 83);
  EXPECT_EQ(node_count_byte(fx.node(2)), 1);
  const Bytes root = fx.node(3);
  EXPECT_EQ(node_count_byte(root), 2);
  EXPECT_EQ(le::get32(&root[13]), 1u);
  EXPECT_EQ(le::get32(&root[19]), 2u);
  // Root entries are a child number and that child's highest value, six bytes each, so the values
  // 83 and 84 lie at 17 and 23.
  EXPECT_EQ(Bytes(root.begin() + 17, root.begin() + 19), value_of(fx.key(), 83));
  EXPECT_EQ(Bytes(root.begin() + 23, root.begin() + 25), value_of(fx.key(), 84));
  expect_sound(fx);
  // The same file read back from the disk.
  fx.reopen();
  std::vector<std::uint32_t> want(84);
  for (int i = 0; i < 84; ++i) want[i] = static_cast<std::uint32_t>(i + 1);
  EXPECT_EQ(fx.walk(), want);
}

TEST(KeyFileTest, FullLeafShiftsAnEntryIntoItsLeftSiblingInsteadOfSplitting) {
  KeyFileFixture fx(testing::check_key());
  fx.create_and_open();
  // Even checks 2..332: leaves 1 and 2 get 83 each (166 entries).
  for (int c = 2; c <= 332; c += 2) fx.file().insert(value_of(fx.key(), c), c);
  ASSERT_EQ(node_count_byte(fx.node(1)), 83);
  ASSERT_EQ(node_count_byte(fx.node(2)), 83);
  // Make room in the left leaf, then insert into the middle of the full right one.
  fx.file().remove(value_of(fx.key(), 2), 2);
  // Leaf 1 now holds checks 4 to 166, 82 entries, and leaf 2 holds 168 to 332. Check 201 belongs
  // in leaf 2, which has no room.
  const std::uint32_t nodes_before = fx.file().header().node_count;
  fx.file().insert(value_of(fx.key(), 201), 201);
  EXPECT_EQ(fx.file().header().node_count, nodes_before);
  EXPECT_EQ(node_count_byte(fx.node(1)), 83);  // 82 + the right leaf's first entry
  EXPECT_EQ(node_count_byte(fx.node(2)), 83);
  const Bytes left = fx.node(1);
  // Slot 82, counted from 0, is the last of 83 and starts at byte 505. The parent's value for leaf
  // 1 must also rise from 166 to 168, which expect_sound covers.
  EXPECT_EQ(le::get32(&left[13 + 82 * 6]), 168u);  // 168 was the right leaf's first
  expect_sound(fx);
}

TEST(KeyFileTest, SplitToTheLeftKeepsOrderAndLinks) {
  KeyFileFixture fx(testing::check_key());
  fx.create_and_open();
  // Descending inserts always go to index 0 of the first leaf: splits to the left.
  for (int c = 400; c >= 1; --c) {
    fx.file().insert(value_of(fx.key(), c), c);
  }
  expect_sound(fx);
  EXPECT_EQ(fx.file().header().first_record, 1u);
  EXPECT_EQ(fx.file().header().last_record, 400u);
  EXPECT_EQ(fx.walk().size(), 400u);
}

TEST(KeyFileTest, RemovingTheOnlyEntryOfALeafZeroesItForGood) {
  KeyFileFixture fx(testing::check_key());
  fx.create_and_open();
  insert_checks(fx, 1, 167);  // leaves 1 and 2 full, leaf 4 holds 167; root 3
  ASSERT_EQ(fx.file().header().last_leaf, 4u);
  ASSERT_EQ(node_count_byte(fx.node(3)), 3);
  fx.file().remove(value_of(fx.key(), 167), 167);
  // The whole block is cleared, links included, so leaf 2's right link and the header's last leaf
  // must both be moved back or they would lead to an unused node.
  EXPECT_EQ(fx.node(4), Bytes(512, 0));
  EXPECT_EQ(node_count_byte(fx.node(3)), 2);
  EXPECT_EQ(fx.file().header().last_leaf, 2u);
  EXPECT_EQ(fx.file().header().last_record, 166u);
  EXPECT_EQ(node_link(fx.node(2), 1), 0u);
  expect_sound(fx);
  // A later insert takes a new node; node 4 stays unused.
  fx.file().insert(value_of(fx.key(), 500), 500);
  // Leaves 1 and 2 are both full, so 500 needs a new leaf, numbered one above the highest number
  // ever used, which is 4.
  EXPECT_EQ(fx.file().header().node_count, 5u);
  EXPECT_EQ(fx.node(4), Bytes(512, 0));
  expect_sound(fx);
}

TEST(KeyFileTest, RemovingFromARootOfTwoEntriesCollapsesTheTree) {
  KeyFileFixture fx(testing::check_key());
  fx.create_and_open();
  insert_checks(fx, 1, 84);
  // 84 is the only entry of leaf 2, so that leaf is cleared. Root 3 is left with one child and is
  // cleared too, and leaf 1 becomes the root.
  fx.file().remove(value_of(fx.key(), 84), 84);
  const KeyFileHeader& h = fx.file().header();
  EXPECT_EQ(h.levels, 1);
  EXPECT_EQ(h.root_node, 1u);
  EXPECT_EQ(h.last_leaf, 1u);
  EXPECT_EQ(fx.node(3), Bytes(512, 0));
  EXPECT_EQ(fx.node(2), Bytes(512, 0));
  expect_sound(fx);
  // Emptying the key entirely leaves an empty root leaf.
  for (int c = 1; c <= 83; ++c) fx.file().remove(value_of(fx.key(), c), c);
  EXPECT_EQ(fx.file().entry_count(), 0u);
  EXPECT_EQ(fx.file().header().first_record, 0u);
  EXPECT_EQ(fx.file().header().last_record, 0u);
  expect_sound(fx);
}

TEST(KeyFileTest, EqualValuesAreOrderedByRecordNumber) {
  KeyFileFixture fx(testing::date_key());
  fx.create_and_open();
  const Bytes v = value_of(fx.key(), 0, 80000);
  for (std::uint32_t r : {9u, 3u, 5u}) fx.file().insert(v, r);
  fx.file().insert(value_of(fx.key(), 0, 79999), 12);
  EXPECT_EQ(fx.walk(), (std::vector<std::uint32_t>{12, 3, 5, 9}));
  KeyPosition pos;
  // Among equal values find lands on the lowest record, so repeated next calls reach the whole
  // group: 3, 5, 9.
  EXPECT_EQ(fx.file().find(v, &pos), FindResult::kFound);
  EXPECT_EQ(pos.record, 3u);
  EXPECT_EQ(fx.file().next(&pos), 5u);
  // Ordinals count from 1 in key order: record 12 is 1, then 3, 5 and 9 are 2, 3 and 4. Zero means
  // no such entry or a position past the end.
  EXPECT_EQ(fx.file().ordinal(9), 4u);
  EXPECT_EQ(fx.file().nth(2), 3u);
  EXPECT_EQ(fx.file().nth(5), 0u);
  EXPECT_EQ(fx.file().ordinal(77), 0u);
}

TEST(KeyFileTest, NullValuesGetNoEntryUnlessTheKeyStoresThem) {
  KeyFileFixture check(testing::check_key());
  check.create_and_open();
  // The date is no component of this key, so check number 0 alone makes the value null. The remove
  // must skip it just as the insert does, since removing a missing entry otherwise stops the
  // program.
  check.file().insert(value_of(check.key(), 0, 80000), 1);
  check.file().remove(value_of(check.key(), 0, 80000), 1);  // nothing to remove: no stop
  EXPECT_EQ(check.file().entry_count(), 0u);

  KeyFileFixture date(testing::date_key());
  date.create_and_open();
  date.file().insert(value_of(date.key(), 0, 0), 1);  // all zero, but nulls are stored
  EXPECT_EQ(date.file().entry_count(), 1u);
}

TEST(KeyFileTest, UpperCasedPayeesAreOneValue) {
  KeyFileFixture fx(testing::payee_key(0x70));
  fx.create_and_open();
  fx.file().insert(value_of(fx.key(), 0, 0, "Smith"), 2);
  fx.file().insert(value_of(fx.key(), 0, 0, "SMITH"), 1);
  fx.file().insert(value_of(fx.key(), 0, 0, "adams"), 3);
  EXPECT_TRUE(fx.file().contains(value_of(fx.key(), 0, 0, "smith")));
  EXPECT_FALSE(fx.file().contains(value_of(fx.key(), 0, 0, "Sm\x8Bth")));
  EXPECT_EQ(fx.walk(), (std::vector<std::uint32_t>{3, 1, 2}));
  // Without the upper-case bit the spellings differ.
  KeyDeclaration plain = testing::payee_key(0x50);
  EXPECT_NE(value_of(plain, 0, 0, "Smith"), value_of(plain, 0, 0, "SMITH"));
}

TEST(KeyFileTest, FindReportsFoundBeforeAndPastEnd) {
  KeyFileFixture fx(testing::check_key());
  fx.create_and_open();
  for (int c : {10, 20, 30}) fx.file().insert(value_of(fx.key(), c), c);
  KeyPosition pos;
  EXPECT_EQ(fx.file().find(value_of(fx.key(), 20), &pos), FindResult::kFound);
  EXPECT_EQ(pos.record, 20u);
  EXPECT_EQ(fx.file().find(value_of(fx.key(), 15), &pos), FindResult::kBefore);
  EXPECT_EQ(pos.record, 20u);
  EXPECT_EQ(fx.file().previous(&pos), 10u);
  EXPECT_EQ(fx.file().find(value_of(fx.key(), 31), &pos), FindResult::kPastEnd);
  EXPECT_EQ(pos.record, 30u);
  EXPECT_EQ(fx.file().next(&pos), 0u);
  EXPECT_EQ(pos.record, 30u);  // stays on the last entry
}

// Removing the entry just read in a forward walk: the walk goes on with the entry that
// followed it, so every record is visited exactly once.
TEST(KeyFileTest, PositionSurvivesRemovalAndInsertion) {
  KeyFileFixture fx(testing::payee_key(0x70));
  fx.create_and_open();
  for (std::uint32_t r = 1; r <= 60; ++r) {
    // Adding 100 keeps every number at three digits, so text order equals record order. A 46-byte
    // payee makes 50-byte entries, nine to a node, so 60 entries need at least seven leaves and
    // the walk has to cross between them.
    fx.file().insert(value_of(fx.key(), 0, 0, "P" + std::to_string(100 + r)), r);
  }
  std::vector<std::uint32_t> seen;
  KeyPosition pos;
  for (std::uint32_t r = fx.file().first(&pos); r != 0; r = fx.file().next(&pos)) {
    seen.push_back(r);
    if (r % 2 == 0) fx.file().remove(pos.value, r);
  }
  std::vector<std::uint32_t> want(60);
  for (int i = 0; i < 60; ++i) want[i] = static_cast<std::uint32_t>(i + 1);
  EXPECT_EQ(seen, want);
  EXPECT_EQ(fx.file().entry_count(), 30u);

  // After a removal, previous gives the entry that preceded the removed one, and
  // at_or_after / at_or_before the neighbours on either side.
  ASSERT_EQ(fx.file().nth(10, &pos), 19u);
  fx.file().remove(pos.value, 19);
  // The calls move the position they are given, so each one gets its own copy, still at the
  // removed entry.
  KeyPosition a = pos, b = pos, c = pos;
  EXPECT_EQ(fx.file().previous(&a), 17u);
  EXPECT_EQ(fx.file().at_or_after(&b), 21u);
  EXPECT_EQ(fx.file().at_or_before(&c), 17u);
  // An insert elsewhere does not move a position.
  ASSERT_EQ(fx.file().nth(1, &pos), 1u);
  fx.file().insert(value_of(fx.key(), 0, 0, "A"), 99);
  EXPECT_EQ(fx.file().at_or_after(&pos), 1u);
  EXPECT_EQ(fx.file().next(&pos), 3u);
  EXPECT_EQ(fx.file().previous(&pos), 1u);
  EXPECT_EQ(fx.file().previous(&pos), 99u);
  expect_sound(fx);
}

// Many inserts and removals in random order, against a model, with the checker after
// every step. TALLYWICK_RANDOM_STEPS sets a longer run.
TEST(KeyFileTest, RandomInsertsAndRemovalsMatchAModel) {
  int steps = 5000;
  if (const char* s = std::getenv("TALLYWICK_RANDOM_STEPS")) steps = std::atoi(s);
  struct Run {
    KeyDeclaration key;
    int values;      // distinct values drawn from
    int min_levels;  // the height the tree must reach on the way
  } runs[] = {{testing::payee_key(0x70), 300, 3}, {testing::date_key(), 50, 2}};
  for (const Run& run : runs) {
    KeyFileFixture fx(run.key);
    fx.create_and_open();
    std::mt19937 rng(20261222);
    // Pairs sort by value bytes and then by record number, as the key does, so iterating the model
    // gives the expected walk.
    std::multimap<std::pair<Bytes, std::uint32_t>, int> model;
    std::map<std::uint32_t, Bytes> value_of_record;
    std::uint32_t next_record = 1;
    int max_levels = 0;
    for (int step = 0; step < steps; ++step) {
      // The tree grows in the first half and shrinks again in the second, so that
      // splits and shifts and then zeroed nodes and root collapses all happen.
      const unsigned add_percent = step < steps / 2 ? 65 : 35;
      // An empty model forces an insert, because a removal takes a random number modulo its size.
      // At 65 percent inserts, the first 2500 of 5000 steps add about 750 entries, well beyond the
      // 81 that two levels of nine-entry payee nodes can hold.
      const bool add = value_of_record.empty() || rng() % 100 < add_percent;
      if (add) {
        const int v = static_cast<int>(rng() % run.values);
        // For the date key each v gives its own pair: 9 becomes check 2 on date 80001. Records
        // soon outnumber values, so duplicates are common.
        Bytes value = run.key.components[0].type == FieldType::kString
                          ? value_of(run.key, 0, 0, "N" + std::to_string(v))
                          : value_of(run.key, static_cast<std::int16_t>(v % 7), 80000 + v / 7);
        const std::uint32_t record = next_record++;
        fx.file().insert(value, record);
        model.emplace(std::make_pair(value, record), 0);
        value_of_record[record] = value;
      } else {
        auto it = value_of_record.begin();
        std::advance(it, rng() % value_of_record.size());
        fx.file().remove(it->second, it->first);
        model.erase(std::make_pair(it->second, it->first));
        value_of_record.erase(it);
      }
      max_levels = std::max<int>(max_levels, fx.file().header().levels);
      KeyFileCheck check = fx.check();
      ASSERT_TRUE(check.ok()) << "step " << step << "\n" << describe(check.findings);
      ASSERT_EQ(check.entries.size(), model.size());
      std::size_t i = 0;
      for (const auto& [k, unused] : model) {
        ASSERT_EQ(check.entries[i].record, k.second) << "step " << step << " entry " << i;
        ++i;
      }
    }
    EXPECT_GE(max_levels, run.min_levels) << "the run should grow a tree of several levels";
    // Walking backwards gives the model in reverse.
    std::vector<std::uint32_t> back;
    KeyPosition pos;
    for (std::uint32_t r = fx.file().last(&pos); r != 0; r = fx.file().previous(&pos)) {
      back.push_back(r);
    }
    ASSERT_EQ(back.size(), model.size());
    auto it = model.rbegin();
    for (std::uint32_t r : back) EXPECT_EQ(r, (it++)->first.second);
  }
}

// ---------------------------------------------------------------------------------
// Damaged key files

struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  std::uint16_t open_code;  // returned by open, 0 when open succeeds
  std::uint16_t stop_code;  // a stop during open or the first walk, 0 for none
};

TEST(KeyFileTest, DamagedFilesGiveTheDefinedErrorOrStop) {
  // The undamaged file has four blocks: the header, leaves 1 and 2, and root 3. A short header or
  // a wrong entry length or capacity makes open return 38; the other cases must end in a stop with
  // 38, in open or in the reads after it.
  const Damage cases[] = {
      {"short header", [](Bytes& b) { b.resize(300); }, 38, 0},
      {"wrong entry length", [](Bytes& b) { le::put16(&b[31], 7); }, 38, 0},
      {"wrong capacity", [](Bytes& b) { b[29] = 200; }, 38, 0},
      {"root out of range", [](Bytes& b) { le::put32(&b[0], 99); }, 0, 38},
      {"root node 0", [](Bytes& b) { le::put32(&b[0], 0); }, 0, 38},
      {"root beyond the end of the file",
       [](Bytes& b) {
         // With the node count raised to 40, root 30 lies within the allowed range, so the failure
         // has to come from reading block 30 of a four-block file.
         le::put32(&b[8], 40);
         le::put32(&b[0], 30);
       },
       0, 38},
      {"root and node count far beyond the end of the file",
       [](Bytes& b) {
         le::put32(&b[8], 0xFFFFFFF0u);
         le::put32(&b[0], 0xFFFFFFF0u);
       },
       0, 38},
      {"child out of range", [](Bytes& b) { le::put32(&b[3 * 512 + 13], 1000); }, 0, 38},
      {"count above capacity", [](Bytes& b) { b[512] = 250; }, 0, 38},
      {"file cut in a node", [](Bytes& b) { b.resize(2 * 512 + 100); }, 0, 38},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    KeyFileFixture fx(testing::check_key());
    fx.create_and_open();
    insert_checks(fx, 1, 84);
    fx.reopen();
    Bytes bytes = fx.bytes();
    d.apply(bytes);
    fx.drive().write_host(KeyFileFixture::kHostName, bytes);
    try {
      Status s = fx.open();
      EXPECT_EQ(s.code(), d.open_code);
      if (s.is_ok()) {
        fx.walk();
        KeyPosition pos;
        fx.file().find(value_of(fx.key(), 84), &pos);
      }
      // Reached only when nothing was thrown, so a case that names a stop code fails here.
      EXPECT_EQ(d.stop_code, 0) << "no stop";
    } catch (const ProgramExit&) {
      EXPECT_EQ(fx.stopped().code, d.stop_code);
      EXPECT_EQ(fx.stopped().text, KeyFileFixture::kPath);
    }
    EXPECT_FALSE(fx.check().ok()) << "the checker sees the damage";
  }
}

TEST(KeyFileTest, AFailedReadStopsAKeyWith38AndAnIndexWith53) {
  for (std::uint8_t type : {0x00, 0x01}) {  // an ordinary key, an index
    SCOPED_TRACE(static_cast<int>(type));
    KeyDeclaration key = testing::check_key();
    key.attributes = type;
    KeyFileFixture fx(key);
    fx.create_and_open();
    insert_checks(fx, 1, 84);
    fx.reopen();
    Bytes bytes = fx.bytes();
    bytes.resize(2 * 512 + 100);  // cut inside node 2
    fx.drive().write_host(KeyFileFixture::kHostName, bytes);
    EXPECT_THROW(
        {
          if (fx.open().is_ok()) fx.walk();
        },
        ProgramExit);
    // Both passes cut the file alike; only the attribute byte changes the expected code.
    EXPECT_EQ(fx.stopped().code, type == kKeyIndex ? 53 : 38);
    EXPECT_EQ(fx.stopped().text, KeyFileFixture::kPath);
  }
}

TEST(KeyFileTest, MissingKeyFileIsMustBeRebuilt) {
  KeyFileFixture fx(testing::check_key());
  // No file was created. open returns 46 as a status instead of stopping, and the fixture still
  // holds a KeyFile object, so asking it is_open is valid.
  EXPECT_EQ(fx.open().code(), 46);
  EXPECT_FALSE(fx.file().is_open());
  EXPECT_EQ(fx.check().findings.at(0).code, 46);
}

TEST(KeyFileTest, RemovingAnEntryThatIsNotThereStops) {
  KeyFileFixture fx(testing::check_key());
  fx.create_and_open();
  insert_checks(fx, 1, 5);
  // Value 5 and record 4 both occur, but in different entries; a removal must match the pair.
  EXPECT_THROW(fx.file().remove(value_of(fx.key(), 5), 4), ProgramExit);
  EXPECT_EQ(fx.stopped().code, 46);
  EXPECT_EQ(fx.stopped().text, "UNABLE TO DELETE KEY");
}

TEST(KeyFileTest, InsertIntoALoopingTreeStopsWithErrorInAddkey) {
  KeyFileFixture fx(testing::check_key());
  fx.create_and_open();
  insert_checks(fx, 1, 5);
  fx.reopen();
  Bytes bytes = fx.bytes();
  le::put32(&bytes[512 + 1], 1);  // the only leaf names itself as its right sibling
  fx.drive().write_host(KeyFileFixture::kHostName, bytes);
  fx.reopen();
  // Following right siblings from node 1 leads back to node 1 without end, so insert has to give
  // up and stop.
  EXPECT_THROW(fx.file().insert(value_of(fx.key(), 9), 9), ProgramExit);
  EXPECT_EQ(fx.stopped().code, 38);
  EXPECT_EQ(fx.stopped().text, "ERROR IN ADDKEY ");
}

}  // namespace
}  // namespace tw
