/*
 * Checks the five file declarations at three levels: the counts and sizes they report, selected
 * bytes of REG's header and of the REG and FOR descriptor areas, and the files that CREATE leaves
 * on the host. The sizes build on each other, so one changed field shows up in several tests: a
 * slot is the record plus 5 bytes, and data begins at 85 plus the descriptor area. REG takes its
 * file name from a buffer the caller owns, so a test that creates REG has to fill that buffer
 * first.
 */
#include "app/shell/file_declarations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/storage/data_file.h"
#include "runtime/storage/record_file_testing.h"

namespace tw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies n bytes from offset at. REQUIRES: at + n <= b.size(). Nothing is checked here, so the
// descriptor tests assert the area's size before they slice it.
Bytes slice(const Bytes& b, std::size_t at, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
               b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// A 16-byte blank-padded descriptor name.
Bytes name16(const std::string& s) {
  Bytes b(s.begin(), s.end());
  // Pads a short name and would cut one beyond 16 characters; REG:ACTION_TYPE, with 15, gets one
  // blank.
  b.resize(16, ' ');
  return b;
}

// Joins the parts in order. A braced part such as {1} is one byte of value 1, not one zero byte,
// because list initialization prefers the element list to the size constructor.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct FileCase {
  const char* label;
  FileDeclaration decl;
  std::uint16_t attributes;
  std::size_t keys, fields, arrays;
  // Record length plus 5: 107 + 5 = 112 for REG, 13551 + 5 = 13556 for FOR.
  std::uint16_t slot_length;
  // 27 bytes a field, 19 a key plus 6 for each of its components, 10 an array: FOR has 12 x 27 +
  // 25 + 8 x 10 = 429.
  std::uint32_t descriptor_area;  // 0: not created by the program
  std::uint32_t data_offset;
};

// Static, so that the name bytes outlive the REG declarations that refer to them.
std::uint8_t chk_name[kChkRecordLength];

std::vector<FileCase> file_cases() {
  return {
      {"REG", reg_declaration(ValueRef::string(chk_name, 54)), 0x00A0, 2, 10, 0, 112, 326, 411},
      {"CHK", chk_declaration(), 0x00A0, 0, 1, 0, 59, 27, 112},
      {"FOR", for_declaration(), 0x00A0, 1, 12, 8, 13556, 429, 514},
      {"NAM", nam_declaration(), 0x0000, 1, 4, 0, 92, 0, 0},
      {"REM", rem_declaration(), 0x00A0, 1, 5, 0, 98, 160, 245},
  };
}

TEST(FileDeclarations, SizesOfTheFiveFiles) {
  for (const FileCase& c : file_cases()) {
    SCOPED_TRACE(c.label);
    EXPECT_TRUE(validate_declaration(c.decl).is_ok()) << validate_declaration(c.decl).detail();
    EXPECT_EQ(c.decl.attributes, c.attributes);
    EXPECT_EQ(c.decl.keys.size(), c.keys);
    EXPECT_EQ(c.decl.fields.size(), c.fields);
    EXPECT_EQ(c.decl.arrays.size(), c.arrays);
    EXPECT_EQ(c.decl.slot_length(), c.slot_length);
    // NAM has no create attribute; its 0 skips the checks of descriptor area and data offset.
    if (c.descriptor_area != 0) {
      EXPECT_EQ(c.decl.descriptor_area_size(), c.descriptor_area);
      EXPECT_EQ(c.decl.descriptor_area().size(), c.descriptor_area);
      EXPECT_EQ(c.decl.data_offset(), c.data_offset);
    }
  }
}

TEST(FileDeclarations, NewRegisterHeaderBeginsWithTheGoldenBytes) {
  FileDeclaration reg = reg_declaration(ValueRef::string(chk_name, 54));
  Bytes header = DataFileHeader::for_declaration(reg).encode();
  // Numbers are little-endian: attributes 0x00A0 at offset 2, 2 keys at 4, 10 fields at 13, slot
  // length 0x70 = 112 at 19, data offset 0x019B = 411 at 21.
  const Bytes golden = {0x43, 0x33, 0xA0, 0x00, 0x02, 0,    0,    0,    0,    0,    0,    0,   0,
                        0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x00, 0x9B, 0x01, 0x00, 0x00};
  EXPECT_EQ(slice(header, 0, 25), golden);
  EXPECT_EQ(slice(header, 37, 12),
            Bytes({'R', 'E', 'C', 'O', 'R', 'D', ' ', ' ', ' ', ' ', ' ', ' '}));
  EXPECT_EQ(slice(header, 49, 12), Bytes(12, ' '));
  EXPECT_EQ(slice(header, 61, 6), Bytes({'R', 'E', 'G', ' ', ' ', ' '}));
}

