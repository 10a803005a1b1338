/*
 * Lays out compiled help topics as one byte vector, with numbers low byte first. Each topic's
 * cells are split into a text block and a flag block, packed separately, and its record goes out
 * as sizes, placement, links or continuation, then the two blocks. The offset of every record is
 * noted as it is begun, because the index follows the last record. The header's index offset can
 * therefore be filled in only near the end.
 */
#include "tools/help_compiler/help_writer.h"

#include <algorithm>
#include <cstring>

#include "runtime/screen/help/help_file_format.h"

namespace tw {

namespace hf = help_format;

namespace {

void put16(std::vector<std::uint8_t>* out, std::uint16_t v) {
  out->push_back(static_cast<std::uint8_t>(v));
  out->push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out->push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

void put_name(std::vector<std::uint8_t>* out, const HelpTopicName& name) {
  out->insert(out->end(), name.begin(), name.end());
}

// A run is worth its three bytes from four repeats on; a 0x00 byte always needs one.
constexpr std::size_t kMinRun = 4;

}  // namespace

std::vector<std::uint8_t> compress_help_block_b(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> packed{1};
  std::size_t i = 0;
  while (i < data.size()) {
    // The count has to fit one byte, so 300 equal bytes become a run of 255 and one of 45.
    std::size_t n = 1;
    while (i + n < data.size() && data[i + n] == data[i] && n < 255) ++n;
    // A plain byte equal to the mark would read as the start of a run, so even a single one is
    // written as a run of 1.
    if (n >= kMinRun || data[i] == hf::kRunMarkB) {
      packed.push_back(hf::kRunMarkB);
      packed.push_back(data[i]);
      packed.push_back(static_cast<std::uint8_t>(n));
      i += n;
    } else {
      packed.push_back(data[i]);
      ++i;
    }
  }
  // A tie keeps the packed form: 05 05 05 05 05 00 packs to 01 00 05 05 00 00 01, seven bytes, as
  // many as the switch and the plain bytes.
  if (packed.size() <= data.size() + 1) return packed;
  std::vector<std::uint8_t> plain{0};
  plain.insert(plain.end(), data.begin(), data.end());
  return plain;
}

std::vector<std::uint8_t> write_help_file_b(const std::vector<CompiledHelpTopic>& topics) {
  std::vector<std::uint8_t> out;
  put16(&out, hf::kSignatureB);
  put32(&out, 0);  // index offset, filled in below

  std::vector<std::pair<HelpTopicName, std::uint32_t>> index;
  for (const CompiledHelpTopic& compiled : topics) {
    const HelpTopic& t = compiled.topic;
    std::size_t cells = static_cast<std::size_t>(t.height) * t.width;
    // All characters come first, then all attributes, so equal attributes of neighbouring cells
    // lie together and form runs.
    std::vector<std::uint8_t> text(2 * cells);
    std::vector<std::uint8_t> flags(cells);
    for (std::size_t k = 0; k < cells; ++k) {
      text[k] = t.cells[k].ch;
      text[cells + k] = t.cells[k].attr;
      flags[k] = t.cells[k].flag;
    }
    std::vector<std::uint8_t> text_block = compress_help_block_b(text);
    std::vector<std::uint8_t> flag_block = compress_help_block_b(flags);

    index.emplace_back(compiled.name, static_cast<std::uint32_t>(out.size()));
    put16(&out, static_cast<std::uint16_t>(text_block.size()));
    put16(&out, static_cast<std::uint16_t>(flag_block.size()));
    put16(&out, 0);
    out.push_back(static_cast<std::uint8_t>(t.height));
    out.push_back(static_cast<std::uint8_t>(t.width));
    out.push_back(
        t.fixed ? static_cast<std::uint8_t>(hf::kPlacementFixed | (t.row & hf::kPlacementRowMask))
                : 0);
    out.push_back(t.fixed ? static_cast<std::uint8_t>(t.column) : 0);
    if (!t.links.empty()) {
      // Stored one higher because 1 marks a continuation and 0 neither; 254 links give 255, the
      // most a byte holds. With links present a continuation is not written.
      out.push_back(static_cast<std::uint8_t>(t.links.size() + 1));
      for (const HelpLink& link : t.links) {
        out.push_back(link.row);
        out.push_back(link.column);
        out.push_back(link.length);
        out.push_back(link.highlight);
        out.push_back(link.rule);
        out.push_back(static_cast<std::uint8_t>(link.letter));
        put_name(&out, link.target);
      }
    } else if (t.continuation) {
      out.push_back(1);
      out.push_back(t.continuation->rule);
      out.push_back(static_cast<std::uint8_t>(t.continuation->letter));
      put_name(&out, t.continuation->target);
    } else {
      out.push_back(0);
    }
    out.insert(out.end(), text_block.begin(), text_block.end());
    out.insert(out.end(), flag_block.begin(), flag_block.end());
  }

  // memcmp orders names by unsigned byte value; each offset moves with its name.
  std::sort(index.begin(), index.end(), [](const auto& a, const auto& b) {
    return std::memcmp(a.first.data(), b.first.data(), a.first.size()) < 0;
  });
  std::uint32_t index_offset = static_cast<std::uint32_t>(out.size());
  for (int k = 0; k < 4; ++k)
    out[hf::kIndexOffsetOffset + k] = static_cast<std::uint8_t>(index_offset >> (8 * k));
  for (const auto& [name, offset] : index) {
    put_name(&out, name);
    put32(&out, offset);
  }
  return out;
}

}  // namespace tw
