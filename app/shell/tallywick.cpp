/*
 * Builds the state of a run on a Runtime the caller owns, with typed records laid over the file
 * buffers.
 */
#include "app/shell/tallywick.h"

#include "app/shell/notice_window.h"

namespace tw::app {

// Members are initialised in the order the class declares them: storage before files, files before
// the references and records bound to them. Keep that order when adding a member.
Tallywick::Tallywick(Runtime& runtime)
    : rt(runtime),
      storage(runtime),
      screen(runtime),
      help(runtime, screen),
      files(declare_application_files(storage)),
      chk_file(files.chk),
      CHK(bind_record<ChkRecord>(chk_file)),
      reg_file(files.reg),
      REG(bind_record<RegRecord>(reg_file)),
      for_file(files.for_),
      FOR(bind_record<ForRecord>(for_file)),
      nam_file(files.nam),
      NAM(bind_record<NamRecord>(nam_file)),
      rem_file(files.rem),
      REM(bind_record<RemRecord>(rem_file)) {
  // A recovery on open is said on the screen, once.
  storage.set_notice([this](const std::string& text) { show_notice(rt, text); });
}

Tallywick::~Tallywick() = default;

}  // namespace tw::app
