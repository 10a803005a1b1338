#pragma once
// Readable names of the program's key codes ("Ctrl+Enter", "F1", "Alt+C", "a"), for the
// key probe and for messages.

#include <cstdint>
#include <string>

namespace tw {

// The name of a key code; "key N" for a code that names no key.
std::string key_name(std::uint16_t code);

}  // namespace tw
