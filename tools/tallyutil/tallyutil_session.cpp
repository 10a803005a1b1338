#include "tools/tallyutil/tallyutil_session.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/shell/file_declarations.h"
#include "runtime/core/error_table.h"
#include "runtime/storage/file_name.h"

namespace tw::tallyutil {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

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
                                       Access access) {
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
  if (Status st = make_full_file_name(s->drives(), dos_name, &s->full_path_); !st) {
    *error = host_path + ": " + error_message_for(st.code(), st.detail());
    return nullptr;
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
