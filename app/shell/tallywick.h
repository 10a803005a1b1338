#pragma once
// The application's state for one run: the run time's engines it works through, the
// five files with their record buffers, the global variables, and the screens and
// locals of the procedures (which keep their values from one call to the next).

#include <memory>

#include "app/shell/globals.h"
#include "app/shell/records.h"
#include "runtime/core/runtime.h"
#include "runtime/screen/help_screen_host.h"
#include "runtime/screen/screen_engine.h"
#include "runtime/storage/storage.h"

namespace tw::app {

struct MainMenuLocals;
struct AlignPaperLocals;

class Tallywick {
 public:
  explicit Tallywick(Runtime& runtime);
  ~Tallywick();
  Tallywick(const Tallywick&) = delete;
  Tallywick& operator=(const Tallywick&) = delete;

  Runtime& rt;
  Storage storage;
  ScreenEngine screen;
  ScreenHelp help;
  Globals g;

  // The files and their record buffers. The register file's name is CHK.FILE_NAME.
  ApplicationFiles files;
  RecordFile& chk_file;
  ChkRecord& CHK;
  RecordFile& reg_file;
  RegRecord& REG;
  RecordFile& for_file;
  ForRecord& FOR;
  RecordFile& nam_file;
  NamRecord& NAM;
  RecordFile& rem_file;
  RemRecord& REM;

  // Locals of TALLYWK: the colours found at row 1, column 1 at start.
  Long start_foreground;
  Long start_background;
  std::unique_ptr<MainMenuLocals> main_menu;
  std::unique_ptr<AlignPaperLocals> align_paper;
};

// The application's procedures, in table order.
void TALLYWK(Tallywick& t);
void MAIN_MENU(Tallywick& t);
void ALIGN_PAPER(Tallywick& t);
void SHOW_SIGN(Tallywick& t);
void SHOW_TIME(Tallywick& t);

}  // namespace tw::app
