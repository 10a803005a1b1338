#pragma once
// Storage holds every declared file of a run, refuses a second open of a path that is
// open already, and closes every open file when the program ends.

#include <cstdint>
#include <functional>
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

  // Who this program is, as a refused writer of a file set is told ("C:\HOME.REG is in
  // use by Tallywick (process 1234)"). Default: "Tallywick" and this process.
  void set_identity(std::string program, std::uint32_t pid);
  const std::string& program_name() const { return program_; }
  std::uint32_t process_id() const { return pid_; }
  // Where the engine's notices go (a recovery: "C:\HOME.REG: an interrupted change was
  // completed"). Without a function they are kept, and taken with take_notices().
  void set_notice(std::function<void(const std::string&)> fn) { notice_ = std::move(fn); }
  void notice(const std::string& text);
  std::vector<std::string> take_notices();

 private:
  friend class RecordFile;
  void note_opened();

  Runtime& rt_;
  std::vector<std::unique_ptr<RecordFile>> files_;
  bool exit_step_added_ = false;
  std::string program_ = "Tallywick";
  std::uint32_t pid_ = 0;
  std::function<void(const std::string&)> notice_;
  std::vector<std::string> notices_;
  std::shared_ptr<Storage*> alive_;
};

}  // namespace tw
