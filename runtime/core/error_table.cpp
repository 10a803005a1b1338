/*
 * Turns a numeric error code into its message by using the code directly as an index into a
 * constant array of 61 texts. Two lookups share the array: one returns a view and gives an empty
 * text for a code past the end, the other builds a string and also deals with 999 and unlisted
 * codes. Neither keeps state, so they can be called in any order. Because an entry's position is
 * its code, inserting or removing a line would shift the message of each later code.
 */
#include "runtime/core/error_table.h"

#include <array>

namespace tw {
namespace {

// Index = code. These texts are shown to the user and written to the dump file.
constexpr std::array<std::string_view, kLastTableError + 1> kErrorTexts = {
    "",                                              // 0
    "INVALID FUNCTION NUMBER",                       // 1
    "FILE NOT FOUND",                                // 2
    "PATH NOT FOUND",                                // 3
    "TOO MANY OPEN FILES",                           // 4
    "ACCESS DENIED",                                 // 5
    "INVALID HANDLE",                                // 6
    "MEMORY CORRUPTED",                              // 7
    "INSUFFICIENT MEMORY",                           // 8
    "INVALID MEMORY BLOCK ADDRESS",                  // 9
    "INVALID ENVIRONMENT",                           // 10
    "INVALID FORMAT",                                // 11
    "INVALID ACCESS CODE",                           // 12
    "INVALID DATA",                                  // 13
    "UNKNOWN DOS ERROR",                             // 14
    "INVALID DRIVE",                                 // 15
    "CAN'T DELETE CURRENT DIRECTORY",                // 16
    "NOT SAME DEVICE",                               // 17
    "NO MORE FILES",                                 // 18
    "MODULE NOT FOUND",                              // 19
    "PROCEDURE OR FUNCTION NOT FOUND",               // 20
    "SUBSCRIPT OUT OF RANGE",                        // 21
    "INCORRECT NUMBER OF PARAMETERS",                // 22
    "DEFINED AS FUNCTION IN BINARY MODULE",          // 23
    "DEFINED AS PROCEDURE IN BINARY MODULE",         // 24
    "EXTERNAL PARAMETER NOT PASSED",                 // 25
    "FLOATING POINT EXCEPTION ERROR",                // 26
    "DATA FILE DOES NOT MATCH PROGRAM",              // 27
    "",                                              // 28
    "RETURN LOCATION WOULD BE OVERLAID",             // 29
    "ENTRY NOT FOUND",                               // 30
    "ENTRY NOT AVAILABLE",                           // 31
    "FILE IS ALREADY LOCKED",                        // 32
    "RECORD NOT AVAILABLE",                          // 33
    "END OF FILE",                                   // 34
    "RECORD NOT FOUND",                              // 35
    "INVALID DATA FILE",                             // 36
    "FILE NOT OPEN",                                 // 37
    "INVALID KEY FILE",                              // 38
    "TOO MANY KEYS",                                 // 39
    "CREATES DUPLICATE KEY",                         // 40
    "MODULE NOT COMPILED WITH CURRENT GLOBAL DATA",  // 41
    "INVALID KEY DECLARATION",                       // 42
    "RECORD IS ALREADY HELD",                        // 43
    "INVALID QUENTAR PROGRAM",                       // 44
    "INVALID FILENAME",                              // 45
    "KEY FILE MUST BE REBUILT",                      // 46
    "INVALID RECORD DECLARATION",                    // 47
    ".SYM FILE NOT FOUND",                           // 48
    "UNABLE TO LOG TRANSACTION",                     // 49
    "MISSING RETURN",                                // 50
    "FILE ALREADY OPEN",                             // 51
    " HAS COMPILE ERRORS",                           // 52
    "INVALID QUENTAR FILE",                          // 53
    "NO CREATE ATTRIBUTE",                           // 54
    "FILE MUST BE SHARED",                           // 55
    "KEY AND FILE MISMATCH",                         // 56
    "EXTERNAL PARAMETER TYPE MISMATCH",              // 57
    "NO OPEN SCREEN",                                // 58
    "LOGOUT ALREADY ACTIVE",                         // 59
    "INVALID MEMO FILE",                             // 60
};

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and the caller has
// nothing to free. An empty result does not tell whether the code is in the table: 28 and 61 both
// give one.
std::string_view error_table_text(std::uint16_t code) {
  // The comparison includes 60, the last index of the array, and is what keeps the index in range;
  // the code is unsigned, so there is no lower bound to test.
  return code <= kLastTableError ? kErrorTexts[code] : std::string_view();
}

// Returns a string of its own, so the message does not depend on how long the storage behind
// carried_text lives. That argument matters for 999 alone: code 35 gives "RECORD NOT FOUND"
// whatever is passed.
std::string error_message_for(std::uint16_t code, std::string_view carried_text) {
  if (code <= kLastTableError) return std::string(kErrorTexts[code]);
  if (code == kErrorWithText) return std::string(carried_text);
  // Codes 61 to 998 and those from 1000 up end here, 1011 for example; halt_text() words the same
  // codes as "** INTERNAL ERROR **".
  return "UNKNOWN ERROR";
}

}  // namespace tw
