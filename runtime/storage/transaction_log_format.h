#pragma once
// FORMAT OF A TRANSACTION LOG. The log of a data file is the file of the same name with
// the extension ".LOG" beside it (HOME.REG: HOME.LOG). It is a redo log: a transaction
// over the data file and its key files appends the bytes it changes and a commit record
// to the log and makes them reach the disk with one sync; only then are the same bytes
// written to the files in place. A checkpoint (every kCheckpointBytes of log, and when
// the writer closes the file set) makes the files reach the disk and starts the log
// afresh. The data and key files keep their own format at every moment; the log is
// never needed to read them. Every integer is little-endian and unsigned; "long" is 32
// bits, "word" 16 bits.
//
// Header (kLogHeaderSize = 32 bytes):
//
//   OFFSET SIZE CONTENTS
//        0    8 signature "TWLOG" 0D 0A 1A
//        8    2 format version, kLogVersion
//       10    2 reserved, zero
//       12    4 generation: 1 for a new log, + 1 at every checkpoint
//       16   12 reserved, zero
//       28    4 CRC-32 of bytes 0-27
//   32 = 8+2+2+4+12+4
//
// Records follow the header one after the other, and end with a terminator: a record
// head of zero bytes (kind 0). The writer keeps the log at its length and writes the
// records over what an earlier generation left (a log is made kLogPreallocate bytes
// long), so that a commit's sync changes no length; nothing after the terminator is
// read. Record head (kRecordHeadSize = 20):
//
//        0    1 kind (RecordKind below)
//        1    1 file: 0 the data file, n the key file of key number n (declaration
//               order from 1: HOME.K01 is 1, an index's HOME.I02 would be 2)
//        2    2 reserved, zero
//        4    4 generation: the header's
//        8    4 transaction number: every transaction of a generation takes the next
//       12    4 payload length
//       16    4 CRC-32 of bytes 0-15 and of the payload
//   20 = 1+1+2+4+4+4+4
//
// Payloads:
//   'W' write    4 byte offset in the file, then the bytes written there (payload - 4)
//   'L' length   4 the file's length: the file is cut or extended (with zeros) to it
//   'J' journal  the bytes a commit observer attached to the transaction (engine does
//                not read them; the observer gets them back at recovery)
//   'C' commit   4 the number of W, L and J records of the transaction before it
//   'A' applied  empty: the transaction's bytes were all written in place (not synced;
//                it only tells recovery whether a change was left half done)
//
// Invariants of a sound log (`tallyutil verify` checks them):
//   (L1) the header's signature, version and CRC hold. A log with a damaged header
//        holds nothing to recover: its header is written only when the log is new or
//        at a checkpoint, and at both moments the files have reached the disk.
//   (L2) from byte 32 the log is whole records, each with a valid CRC and the header's
//        generation, up to the terminator or the end of the file; a transaction's
//        number is one above the one before it.
//   (L3) a committed transaction is its W, L and J records followed by a C record of
//        the same number whose count matches; an A record, if any, follows its C.
//   (L4) W and L records name the data file or one of its key files, and reach no
//        further than byte 2^32 - 1.
//   (L5) whatever follows the last C (or A) record is an interrupted transaction: it is
//        not committed and none of it has been written to the files.
//   (L6) while no program writes the file set, replaying every committed transaction of
//        the log in order gives the files as they are after the last commit; replaying
//        is idempotent (a recovery killed half-way is simply run again).

#include <cstddef>
#include <cstdint>

namespace tw::logfmt {

inline constexpr std::size_t kLogHeaderSize = 32;
inline constexpr std::uint8_t kSignature[8] = {'T', 'W', 'L', 'O', 'G', 0x0D, 0x0A, 0x1A};
inline constexpr std::uint16_t kLogVersion = 1;
inline constexpr int kHdrSignature = 0;
inline constexpr int kHdrVersion = 8;
inline constexpr int kHdrGeneration = 12;
inline constexpr int kHdrCheck = 28;

inline constexpr std::size_t kRecordHeadSize = 20;
inline constexpr int kRecKind = 0;
inline constexpr int kRecFile = 1;
inline constexpr int kRecGeneration = 4;
inline constexpr int kRecTransaction = 8;
inline constexpr int kRecLength = 12;
inline constexpr int kRecCheck = 16;

enum RecordKind : std::uint8_t {
  kWrite = 'W',
  kLength = 'L',
  kJournal = 'J',
  kCommit = 'C',
  kApplied = 'A',
};

// The data file's number in W and L records; key n is n.
inline constexpr std::uint8_t kDataFileNumber = 0;

// The log size after a commit beyond which the writer checkpoints.
inline constexpr std::uint64_t kCheckpointBytes = std::uint64_t{1} << 20;
// The length a register's log is made with: the checkpoint size and room for the
// transaction that passes it.
inline constexpr std::uint64_t kLogPreallocate = kCheckpointBytes + (std::uint64_t{256} << 10);

}  // namespace tw::logfmt
