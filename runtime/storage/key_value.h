#pragma once
// Key values: the bytes a key stores for a record, built from the key's components so
// that plain unsigned byte comparison gives the key order.
//
//   BYTE      the byte as stored
//   SHORT     2 bytes, most significant first, top bit inverted (-32768 -> 00 00,
//             0 -> 80 00, 1 -> 80 01)
//   LONG      4 bytes, most significant first, top bit inverted (dates and times too)
//   REAL      the 8 bytes most significant first; a negative value has every bit
//             inverted, any other value only its sign bit
//   DECIMAL   the stored packed bytes with the top bit of the first byte inverted
//             (every negative value sorts before every positive one; negatives by
//             increasing magnitude, because the digits are not complemented)
//   STRING    the stored characters, a-z turned into A-Z when the key upper-cases;
//             nothing else changes (characters above 127 stay as they are)
//   GROUP     the stored bytes (and so any other type code)
//
// A key value is null when every component is null: text (STRING, GROUP) holding only
// blanks up to its end or up to a zero byte; BYTE, SHORT, LONG, REAL holding 0; DECIMAL
// only when its encoded bytes are all zero (the stored negative zero 80 00 ...). A key
// without kKeyStoreNulls gives a record with a null value no entry.
//
// The encoding is binding: it decides the order of entries in existing key files.

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/storage/file_declaration.h"

namespace tw {

// Writes the key value of the record for key into out (key.key_length() bytes).
// REQUIRES: record holds every component's bytes; out has key.key_length() bytes.
void make_key_value(const KeyDeclaration& key, const std::uint8_t* record, std::uint8_t* out);
// The same, returned as a vector of key.key_length() bytes.
std::vector<std::uint8_t> make_key_value(const KeyDeclaration& key, const std::uint8_t* record);

// Encodes one component's stored bytes (length bytes) into out. upper_case applies to
// STRING components only.
void encode_component(FieldType type, const std::uint8_t* stored, std::size_t length,
                      bool upper_case, std::uint8_t* out);

// True when the encoded key value (key.key_length() bytes) is null by the rule above.
bool is_null_key_value(const KeyDeclaration& key, const std::uint8_t* value);

// True when the key keeps an entry for this encoded value: it stores nulls or the value
// is not null.
bool key_takes_value(const KeyDeclaration& key, const std::uint8_t* value);

// -1, 0 or 1: unsigned byte comparison of two key values of the same length.
int compare_key_values(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace tw
