// Help file reading; the layout is described in help_file_format.h.

#include "runtime/screen/help/help_file.h"

#include <algorithm>
#include <cstring>

#include "runtime/screen/help/help_file_format.h"

namespace tw {

namespace hf = help_format;

namespace {

// Assembles the value low byte first, so the result depends on neither the host's byte order nor
// the alignment of p: bytes 34 12 (hex) give 0x1234. The caller must have two bytes at p.
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before its shift; a top byte of 0x80 or more shifted by 24 as a
// plain int would reach the sign bit.
std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

HelpTopicName name_at(const std::uint8_t* p) {
  HelpTopicName name;
  std::memcpy(name.data(), p, name.size());
  return name;
}

// memcmp compares bytes as unsigned values, so a byte above 0x7F sorts after the letters whether
// or not char is signed. HelpIndex::find relies on the index being sorted in this same order.
bool name_less(const HelpTopicName& a, const HelpTopicName& b) {
  return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

}  // namespace

// Filling with blanks first means a short text needs no separate padding step: "check4" gives
// "CHECK4" and two blanks. Only a to z are changed, independent of the locale; other bytes pass
// through as they are.
HelpTopicName make_help_topic_name(std::string_view text) {
  HelpTopicName name;
  name.fill(' ');
  for (std::size_t i = 0; i < name.size() && i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    name[i] = c;
  }
  return name;
}

std::string help_topic_text(const HelpTopicName& name) {
  std::string text(name.data(), name.size());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool help_topic_blank(const HelpTopicName& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; });
}

// The offset test must come first, because the unsigned subtraction below it would wrap for an
// offset past the end. With 10 bytes held, a read of 4 at offset 8 returns 2.
std::size_t MemoryHelpSource::read_at(std::uint64_t offset, void* buffer, std::size_t size) {
  if (offset >= bytes_.size()) return 0;
  std::size_t n = std::min<std::uint64_t>(size, bytes_.size() - offset);
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

bool HelpIndex::load(HelpSource& source) {
  entries_.clear();
  std::uint8_t header[hf::kHeaderSize];
  if (source.read_at(0, header, sizeof header) != sizeof header) return false;
  std::uint16_t signature = get16(header + hf::kSignatureOffset);
  if (signature == hf::kSignatureA) {
    format_ = HelpFormat::kA;
  } else if (signature == hf::kSignatureB) {
    format_ = HelpFormat::kB;
  } else {
    return false;
  }
  std::uint32_t index_offset = get32(header + hf::kIndexOffsetOffset);
  if (index_offset < hf::kMinIndexOffset) return false;

  std::uint64_t file_size = source.size();
  // The comparison keeps the unsigned subtraction from wrapping. An index offset at or past the
  // end of the file gives an empty index, which still loads successfully; a partial entry at the
  // end is dropped by the division.
  std::uint64_t count =
      file_size > index_offset ? (file_size - index_offset) / hf::kIndexEntrySize : 0;
  // Tested before the buffer is allocated, so the file's size alone cannot demand unbounded
  // memory.
  if (count > kMaxEntries) return false;
  std::vector<std::uint8_t> bytes(count * hf::kIndexEntrySize);
  std::size_t got = bytes.empty() ? 0 : source.read_at(index_offset, bytes.data(), bytes.size());
  // Counts again from the bytes that arrived: a short read keeps the entries that came whole.
  count = got / hf::kIndexEntrySize;
  entries_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = bytes.data() + i * hf::kIndexEntrySize;
    HelpIndexEntry entry;
    entry.name = name_at(p + hf::kIndexNameOffset);
    entry.record_offset = get32(p + hf::kIndexRecordOffset);
    entries_.push_back(entry);
  }
  return true;
}

// Searches the half-open range from low to high. The pointer refers into entries_, so a caller can
// update last_link through it, but the next load invalidates it.
HelpIndexEntry* HelpIndex::find(const HelpTopicName& name) {
  std::size_t low = 0;
  std::size_t high = entries_.size();
  while (low < high) {
    std::size_t mid = low + (high - low) / 2;
    if (name_less(entries_[mid].name, name)) {
      low = mid + 1;
    } else if (name_less(name, entries_[mid].name)) {
      high = mid;
    } else {
      return &entries_[mid];
    }
  }
  return nullptr;
}

// Works in byte pairs: a pair is copied as it stands, unless its first byte is the run mark, which
// is followed by two bytes and a repeat count. A count of 3 writes six bytes, a count of 0 none. A
// mark value in second place is plain data, and an odd last input byte is ignored.
std::size_t expand_help_block_a(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  std::size_t i = 0;
  std::size_t o = 0;
  auto put = [&](std::uint8_t b) {
    if (o < out.size()) out[o++] = b;
  };
  while (i + 2 <= in.size() && o < out.size()) {
    if (in[i] == hf::kRunMarkA) {
      if (i + hf::kRunSizeA > in.size()) break;
      std::uint8_t first = in[i + 1];
      std::uint8_t second = in[i + 2];
      for (int n = in [i + 3]; n > 0 && o < out.size(); --n) {
        put(first);
        put(second);
      }
      i += hf::kRunSizeA;
    } else {
      put(in[i]);
      put(in[i + 1]);
      i += 2;
    }
  }
  return o;
}

std::size_t expand_help_block_b(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  if (in.empty()) return 0;
  // The first byte is a switch, not data: when it is 0, bytes equal to the run mark are copied
  // like the rest.
  bool runs = in[0] != 0;
  std::size_t i = 1;
  std::size_t o = 0;
  while (i < in.size() && o < out.size()) {
    if (runs && in[i] == hf::kRunMarkB) {
      if (i + hf::kRunSizeB > in.size()) break;
      std::uint8_t value = in[i + 1];
      // Cuts the run to the room left: a count of 9 with 5 bytes free writes 5, and the loop then
      // ends.
      std::size_t n = std::min<std::size_t>(in[i + 2], out.size() - o);
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(o), n, value);
      o += n;
      i += hf::kRunSizeB;
    } else {
      out[o++] = in[i++];
    }
  }
  return o;
}

