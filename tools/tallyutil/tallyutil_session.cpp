#include "tools/tallyutil/tallyutil_session.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/ledger/register_backup.h"
#include "app/shell/file_declarations.h"
#include "runtime/core/error_table.h"
#include "runtime/storage/file_name.h"

namespace tw::tallyutil {

namespace {

constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The writing command's wait: another program's writer lock is looked for every tenth
// of a second until it is gone or the wait is over. Returns false (with *holder) when
// the file is still in use.
bool wait_for_no_writer(Drives& drives, const std::string& full_path, LockHolder* holder) {
  FileSetLock probe(drives);
  if (probe.attach(full_path, /*writable=*/false) != 0) return true;  // no file yet
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::seconds(session_settings().wait_seconds);
  while (probe.find_writer(holder)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

void print_notice(const std::string& text) {
  if (session_settings().notices != nullptr) *session_settings().notices << text << "\n";
}

// A change left in the log of the file by a program that ended in the middle of it is
// completed or undone by opening the file once over drives that may write.
// A register's change journal takes back the changes the log held for it.
void recover_for_reading(const std::string& dir, const FileDeclaration& decl, bool is_register) {
  if (::access(dir.c_str(), W_OK) != 0) return;  // the read-only open reports it
  ToolPlatform platform(dir);
  Runtime rt(platform);
  Storage storage(rt);
  storage.set_identity("tallyutil", static_cast<std::uint32_t>(::getpid()));
  storage.set_notice(print_notice);
  RecordFile& f = storage.declare(decl);
  std::unique_ptr<app::JournalObserver> journal;
  if (is_register) {
    journal = std::make_unique<app::JournalObserver>(platform.drives(), f, "tallyutil",
                                                     session_settings().command);
    f.set_commit_observer(journal.get());
  }
  try {
    if (f.open_file(/*with_keys=*/false, OpenMode::kRead)) (void)f.close_file();  // only read
  } catch (const ProgramExit&) {
    // The read-only open that follows meets the same trouble and reports it.
  }
  // The storage, made before the journal, outlives it.
  f.set_commit_observer(nullptr);
}

}  // namespace

SessionSettings& session_settings() {
  static SessionSettings settings;
  return settings;
}

std::optional<AppFile> app_file_for(std::string_view file_name) {
  const std::string name = upper(file_name);
  if (name.size() > 4 && name.ends_with(".REG")) return AppFile::kRegister;
  if (name == "TALLYWK.DAT") return AppFile::kChk;
  if (name == "CHK_FORM.DAT") return AppFile::kFor;
  if (name == "CHK_NAME.DAT") return AppFile::kNam;
  if (name == "REMEMBER.DAT") return AppFile::kRem;
  return std::nullopt;
}

std::unique_ptr<Session> Session::make(const std::string& host_path, std::string* error,
                                       Access access, int* failure_status) {
  int ignored_status = 0;
  if (failure_status == nullptr) failure_status = &ignored_status;
  *failure_status = kExitUsage;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path absolute = fs::absolute(host_path, ec);
  if (ec) {
    *error = host_path + ": cannot resolve the path";
    return nullptr;
  }
  const std::string file_name = absolute.filename().string();
  const std::optional<AppFile> kind = app_file_for(file_name);
  if (!kind) {
    *error = host_path +
             ": not one of the application's files (a .REG register, TALLYWK.DAT, "
             "CHK_FORM.DAT, CHK_NAME.DAT or REMEMBER.DAT)";
    return nullptr;
  }
  const std::string dos_name = upper(file_name);
  if (!is_valid_file_name(dos_name)) {
    *error = host_path + ": the name is not a DOS 8.3 name";
    return nullptr;
  }
  const fs::path dir = absolute.parent_path();
  if (!fs::is_directory(dir, ec)) {
    *error = dir.string() + ": no such directory";
    return nullptr;
  }
  std::unique_ptr<Session> s(new Session());
  s->kind_ = *kind;
  s->access_ = access;
  s->dos_name_ = dos_name;
  s->platform_ = std::make_unique<ToolPlatform>(dir.string(), access == Access::kReadOnly);
  s->runtime_ = std::make_unique<Runtime>(*s->platform_);
  s->storage_ = std::make_unique<Storage>(*s->runtime_);
  FileDeclaration decl;
  switch (*kind) {
    case AppFile::kRegister:
      std::fill(s->register_name_.begin(), s->register_name_.end(), ' ');
      std::copy(dos_name.begin(), dos_name.end(), s->register_name_.begin());
      decl = reg_declaration(ValueRef::string(s->register_name_.data(), 54));
      break;
    case AppFile::kChk:
      decl = chk_declaration();
      break;
    case AppFile::kFor:
      decl = for_declaration();
      break;
    case AppFile::kNam:
      decl = nam_declaration();
      break;
    case AppFile::kRem:
      decl = rem_declaration();
      break;
  }
  s->file_ = &s->storage_->declare(std::move(decl));
  s->host_path_ = absolute.string();
  if (Status st = make_full_file_name(s->drives(), dos_name, &s->full_path_); !st) {
    *error = host_path + ": " + error_message_for(st.code(), st.detail());
    return nullptr;
  }
  s->storage_->set_identity("tallyutil", static_cast<std::uint32_t>(::getpid()));
  s->storage_->set_notice(print_notice);
  if (access == Access::kReadWrite) {
    if (*kind == AppFile::kRegister) {
      s->journal_ = std::make_unique<app::JournalObserver>(s->drives(), *s->file_, "tallyutil",
                                                           session_settings().command);
      s->file_->set_commit_observer(s->journal_.get());
    }
    LockHolder holder;
    if (!wait_for_no_writer(s->drives(), s->full_path_, &holder)) {
      *error = in_use_message(s->full_path_, holder);
      *failure_status = kExitProblem;
      return nullptr;
    }
    return s;
  }
  const std::string log_path = sibling_file_name(s->full_path_, kLogExtension);
  DosHandle probe = -1;
  if (s->drives().open(log_path, OpenMode::kRead, &probe) == 0) {
    s->drives().close(probe);
    recover_for_reading(dir.string(), s->file_->declaration(), *kind == AppFile::kRegister);
  }
  s->reader_lock_ = std::make_unique<FileSetLock>(s->drives());
  if (s->reader_lock_->attach(s->full_path_, /*writable=*/false) == 0) {
    s->reader_lock_->lock_apply_shared();
  }
  return s;
}

Session::~Session() {
  // Files still open are closed as the program's end would close them. What a failed
  // close stops with is not reported: a command that changed a file has closed it with
  // close_files and reported that, so what is left open here was only read, or belongs to
  // a command that has already reported its failure.
  if (storage_) {
    std::string ignored;
    (void)close_files(&ignored);
  }
  if (file_ != nullptr) file_->set_commit_observer(nullptr);
}

void Session::complete_logged_change() {
  const std::string log_path = sibling_file_name(full_path_, kLogExtension);
  DosHandle probe = -1;
  if (drives().open(log_path, OpenMode::kRead, &probe) != 0) return;
  drives().close(probe);
  recover_for_reading(std::filesystem::path(host_path_).parent_path().string(),
                      file_->declaration(), kind_ == AppFile::kRegister);
}

bool Session::back_up_first(std::ostream& err) {
  if (kind_ != AppFile::kRegister) return true;
  // The data file alone must hold every committed change.
  if (!file_->is_open()) complete_logged_change();
  std::string made, error;
  if (app::take_backup(host_path_, app::backup_settings_from_environment(), &made, &error)) {
    return true;
  }
  if (session_settings().no_backup) {
    err << "tallyutil: no backup could be written (" << error << "); going on without one\n";
    return true;
  }
  err << "tallyutil: no backup could be written (" << error
      << "); nothing was changed (--no-backup goes on without one)\n";
  return false;
}

bool Session::close_files(std::string* stop_text) {
  return run([this] { storage_->close_all(); }, stop_text);
}

std::string Session::key_path(std::size_t k) const {
  const KeyDeclaration& key = declaration().keys[k];
  return sibling_file_name(full_path_, key_file_extension(static_cast<int>(k + 1), key.is_index()));
}

bool Session::run(const std::function<void()>& work, std::string* stop_text) {
  try {
    work();
    return true;
  } catch (const ProgramExit&) {
    std::string text;
    for (const auto& row : runtime_->halt_window().area()) {
      std::string line(row.begin(), row.end());
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (line.empty()) continue;
      if (!text.empty()) text += '\n';
      text += line;
    }
    *stop_text = text;
    return false;
  }
}

}  // namespace tw::tallyutil