TEST(FileDeclarations, RegisterDescriptorArea) {
  Bytes area = reg_declaration(ValueRef::string(chk_name, 54)).descriptor_area();
  // Ten fields of 27 bytes, then keys of 25 and 31: 270 + 25 + 31 = 326. Field n starts at (n - 1)
  // x 27 with a type byte and the 16-byte name, followed by offset and length as 16-bit numbers.
  ASSERT_EQ(area.size(), 326u);
  // Field 4: REG:CHECK_AMT, DECIMAL(5,2) at 52, length 4.
  EXPECT_EQ(slice(area, 3 * 27, 27),
            cat({{0x08}, name16("REG:CHECK_AMT"), {52, 0, 4, 0, 5, 2, 0, 0, 0, 0}}));
  // Field 10: REG:ACTION_TYPE, BYTE at 106.
  EXPECT_EQ(slice(area, 9 * 27, 27),
            cat({{0x05}, name16("REG:ACTION_TYPE"), {106, 0, 1, 0, 0, 0, 0, 0, 0, 0}}));
  // The two keys with their components.
  EXPECT_EQ(slice(area, 270, 56), cat({{1},
                                       name16("REG:CHECK_KEY"),
                                       {0x00, 2},
                                       {6, 2, 0, 46, 0, 2},
                                       {2},
                                       name16("REG:DATE_KEY"),
                                       {0x50, 6},
                                       {1, 3, 0, 48, 0, 4},
                                       {6, 2, 0, 46, 0, 2}}));
}

TEST(FileDeclarations, CheckLayoutArraysFollowTheKey) {
  Bytes area = for_declaration().descriptor_area();
  // The fields end at 12 x 27 = 324, the key at 349, and eight array entries of 10 bytes follow.
  ASSERT_EQ(area.size(), 429u);
  // Field 3, FOR:GROUP: one 78-byte element of array 1.
  EXPECT_EQ(slice(area, 2 * 27, 27),
            cat({{0x07}, name16("FOR:GROUP"), {2, 0, 78, 0, 0, 0, 1, 0, 0, 0}}));
  // Key FOR:FORMAT_KEY: attribute 0x60 on field 1.
  EXPECT_EQ(slice(area, 324, 25),
            cat({{1}, name16("FOR:FORMAT_KEY"), {0x60, 1}, {5, 1, 0, 0, 0, 1}}));
  // Arrays: the line group (66 x 78 = 5148 bytes), its member, and the member FOR:DATA.
  EXPECT_EQ(slice(area, 349, 10), Bytes({1, 0, 1, 0, 0x1C, 0x14, 66, 0, 78, 0}));
  // The text within the group. Its size at byte 4 is that of one element, 78, where the group's
  // entry has the total.
  EXPECT_EQ(slice(area, 359, 10), Bytes({0, 0, 1, 0, 78, 0, 66, 0, 78, 0}));
  // The print fields as a group: 0x20D0 = 8400 = 100 x 84.
  EXPECT_EQ(slice(area, 369, 10), Bytes({1, 0, 1, 0, 0xD0, 0x20, 100, 0, 84, 0}));
  // The eighth entry, at 349 + 7 x 10. The text is 80 bytes long but repeats every 84, the size of
  // its enclosing element.
  EXPECT_EQ(slice(area, 419, 10), Bytes({0, 0, 1, 0, 80, 0, 100, 0, 84, 0}));
}

TEST(FileDeclarations, RegisterNameIsReadFromTheVariableEachTime) {
  std::uint8_t buffer[kChkRecordLength];
  FileDeclaration reg = reg_declaration(ValueRef::string(buffer, kChkRecordLength));
  std::string first = "HOME.REG";
  first.resize(kChkRecordLength, ' ');
  std::copy(first.begin(), first.end(), buffer);
  EXPECT_EQ(reg.name.current(), first);
  // Only the buffer changes, so the new letter proves that the declaration holds a reference and
  // no copy of the name.
  buffer[0] = 'W';
  EXPECT_EQ(reg.name.current().substr(0, 8), "WOME.REG");
}

