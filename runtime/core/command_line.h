#pragma once
// The command line: the command tail split into arguments, the arguments sorted into
// the eight option slots "XVBELSMC", and the slots read as the run time's options.
//
// On Linux the command tail is the program's arguments joined with single blanks, as
// DOS would have passed them in the program segment prefix: at most 127 characters
// (the rest is dropped), control characters read as blanks. The shell removes its own
// quotes, so an argument that must keep blanks or commas is typed with double quotes
// inside single quotes: tallywick '"my file,1"'.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/options.h"

namespace tw {

inline constexpr std::size_t kMaxCommandTail = 127;
inline constexpr std::size_t kMaxArguments = 18;
inline constexpr std::size_t kMaxSlotLength = 78;
inline constexpr std::string_view kSlotLetters = "XVBELSMC";
inline constexpr std::string_view kTooManyArgumentsMessage =
    "\r\nToo many arguments on the command line!\r\n";

// Slot indices in Options::slots.
enum OptionSlot : int { kSlotX, kSlotV, kSlotB, kSlotE, kSlotL, kSlotS, kSlotM, kSlotC };

// The command tail of a Linux command line: argv[1..] joined with blanks, cut to 127
// characters. Control characters are kept (split_command_tail turns them into blanks).
std::string command_tail_from_argv(int argc, const char* const* argv);

// Splits a command tail into arguments. Blanks separate arguments and a comma ends
// one; a comma where an argument would begin gives an empty argument. An argument
// that begins with a double quote runs to the next double quote (both dropped) or to
// the end of the tail. On success stores the arguments and returns true; returns
// false when there are more than 18 arguments.
bool split_command_tail(std::string_view tail, std::vector<std::string>* arguments);

// Sorts the arguments into options->slots and sets options->argument_count: "/"
// arguments give the slots of their letters a single blank; "L=text" arguments set
// slot L; the rest fill the slots still unset in slot order.
void fill_option_slots(const std::vector<std::string>& arguments, Options* options);

// The number a V slot gives: read as a whole number (blanks around it dropped, cut at
// a decimal point, optional sign, a last letter B, H or O for binary, hexadecimal or
// octal digits), stopping at the first character that is not a digit with the digits
// read so far. 0 for text without leading digits and for a value beyond 31 bits.
std::int32_t read_option_number(std::string_view text);

// Sets the option fields of *options from its slots (the defaults for slots that are
// not given).
void apply_option_slots(Options* options);

// The whole command-line step: split, fill the slots, apply them. Returns false (and
// leaves *options unchanged) when there are too many arguments.
bool read_command_line(std::string_view tail, Options* options);

}  // namespace tw
