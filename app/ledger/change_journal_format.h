#pragma once
// FORMAT OF A CHANGE JOURNAL. The journal of a register is the file of the same name
// with the extension ".JNL" beside it (HOME.REG: HOME.JNL). It holds every committed
// change to the register, oldest first, with the records before and after, so that a
// change can be listed (tallyutil history) and reverted (tallyutil undo, Ctrl+Z). An
// entry reaches the disk with its change: it is the bytes the register's transaction
// log carries for the transaction, appended here after the commit, made durable before
// the log is emptied, and appended again from the log by recovery when a crash came
// between. Every integer is little-endian and unsigned unless marked signed. These
// values are on disk: they must never change.
//
// Header (kJournalHeaderSize = 16 bytes):
//
//   OFFSET SIZE CONTENTS
//        0    8 signature "TWJNL" 0D 0A 1A
//        8    2 format version, kJournalVersion
//       10    6 reserved, zero
//   16 = 8+2+6
//
// Entries follow the header one after the other. Entry:
//
//        0    4 length of the whole entry, these 4 bytes and the CRC included
//        4    4 change number: 1 for the first change, + 1 for each one after it
//        8    8 time of the change, seconds since 1970-01-01 00:00 UTC (signed)
//       16    1 length P of the program's name ("tallywick", "tallyutil")
//       17    P the program's name
//     17+P    2 length C of the command ("Alt+X clear a range", "undo 2", ...)
//     19+P    C the command
//   19+P+C    4 number of records the change touched, then for each record:
//                  1 kind: 'A' added, 'P' changed, 'D' deleted, 'K' the file was packed
//                  4 record number at the moment of the change (0 for 'K')
//                  2 length B of the record before, then B bytes (0 for 'A', 'K')
//                  2 length F of the record after, then F bytes (0 for 'D', 'K')
//      L-4    4 CRC-32 of bytes 0 to L-5
//
// Invariants of a sound journal:
//   (J1) the header's signature and version hold.
//   (J2) from byte 16 the file is whole entries, each with a valid CRC; change numbers
//        go up (by one, as written). Bytes after the last whole entry are an append a crash cut
//        short: they are dropped at the next append (the log still holds that change).

#include <cstddef>
#include <cstdint>

namespace tw::app::jnlfmt {

inline constexpr std::size_t kJournalHeaderSize = 16;
inline constexpr std::uint8_t kSignature[8] = {'T', 'W', 'J', 'N', 'L', 0x0D, 0x0A, 0x1A};
inline constexpr std::uint16_t kJournalVersion = 1;
inline constexpr int kHdrVersion = 8;

inline constexpr std::size_t kEntryFixedSize = 4 + 4 + 8 + 1 + 2 + 4 + 4;

enum ChangeKind : std::uint8_t {
  kAdded = 'A',
  kChanged = 'P',
  kDeleted = 'D',
  kPacked = 'K',
};

}  // namespace tw::app::jnlfmt
