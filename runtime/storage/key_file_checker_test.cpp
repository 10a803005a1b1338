/*
 * Builds sound key and data files through KeyFile and DataFile, confirms that the checker finds
 * nothing wrong, then damages them and looks for the expected invariant number and error code. The
 * single-file tests overwrite chosen bytes in a copy of the file and write it back to the drive
 * before checking. The test between them leaves both files well formed but makes them disagree.
 * Byte offsets are written out by hand, so a change of file layout has to be followed here.
 */
#include "runtime/storage/key_file_checker.h"

#include <gtest/gtest.h>

#include "runtime/storage/key_file_testing.h"

namespace tw {
namespace {

using testing::Bytes;
using testing::describe;
using testing::KeyFileFixture;
using testing::value_of;

// Number and code must match in the same finding. Other findings are allowed, because one damaged
// byte can break several invariants at once.
bool has_finding(const std::vector<CheckFinding>& findings, const std::string& invariant,
                 std::uint16_t code) {
  for (const CheckFinding& f : findings) {
    if (f.invariant == invariant && f.code == code) return true;
  }
  return false;
}

// A two-level tree of checks 1..84: leaf 1 (83 entries), leaf 2 (check 84), root 3.
// Each case damages bytes of it and names the invariant the checker must report.
TEST(KeyFileCheckerTest, EachBrokenInvariantIsReported) {
  // Node n starts at byte 512 x n, after the header block, and its entries start 13 bytes in. A
  // check entry takes 6 bytes, a 4-byte number and a 2-byte value, so (512 - 13) / 6 gives 83
  // entries and the 84th insert needs a second leaf. Being constexpr, these can be used in the
  // lambdas without a capture.
  constexpr std::size_t kNode1 = 512, kNode2 = 1024, kRoot = 1536, kEntries = 13;
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* invariant;
    std::uint16_t code;
  } cases[] = {
      {"entries swapped",
       [](Bytes& b) {
         for (int i = 0; i < 6; ++i)
           std::swap(b[kNode1 + kEntries + i], b[kNode1 + kEntries + 6 + i]);
       },
       "5", 46},
      {"one record twice", [](Bytes& b) { le::put32(&b[kNode1 + kEntries + 6], 1); }, "5", 46},
      {"equal values in a unique key",
       [](Bytes& b) {
         // Copies the value of entry 1 over that of entry 2. The records stay 1 and 2, so the pair
         // is still in order under (5) and only uniqueness is broken.
         b[kNode1 + kEntries + 6 + 4] = b[kNode1 + kEntries + 4];
         b[kNode1 + kEntries + 6 + 5] = b[kNode1 + kEntries + 5];
       },
       "10", 46},
      {"left link missing", [](Bytes& b) { le::put32(&b[kNode2 + 5], 0); }, "6", 46},
      {"right link wrong", [](Bytes& b) { le::put32(&b[kNode1 + 1], 3); }, "6", 46},
      {"parent wrong", [](Bytes& b) { le::put32(&b[kNode2 + 9], 1); }, "7", 46},
      {"interior value stale", [](Bytes& b) { b[kRoot + kEntries + 5] ^= 1; }, "8", 46},
      {"entry count", [](Bytes& b) { le::put32(&b[4], 85); }, "9", 46},
      {"first record", [](Bytes& b) { le::put32(&b[20], 5); }, "9", 46},
      {"last record", [](Bytes& b) { le::put32(&b[16], 83); }, "9", 46},
      {"last leaf", [](Bytes& b) { le::put32(&b[12], 1); }, "9", 46},
      {"child reached twice", [](Bytes& b) { le::put32(&b[kRoot + kEntries + 6], 1); }, "2", 38},
      {"child out of range", [](Bytes& b) { le::put32(&b[kRoot + kEntries], 77); }, "2", 38},
      {"count above capacity", [](Bytes& b) { b[kNode1] = 90; }, "3", 38},
      {"an empty leaf", [](Bytes& b) { b[kNode2] = 0; }, "3", 46},
      {"root with a parent", [](Bytes& b) { le::put32(&b[kRoot + 9], 2); }, "4", 46},
      {"node count beyond the file", [](Bytes& b) { le::put32(&b[8], 9); }, "1", 38},
      {"capacity", [](Bytes& b) { b[29] = 82; }, "1", 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh key file for each case keeps one case's damage out of the next.
    KeyFileFixture fx(testing::check_key());
    fx.create_and_open();
    for (int n = 1; n <= 84; ++n)
      fx.file().insert(value_of(fx.key(), static_cast<std::int16_t>(n)), n);
    // Proves the tree sound before the damage, so a finding below can only come from the changed
    // bytes.
    ASSERT_TRUE(fx.check().ok());
    Bytes b = fx.bytes();
    c.damage(b);
    fx.drive().write_host(KeyFileFixture::kHostName, b);
    const KeyFileCheck check = fx.check();
    EXPECT_TRUE(has_finding(check.findings, c.invariant, c.code)) << describe(check.findings);
  }
}

TEST(KeyFileCheckerTest, KeysAreCheckedAgainstTheLiveSlots) {
  testing::TempDrive drive;
  testing::StillClock clock;
  testing::RecordedStop stop;
  FileDeclaration decl;
  decl.prefix = "REG";
  decl.attributes = kFileCreate | kFileReclaim;
  decl.record_length = 107;
  decl.keys = {testing::check_key()};
  DataFile data(drive.drives(), clock, testing::recording_stop(&stop));
  ASSERT_TRUE(data.create("C:\\R.DAT", decl, {}).is_ok());
  ASSERT_TRUE(KeyFile::create(drive.drives(), "C:\\R.K01", decl.keys[0]).is_ok());
  ASSERT_TRUE(data.open("C:\\R.DAT", decl).is_ok());
  KeyFile key(drive.drives(), testing::recording_stop(&stop));
  ASSERT_TRUE(key.open("C:\\R.K01", decl.keys[0]).is_ok());
  // Adds a live slot and returns its number. The entry's value is given apart from the record's,
  // so the two can be made to differ.
  auto add = [&](std::int16_t check, bool with_entry, std::int16_t entry_check) {
    Bytes r = testing::reg_record(check);
    const std::uint32_t n = data.add_slot(r.data());
    data.write_header();
    if (with_entry) key.insert(value_of(decl.keys[0], entry_check), n);
    return n;
  };
  add(10, true, 10);  // sound
  add(0, false, 0);   // check 0: no entry is right
  add(11, false, 0);  // (11) a live slot without its entry
  add(12, true, 99);  // (11) an entry with another value
  // Slot 5. Only the data file hears of the deletion below; the key still names the slot.
  const std::uint32_t gone = add(13, true, 13);
  Bytes r(107);
  data.free_slot(gone, data.read_slot(gone, r.data()));  // (12) the entry stays
  ASSERT_TRUE(key.close().is_ok());

  DataFileCheck d = check_data_file(drive.drives(), "C:\\R.DAT", decl);
  ASSERT_TRUE(d.ok()) << describe(d.findings);
  KeyFileCheck k = check_key_file(drive.drives(), "C:\\R.K01", decl.keys[0]);
  // The cross-check appends to these same findings, so they must be empty here for the count of 3
  // to hold.
  ASSERT_TRUE(k.ok()) << describe(k.findings);  // the tree itself is sound
  check_key_against_data(decl.keys[0], decl.record_length, d, &k);
  // The exact count also shows that slots 1 and 2 give no finding and that the wrong value in slot
  // 4 is reported once, under (11) alone.
  ASSERT_EQ(k.findings.size(), 3u) << describe(k.findings);
  EXPECT_EQ(k.findings[0].invariant, "12");  // entries first: the deleted slot
  EXPECT_EQ(k.findings[1].invariant, "11");  // slot 3
  EXPECT_EQ(k.findings[2].invariant, "11");  // slot 4
  for (const CheckFinding& f : k.findings) EXPECT_EQ(f.code, 46);
}

TEST(KeyFileCheckerTest, DataFileInvariants) {
  testing::TempDrive drive;
  testing::StillClock clock;
  testing::RecordedStop stop;
  FileDeclaration decl;
  decl.prefix = "TST";
  decl.attributes = kFileCreate | kFileReclaim;
  decl.record_length = 10;
  {
    // The inner block ends the DataFile's life before the file's bytes are read back.
    DataFile data(drive.drives(), clock, testing::recording_stop(&stop));
    ASSERT_TRUE(data.create("C:\\T.DAT", decl, {}).is_ok());
    ASSERT_TRUE(data.open("C:\\T.DAT", decl).is_ok());
    Bytes r(10, 'x');
    for (int i = 0; i < 4; ++i) data.add_slot(r.data());
    data.write_header();
    // Freeing 2 and then 3 leaves slots 1 and 4 live and a chain that runs from 3 to 2.
    data.free_slot(2, data.read_slot(2, r.data()));
    data.free_slot(3, data.read_slot(3, r.data()));
  }
  const Bytes sound = drive.read_host("T.DAT");
  ASSERT_TRUE(check_data_file(drive.drives(), "C:\\T.DAT", decl).ok());
  // Slot n starts at data_offset + (n - 1) x 15, 15 being the record length 10 + 5, and its chain
  // link is at byte 1. Pointing slot 3 at 4 leads the chain to a live slot; pointing slot 2 back
  // at 3 closes a loop.
  const std::size_t data_offset = le::get32(&sound[21]);
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* invariant;
    std::uint16_t code;
  } cases[] = {
      {"signature", [](Bytes& b) { b[1] = 0; }, "D1", 53},
      {"short header", [](Bytes& b) { b.resize(40); }, "D1", 53},
      {"slot length", [](Bytes& b) { b[19] = 16; }, "D2", 47},
      {"cut slot", [](Bytes& b) { b.pop_back(); }, "D3", 36},
      {"deleted count", [](Bytes& b) { b[9] = 1; }, "D4", 36},
      {"last live", [](Bytes& b) { b[25] = 3; }, "D4", 36},
      {"chain to a live slot", [&](Bytes& b) { le::put32(&b[data_offset + 2 * 15 + 1], 4); }, "D5",
       36},
      {"chain loop", [&](Bytes& b) { le::put32(&b[data_offset + 1 * 15 + 1], 3); }, "D5", 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Damage goes into a copy, so every case starts from the same sound bytes.
    Bytes b = sound;
    c.damage(b);
    drive.write_host("T.DAT", b);
    const DataFileCheck check = check_data_file(drive.drives(), "C:\\T.DAT", decl);
    EXPECT_TRUE(has_finding(check.findings, c.invariant, c.code)) << describe(check.findings);
  }
}

}  // namespace
}  // namespace tw
