/*
 * Gives names to the numeric error codes as 16-bit compile-time constants, with no logic of its
 * own. Apart from 999, a value here is also an index into the text array of error_table.cpp, so
 * the number and the position of its message have to stay in step. The constants are inline, so
 * many source files can include them without clashing definitions.
 */
#pragma once
// The error codes by name: the codes 1-18 are the DOS error numbers, 19-60 the run
// time's own, 999 a code that carries its own text. The names follow the messages of
// error_table.cpp; the numbers are shown to users and written to dump files and must
// never change.

#include <cstdint>

namespace tw::err {

// Its table text is empty, and halt_text() prints a last DOS error of 0 without a message.
inline constexpr std::uint16_t kNone = 0;
inline constexpr std::uint16_t kInvalidFunctionNumber = 1;
inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kPathNotFound = 3;
inline constexpr std::uint16_t kTooManyOpenFiles = 4;
inline constexpr std::uint16_t kAccessDenied = 5;
inline constexpr std::uint16_t kInvalidHandle = 6;
inline constexpr std::uint16_t kMemoryCorrupted = 7;
inline constexpr std::uint16_t kInsufficientMemory = 8;
inline constexpr std::uint16_t kInvalidMemoryBlockAddress = 9;
inline constexpr std::uint16_t kInvalidEnvironment = 10;
inline constexpr std::uint16_t kInvalidFormat = 11;
inline constexpr std::uint16_t kInvalidAccessCode = 12;
inline constexpr std::uint16_t kInvalidData = 13;
// halt_text() prints the same words for a last DOS error above 18, but keeps the number it was
// given: 83 is shown as 83, not as 14.
inline constexpr std::uint16_t kUnknownDosError = 14;
inline constexpr std::uint16_t kInvalidDrive = 15;
inline constexpr std::uint16_t kCantDeleteCurrentDirectory = 16;
inline constexpr std::uint16_t kNotSameDevice = 17;
inline constexpr std::uint16_t kNoMoreFiles = 18;
inline constexpr std::uint16_t kModuleNotFound = 19;
inline constexpr std::uint16_t kProcedureOrFunctionNotFound = 20;
inline constexpr std::uint16_t kSubscriptOutOfRange = 21;
inline constexpr std::uint16_t kIncorrectNumberOfParameters = 22;
inline constexpr std::uint16_t kDefinedAsFunctionInBinaryModule = 23;
inline constexpr std::uint16_t kDefinedAsProcedureInBinaryModule = 24;
inline constexpr std::uint16_t kExternalParameterNotPassed = 25;
inline constexpr std::uint16_t kFloatingPointExceptionError = 26;
inline constexpr std::uint16_t kDataFileDoesNotMatchProgram = 27;
// 28 has no name. Its slot in the table holds an empty text, which keeps 29 and the codes after it
// lined up with their messages.
inline constexpr std::uint16_t kReturnLocationWouldBeOverlaid = 29;
inline constexpr std::uint16_t kEntryNotFound = 30;
inline constexpr std::uint16_t kEntryNotAvailable = 31;
inline constexpr std::uint16_t kFileIsAlreadyLocked = 32;
inline constexpr std::uint16_t kRecordNotAvailable = 33;
inline constexpr std::uint16_t kEndOfFile = 34;
inline constexpr std::uint16_t kRecordNotFound = 35;
inline constexpr std::uint16_t kInvalidDataFile = 36;
inline constexpr std::uint16_t kFileNotOpen = 37;
inline constexpr std::uint16_t kInvalidKeyFile = 38;
inline constexpr std::uint16_t kTooManyKeys = 39;
inline constexpr std::uint16_t kCreatesDuplicateKey = 40;
inline constexpr std::uint16_t kModuleNotCompiledWithCurrentGlobalData = 41;
inline constexpr std::uint16_t kInvalidKeyDeclaration = 42;
inline constexpr std::uint16_t kRecordIsAlreadyHeld = 43;
inline constexpr std::uint16_t kInvalidQuentarProgram = 44;
inline constexpr std::uint16_t kInvalidFilename = 45;
inline constexpr std::uint16_t kKeyFileMustBeRebuilt = 46;
inline constexpr std::uint16_t kInvalidRecordDeclaration = 47;
inline constexpr std::uint16_t kSymFileNotFound = 48;
inline constexpr std::uint16_t kUnableToLogTransaction = 49;
inline constexpr std::uint16_t kMissingReturn = 50;
inline constexpr std::uint16_t kFileAlreadyOpen = 51;
inline constexpr std::uint16_t kHasCompileErrors = 52;
inline constexpr std::uint16_t kInvalidQuentarFile = 53;
inline constexpr std::uint16_t kNoCreateAttribute = 54;
inline constexpr std::uint16_t kFileMustBeShared = 55;
inline constexpr std::uint16_t kKeyAndFileMismatch = 56;
inline constexpr std::uint16_t kExternalParameterTypeMismatch = 57;
inline constexpr std::uint16_t kNoOpenScreen = 58;
inline constexpr std::uint16_t kLogoutAlreadyActive = 59;
// Equals kLastTableError, the highest index of the text array; a code added after it needs that
// limit raised and a text appended.
inline constexpr std::uint16_t kInvalidMemoFile = 60;
// Has the same value as kErrorWithText in error_table.h, which the message functions test for; the
// two have to stay equal.
inline constexpr std::uint16_t kCarriedText = 999;

}  // namespace tw::err
