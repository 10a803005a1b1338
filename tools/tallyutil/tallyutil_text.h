#pragma once
// Names as tallyutil shows them in its messages. A host file name may hold any byte
// but "/" and NUL; printed raw, an escape sequence in it would reach the terminal and
// act there. shown() writes every control character (C0, DEL and C1) and every byte
// that is not part of valid UTF-8 as \xNN (\u00NN for a C1 character written in
// UTF-8); everything else stays as it is.

#include <string>
#include <string_view>

namespace tw::tallyutil {

// text with its control characters and stray bytes escaped.
std::string shown(std::string_view text);

// A count with its noun in the singular or plural: "1 entry", "3 entries".
std::string counted(std::size_t n, std::string_view one, std::string_view many);

}  // namespace tw::tallyutil
