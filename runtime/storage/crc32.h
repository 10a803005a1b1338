#pragma once
// CRC-32 (the polynomial of zip and Ethernet, reflected, 0xEDB88320), with which the
// transaction log checks its header and records.

#include <cstddef>
#include <cstdint>

namespace tw {

// The CRC of size bytes, continuing from crc (0 to start).
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size, std::uint32_t crc = 0);

}  // namespace tw
