#include "app/shell/tallywick.h"

#include "app/shell/align_paper.h"
#include "app/shell/main_menu.h"

namespace tw::app {

Tallywick::Tallywick(Runtime& runtime)
    : rt(runtime),
      storage(runtime),
      screen(runtime),
      help(runtime, screen),
      chk_file(storage.declare(chk_declaration())),
      CHK(bind_record<ChkRecord>(chk_file)),
      reg_file(storage.declare(reg_declaration(CHK.FILE_NAME.ref()))),
      REG(bind_record<RegRecord>(reg_file)),
      for_file(storage.declare(for_declaration())),
      FOR(bind_record<ForRecord>(for_file)),
      nam_file(storage.declare(nam_declaration())),
      NAM(bind_record<NamRecord>(nam_file)),
      rem_file(storage.declare(rem_declaration())),
      REM(bind_record<RemRecord>(rem_file)),
      main_menu(std::make_unique<MainMenuLocals>()),
      align_paper(std::make_unique<AlignPaperLocals>()) {}

Tallywick::~Tallywick() = default;

}  // namespace tw::app
