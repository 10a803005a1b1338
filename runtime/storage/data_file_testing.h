#pragma once
// Test support for the storage tests: a temporary directory mounted as drive C:, a
// clock that stands still, and a stop function that records the stop and ends the
// "program" with ProgramExit as the run time's fatal error does.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/host_drives.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/data_file.h"

namespace tw::testing {

class StillClock final : public Clock {
 public:
  LocalDateTime now() const override { return time; }
  std::uint32_t ticks() const override { return ticks_; }
  void sleep_ms(int ms) override { ticks_ += static_cast<std::uint32_t>(ms * 182 / 10000); }
  LocalDateTime time{2026, 12, 22, 13, 45, 30, 25};

 private:
  std::uint32_t ticks_ = 0;
};

struct RecordedStop {
  std::uint16_t code = 0;
  std::string text;
};

// A host directory for drive C: that is removed again at the end of the test.
class TempDrive {
 public:
  TempDrive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "twstoreXXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    root_ = mkdtemp(buf.data());
    HostDrivesSettings settings;
    settings.roots[2] = root_;
    drives_ = std::make_unique<HostDrives>(settings);
  }
  ~TempDrive() {
    drives_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  HostDrives& drives() { return *drives_; }
  const std::string& root() const { return root_; }
  // Host path of a file named in upper case directly in the root.
  std::string host(std::string_view name) const { return root_ + "/" + std::string(name); }

  std::vector<std::uint8_t> read_host(std::string_view name) const {
    std::ifstream in(host(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void write_host(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(host(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  bool exists(std::string_view name) const { return std::filesystem::exists(host(name)); }

 private:
  std::string root_;
  std::unique_ptr<HostDrives> drives_;
};

// A stop function for DataFile: records the stop and throws ProgramExit.
inline DataFile::StopFunction recording_stop(RecordedStop* out) {
  return [out](std::uint16_t code, std::string_view text) {
    out->code = code;
    out->text = std::string(text);
    throw ProgramExit{255};
  };
}

}  // namespace tw::testing
