#pragma once
// FORMAT OF A DATA FILE. Every integer is little-endian; "word" is 16 bits, "long" 32
// bits, both unsigned. The file is the header, the descriptor area, then fixed-length
// record slots; nothing follows the last slot. Every value below is written to disk and
// must never change.
//
// Header (kHeaderSize = 85 bytes):
//
//   OFFSET SIZE CONTENTS
//        0    2 signature 0x3343 (bytes 43 33)
//        2    2 attribute word (FileAttributes, file_declaration.h)
//        4    1 number of keys and indexes
//        5    4 slot count: slots in the file, live and deleted
//        9    4 deleted count: slots with status bit kSlotDeleted
//       13    2 number of field descriptors
//       15    2 number of picture descriptors
//       17    2 number of array descriptors
//       19    2 slot length: record length + kSlotPrefixSize
//       21    4 data offset: byte offset of slot 1 (85 + descriptor area)
//       25    4 last live: highest live slot number, 0 if none
//       29    4 first live: lowest live slot number, 0 if none
//       33    4 free head: most recently deleted slot not yet reused, 0 if none
//       37   12 record name, blank-padded
//       49   12 memo name, blank-padded (blanks without memo)
//       61    3 file prefix
//       64    3 record prefix
//       67    2 memo length, 0 without memo
//       69    2 memo display width, 0 without memo
//       71    4 reserved, zero
//       75    4 change time: hundredths of a second since midnight + 1
//       79    4 change date: day number (day 4 = 1 January 1801)
//       83    2 header check, zero
//   85 = 2+2+1+4+4+2+2+2+2+4+4+4+4+12+12+3+3+2+2+4+4+4+2
//
// Descriptor area, written once by CREATE and never read back: all field descriptors,
// then every key descriptor each followed by its component entries, then all picture
// descriptors, then all array descriptors.
//
// Field descriptor (kFieldDescriptorSize = 27 = 1+16+2+2+1+1+2+2):
//        0    1 type code (FieldType)
//        1   16 name: prefix, colon, name, blank-padded
//       17    2 offset in the record
//       19    2 length (one element for a field of a dimensioned group)
//       21    1 DECIMAL integer digits, else 0
//       22    1 DECIMAL decimal places, else 0
//       23    2 array number (1-based), 0 if none
//       25    2 picture number (1-based), 0 if none
//
// Key descriptor (kKeyDescriptorSize = 19 = 1+16+1+1), then one component entry each:
//        0    1 number of components
//        1   16 name: prefix, colon, key name, blank-padded
//       17    1 key attribute byte (KeyAttributes)
//       18    1 key length: sum of the component lengths
// Component entry (kKeyComponentSize = 6 = 1+2+2+1):
//        0    1 the field's type code
//        1    2 the field's number (1-based)
//        3    2 the field's offset in the record
//        5    1 the field's length
//
// Picture descriptor (3 + text bytes): a word with text length + 1, the text, a zero byte.
//
// Array descriptor (kArrayDescriptorSize = 6, plus 4 per dimension):
//        0    2 1 for a dimensioned group, 0 for a member of one
//        2    2 number of dimensions
//        4    2 size: group, all its elements; member, its own length
//   then per dimension: a word element count, a word distance between elements.
//
// Record slot n (from 1) begins at data offset + (n - 1) x slot length:
//        0    1 status (kSlot... bits)
//        1    4 deleted slot: next slot of the deleted chain (0 ends it); live slot of a
//               file with memo: the memo's place; otherwise unused (written as 0)
//        5    n the record's bytes exactly as in the record buffer
//
// Memo file: the word 0x334D (bytes 4D 33) and four zero bytes; nothing further is used.

#include <cstdint>

namespace tw {

inline constexpr std::uint16_t kDataSignature = 0x3343;
inline constexpr std::uint16_t kMemoSignature = 0x334D;
inline constexpr std::uint32_t kHeaderSize = 85;
inline constexpr std::uint32_t kMemoHeaderSize = 6;

// Header field offsets.
inline constexpr int kHdrSignature = 0;
inline constexpr int kHdrAttributes = 2;
inline constexpr int kHdrKeyCount = 4;
inline constexpr int kHdrSlotCount = 5;
inline constexpr int kHdrDeletedCount = 9;
inline constexpr int kHdrFieldCount = 13;
inline constexpr int kHdrPictureCount = 15;
inline constexpr int kHdrArrayCount = 17;
inline constexpr int kHdrSlotLength = 19;
inline constexpr int kHdrDataOffset = 21;
inline constexpr int kHdrLastLive = 25;
inline constexpr int kHdrFirstLive = 29;
inline constexpr int kHdrFreeHead = 33;
inline constexpr int kHdrRecordName = 37;
inline constexpr int kHdrMemoName = 49;
inline constexpr int kHdrFilePrefix = 61;
inline constexpr int kHdrRecordPrefix = 64;
inline constexpr int kHdrMemoLength = 67;
inline constexpr int kHdrMemoWidth = 69;
inline constexpr int kHdrReserved = 71;
inline constexpr int kHdrChangeTime = 75;
inline constexpr int kHdrChangeDate = 79;
inline constexpr int kHdrHeaderCheck = 83;
inline constexpr int kHdrNameSize = 12;
inline constexpr int kHdrPrefixSize = 3;

// Descriptor sizes.
inline constexpr std::uint32_t kFieldDescriptorSize = 27;
inline constexpr std::uint32_t kKeyDescriptorSize = 19;
inline constexpr std::uint32_t kKeyComponentSize = 6;
inline constexpr std::uint32_t kPictureDescriptorOverhead = 3;
inline constexpr std::uint32_t kArrayDescriptorSize = 6;
inline constexpr std::uint32_t kArrayDimensionSize = 4;
inline constexpr std::uint32_t kDescriptorNameSize = 16;

// Slots.
inline constexpr std::uint32_t kSlotPrefixSize = 5;
inline constexpr std::uint8_t kSlotAdded = 0x01;    // written by ADD (exactly 0x01)
inline constexpr std::uint8_t kSlotChanged = 0x04;  // set by PUT
inline constexpr std::uint8_t kSlotDeleted = 0x10;  // no record
inline constexpr std::uint8_t kSlotHeld = 0x40;     // held by a program

}  // namespace tw
