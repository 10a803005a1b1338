#pragma once
// Writing a help file in format B (the layout is in runtime/screen/help_file_format.h).

#include <cstdint>
#include <span>
#include <vector>

#include "tools/help_compiler/help_source.h"

namespace tw {

// Compresses a block the format B way: a run switch byte, then bytes, with runs of a
// repeated byte (and every 0x00 byte) written as 0x00, the byte, the count. When that
// is not shorter, the switch is 0 and the bytes follow as they are.
std::vector<std::uint8_t> compress_help_block_b(std::span<const std::uint8_t> data);

// The whole help file: header, topic records in the order given, then the index sorted
// by name. REQUIRES: every topic fits the limits (W*H <= 2000, at most 254 links) and
// the names are unique.
std::vector<std::uint8_t> write_help_file_b(const std::vector<CompiledHelpTopic>& topics);

}  // namespace tw
