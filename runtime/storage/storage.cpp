#include "runtime/storage/storage.h"

namespace tw {

Storage::Storage(Runtime& rt) : rt_(rt), alive_(std::make_shared<Storage*>(this)) {}

Storage::~Storage() { *alive_ = nullptr; }

RecordFile& Storage::declare(FileDeclaration decl) {
  // Held by pointer, so references handed out earlier survive when the vector grows.
  files_.push_back(std::make_unique<RecordFile>(*this, std::move(decl)));
  return *files_.back();
}

void Storage::close_all() {
  // Every file is closed first; then the first failure stops the program as CLOSE
  // would, so that a write that fails only at the close does not pass unseen.
  Status first_failure;
  for (auto& f : files_) {
    if (!f->is_open()) continue;
    if (Status s = f->close_file(); !s && first_failure) first_failure = s;
  }
  if (!first_failure) rt_.fatal(first_failure.code(), "ERROR IN CLOSE");
}

bool Storage::path_in_use(const std::string& path, const RecordFile* except) const {
  for (const auto& f : files_) {
    if (f.get() == except || !f->is_open()) continue;
    if (f->path() == path) return true;
    for (const auto& k : f->keys_) {
      if (k && k->path() == path) return true;
    }
  }
  return false;
}

void Storage::note_opened() {
  if (exit_step_added_) return;
  exit_step_added_ = true;
  std::shared_ptr<Storage*> alive = alive_;
  rt_.add_exit_step(
      [alive] {
        if (*alive != nullptr) (*alive)->close_all();
      },
      /*first=*/true);
}

}  // namespace tw
