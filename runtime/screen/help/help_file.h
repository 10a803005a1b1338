#pragma once
// Reading the help file: its header and topic index, and one topic record at a time
// with its links and its expanded text and flag blocks. The layout is in
// help_file_format.h. Nothing here touches the screen; help_window.h shows topics.
//
// A damaged file never leads to a read outside what was read from it: every length
// is checked against the bytes actually present and against the engine's limits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// A topic name as stored: 8 bytes, upper case, blank padded.
using HelpTopicName = std::array<char, 8>;

// Cuts text to 8 characters, upper-cases it and pads it with blanks.
HelpTopicName make_help_topic_name(std::string_view text);
// The name without its trailing blanks ("CHECK04 " -> "CHECK04").
std::string help_topic_text(const HelpTopicName& name);
// True when every byte of the name is a blank.
bool help_topic_blank(const HelpTopicName& name);

// A help file opened for reading.
class HelpSource {
 public:
  virtual ~HelpSource() = default;
  // Reads up to size bytes at offset into buffer. Returns the number of bytes read:
  // fewer than size at the end of the file or when the read fails.
  virtual std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) = 0;
  // The size of the file in bytes.
  virtual std::uint64_t size() = 0;
};

// A help file held in memory (tests, and the compiler's own checks).
class MemoryHelpSource final : public HelpSource {
 public:
  explicit MemoryHelpSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override;
  std::uint64_t size() override { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

enum class HelpFormat : std::uint8_t { kA, kB };

struct HelpIndexEntry {
  HelpTopicName name{};
  std::uint32_t record_offset = 0;
  // 1-based number of the link last followed from this topic; 0 before any.
  std::uint8_t last_link = 0;
};

// The header and the topic index of a help file, kept in memory between uses.
class HelpIndex {
 public:
  // Largest index held in memory; a bigger one counts as "cannot be held in memory".
  static constexpr std::size_t kMaxEntries = 1 << 20;

  // Reads the header and the whole index. Returns false (and leaves the index empty)
  // when the header cannot be read, the signature is unknown, the index offset is
  // below 7, or the index is too large to hold.
  bool load(HelpSource& source);
  HelpFormat format() const { return format_; }
  std::size_t size() const { return entries_.size(); }
  const std::vector<HelpIndexEntry>& entries() const { return entries_; }

  // Binary search on the 8-byte name. Returns the entry, or nullptr when the topic is
  // not in the index (an unsorted, damaged index may also miss topics it holds).
  HelpIndexEntry* find(const HelpTopicName& name);

 private:
  HelpFormat format_ = HelpFormat::kB;
  std::vector<HelpIndexEntry> entries_;
};

// One link of a topic. For the continuation entry row, column and length are 0.
struct HelpLink {
  std::uint8_t row = 0;     // in the window, 0-based
  std::uint8_t column = 0;  // in the window, 0-based
  std::uint8_t length = 0;
  std::uint8_t highlight = 0;
  std::uint8_t rule = 0;
  char letter = ' ';
  HelpTopicName target{};
};

// One cell of a topic window as stored (before show-through and monochrome mapping).
struct HelpCell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  std::uint8_t flag = 0;
};

struct HelpTopic {
  int height = 0;
  int width = 0;
  bool fixed = false;  // fixed position at row, column; else placed beside the field
  int row = 0;         // 1-based, with a fixed position
  int column = 0;      // 1-based, with a fixed position
  // The links of a topic with C >= 2, in file order.
  std::vector<HelpLink> links;
  // The continuation link of a topic with C = 1.
  std::optional<HelpLink> continuation;
  // height * width cells, row by row.
  std::vector<HelpCell> cells;
};

// Reads the topic record at offset and expands its blocks. Returns nullopt when the
// record is damaged: cut short by the end of the file, a block longer than 4,002
// bytes, or a window of more than 2,000 cells. A block that expands to fewer bytes
// than the window needs leaves the rest of the window blank (0x20 in attribute 0x07,
// no flags); bytes beyond the window are dropped.
std::optional<HelpTopic> read_help_topic(HelpSource& source, HelpFormat format,
                                         std::uint32_t record_offset);

// Expands a compressed block into out (which is first filled by the caller). Returns
// the number of bytes written; stops at the end of out or of the input, and ignores a
// run cut short by the end of the input.
std::size_t expand_help_block_a(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);
std::size_t expand_help_block_b(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

}  // namespace tw
