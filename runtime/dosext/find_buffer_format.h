#pragma once
// The entry buffer of SETDIR and NEXTDIR: the 43-byte DOS find buffer (the disk
// transfer area of find first and find next). Integers are little-endian.
//
//   OFFSET  SIZE  CONTENTS
//        0    21  reserved for DOS: the search state carried from one call to the next
//        0     1    drive of the search, 1 = A:
//        1    11    the name pattern in directory form ("*.REG" -> "????????REG")
//       12     1    the attribute mask of the search
//       13     2    number of the next entry to deliver
//       15     6    zero
//       21     1  attribute of the entry found
//       22     2  time of last change (DOS format: hours << 11 | minutes << 5 |
//                 seconds / 2)
//       24     2  date of last change (DOS format: (year - 1980) << 9 | month << 5 |
//                 day)
//       26     4  size in bytes
//       30    13  the name as DOS gives it, up to 12 characters and a zero; after a
//                 successful find the zero and every byte after it are blanks
//   43 bytes in all.

#include <cstddef>

namespace tw::find_buffer {

inline constexpr std::size_t kDrive = 0;
inline constexpr std::size_t kPattern = 1;
inline constexpr std::size_t kPatternSize = 11;
inline constexpr std::size_t kSearchAttributes = 12;
inline constexpr std::size_t kNextEntry = 13;
inline constexpr std::size_t kReservedSize = 21;
inline constexpr std::size_t kAttribute = 21;
inline constexpr std::size_t kTime = 22;
inline constexpr std::size_t kDate = 24;
inline constexpr std::size_t kSize = 26;
inline constexpr std::size_t kName = 30;
inline constexpr std::size_t kNameSize = 13;
inline constexpr std::size_t kBufferSize = 43;  // 21 + 1 + 2 + 2 + 4 + 13

}  // namespace tw::find_buffer
