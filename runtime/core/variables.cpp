#include "runtime/core/variables.h"

#include "runtime/core/runtime.h"

namespace tw {

// Fatal error 21 "SUBSCRIPT OUT OF RANGE".
constexpr std::uint16_t kSubscriptOutOfRange = 21;

void subscript_fault(Runtime& rt) { rt.fatal(kSubscriptOutOfRange); }

}  // namespace tw