TEST(FileDeclarations, RecordBuffersStartBlankAndZeroInEveryElement) {
  testing::StorageRun run;
  ApplicationFiles files = declare_application_files(run.storage);
  const std::uint8_t* rec = files.for_.record();
  using namespace for_field;
  EXPECT_EQ(rec[kFormatNo], 0);
  // Last byte of the last line: 2 + 65 x 78 + 77 = 5149, just before kNbrOfField.
  EXPECT_EQ(rec[kLineFormat + 65 * kLineLength + 77], ' ');
  EXPECT_EQ(rec[kNbrOfField], 0);
  // Element 100 starts at 5151 + 99 x 84 = 13467; its last text byte, 13467 + 4 + 79 = 13550, also
  // ends the record.
  const std::size_t last = kDataFields + 99 * kDataFieldSize;
  EXPECT_EQ(Bytes(rec + last, rec + last + 4), Bytes({0, 0, 0, 0}));  // ROW COL LENGTH DATA_NBR
  EXPECT_EQ(rec[last + kData + 79], ' ');
  const std::uint8_t* reg = files.reg.record();
  // The 14 bytes are the check number (2), the date (4) and two packed amounts of 4 each.
  EXPECT_EQ(Bytes(reg + reg_field::kCheckNumber, reg + reg_field::kRemark), Bytes(14, 0));
  EXPECT_EQ(reg[reg_field::kPayee], ' ');
}

// CREATE through the file statements: every file is exactly its header and descriptor
// area, and every ordinary key file is a new, empty key of 1024 bytes.
TEST(FileDeclarations, CreateWritesTheGoldenFiles) {
  testing::StorageRun run;
  ApplicationFiles files = declare_application_files(run.storage);
  std::string name = "c:home.reg";
  name.resize(kChkRecordLength, ' ');
  // Must precede REG's create, which reads its name from CHK's record. The drive prefix and lower
  // case are deliberate input: the host file is expected as HOME.REG.
  std::copy(name.begin(), name.end(), files.chk.record());
  struct Case {
    RecordFile& file;
    const char* data;
    std::vector<const char*> keys;
  };
  const Case cases[] = {{files.reg, "HOME.REG", {"HOME.K01", "HOME.K02"}},
                        {files.chk, "TALLYWK.DAT", {}},
                        {files.for_, "CHK_FORM.DAT", {"CHK_FORM.K01"}},
                        {files.rem, "REMEMBER.DAT", {"REMEMBER.K01"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    c.file.create();
    ASSERT_EQ(run.rt.error_code(), 0);
    EXPECT_TRUE(c.file.is_open());
    EXPECT_EQ(c.file.eof(), 1);
    Bytes area = c.file.declaration().descriptor_area();
    Bytes bytes = run.read_host(c.data);
    // With no records yet, the file ends where data would begin.
    ASSERT_EQ(bytes.size(), 85 + area.size());
    EXPECT_EQ(slice(bytes, 85, area.size()), area);
    EXPECT_EQ(bytes[0], 0x43);
    EXPECT_EQ(bytes[1], 0x33);
    for (const char* k : c.keys) EXPECT_EQ(run.read_host(k).size(), 1024u) << k;
  }
  Bytes reg = run.read_host("HOME.REG");
  EXPECT_EQ(reg.size(), 411u);
  EXPECT_EQ(slice(reg, 0, 25),
            Bytes({0x43, 0x33, 0xA0, 0x00, 0x02, 0,    0,    0,    0,    0,    0,    0,   0,
                   0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x00, 0x9B, 0x01, 0x00, 0x00}));
  // The 35 bytes of head open the first 512-byte half; everything after them, the second half
  // included, is zero.
  Bytes golden(512, 0);
  const Bytes head = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,    0,    1,    0,    0,    0,    0,   0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x53, 0x01, 0x06, 0x00, 0x01, 0x00};
  std::copy(head.begin(), head.end(), golden.begin());
  golden.resize(1024, 0);
  EXPECT_EQ(run.read_host("HOME.K01"), golden);
  // The first of these bytes, 0x50, equals the attribute in REG:DATE_KEY's descriptor; the check
  // key has 0x00 in both places.
  EXPECT_EQ(slice(run.read_host("HOME.K02"), 28, 7), Bytes({0x50, 49, 2, 10, 0, 1, 0}));
  // CHK_NAME.DAT is delivered, not created.
  files.nam.create();
  EXPECT_EQ(run.rt.error_code(), 54);
}

}  // namespace
}  // namespace tw
