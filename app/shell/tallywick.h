#pragma once
// The application's state for one run: the run time's engines it works through, the
// five files with their record buffers and the global variables. The procedures'
// screens and locals belong to their feature folders (make_locals), each of which adds
// its procedures to the table through its own add_<feature>_procedures.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/globals.h"
#include "app/shell/records.h"
#include "runtime/core/runtime.h"
#include "runtime/screen/help/help_screen_host.h"
#include "runtime/screen/screen_engine.h"
#include "runtime/storage/storage.h"

namespace tw::app {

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

  // Every screen the feature folders declared (declare_screens), so that what they name
  // (help topics) can be checked against the delivered files.
  std::vector<const Screen*> declared_screens;
};

// The locals of a feature's procedures, made once for the run from the arguments their
// constructor takes (the globals, a record buffer or the whole state their screens
// refer to) and kept alive by the run time, so that they keep their values from one
// call to the next.
template <class Locals, class... From>
Locals& make_locals(Tallywick& t, From&&... from) {
  auto locals = std::make_shared<Locals>(std::forward<From>(from)...);
  t.rt.keep_alive(locals);
  return *locals;
}

// Adds a feature's screens to the application's declared screens.
inline void declare_screens(Tallywick& t, std::initializer_list<const Screen*> screens) {
  t.declared_screens.insert(t.declared_screens.end(), screens);
}

// Adds an application procedure to the end of the procedure table.
inline void add_procedure(Tallywick& t, std::string name, std::function<void()> body) {
  t.rt.procedures().add(std::move(name), std::move(body));
}

}  // namespace tw::app
