/*
 * Examines the raw bytes of records and reports in words the values that do not fit their field,
 * changing nothing. check_field_values walks the slots of a data file already read into memory and
 * hands each one not marked deleted to check_record_fields. That tests packed decimals by the
 * file's declaration and, for a register, adds check_register's tests at fixed offsets. One record
 * can yield several findings, and they come out in slot order.
 */
#include "tools/tallyutil/tallyutil_field_check.h"

#include "app/shell/file_declarations.h"
#include "runtime/core/day_number.h"
#include "runtime/core/decimal.h"
#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/data_file_format.h"

namespace tw::tallyutil {
namespace {

// What is wrong with a packed-decimal image, or "" when it is sound.
std::string decimal_fault(const std::uint8_t* p, int digits, int places) {
  // Nibble 0 is the sign, the digits follow, and filling whole bytes can leave one over. With 6
  // digits and 2 places the digits are nibbles 1 to 8 of 10, so nibble 9 must be 0.
  const int nibbles = decimal_size(digits, places) * 2;
  auto nibble = [&](int i) { return i % 2 == 0 ? p[i / 2] >> 4 : p[i / 2] & 0x0F; };
  if (nibble(0) != 0 && nibble(0) != 8) return "a sign nibble of " + std::to_string(nibble(0));
  for (int i = 1; i <= digits + places; ++i) {
    if (nibble(i) > 9) return "a digit nibble of " + std::to_string(nibble(i));
  }
  for (int i = digits + places + 1; i < nibbles; ++i) {
    if (nibble(i) != 0) return "an unused nibble of " + std::to_string(nibble(i));
  }
  return "";
}

std::string hex_bytes(const std::uint8_t* p, std::size_t n) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += ' ';
    out += kHex[p[i] >> 4];
    out += kHex[p[i] & 0x0F];
  }
  return out;
}

void check_register(std::uint32_t record, const std::uint8_t* bytes,
                    std::vector<FieldFinding>* out) {
  const std::uint8_t type = bytes[reg_field::kActionType];
  if (type < 1 || type > 4) {
    out->push_back({record, "REG:ACTION_TYPE is " + std::to_string(type) + ", not 1 to 4"});
  }
  // The bits are taken as signed, so four bytes of FF are reported as day -1, below the lower
  // bound.
  const auto date = static_cast<std::int32_t>(le::get32(bytes + reg_field::kDate));
  if (date != 0 && (date < kFirstDayNumber || date > kLastDayNumber)) {
    out->push_back({record, "REG:DATE is day " + std::to_string(date) + ", not 0 or " +
                                std::to_string(kFirstDayNumber) + " to " +
                                std::to_string(kLastDayNumber)});
  }
  const auto number = static_cast<std::int16_t>(le::get16(bytes + reg_field::kCheckNumber));
  // Only a check must have a number: a deposit with 0 passes. Bytes FF FF read as -1 and are
  // reported for a check.
  if (type == 1 && number <= 0) {
    out->push_back(
        {record, "REG:CHECK_NUMBER is " + std::to_string(number) + " for a check, not above 0"});
  }
}

}  // namespace

std::vector<FieldFinding> check_record_fields(AppFile kind, const FileDeclaration& decl,
                                              std::uint32_t record, const std::uint8_t* bytes) {
  std::vector<FieldFinding> out;
  for (const FieldDeclaration& f : decl.fields) {
    if (f.type != FieldType::kDecimal || f.array != 0) continue;
    const std::string fault = decimal_fault(bytes + f.offset, f.digits, f.places);
    if (!fault.empty()) {
      out.push_back({record, f.name + " holds " + hex_bytes(bytes + f.offset, f.length) +
                                 ", not a packed decimal (" + fault + ")"});
    }
  }
  if (kind == AppFile::kRegister) check_register(record, bytes, &out);
  return out;
}

std::vector<FieldFinding> check_field_values(AppFile kind, const FileDeclaration& decl,
                                             const DataFileCheck& data) {
  std::vector<FieldFinding> out;
  const std::size_t length = decl.record_length;
  for (std::uint32_t n = 1; n <= data.slot_count; ++n) {
    if ((data.status[n - 1] & kSlotDeleted) != 0) continue;
    // Slots count from 1 but the buffer from 0, with records packed record_length apart: slot 3
    // starts at 2 * length.
    std::vector<FieldFinding> found =
        check_record_fields(kind, decl, n, data.records.data() + (n - 1) * length);
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

}  // namespace tw::tallyutil
