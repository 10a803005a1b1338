#pragma once
// Storage holds every declared file of a run, refuses a second open of a path that is
// open already, and closes every open file when the program ends.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/runtime.h"
#include "runtime/storage/file_declaration.h"
#include "runtime/storage/key_build.h"
#include "runtime/storage/record_file.h"

namespace tw {

class Storage {
 public:
  // Adds "close every open file" to the run time's exit list when the first file
  // opens.
  explicit Storage(Runtime& rt);
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
  ~Storage();

  Runtime& runtime() { return rt_; }
  // A declared file; the reference stays valid as long as the Storage.
  // REQUIRES: validate_declaration(decl) is ok.
  RecordFile& declare(FileDeclaration decl);
  // Closes every open file as CLOSE does (the exit list's step); when a close fails,
  // stops the program with its error and "ERROR IN CLOSE" after closing the rest.
  void close_all();
  // True when a file of this run has path open as its data or key file.
  bool path_in_use(const std::string& path, const RecordFile* except) const;
  // The free memory that BUFFER's fraction refers to, in bytes.
  static constexpr std::uint32_t kBufferMemory = 16u << 20;
  // The key build's sort area and merge width (tests make the area small to force runs).
  KeyBuildOptions key_build_options;

 private:
  friend class RecordFile;
  void note_opened();

  Runtime& rt_;
  std::vector<std::unique_ptr<RecordFile>> files_;
  bool exit_step_added_ = false;
  std::shared_ptr<Storage*> alive_;
};

}  // namespace tw
