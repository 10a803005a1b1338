/*
 * Finds unique key values that several live records hold and words each one for a message. The
 * values are computed from the record bytes in the DataFileCheck, not looked up in a key file, so
 * the result does not depend on the state of the keys. For each key, slot numbers are grouped by
 * value, and groups of two or more become a SharedKeyValue that describe turns into a sentence.
 */
#include "tools/tallyutil/tallyutil_key_duplicates.h"

#include <map>

#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/data_file_format.h"
#include "runtime/storage/key_value.h"

namespace tw::tallyutil {
namespace {

// One component as the record holds it: numbers in decimal, texts without trailing blanks.
std::string component_text(const KeyComponent& c, const std::uint8_t* record) {
  const std::uint8_t* p = record + c.offset;
  switch (c.type) {
    case FieldType::kByte:
      return std::to_string(p[0]);
    case FieldType::kShort:
      // The cast restores the sign: 0xFFFF prints as -1, not 65535.
      return std::to_string(static_cast<std::int16_t>(le::get16(p)));
    case FieldType::kLong:
      return std::to_string(static_cast<std::int32_t>(le::get32(p)));
    case FieldType::kString: {
      std::string s(reinterpret_cast<const char*>(p), c.length);
      // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so everything
      // is erased and "" is shown.
      s.erase(s.find_last_not_of(' ') + 1);
      return "\"" + s + "\"";
    }
    default:
      break;
  }
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < c.length; ++i) {
    out += kHex[p[i] >> 4];
    out += kHex[p[i] & 0x0F];
  }
  return out;
}

}  // namespace

std::vector<SharedKeyValue> shared_unique_values(const FileDeclaration& decl,
                                                 const DataFileCheck& data) {
  std::vector<SharedKeyValue> out;
  const std::size_t length = decl.record_length;
  for (const KeyDeclaration& key : decl.keys) {
    if (key.is_index() || key.duplicates()) continue;
    std::map<std::vector<std::uint8_t>, std::vector<std::uint32_t>> by_value;
    // Slot numbers start at 1, so slot 3 has its status at index 2 and its bytes at 2 * length.
    // Counting upwards keeps each group's list ascending.
    for (std::uint32_t n = 1; n <= data.slot_count; ++n) {
      if ((data.status[n - 1] & kSlotDeleted) != 0) continue;
      std::vector<std::uint8_t> value = make_key_value(key, data.records.data() + (n - 1) * length);
      if (key_takes_value(key, value.data())) by_value[value].push_back(n);
    }
    for (const auto& [value, records] : by_value) {
      if (records.size() < 2) continue;
      const std::uint8_t* record = data.records.data() + (records.front() - 1) * length;
      std::string text;
      for (const KeyComponent& c : key.components) {
        text += (text.empty() ? "" : ", ") + component_text(c, record);
      }
      out.push_back({key.name, text, records});
    }
  }
  return out;
}

std::string describe(const SharedKeyValue& shared) {
  std::string records;
  for (std::size_t i = 0; i < shared.records.size(); ++i) {
    // The last number is joined with "and", the others with commas: 3, 7, 9 becomes "3, 7 and 9".
    if (i > 0) records += i + 1 == shared.records.size() ? " and " : ", ";
    records += std::to_string(shared.records[i]);
  }
  return "records " + records + " share the value " + shared.value + " of the unique key " +
         shared.key;
}

}  // namespace tw::tallyutil
