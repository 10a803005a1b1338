#pragma once
// One of the application's five files, opened for a tallyutil command. The file is
// named by its host path; the session mounts the file's directory as drive C:, makes a
// run time over the tool platform, and declares the file by its name: a ".REG"
// extension is a register (REG), "TALLYWK.DAT" the current-register file (CHK),
// "CHK_FORM.DAT" the check layouts (FOR), "CHK_NAME.DAT" the print fields (NAM),
// "REMEMBER.DAT" the remembered checks (REM). Nothing is opened yet.

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/ledger/journal_observer.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/file_set_lock.h"
#include "runtime/storage/storage.h"
#include "tools/tallyutil/tallyutil_platform.h"

namespace tw::tallyutil {

enum class AppFile { kRegister, kChk, kFor, kNam, kRem };

// Settings of a whole tallyutil run: how long a writing command waits for another
// program to stop writing the file (--wait SECONDS; 0: it refuses at once), and where
// the storage engine's notices go (a recovery's "C:\HOME.REG: an interrupted change was
// completed"; nowhere when null).
//
// command is the command being run ("import"): a register's change journal records it
// for every change the command makes; no_backup (--no-backup) lets a change go on when
// the backup before it cannot be written.
struct SessionSettings {
  int wait_seconds = 0;
  std::ostream* notices = nullptr;
  std::string command;
  bool no_backup = false;
};
SessionSettings& session_settings();

// What a session may do to the files: kReadOnly opens them for reading only and
// refuses every change (info, verify, export).
enum class Access { kReadWrite, kReadOnly };

// Which application file a file name (the last component of a host path) is, by the
// rules above, without regard to case; nullopt for any other name.
std::optional<AppFile> app_file_for(std::string_view file_name);

class Session {
 public:
  // On success returns the session; otherwise nullptr with a message in *error (an
  // unknown file name, a name that is not 8.3, a directory that does not exist: exit
  // status 2 in *failure_status; a file another program writes, for a kReadWrite
  // session: "C:\HOME.REG is in use by Tallywick (process 1234)", status 1).
  //
  // A kReadOnly session first completes or undoes a change a program left in the
  // file's log when it ended (where the directory can be written), and then holds the
  // readers' lock for its life, so that it never reads a change half written.
  static std::unique_ptr<Session> make(const std::string& host_path, std::string* error,
                                       Access access = Access::kReadWrite,
                                       int* failure_status = nullptr);
  ~Session();

  AppFile kind() const { return kind_; }
  Access access() const { return access_; }
  Runtime& runtime() { return *runtime_; }
  Drives& drives() { return platform_->drives(); }
  RecordFile& file() { return *file_; }
  const FileDeclaration& declaration() const { return file_->declaration(); }
  // The DOS name of the file in drive C: ("HOME.REG") and its full path ("C:\HOME.REG").
  const std::string& dos_name() const { return dos_name_; }
  const std::string& full_path() const { return full_path_; }
  // The full path of the file of key k (0-based): ".K01" for the first key, and so on.
  std::string key_path(std::size_t k) const;

  // Closes every file left open, as the program's end would. Returns false with the halt
  // text in *stop_text when a close failed: a write that showed only at the close. A
  // command that changed a file calls it before it reports success.
  bool close_files(std::string* stop_text);

  // Runs work; a stop of the program (a fatal error) ends it. Returns true when work
  // ran to its end; otherwise *stop_text holds the halt text the stop showed.
  bool run(const std::function<void()>& work, std::string* stop_text);

  // The file's host path.
  const std::string& host_path() const { return host_path_; }
  // Completes (or undoes) a change a program left in the register's log, so that the
  // data file and the change journal hold every committed change. REQUIRES: the file
  // is not open.
  void complete_logged_change();
  // Before a change of many entries: a backup of the register as it stands
  // (register_backup.h), after completing a change a program left in its log. Returns
  // true when the backup was taken, is turned off, or the register is new; otherwise
  // says why on err and returns false (or, with --no-backup, says so and returns true).
  bool back_up_first(std::ostream& err);

 private:
  Session() = default;
  AppFile kind_ = AppFile::kRegister;
  Access access_ = Access::kReadWrite;
  std::unique_ptr<ToolPlatform> platform_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<FileSetLock> reader_lock_;
  std::unique_ptr<app::JournalObserver> journal_;  // a register's, when writing
  RecordFile* file_ = nullptr;
  std::array<std::uint8_t, 54> register_name_{};  // CHK:FILE_NAME for a register
  std::string dos_name_;
  std::string full_path_;
  std::string host_path_;
};

}  // namespace tw::tallyutil
