#pragma once
// File declarations as data: the single source of a record file's layout. A
// declaration names the file (a constant or a string variable read at every OPEN,
// CREATE and PACK), lists the record's fields, the keys with their components, and the
// pictures and arrays the fields refer to. CREATE writes the descriptor area of the
// data file from it (descriptor_area()); the key file side reads KeyDeclaration.
//
// The declaration is plain data written with designated initializers, e.g.
//
//   FileDeclaration reg{.prefix = "REG", .attributes = kFileCreate | kFileReclaim,
//                       .record_length = 107, .fields = {...},
//                       .keys = {make_key(fields, "REG:CHECK_KEY", 0x00, {2})}, ...};
//
// Field, key and array numbers are 1-based, as they are stored on disk.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/core/value.h"

namespace tw {

// Field type codes as stored in field descriptors and key component entries. These
// values are written to disk and must never change.
enum class FieldType : std::uint8_t {
  kLong = 1,
  kString = 3,
  kReal = 4,
  kByte = 5,
  kShort = 6,
  kGroup = 7,
  kDecimal = 8,
};

// Attribute word bits of a data file (header offset 2). Written to disk; never change.
enum FileAttributes : std::uint16_t {
  kFileLocked = 0x0001,     // set and cleared only by LOCK and by CLOSE of the locker
  kFileOwned = 0x0002,      // header scrambled with an owner's password (not supported)
  kFileScrambled = 0x0004,  // records scrambled (not supported)
  kFileMemo = 0x0008,       // the file has a memo file
  kFileRefused = 0x0010,    // OPEN refuses a header with this bit (error 53)
  kFileReclaim = 0x0020,    // ADD reuses deleted slots
  kFileCreate = 0x0080,     // the program may CREATE the file (else error 54)
};

// Key attribute byte (key descriptor offset 17, key file header offset 28). The low
// four bits are the key type: 0 an ordinary key, 1 an index. Written to disk; never
// change.
enum KeyAttributes : std::uint8_t {
  kKeyTypeMask = 0x0F,
  kKeyIndex = 0x01,       // built only on request, not maintained by ADD/PUT/DELETE
  kKeyDuplicates = 0x10,  // equal values allowed (else error 40)
  kKeyUpperCase = 0x20,   // STRING components upper-cased (a-z only)
  kKeyStoreNulls = 0x40,  // null values get an entry
};

struct FieldDeclaration {
  std::string name;  // prefix, colon, name, upper case: "REG:PAYEE" (at most 16 characters)
  FieldType type = FieldType::kString;
  std::uint16_t offset = 0;   // in the record
  std::uint16_t length = 0;   // bytes; for a field of a dimensioned group, one element
  std::uint8_t digits = 0;    // DECIMAL: integer digits
  std::uint8_t places = 0;    // DECIMAL: decimal places
  std::uint16_t array = 0;    // 1-based array descriptor number, 0 if none
  std::uint16_t picture = 0;  // 1-based picture descriptor number, 0 if none
};

// One component of a key: a whole field of the record. The entry carries the field's
// type, number, offset and length exactly as the component entry on disk does, so the
// key side never needs the field list. Build it with make_key() from field numbers.
struct KeyComponent {
  FieldType type = FieldType::kString;
  std::uint16_t field = 0;   // 1-based number among the field descriptors
  std::uint16_t offset = 0;  // in the record
  std::uint8_t length = 0;   // bytes
};

struct KeyDeclaration {
  std::string name;  // prefix, colon, key name: "REG:DATE_KEY" (at most 16 characters)
  std::uint8_t attributes = 0;
  std::vector<KeyComponent> components;

  // The sum of the component lengths.
  std::uint16_t key_length() const;
  // Record number (4 bytes) plus the key value.
  std::uint16_t entry_length() const { return static_cast<std::uint16_t>(key_length() + 4); }
  bool is_index() const { return (attributes & kKeyTypeMask) == kKeyIndex; }
  bool duplicates() const { return (attributes & kKeyDuplicates) != 0; }
  bool upper_case() const { return (attributes & kKeyUpperCase) != 0; }
  bool stores_nulls() const { return (attributes & kKeyStoreNulls) != 0; }
};

// One dimension of an array: element count and the distance between elements.
struct ArrayDimension {
  std::uint16_t count = 0;
  std::uint16_t stride = 0;
};

struct ArrayDeclaration {
  bool dimensioned_group = false;  // true: the group itself; false: a member of it
  std::uint16_t size = 0;          // group: total size of all elements; member: its own length
  std::vector<ArrayDimension> dimensions;
};

// Where the file's name comes from: a constant ("CHK_FORM.DAT") or, when variable.data
// is set, the contents of a STRING variable read afresh at every OPEN, CREATE and PACK.
struct FileNameSource {
  std::string constant;
  ValueRef variable{ValueType::kString, nullptr, 0};

  bool is_variable() const { return variable.data != nullptr; }
  // The declared name as it stands now (not yet checked or expanded).
  std::string current() const;
};

struct FileDeclaration {
  std::string prefix;  // 3 characters, e.g. "REG"
  std::uint16_t attributes = 0;
  std::uint16_t record_length = 0;
  std::vector<FieldDeclaration> fields;
  std::vector<KeyDeclaration> keys;  // keys and indexes, in declaration order
  std::vector<std::string> pictures;
  std::vector<ArrayDeclaration> arrays;
  std::string record_name = "RECORD";  // blank-padded to 12 on disk
  std::string memo_name;               // 12 blanks on disk when there is no memo
  std::string record_prefix = "   ";
  std::uint16_t memo_length = 0;
  std::uint16_t memo_width = 0;
  FileNameSource name;

  // Record length plus the 5-byte slot prefix.
  std::uint16_t slot_length() const { return static_cast<std::uint16_t>(record_length + 5); }
  bool has_memo() const { return (attributes & kFileMemo) != 0; }
  // Bytes of the descriptor area: 27 per field, 19 + 6 per component per key, 3 + text
  // per picture, 6 + 4 per dimension per array.
  std::uint32_t descriptor_area_size() const;
  // 85 + descriptor_area_size(): where slot 1 begins in a file CREATE writes.
  std::uint32_t data_offset() const { return 85 + descriptor_area_size(); }
  // The descriptor area exactly as CREATE writes it: fields, keys with their
  // components, pictures, arrays.
  std::vector<std::uint8_t> descriptor_area() const;
  // Bytes of the descriptors of key k (0-based) within descriptor_area(); used by CREATE
  // to create the key file right after writing that key's descriptor.
  std::vector<std::uint8_t> key_descriptor(std::size_t k) const;
  std::vector<std::uint8_t> field_descriptors() const;
  std::vector<std::uint8_t> picture_and_array_descriptors() const;
};

// A key declaration with its components taken from the fields named by their 1-based
// numbers. REQUIRES: every number is in 1..fields.size().
KeyDeclaration make_key(const std::vector<FieldDeclaration>& fields, std::string name,
                        std::uint8_t attributes,
                        std::initializer_list<std::uint16_t> field_numbers);

// Checks a declaration for consistency: field extents inside the record, names of at
// most 16 characters, key components matching their fields, key length at most 255
// (it is stored in one byte), array and picture numbers in range. On success
// returns ok; otherwise 47 with a short description.
Status validate_declaration(const FileDeclaration& decl);

}  // namespace tw
