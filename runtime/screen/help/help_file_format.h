#pragma once
// The help file (TALLYWK.HLP): pre-built help windows, one topic record per topic,
// found through a sorted index at the end of the file. Two formats exist; they differ
// only in the signature and in how the text and flag blocks are compressed. Every
// integer is little-endian. These values are on disk: they must never change.
//
// FILE LAYOUT
//
//   OFFSET  SIZE  CONTENTS
//   0       2     signature: 0x49DE format A, 0x49E0 format B; anything else: unusable
//   2       4     unsigned file offset of the topic index; below 7 the file is unusable
//   6       ...   topic records (anywhere before the index; reached only through it)
//   index   12*n  topic index, to the end of the file, read until fewer than 12 bytes
//                 remain; entries sorted ascending by name (unsigned byte order)
//                                                              kHeaderSize = 2 + 4 = 6
// INDEX ENTRY
//
//   OFFSET  SIZE  CONTENTS
//   0       8     topic name, upper case, blank padded
//   8       4     file offset of the topic record
//                                                          kIndexEntrySize = 8 + 4 = 12
// TOPIC RECORD
//
//   OFFSET  SIZE  CONTENTS
//   0       2     L1: stored length of the text block
//   2       2     L2: stored length of the flag block
//   4       2     not used when showing a topic (the compiler writes 0)
//   6       1     H: window height in rows
//   7       1     W: window width in columns
//   8       1     bit 7 set: fixed position, bits 0-6 the window row (1-based);
//                 bit 7 clear: the window is placed beside the field
//   9       1     window column (1-based), used with a fixed position
//   10      1     C: link count byte
//   11      ...   links: none when C = 0; one 10-byte continuation entry when C = 1;
//                 C - 1 entries of 14 bytes when C >= 2
//   then    L1    text block, compressed
//   then    L2    flag block, compressed
//                                         kTopicFixedSize = 2 + 2 + 2 + 1 + 1 + 1 + 1 + 1 = 11
// LINK ENTRY
//
//   OFFSET  SIZE  CONTENTS
//   0       1     row of the link text in the window (0-based)
//   1       1     column of the link text in the window (0-based)
//   2       1     length of the link text in cells
//   3       1     highlight attribute (used when rule bit 0 is set)
//   4       1     highlight rule: bit 0 use the stored attribute; otherwise derive the
//                 highlight from the attribute on screen at the link: bit 1 swaps
//                 foreground and background, bit 2 sets intensity (0x08), bit 3 blink (0x80)
//   5       1     hot-key letter (upper case)
//   6       8     target topic name, upper case, blank padded
//                                         kLinkEntrySize = 1 + 1 + 1 + 1 + 1 + 1 + 8 = 14
// The continuation entry (C = 1) is bytes 4 to 13 of a link entry (rule, letter,
// target): it has no text on screen and is followed with Enter or PgDn.
//                                                  kContinuationEntrySize = 1 + 1 + 8 = 10
// BLOCK COMPRESSION
//
//   Format A: a sequence of 2-byte units. A unit whose first byte is 0xFF starts a
//   run: the next two bytes are the unit to repeat and the byte after them the
//   count (4 bytes in all). Any other unit is copied. The text block expands to W*H
//   cells of (character, attribute); the flag block to W*H flag bytes.
//
//   Format B: the first byte is the run switch. With the switch non-zero a 0x00 byte
//   starts a run: the next byte is the byte to repeat and the one after it the count
//   (3 bytes in all); any other byte is copied. With the switch zero every byte is
//   copied. The text block expands to W*H characters followed by W*H attributes; the
//   flag block to W*H flag bytes.
//
// CELL FLAGS (format B)
//
//   bit 5 (0x20) set and the character a blank: the character on screen shows through;
//   bits 5-6 equal to 0x20: the attribute is derived from the one on screen by the
//   highlight rule bits 1-3 of the flag byte (as for links).
//   In format A the flag byte only matters on a monochrome display: bits 4-5 give
//   rule bits 2-3, bit 3 gives bit 0 and bit 6 gives bit 1; a cell with bit 1 set is
//   mapped with foreground and background swapped.
//
// LIMITS: W*H <= 2000 cells (one 25 x 80 screen); L1, L2 <= 4002 bytes each.

#include <cstddef>
#include <cstdint>

namespace tw::help_format {

constexpr std::uint16_t kSignatureA = 0x49DE;
constexpr std::uint16_t kSignatureB = 0x49E0;

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kSignatureOffset = 0;
constexpr std::size_t kIndexOffsetOffset = 2;
constexpr std::uint32_t kMinIndexOffset = 7;

constexpr std::size_t kNameSize = 8;
constexpr std::size_t kIndexEntrySize = 12;
constexpr std::size_t kIndexNameOffset = 0;
constexpr std::size_t kIndexRecordOffset = 8;

constexpr std::size_t kTopicFixedSize = 11;
constexpr std::size_t kTopicTextLength = 0;
constexpr std::size_t kTopicFlagLength = 2;
constexpr std::size_t kTopicUnused = 4;
constexpr std::size_t kTopicHeight = 6;
constexpr std::size_t kTopicWidth = 7;
constexpr std::size_t kTopicPlacement = 8;
constexpr std::size_t kTopicColumn = 9;
constexpr std::size_t kTopicLinkCount = 10;
constexpr std::uint8_t kPlacementFixed = 0x80;
constexpr std::uint8_t kPlacementRowMask = 0x7F;

constexpr std::size_t kLinkEntrySize = 14;
constexpr std::size_t kLinkRow = 0;
constexpr std::size_t kLinkColumn = 1;
constexpr std::size_t kLinkLength = 2;
constexpr std::size_t kLinkHighlight = 3;
constexpr std::size_t kLinkRule = 4;
constexpr std::size_t kLinkLetter = 5;
constexpr std::size_t kLinkTarget = 6;
// The continuation entry is the link entry from its rule byte on.
constexpr std::size_t kContinuationEntrySize = 10;
constexpr std::size_t kContinuationSkip = kLinkRule;

// Highlight rule bits (links and format B cell flags).
constexpr std::uint8_t kRuleStored = 0x01;
constexpr std::uint8_t kRuleSwap = 0x02;
constexpr std::uint8_t kRuleBright = 0x04;
constexpr std::uint8_t kRuleBlink = 0x08;
// Format B cell flags.
constexpr std::uint8_t kFlagShowThrough = 0x20;
constexpr std::uint8_t kFlagDeriveMask = 0x60;  // bits 5-6 equal to 0x20: derived attribute

// Format A compression: 0xFF, the 2-byte unit, the count.
constexpr std::uint8_t kRunMarkA = 0xFF;
constexpr std::size_t kRunSizeA = 4;
// Format B compression: run switch byte, then 0x00, the byte, the count.
constexpr std::uint8_t kRunMarkB = 0x00;
constexpr std::size_t kRunSizeB = 3;

constexpr std::size_t kMaxCells = 2000;
constexpr std::size_t kMaxBlockSize = 4002;

}  // namespace tw::help_format
