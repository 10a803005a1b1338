/*
 * Builds the descriptors of the five record files and declares them in a Storage. A declaration
 * with keys makes them from its own field list, so d.fields has to be filled before make_key is
 * called. Field, array and key component numbers count from 1, while the key numbers in the header
 * count from 0. The register takes its name from the CHK record, which ties those two files
 * together.
 */
#include "app/shell/file_declarations.h"

namespace tw {
namespace {

constexpr std::uint16_t kCreateReclaim = kFileCreate | kFileReclaim;

// array is the 1-based position in the declaration's arrays of the entry that describes how the
// field repeats; 0 means that it does not repeat.
FieldDeclaration field(const char* name, FieldType type, std::uint16_t offset, std::uint16_t length,
                       std::uint16_t array = 0) {
  FieldDeclaration f;
  f.name = name;
  f.type = type;
  f.offset = offset;
  f.length = length;
  f.array = array;
  return f;
}

FieldDeclaration decimal(const char* name, std::uint16_t offset, std::uint8_t digits,
                         std::uint8_t places) {
  // digits counts the places before the point, so the length adds both: 5 and 2 give (5 + 2 + 2) /
  // 2 = 4 bytes, the gap between kCheckAmt at 52 and kDepositAmt at 56.
  FieldDeclaration f = field(name, FieldType::kDecimal, offset,
                             static_cast<std::uint16_t>((digits + places + 2) / 2));
  f.digits = digits;
  f.places = places;
  return f;
}

// Describes one dimension. For a dimensioned group, size is the bytes of the whole table (66 x 78
// = 5148 for the lines); for a field inside it, those of one element (78). stride is the step from
// one element to the next.
ArrayDeclaration array(bool group, std::uint16_t size, std::uint16_t count, std::uint16_t stride) {
  return ArrayDeclaration{.dimensioned_group = group,
                          .size = size,
                          .dimensions = {ArrayDimension{.count = count, .stride = stride}}};
}

}  // namespace

FileDeclaration reg_declaration(ValueRef file_name) {
  FileDeclaration d;
  d.prefix = "REG";
  d.attributes = kCreateReclaim;
  d.record_length = kRegRecordLength;
  d.fields = {
      field("REG:PAYEE", FieldType::kString, reg_field::kPayee, 46),
      field("REG:CHECK_NUMBER", FieldType::kShort, reg_field::kCheckNumber, 2),
      field("REG:DATE", FieldType::kLong, reg_field::kDate, 4),
      decimal("REG:CHECK_AMT", reg_field::kCheckAmt, 5, 2),
      decimal("REG:DEPOSIT_AMT", reg_field::kDepositAmt, 5, 2),
      field("REG:REMARK", FieldType::kString, reg_field::kRemark, 25),
      field("REG:RECONCILE", FieldType::kString, reg_field::kReconcile, 3),
      field("REG:TAX", FieldType::kString, reg_field::kTax, 3),
      field("REG:ACCOUNT", FieldType::kString, reg_field::kAccount, 15),
      field("REG:ACTION_TYPE", FieldType::kByte, reg_field::kActionType, 1),
  };
  // The components are field numbers: REG:CHECK_KEY sorts by field 2, the check number, and
  // REG:DATE_KEY by field 3, the date, then by check number within a day. A field inserted above
  // them in the list would shift these numbers.
  d.keys = {
      make_key(d.fields, "REG:CHECK_KEY", 0x00, {2}),
      make_key(d.fields, "REG:DATE_KEY", kKeyDuplicates | kKeyStoreNulls, {3, 2}),
  };
  d.name.variable = file_name;
  return d;
}

FileDeclaration chk_declaration() {
  FileDeclaration d;
  d.prefix = "CHK";
  d.attributes = kCreateReclaim;
  d.record_length = kChkRecordLength;
  d.fields = {
      field("CHK:FILE_NAME", FieldType::kString, chk_field::kFileName, chk_field::kFileNameLength)};
  d.name.constant = "TALLYWK.DAT";
  return d;
}

FileDeclaration for_declaration() {
  using namespace for_field;
  // The offsets close up: the lines start at 2 and their 5148 bytes end at kNbrOfField, 5150; the
  // data fields start at 5151 and their 100 x 84 = 8400 bytes end at 13551, the record length.
  constexpr std::uint16_t kLinesSize = kLineCount * kLineLength;
  constexpr std::uint16_t kFieldsSize = kDataFieldCount * kDataFieldSize;
  FileDeclaration d;
  d.prefix = "FOR";
  d.attributes = kCreateReclaim;
  d.record_length = kForRecordLength;
  // Groups share the bytes of their members, so the first FOR:GROUP and FOR:LINE_FORMAT both start
  // at offset 2. Member offsets are those within the first element: FOR:ROW of element 3 lies at
  // 5151 + 2 x 84 = 5319.
  d.fields = {
      field("FOR:FORMAT_NO", FieldType::kByte, kFormatNo, 1),
      field("FOR:LINES", FieldType::kByte, kLines, 1),
      field("FOR:GROUP", FieldType::kGroup, kLineFormat, kLineLength, 1),
      field("FOR:LINE_FORMAT", FieldType::kString, kLineFormat, kLineLength, 2),
      field("FOR:NBR_OF_FIELD", FieldType::kByte, kNbrOfField, 1),
      field("FOR:DATA_FIELDS", FieldType::kGroup, kDataFields, kFieldsSize),
      field("FOR:GROUP", FieldType::kGroup, kDataFields, kDataFieldSize, 3),
      field("FOR:ROW", FieldType::kByte, kDataFields + kRow, 1, 4),
      field("FOR:COL", FieldType::kByte, kDataFields + kCol, 1, 5),
      field("FOR:LENGTH", FieldType::kByte, kDataFields + kLength, 1, 6),
      field("FOR:DATA_NBR", FieldType::kByte, kDataFields + kDataNbr, 1, 7),
      field("FOR:DATA", FieldType::kString, kDataFields + kData, 80, 8),
  };
  // The order matters: the last argument of each repeating field above, 1 to 8, picks its entry
  // here.
  d.arrays = {
      array(true, kLinesSize, kLineCount, kLineLength),
      array(false, kLineLength, kLineCount, kLineLength),
      array(true, kFieldsSize, kDataFieldCount, kDataFieldSize),
      array(false, 1, kDataFieldCount, kDataFieldSize),
      array(false, 1, kDataFieldCount, kDataFieldSize),
      array(false, 1, kDataFieldCount, kDataFieldSize),
      array(false, 1, kDataFieldCount, kDataFieldSize),
      array(false, 80, kDataFieldCount, kDataFieldSize),
  };
  d.keys = {make_key(d.fields, "FOR:FORMAT_KEY", kKeyUpperCase | kKeyStoreNulls, {1})};
  d.name.constant = "CHK_FORM.DAT";
  return d;
}

FileDeclaration nam_declaration() {
  FileDeclaration d;
  d.prefix = "NAM";
  d.attributes = 0;
  d.record_length = kNamRecordLength;
  d.fields = {
      field("", FieldType::kByte, nam_field::kFieldNbr, 1),
      field("", FieldType::kString, nam_field::kFieldName, 20),
      field("", FieldType::kByte, nam_field::kFieldLength, 1),
      field("", FieldType::kString, nam_field::kFieldText, 65),
  };
  d.keys = {make_key(d.fields, "", kKeyStoreNulls, {1})};
  d.name.constant = "CHK_NAME.DAT";
  return d;
}

FileDeclaration rem_declaration() {
  FileDeclaration d;
  d.prefix = "REM";
  d.attributes = kCreateReclaim;
  d.record_length = kRemRecordLength;
  d.fields = {
      field("REM:PAYEE", FieldType::kString, rem_field::kPayee, 46),
      decimal("REM:CHECK_AMT", rem_field::kCheckAmt, 5, 2),
      field("REM:REMARK", FieldType::kString, rem_field::kRemark, 25),
      field("REM:TAX", FieldType::kString, rem_field::kTax, 3),
      field("REM:ACCOUNT", FieldType::kString, rem_field::kAccount, 15),
  };
  d.keys = {
      make_key(d.fields, "REM:PAYEE_KEY", kKeyDuplicates | kKeyUpperCase | kKeyStoreNulls, {1})};
  d.name.constant = "REMEMBER.DAT";
  return d;
}

ApplicationFiles declare_application_files(Storage& storage) {
  RecordFile& chk = storage.declare(chk_declaration());
  // CHK has to be declared first, because REG's name refers to field 1 of its record,
  // CHK:FILE_NAME.
  RecordFile& reg = storage.declare(reg_declaration(chk.field(1)));
  RecordFile& for_ = storage.declare(for_declaration());
  RecordFile& nam = storage.declare(nam_declaration());
  RecordFile& rem = storage.declare(rem_declaration());
  // Every copy of the program keeps these small files open; they are written by one
  // program at a time, change by change. A register has one writer from open to close.
  for (RecordFile* f : {&chk, &for_, &nam, &rem}) f->set_shared_writer(true);
  return ApplicationFiles{reg, chk, for_, nam, rem};
}

}  // namespace tw
