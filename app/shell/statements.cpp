#include "app/shell/statements.h"

namespace tw::app {

std::uint16_t open_or_create(Runtime& rt, RecordFile& file) {
  file.open();
  if (rt.error_code() == err::kFileNotFound) file.create();
  return rt.error_code();
}

bool stop_on_error(Runtime& rt) {
  if (!failed(rt)) return false;
  rt.program_stop(rt.error_message());
  return true;
}

}  // namespace tw::app
