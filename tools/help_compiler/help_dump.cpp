/*
 * Turns a help file into readable text. The index is loaded first, and each of its entries then
 * leads to a record that is decoded and listed with its window, links or continuation, and rows.
 * The listing is collected in a stream and handed over at the end, so *text receives either the
 * whole listing or the one message for an unusable file.
 */
#include "tools/help_compiler/help_dump.h"

#include <cstdio>
#include <sstream>

#include "platform/cp437.h"

namespace tw {

namespace {

// The mask keeps the result to two digits, so it fits the buffer with its end mark; 7 gives "07".
std::string hex2(unsigned v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

}  // namespace

bool dump_help_file(HelpSource& source, const HelpDumpOptions& options, std::string* text) {
  HelpIndex index;
  if (!index.load(source)) {
    *text = "not a usable help file (signature, index offset or size)\n";
    return false;
  }
  std::ostringstream out;
  out << "help file format " << (index.format() == HelpFormat::kA ? "A" : "B") << ", "
      << index.size() << " topics\n";
  for (const HelpIndexEntry& entry : index.entries()) {
    out << "\nTOPIC " << help_topic_text(entry.name) << "  (record at " << entry.record_offset
        << ")\n";
    std::optional<HelpTopic> topic = read_help_topic(source, index.format(), entry.record_offset);
    if (!topic) {
      // One bad record does not end the listing; the topics after it are still read from their own
      // offsets.
      out << "  damaged record\n";
      continue;
    }
    out << "  window " << topic->height << " x " << topic->width << ", ";
    if (topic->fixed) {
      out << "at row " << topic->row << ", column " << topic->column << "\n";
    } else {
      out << "beside the field\n";
    }
    for (std::size_t k = 0; k < topic->links.size(); ++k) {
      const HelpLink& link = topic->links[k];
      out << "  link " << k + 1 << ": row " << int{link.row} << ", column " << int{link.column}
          << ", length " << int{link.length} << ", letter " << link.letter << ", highlight ";
      // With bit 0 of the rule set, the link carries its own highlight attribute; otherwise the
      // rule number is printed instead.
      if (link.rule & 0x01) {
        out << hex2(link.highlight);
      } else {
        out << "rule " << hex2(link.rule);
      }
      out << " -> " << help_topic_text(link.target) << "\n";
    }
    if (topic->continuation) {
      out << "  continuation -> " << help_topic_text(topic->continuation->target) << "\n";
    }
    for (int r = 0; r < topic->height; ++r) {
      std::string row = "  |";
      std::string attrs;
      std::string flags;
      for (int c = 0; c < topic->width; ++c) {
        const HelpCell& cell = topic->cells[static_cast<std::size_t>(r) * topic->width + c];
        row += cp437_to_utf8(cell.ch);
        // Two digits per cell, so the attribute and flag lines run twice as wide as the characters
        // above them.
        attrs += hex2(cell.attr);
        flags += hex2(cell.flag);
      }
      out << row << "|\n";
      if (options.attributes) out << "  a " << attrs << "\n  f " << flags << "\n";
    }
  }
  *text = out.str();
  return true;
}

}  // namespace tw
