#include "app/application.h"

#include <memory>

#include "app/printing/number_words.h"
#include "app/shell/delivered_files.h"
#include "app/shell/tallywick.h"

namespace tw::app {

Tallywick& register_application(Runtime& runtime, const std::string& delivered_from) {
  install_delivered_files(runtime.drives(), delivered_from);
  auto state = std::make_shared<Tallywick>(runtime);
  Tallywick& t = *state;
  runtime.keep_alive(state);
  ProcedureTable& table = runtime.procedures();
  table.add("TALLYWK", [&t] { TALLYWK(t); });
  table.add("MAIN_MENU", [&t] { MAIN_MENU(t); });
  table.add("ALIGN_PAPER", [&t] { ALIGN_PAPER(t); });
  table.add("SHOW_SIGN", [&t] { SHOW_SIGN(t); });
  table.add("SHOW_TIME", [&t] { SHOW_TIME(t); });
  table.add("LOAD_LITERAL", [&t] { LOAD_LITERAL(t.g); });
  return t;
}

}  // namespace tw::app
