#pragma once
// The file declarations the statement tests share: a field maker, a small three-key
// file, and a file laid out as the application's register with its two keys.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "runtime/storage/file_declaration.h"

namespace tw::testing {

// A field of the given type at offset; DECIMAL fields are DECIMAL(5,2), as money is.
inline FieldDeclaration test_field(const char* name, FieldType type, std::uint16_t offset,
                                   std::uint16_t length) {
  FieldDeclaration f;
  f.name = name;
  f.type = type;
  f.offset = offset;
  f.length = length;
  if (type == FieldType::kDecimal) {
    f.digits = 5;
    f.places = 2;
  }
  return f;
}

// A small register-like file: NAME STRING(8) at 0, NUMBER SHORT at 8, DATE LONG at 10.
// NUMBER_KEY (unique, nulls left out) on NUMBER; DATE_KEY (duplicates, nulls stored) on
// DATE and NUMBER; NAME_KEY (duplicates, upper-cased) on NAME.
inline constexpr std::uint16_t kSmallLength = 14;
inline constexpr std::size_t kNumberKey = 0, kDateKey = 1, kNameKey = 2;

inline FileDeclaration small_test_declaration(std::string name = "TEST.DAT") {
  FileDeclaration d;
  d.prefix = "TST";
  d.attributes = kFileCreate | kFileReclaim;
  d.record_length = kSmallLength;
  d.fields = {test_field("TST:NAME", FieldType::kString, 0, 8),
              test_field("TST:NUMBER", FieldType::kShort, 8, 2),
              test_field("TST:DATE", FieldType::kLong, 10, 4)};
  d.keys = {make_key(d.fields, "TST:NUMBER_KEY", 0x00, {2}),
            make_key(d.fields, "TST:DATE_KEY", kKeyDuplicates | kKeyStoreNulls, {3, 2}),
            make_key(d.fields, "TST:NAME_KEY", kKeyDuplicates | kKeyUpperCase, {1})};
  d.name.constant = std::move(name);
  return d;
}

// The register's layout: payee, check number, date, two amounts, remark, marks; the
// check-number key (unique, check number 0 left out) and the date key (date, check
// number; duplicates and nulls kept).
inline constexpr std::uint16_t kRegisterLength = 107;
inline constexpr std::size_t kRegisterCheckKey = 0, kRegisterDateKey = 1;

inline FileDeclaration register_test_declaration(std::string name) {
  FileDeclaration d;
  d.prefix = "REG";
  d.attributes = kFileCreate | kFileReclaim;
  d.record_length = kRegisterLength;
  d.fields = {test_field("REG:PAYEE", FieldType::kString, 0, 46),
              test_field("REG:CHECK_NUMBER", FieldType::kShort, 46, 2),
              test_field("REG:DATE", FieldType::kLong, 48, 4),
              test_field("REG:CHECK_AMT", FieldType::kDecimal, 52, 4),
              test_field("REG:DEPOSIT_AMT", FieldType::kDecimal, 56, 4),
              test_field("REG:REMARK", FieldType::kString, 60, 25),
              test_field("REG:RECONCILE", FieldType::kString, 85, 3),
              test_field("REG:TAX", FieldType::kString, 88, 3),
              test_field("REG:ACCOUNT", FieldType::kString, 91, 15),
              test_field("REG:ACTION_TYPE", FieldType::kByte, 106, 1)};
  d.keys = {make_key(d.fields, "REG:CHECK_KEY", 0x00, {2}),
            make_key(d.fields, "REG:DATE_KEY", kKeyDuplicates | kKeyStoreNulls, {3, 2})};
  d.name.constant = std::move(name);
  return d;
}

}  // namespace tw::testing