std::optional<HelpTopic> read_help_topic(HelpSource& source, HelpFormat format,
                                         std::uint32_t record_offset) {
  // First read: the fixed part.
  std::uint8_t fixed[hf::kTopicFixedSize];
  if (source.read_at(record_offset, fixed, sizeof fixed) != sizeof fixed) return std::nullopt;
  std::size_t text_length = get16(fixed + hf::kTopicTextLength);
  std::size_t flag_length = get16(fixed + hf::kTopicFlagLength);
  if (text_length > hf::kMaxBlockSize || flag_length > hf::kMaxBlockSize) return std::nullopt;

  HelpTopic topic;
  topic.height = fixed[hf::kTopicHeight];
  topic.width = fixed[hf::kTopicWidth];
  // The product is limited, not each side: 25 by 80 passes, 26 by 80 does not. A zero height or
  // width passes too and gives a topic without cells.
  if (static_cast<std::size_t>(topic.height) * topic.width > hf::kMaxCells) return std::nullopt;
  std::uint8_t placement = fixed[hf::kTopicPlacement];
  topic.fixed = (placement & hf::kPlacementFixed) != 0;
  topic.row = placement & hf::kPlacementRowMask;
  topic.column = fixed[hf::kTopicColumn];
  int link_count = fixed[hf::kTopicLinkCount];

  // Second read: the link entries.
  std::uint64_t at = static_cast<std::uint64_t>(record_offset) + hf::kTopicFixedSize;
  // A count of 1 means one shorter continuation entry; a count of 2 or more stands for one link
  // fewer than it says, so 4 means three full entries.
  std::size_t links_size = link_count == 0   ? 0
                           : link_count == 1 ? hf::kContinuationEntrySize
                                             : (link_count - 1) * hf::kLinkEntrySize;
  std::vector<std::uint8_t> link_bytes(links_size);
  if (links_size > 0 && source.read_at(at, link_bytes.data(), links_size) != links_size) {
    return std::nullopt;
  }
  at += links_size;
  if (link_count == 1) {
    // The continuation entry is bytes 4-13 of a link entry.
    const std::uint8_t* p = link_bytes.data();
    // The field offsets are those of a full link entry, so the skipped leading bytes are
    // subtracted from each. Row, column, length and highlight keep their zero defaults.
    HelpLink link;
    link.rule = p[hf::kLinkRule - hf::kContinuationSkip];
    link.letter = static_cast<char>(p[hf::kLinkLetter - hf::kContinuationSkip]);
    link.target = name_at(p + hf::kLinkTarget - hf::kContinuationSkip);
    topic.continuation = link;
  } else {
    // A count of 0 also comes here and adds nothing.
    for (int i = 0; i + 1 < link_count; ++i) {
      const std::uint8_t* p = link_bytes.data() + i * hf::kLinkEntrySize;
      HelpLink link;
      link.row = p[hf::kLinkRow];
      link.column = p[hf::kLinkColumn];
      link.length = p[hf::kLinkLength];
      link.highlight = p[hf::kLinkHighlight];
      link.rule = p[hf::kLinkRule];
      link.letter = static_cast<char>(p[hf::kLinkLetter]);
      link.target = name_at(p + hf::kLinkTarget);
      topic.links.push_back(link);
    }
  }

  // Third read: both blocks.
  std::vector<std::uint8_t> blocks(text_length + flag_length);
  if (!blocks.empty() && source.read_at(at, blocks.data(), blocks.size()) != blocks.size()) {
    return std::nullopt;
  }
  std::span<const std::uint8_t> text_block(blocks.data(), text_length);
  std::span<const std::uint8_t> flag_block(blocks.data() + text_length, flag_length);

  std::size_t cells = static_cast<std::size_t>(topic.height) * topic.width;
  // Two bytes per cell: format A alternates character and attribute, format B stores all
  // characters, then all attributes. In a window of 6 cells, cell 4 is at bytes 8 and 9 in A, but
  // at 4 and 10 in B. The blanks are laid out the same way before expanding, so they remain
  // wherever the block falls short.
  std::vector<std::uint8_t> text(2 * cells);
  for (std::size_t i = 0; i < cells; ++i) {
    if (format == HelpFormat::kA) {
      text[2 * i] = ' ';
      text[2 * i + 1] = 0x07;
    } else {
      text[i] = ' ';
      text[cells + i] = 0x07;
    }
  }
  std::vector<std::uint8_t> flags(cells, 0);
  if (format == HelpFormat::kA) {
    expand_help_block_a(text_block, text);
    // Flags take one byte per cell although this expander writes pairs; with an odd number of
    // cells, the second byte of the last pair is dropped.
    expand_help_block_a(flag_block, flags);
  } else {
    expand_help_block_b(text_block, text);
    expand_help_block_b(flag_block, flags);
  }
  topic.cells.resize(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    HelpCell& cell = topic.cells[i];
    if (format == HelpFormat::kA) {
      cell.ch = text[2 * i];
      cell.attr = text[2 * i + 1];
    } else {
      cell.ch = text[i];
      cell.attr = text[cells + i];
    }
    cell.flag = flags[i];
  }
  return topic;
}

}  // namespace tw
