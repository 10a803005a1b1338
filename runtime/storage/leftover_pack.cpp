#include "runtime/storage/leftover_pack.h"

#include <vector>

#include "runtime/core/error_codes.h"
#include "runtime/storage/data_file.h"
#include "runtime/storage/data_file_format.h"
#include "runtime/storage/file_name.h"

namespace tw {
namespace {

// A file that is there but cannot be opened (access denied) counts as there.
bool exists(Drives& drives, const std::string& path) {
  DosHandle h = -1;
  const int e = drives.open(path, OpenMode::kRead, &h);
  if (e == 0) drives.close(h);
  return e != err::kFileNotFound;
}

// True when the file at path is a whole data file: a header of this slot length and
// exactly its slots after the descriptor area.
bool whole_data_file(Drives& drives, const std::string& path, std::uint16_t slot_length) {
  DosHandle h = -1;
  if (drives.open(path, OpenMode::kRead, &h) != 0) return false;
  std::vector<std::uint8_t> bytes(kHeaderSize);
  std::size_t got = 0;
  std::uint32_t end = 0;
  const bool read = drives.read(h, bytes.data(), bytes.size(), &got) == 0 &&
                    drives.seek(h, 0, SeekFrom::kEnd, &end) == 0;
  drives.close(h);
  DataFileHeader header;
  if (!read || !DataFileHeader::decode(bytes.data(), got, &header)) return false;
  const std::uint64_t length =
      std::uint64_t{header.data_offset} + std::uint64_t{header.slot_count} * header.slot_length;
  return header.slot_length == slot_length && header.data_offset >= kHeaderSize && length == end;
}

}  // namespace

LeftoverPack find_leftover_pack(Drives& drives, const std::string& data_path,
                                std::uint16_t slot_length) {
  const std::string temp_path = sibling_file_name(data_path, kPackDataExtension);
  if (exists(drives, data_path) || !exists(drives, temp_path)) return LeftoverPack::kNone;
  return whole_data_file(drives, temp_path, slot_length) ? LeftoverPack::kComplete
                                                         : LeftoverPack::kIncomplete;
}

int restore_leftover_pack(Drives& drives, const std::string& data_path, std::uint16_t slot_length) {
  if (find_leftover_pack(drives, data_path, slot_length) != LeftoverPack::kComplete) {
    return err::kFileNotFound;
  }
  return drives.replace(sibling_file_name(data_path, kPackDataExtension), data_path);
}

}  // namespace tw
