// Descriptor area layout: see data_file_format.h.
#include "runtime/storage/file_declaration.h"

#include <algorithm>

#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/data_file_format.h"

namespace tw {
namespace {

// Writes exactly width bytes: a shorter name is padded with blanks and a longer one is cut. With
// width 16, "REG:PAYEE" gives 9 characters and 7 blanks, so what follows keeps its fixed offset.
void put_name(std::vector<std::uint8_t>& out, std::string_view name, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ');
  }
}

// Low byte first on any host: 0x0123 is written as 23 01.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

// Sums in 32 bits and narrows at the end. After validate_declaration() the sum is at most 255, so
// key_descriptor() can store it in one byte.
std::uint16_t KeyDeclaration::key_length() const {
  std::uint32_t sum = 0;
  for (const KeyComponent& c : components) sum += c.length;
  return static_cast<std::uint16_t>(sum);
}

std::string FileNameSource::current() const {
  if (!is_variable()) return constant;
  return std::string(reinterpret_cast<const char*>(variable.data), variable.size);
}

// Must count the same bytes that descriptor_area() emits, because data_offset() places slot 1 from
// this number without building the area. Two fields and one key with one component give 2 * 27 +
// 19 + 6 = 79, so slot 1 starts at 85 + 79 = 164.
std::uint32_t FileDeclaration::descriptor_area_size() const {
  std::uint32_t size = static_cast<std::uint32_t>(fields.size()) * kFieldDescriptorSize;
  for (const KeyDeclaration& k : keys) {
    size +=
        kKeyDescriptorSize + static_cast<std::uint32_t>(k.components.size()) * kKeyComponentSize;
  }
  for (const std::string& p : pictures) {
    size += kPictureDescriptorOverhead + static_cast<std::uint32_t>(p.size());
  }
  for (const ArrayDeclaration& a : arrays) {
    size += kArrayDescriptorSize +
            static_cast<std::uint32_t>(a.dimensions.size()) * kArrayDimensionSize;
  }
  return size;
}

std::vector<std::uint8_t> FileDeclaration::field_descriptors() const {
  std::vector<std::uint8_t> out;
  out.reserve(fields.size() * kFieldDescriptorSize);
  for (const FieldDeclaration& f : fields) {
    out.push_back(static_cast<std::uint8_t>(f.type));
    put_name(out, f.name, kDescriptorNameSize);
    put16(out, f.offset);
    put16(out, f.length);
    // Digits and places go out as 0 for a field that is not DECIMAL, even if the declaration sets
    // them.
    out.push_back(f.type == FieldType::kDecimal ? f.digits : 0);
    out.push_back(f.type == FieldType::kDecimal ? f.places : 0);
    put16(out, f.array);
    put16(out, f.picture);
  }
  return out;
}

// The component count and the key length are each narrowed to one byte, which relies on the limits
// of 255 in validate_declaration(). k is used unchecked and must be below keys.size().
std::vector<std::uint8_t> FileDeclaration::key_descriptor(std::size_t k) const {
  const KeyDeclaration& key = keys[k];
  std::vector<std::uint8_t> out;
  out.push_back(static_cast<std::uint8_t>(key.components.size()));
  put_name(out, key.name, kDescriptorNameSize);
  out.push_back(key.attributes);
  out.push_back(static_cast<std::uint8_t>(key.key_length()));
  for (const KeyComponent& c : key.components) {
    out.push_back(static_cast<std::uint8_t>(c.type));
    put16(out, c.field);
    put16(out, c.offset);
    out.push_back(c.length);
  }
  return out;
}

std::vector<std::uint8_t> FileDeclaration::picture_and_array_descriptors() const {
  std::vector<std::uint8_t> out;
  for (const std::string& p : pictures) {
    // The length word counts the closing zero byte: a picture of 3 characters stores 4, then the 3
    // characters, then 0, which makes 6 bytes.
    put16(out, static_cast<std::uint16_t>(p.size() + 1));
    out.insert(out.end(), p.begin(), p.end());
    out.push_back(0);
  }
  for (const ArrayDeclaration& a : arrays) {
    put16(out, a.dimensioned_group ? 1 : 0);
    put16(out, static_cast<std::uint16_t>(a.dimensions.size()));
    put16(out, a.size);
    for (const ArrayDimension& d : a.dimensions) {
      put16(out, d.count);
      put16(out, d.stride);
    }
  }
  return out;
}

std::vector<std::uint8_t> FileDeclaration::descriptor_area() const {
  std::vector<std::uint8_t> out = field_descriptors();
  for (std::size_t k = 0; k < keys.size(); ++k) {
    std::vector<std::uint8_t> d = key_descriptor(k);
    out.insert(out.end(), d.begin(), d.end());
  }
  std::vector<std::uint8_t> rest = picture_and_array_descriptors();
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

KeyDeclaration make_key(const std::vector<FieldDeclaration>& fields, std::string name,
                        std::uint8_t attributes,
                        std::initializer_list<std::uint16_t> field_numbers) {
  KeyDeclaration key{.name = std::move(name), .attributes = attributes, .components = {}};
  for (std::uint16_t n : field_numbers) {
    const FieldDeclaration& f = fields[n - 1];
    // The length is narrowed to one byte. A field of 300 bytes gives 44 here, and
    // validate_declaration() then rejects the key because 44 differs from 300.
    key.components.push_back(KeyComponent{.type = f.type,
                                          .field = n,
                                          .offset = f.offset,
                                          .length = static_cast<std::uint8_t>(f.length)});
  }
  return key;
}

Status validate_declaration(const FileDeclaration& decl) {
  auto bad = [](std::string what) { return Status::error(47, std::move(what)); };
  if (decl.prefix.size() != 3) return bad("file prefix must be 3 characters");
  // Leaves room for the slot prefix, so that slot_length() still fits in 16 bits.
  if (decl.record_length == 0 || decl.record_length > 0xFFFF - kSlotPrefixSize) {
    return bad("record length out of range");
  }
  for (const FieldDeclaration& f : decl.fields) {
    if (f.name.size() > kDescriptorNameSize) return bad("field name too long: " + f.name);
    // The sum is an int and does not wrap at 16 bits: offset 65000 plus length 1000 is 66000 and
    // is refused.
    if (f.length == 0 || f.offset + f.length > decl.record_length) {
      return bad("field outside the record: " + f.name);
    }
    // 0 means no array and passes; as numbers are 1-based, the count itself is the highest valid
    // one.
    if (f.array > decl.arrays.size()) return bad("array number out of range: " + f.name);
    if (f.picture > decl.pictures.size()) return bad("picture number out of range: " + f.name);
  }
  for (const KeyDeclaration& k : decl.keys) {
    if (k.name.size() > kDescriptorNameSize) return bad("key name too long: " + k.name);
    if (k.components.empty() || k.components.size() > 255) {
      return bad("key needs 1 to 255 components: " + k.name);
    }
    std::uint32_t length = 0;
    for (const KeyComponent& c : k.components) {
      // Has to come before the lookup below, which indexes with c.field - 1.
      if (c.field == 0 || c.field > decl.fields.size()) {
        return bad("key component names no field: " + k.name);
      }
      const FieldDeclaration& f = decl.fields[c.field - 1];
      if (c.type != f.type || c.offset != f.offset || c.length != f.length) {
        return bad("key component differs from its field: " + k.name);
      }
      length += c.length;
    }
    if (length > 255) return bad("key too long: " + k.name);
  }
  if (decl.record_name.size() > 12 || decl.memo_name.size() > 12 ||
      decl.record_prefix.size() != 3) {
    return bad("record name, memo name or record prefix too long");
  }
  return Status::ok();
}

}  // namespace tw
