// The key build; the packed layout is described in key_build.h, the bytes in
// key_file_format.h.
#include "runtime/storage/key_build.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <queue>

#include "runtime/core/error_codes.h"
#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/data_file_format.h"
#include "runtime/storage/key_file_format.h"
#include "runtime/storage/key_value.h"

namespace tw {
namespace {

// Turns the live slots of a data file into key entries, sorts them and writes them out as a packed
// tree. Builder takes one key through the whole path: slots fill a memory area, a full area goes
// to the sort file as a run, and the runs are merged. Both its in-memory and its merged path end
// in LeafSink, which fills leaves through NodeWriter and then derives the upper levels from each
// leaf's last value. The multi-key build collects and radix-sorts entries itself and uses Builder
// just for writing. The entry total must be final before a LeafSink is made, because node numbers
// are computed from it.
constexpr std::string_view kBuildText = "ERROR IN BUILD";
// Bytes of list links the workspace counts per entry.
constexpr std::size_t kEntryOverhead = 8;
// Bytes of slots that Builder reads at a time, rounded down to whole slots. With slots of 112
// bytes a piece is 585 slots, or 65520 bytes.
constexpr std::size_t kReadPiece = 65536;
// Bytes of slots the one-pass build reads at a time.
constexpr std::size_t kDataPiece = std::size_t{1} << 20;
// Nodes written in one go.
constexpr std::size_t kWriteBatch = 64;

// In the sort area and the sort file an entry is held as its sort form: the key value,
// then the record number most significant first, so that one memcmp gives the order.
void to_sort_form(const std::uint8_t* value, std::size_t klen, std::uint32_t record,
                  std::uint8_t* out) {
  std::memcpy(out, value, klen);
  out[klen] = static_cast<std::uint8_t>(record >> 24);
  out[klen + 1] = static_cast<std::uint8_t>(record >> 16);
  out[klen + 2] = static_cast<std::uint8_t>(record >> 8);
  out[klen + 3] = static_cast<std::uint8_t>(record);
}

// Undoes the byte order of to_sort_form, so the record number can be stored in a node in the
// node's own order.
std::uint32_t sort_form_record(const std::uint8_t* e, std::size_t klen) {
  return (static_cast<std::uint32_t>(e[klen]) << 24) |
         (static_cast<std::uint32_t>(e[klen + 1]) << 16) |
         (static_cast<std::uint32_t>(e[klen + 2]) << 8) | e[klen + 3];
}

// Builds one key file and is used once: run() starts from the data file, write_sorted() from
// entries already in order. It keeps references to the constructor's arguments, which must outlive
// it.
class Builder {
 public:
  Builder(Drives& drives, const KeyDeclaration& key, const std::string& key_path,
          const std::string& sort_path, const KeyBuildOptions& options,
          const KeyFile::StopFunction& stop)
      : drives_(drives),
        key_(key),
        key_path_(key_path),
        sort_path_(sort_path),
        options_(options),
        stop_(stop),
        klen_(key.key_length()),
        elen_(key.entry_length()),
        capacity_(static_cast<std::uint32_t>(keyfmt::node_capacity(elen_))) {}

  // The sort file goes away here, so it is also removed when a stop function throws and the stack
  // unwinds. A build that never spilled has sort_ at -1 and touches no file.
  ~Builder() {
    if (sort_ >= 0) {
      drives_.close(sort_);
      drives_.remove(sort_path_);
    }
  }

  // Writes the key file, through out, from entries in sort form already in order (count
  // of them).
  KeyBuildStats write_sorted(PagedFile& out, const std::uint8_t* entries, std::uint32_t count) {
    keys_ = &out;
    // The key file is written afresh: whatever it held goes.
    if (int err = keys_->truncate(0); err != 0) stop(static_cast<std::uint16_t>(err), kBuildText);
    // Must be set before write_tree, since LeafSink lays out the levels and write_tree counts its
    // loop from this number.
    stats_.entries = count;
    KeyFileHeader header = KeyFileHeader::for_key(key_);
    if (count == 0) {
      write_empty(header);
    } else {
      std::uint32_t i = 0;
      write_tree(header, [&](std::uint8_t* node_entry) {
        std::memcpy(node_entry, entries + static_cast<std::size_t>(i++) * elen_, elen_);
      });
    }
    return stats_;
  }

  KeyBuildStats run(DataFile& data, PagedFile& out) {
    data_ = &data;
    keys_ = &out;
    // The 8 bytes of overhead count against the limit but are not allocated in the area. For
    // 10-byte entries, 720 bytes of sort area give 720 / 18 = 40 entries; 10 bytes with 6-byte
    // entries give 0 and stop the build.
    const std::size_t area_entries = options_.sort_area_bytes / (elen_ + kEntryOverhead);
    if (area_entries == 0) stop(err::kInsufficientMemory, kBuildText);
    // No more room than the file's slots can fill.
    area_.resize(
        std::min<std::size_t>(area_entries, std::max<std::uint32_t>(1, data.header().slot_count)) *
        elen_);
    // The key file is written afresh: whatever it held goes.
    if (int err = keys_->truncate(0); err != 0) stop(static_cast<std::uint16_t>(err), kBuildText);
    read_entries(data.header(), data.header().slot_count);
    KeyFileHeader header = KeyFileHeader::for_key(key_);
    if (stats_.entries == 0) {
      write_empty(header);
    } else if (runs_.empty()) {
      sort_area();
      std::size_t i = 0;
      write_tree(header, [&](std::uint8_t* out) {
        std::memcpy(out, area_.data() + order_[i++] * elen_, elen_);
      });
    } else {
      // The area still holds the entries read since the last spill. They become the final run, so
      // that the merge sees every entry.
      spill();
      merge_down();
      merge_to_tree(header);
    }
    return stats_;
  }

 private:
  // A sorted stretch of the sort file: offset is in bytes, count in entries.
  struct Run {
    std::uint64_t offset = 0;
    std::uint32_t count = 0;
  };

  // Reads one run through a small buffer.
  class RunReader {
   public:
    RunReader(Builder& b, Run run, std::size_t buffer_entries)
        : b_(b), run_(run), buffer_(std::max<std::size_t>(1, buffer_entries) * b.elen_) {}
    // Both parts must be used up: the entries in the buffer and those still unread in the file.
    bool empty() const { return used_ == filled_ && run_.count == 0; }
    // Refills lazily, so the pointer holds only until the first front() after a pop(). Must not be
    // called on an empty reader, which has no entry to show.
    const std::uint8_t* front() {
      if (used_ == filled_) fill();
      return buffer_.data() + used_;
    }
    // Only moves past the entry; front() must have been called for it first, as that is what loads
    // the buffer.
    void pop() { used_ += b_.elen_; }

   private:
    // Takes the next entries of the run, at most a buffer full, and moves offset and count past
    // them. The reader changes its own copy of the run, not the one in runs_.
    void fill() {
      const std::size_t n = std::min<std::size_t>(run_.count, buffer_.size() / b_.elen_);
      b_.read_sort(run_.offset, buffer_.data(), n * b_.elen_);
      run_.offset += n * b_.elen_;
      run_.count -= static_cast<std::uint32_t>(n);
      used_ = 0;
      filled_ = n * b_.elen_;
    }
    Builder& b_;
    Run run_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
    std::size_t filled_ = 0;
  };

  [[noreturn]] void stop(std::uint16_t code, std::string_view text) {
    stop_(code, text);
    std::abort();  // the stop function ends the program; it never returns
  }

  void read_entries(const DataFileHeader& h, std::uint32_t slot_count) {
    const std::size_t slot = h.slot_length;
    // A slot must hold at least one byte after its prefix. The check also keeps a zero length out
    // of the division below.
    if (slot <= kSlotPrefixSize) stop(err::kInvalidDataFile, kBuildText);
    const std::size_t per_piece = std::max<std::size_t>(1, kReadPiece / slot);
    std::vector<std::uint8_t> piece(per_piece * slot);
    std::vector<std::uint8_t> value(klen_);
    // Record numbers start at 1 and follow the slot position, so n advances for deleted and
    // skipped slots too.
    std::uint32_t n = 1;
    while (n <= slot_count) {
      // The last piece is cut to the slots that remain. With 1000 slots and 585 per piece, the
      // second piece starts at n = 586 and takes 415.
      const std::size_t want = std::min<std::size_t>(per_piece, slot_count - n + 1);
      std::size_t got = 0;
      if (data_->paged().read(data_->slot_position(n), piece.data(), want * slot, &got) != 0) {
        stop(err::kInvalidDataFile, kBuildText);
      }
      // A short read means the file ends before its slot count says it should.
      if (got != want * slot) stop(err::kInvalidDataFile, kBuildText);
      for (std::size_t i = 0; i < want; ++i, ++n) {
        const std::uint8_t* s = piece.data() + i * slot;
        if (s[0] & kSlotDeleted) continue;
        make_key_value(key_, s + kSlotPrefixSize, value.data());
        if (!key_takes_value(key_, value.data())) continue;
        // Spills before adding, not after, so entries that exactly fill the area are still sorted
        // in memory without a run. The area's size is a whole number of entries, which makes the
        // equality test exact.
        if (in_area_ * elen_ == area_.size()) spill();
        to_sort_form(value.data(), klen_, n, area_.data() + in_area_ * elen_);
        ++in_area_;
        ++stats_.entries;
      }
    }
  }

  // Sorts indexes rather than the entries, which stay where they are; readers go through order_.
  // The comparison covers the record number as well, so no two entries are equal and the result
  // does not depend on std::sort being unstable.
  void sort_area() {
    order_.resize(in_area_);
    for (std::size_t i = 0; i < in_area_; ++i) order_[i] = i;
    const std::uint8_t* base = area_.data();
    const std::size_t el = elen_;
    std::sort(order_.begin(), order_.end(), [base, el](std::size_t a, std::size_t b) {
      return std::memcmp(base + a * el, base + b * el, el) < 0;
    });
  }

  // Writes the sorted contents of the sort area as one run.
  void spill() {
    if (in_area_ == 0) return;
    sort_area();
    // The sort file is created on the first spill and shared by all later runs.
    if (sort_ < 0) {
      if (drives_.create(sort_path_, &sort_) != 0) {
        // Keeps the destructor from closing and removing a file this build did not create.
        sort_ = -1;
        stop(err::kInvalidKeyDeclaration, kBuildText);
      }
    }
    std::vector<std::uint8_t> out;
    out.reserve(std::min<std::size_t>(in_area_, 4096) * elen_);
    // Takes the start offset before append_sort moves sort_end_.
    Run run{sort_end_, static_cast<std::uint32_t>(in_area_)};
    for (std::size_t i = 0; i < in_area_; ++i) {
      const std::uint8_t* e = area_.data() + order_[i] * elen_;
      out.insert(out.end(), e, e + elen_);
      if (out.size() >= 4096 * elen_) {
        append_sort(out);
        out.clear();
      }
    }
    // Writes the remainder below 4096 entries; append_sort ignores an empty buffer.
    append_sort(out);
    runs_.push_back(run);
    ++stats_.runs;
    in_area_ = 0;
  }

  // Adds bytes at the end of the sort file. It seeks every time because merging reads older runs
  // between appends through the same handle. A write that stores fewer bytes than asked counts as
  // a failure.
  void append_sort(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return;
    std::uint32_t pos = 0;
    std::size_t done = 0;
    if (drives_.seek(sort_, static_cast<std::int64_t>(sort_end_), SeekFrom::kStart, &pos) != 0 ||
        drives_.write(sort_, bytes.data(), bytes.size(), &done) != 0 || done != bytes.size()) {
      stop(err::kInvalidKeyDeclaration, kBuildText);
    }
    sort_end_ += bytes.size();
  }

  void read_sort(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    std::uint32_t pos = 0;
    if (drives_.seek(sort_, static_cast<std::int64_t>(offset), SeekFrom::kStart, &pos) != 0) {
      stop(err::kInvalidKeyDeclaration, kBuildText);
    }
    std::size_t got = 0;
    // A read may return less than asked, so it is repeated until size is reached. A read of
    // nothing is a failure, since otherwise the loop would not end.
    while (got < size) {
      std::size_t done = 0;
      if (drives_.read(sort_, out + got, size - got, &done) != 0 || done == 0) {
        stop(err::kInvalidKeyDeclaration, kBuildText);
      }
      got += done;
    }
  }

  // Merges runs[first, first + count) in order, handing each entry to sink.
  template <typename Sink>
  void merge(std::size_t first, std::size_t count, Sink&& sink) {
    // Splits the area's entry count into one more share than there are runs: 40 entries and 3 runs
    // give buffers of 10 entries each. A reader always gets room for at least one entry.
    const std::size_t per_reader = std::max<std::size_t>(1, area_.size() / elen_ / (count + 1));
    std::vector<RunReader> readers;
    readers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      readers.emplace_back(*this, runs_[first + i], per_reader);
    const std::size_t el = elen_;
    // std::priority_queue keeps its greatest element on top, so the comparison is reversed to
    // bring the smallest entry there.
    auto greater = [&](std::size_t a, std::size_t b) {
      return std::memcmp(readers[a].front(), readers[b].front(), el) > 0;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(greater)> heap(greater);
    for (std::size_t i = 0; i < count; ++i) {
      if (!readers[i].empty()) heap.push(i);
    }
    while (!heap.empty()) {
      const std::size_t i = heap.top();
      // The reader leaves the heap before it advances. The heap orders readers by their front
      // entry, so changing that entry while the index is inside would break the order.
      heap.pop();
      // The sink must use or copy the entry at once, because the reader's buffer may be refilled
      // after the pop below.
      sink(readers[i].front());
      readers[i].pop();
      if (!readers[i].empty()) heap.push(i);
    }
  }

  // Merges groups of runs into longer runs until one last merge remains.
  void merge_down() {
    // Below 2, each group would be a single run and the number of runs would never fall.
    const std::size_t fan_in = std::max<std::size_t>(2, options_.merge_fan_in);
    // For example, 108 runs at a fan-in of 3 become 36, 12, 4 and then 2: four passes, with the
    // last 2 runs left for merge_to_tree.
    while (runs_.size() > fan_in) {
      std::vector<Run> merged;
      for (std::size_t first = 0; first < runs_.size(); first += fan_in) {
        const std::size_t count = std::min(fan_in, runs_.size() - first);
        // Merged runs are appended after all earlier ones, so the sort file grows with each pass
        // and the runs being read stay intact.
        Run run{sort_end_, 0};
        std::vector<std::uint8_t> out;
        merge(first, count, [&](const std::uint8_t* e) {
          out.insert(out.end(), e, e + elen_);
          ++run.count;
          if (out.size() >= 4096 * elen_) {
            append_sort(out);
            out.clear();
          }
        });
        // Must come before the next group starts, as that group takes sort_end_ as its own offset.
        append_sort(out);
        merged.push_back(run);
      }
      // Replaced only after the whole pass, because merge looks up its input in runs_ by index.
      runs_ = std::move(merged);
      ++stats_.merge_passes;
    }
  }

  // The last merge feeds the leaves directly, so its result is not written to the sort file first.
  void merge_to_tree(KeyFileHeader& header) {
    LeafSink sink(*this, header);
    merge(0, runs_.size(), [&](const std::uint8_t* e) { sink.add(e); });
    sink.finish();
  }

  // ---------------------------------------------------------------------------------
  // Writing the packed tree

  // Nodes are collected and written in batches of consecutive numbers.
  class NodeWriter {
   public:
    explicit NodeWriter(Builder& b) : b_(b) {}
    // Returns a zeroed block for the node, to be filled by the caller. The pointer holds only
    // until the next add() or flush(), which may move or empty the buffer.
    std::uint8_t* add(std::uint32_t number) {
      // A batch is a single write, so it ends when it is full or when the number does not follow
      // on, as happens between levels.
      if (!buffer_.empty() && (number != first_ + count_ || count_ == kWriteBatch)) flush();
      if (count_ == 0) first_ = number;
      buffer_.resize((count_ + 1) * keyfmt::kBlockSize, 0);
      return buffer_.data() + (count_++) * keyfmt::kBlockSize;
    }
    void flush() {
      if (count_ == 0) return;
      // Block 0 is the header, so node n lies at n times the block size.
      b_.write_keys(static_cast<std::uint64_t>(first_) * keyfmt::kBlockSize, buffer_.data(),
                    buffer_.size());
      buffer_.clear();
      count_ = 0;
    }

   private:
    Builder& b_;
    std::vector<std::uint8_t> buffer_;
    std::uint32_t first_ = 0;
    std::size_t count_ = 0;
  };

  // Receives the sorted entries and writes the leaves, remembering each leaf's last
  // value; finish() writes the interior levels and the header.
  class LeafSink {
   public:
    LeafSink(Builder& b, KeyFileHeader& header) : b_(b), header_(header), writer_(b) {
      const std::uint32_t n = b.stats_.entries;
      const std::uint32_t c = b.capacity_;
      sizes_ = packed_level_sizes(n, c);  // leaves first
      std::uint32_t total = 0;
      for (std::uint32_t s : sizes_) total += s;
      node_count_ = total;
      // First node number of each level, leaves first; the root is node 1.
      starts_.resize(sizes_.size());
      std::uint32_t next = 1;
      // Numbers are given from the root down. For 6890 entries at capacity 83 the sizes are {84,
      // 2, 1}, which gives starts {4, 2, 1} and leaves 4 to 87.
      for (std::size_t l = sizes_.size(); l-- > 0;) {
        starts_[l] = next;
        next += sizes_[l];
      }
      last_values_.reserve(static_cast<std::size_t>(sizes_[0]) * b.klen_);
    }

    void add(const std::uint8_t* sort_form) {
      const std::size_t el = b_.elen_;
      const std::size_t kl = b_.klen_;
      // A leaf is opened only when an entry arrives for it, so a count that is a multiple of the
      // capacity leaves no empty leaf at the end.
      if (node_ == nullptr) open_leaf();
      std::uint8_t* e = node_ + keyfmt::kNodeHeaderSize + in_node_ * el;
      // The node holds the record number first and the value after it, the reverse of the sort
      // form.
      const std::uint32_t record = sort_form_record(sort_form, kl);
      le::put32(e, record);
      std::memcpy(e + 4, sort_form, kl);
      if (seen_ == 0) header_.first_record = record;
      header_.last_record = record;
      // A unique key's value held twice comes out as two adjacent equal values.
      if (!b_.key_.duplicates()) {
        const bool same = seen_ > 0 && std::memcmp(previous_.data(), sort_form, kl) == 0;
        // Counts a value once however many entries hold it: for A A A the second entry adds one,
        // and the third finds previous_shared_ set.
        if (same && !previous_shared_) ++b_.stats_.shared_values;
        previous_shared_ = same;
        // Copied because sort_form points into a buffer that the caller reuses.
        previous_.assign(sort_form, sort_form + kl);
      }
      ++seen_;
      if (++in_node_ == b_.capacity_) close_leaf();
    }

    void finish() {
      // Closes a last leaf that is only partly filled; a full one was closed in add().
      if (node_ != nullptr) close_leaf();
      // Interior levels, from the one above the leaves up to the root.
      std::vector<std::uint8_t> below = std::move(last_values_);
      const std::size_t kl = b_.klen_;
      const std::size_t el = b_.elen_;
      for (std::size_t l = 1; l < sizes_.size(); ++l) {
        std::vector<std::uint8_t> values;
        const std::uint32_t children = sizes_[l - 1];
        for (std::uint32_t k = 0; k < sizes_[l]; ++k) {
          const std::uint32_t number = starts_[l] + k;
          std::uint8_t* node = writer_.add(number);
          // Children are dealt out in order, a full node at a time. With 84 children and capacity
          // 83, node 0 takes children 0 to 82 and node 1 takes child 83 alone.
          const std::uint32_t from = k * b_.capacity_;
          const std::uint32_t to = std::min(children, from + b_.capacity_);
          node[keyfmt::kNodeEntries] = static_cast<std::uint8_t>(to - from);
          link(node, l, k);
          for (std::uint32_t ch = from; ch < to; ++ch) {
            std::uint8_t* e = node + keyfmt::kNodeHeaderSize + (ch - from) * el;
            // An interior entry is the child's node number with the last value found under that
            // child.
            le::put32(e, starts_[l - 1] + ch);
            std::memcpy(e + 4, below.data() + static_cast<std::size_t>(ch) * kl, kl);
          }
          // The last child's last value is also this node's last value, and the level above needs
          // it.
          const std::uint8_t* last = below.data() + static_cast<std::size_t>(to - 1) * kl;
          values.insert(values.end(), last, last + kl);
        }
        below = std::move(values);
      }
      // Writes the final batch, so that all nodes are handed over before the header that describes
      // them.
      writer_.flush();
      header_.root_node = 1;
      header_.entry_count = seen_;
      header_.node_count = node_count_;
      // The leaves carry the highest numbers, so the last leaf's number equals the node count.
      header_.last_leaf = node_count_;
      header_.levels = static_cast<std::uint16_t>(sizes_.size());
      b_.stats_.node_count = node_count_;
      b_.stats_.levels = header_.levels;
      b_.write_header(header_);
    }

   private:
    // Sibling and parent links of node k of level l (0 = leaves).
    void link(std::uint8_t* node, std::size_t l, std::uint32_t k) {
      const std::uint32_t number = starts_[l] + k;
      // Neighbours in a level have consecutive numbers; 0 stands for no neighbour, and likewise
      // for the root's missing parent.
      le::put32(node + keyfmt::kNodeNext, k + 1 < sizes_[l] ? number + 1 : 0);
      le::put32(node + keyfmt::kNodePrevious, k > 0 ? number - 1 : 0);
      // With sizes {84, 2, 1} and capacity 83, leaf 83 belongs to interior node 83 / 83 = 1, which
      // is number 2 + 1 = 3.
      le::put32(node + keyfmt::kNodeParent,
                l + 1 < sizes_.size() ? starts_[l + 1] + k / b_.capacity_ : 0);
    }
    void open_leaf() {
      node_ = writer_.add(starts_[0] + leaf_);
      in_node_ = 0;
    }
    // Needs at least one entry in the leaf, as it reads the last one. That value is saved for
    // finish(), since the node's buffer is soon reused.
    void close_leaf() {
      node_[keyfmt::kNodeEntries] = static_cast<std::uint8_t>(in_node_);
      link(node_, 0, leaf_);
      const std::uint8_t* last = node_ + keyfmt::kNodeHeaderSize + (in_node_ - 1) * b_.elen_ + 4;
      last_values_.insert(last_values_.end(), last, last + b_.klen_);
      ++leaf_;
      node_ = nullptr;
    }

    Builder& b_;
    KeyFileHeader& header_;
    NodeWriter writer_;
    std::vector<std::uint32_t> sizes_;
    std::vector<std::uint32_t> starts_;
    std::uint32_t node_count_ = 0;
    std::vector<std::uint8_t> last_values_;
    // Points into writer_'s buffer while a leaf is open and is null between leaves.
    std::uint8_t* node_ = nullptr;
    std::size_t in_node_ = 0;
    std::uint32_t leaf_ = 0;
    std::uint32_t seen_ = 0;
    std::vector<std::uint8_t> previous_;  // the last value added (unique keys)
    bool previous_shared_ = false;        // it equalled the one before it
  };

  template <typename Next>
  void write_tree(KeyFileHeader& header, Next&& next) {
    LeafSink sink(*this, header);
    std::vector<std::uint8_t> e(elen_);
    for (std::uint32_t i = 0; i < stats_.entries; ++i) {
      next(e.data());
      sink.add(e.data());
    }
    sink.finish();
  }

  // The header keeps the values for_key gave it, and the rest of the bytes start as zero. The
  // statistics still report one node and one level, as for a lone leaf.
  void write_empty(KeyFileHeader& header) {
    std::uint8_t bytes[keyfmt::kNewFileSize] = {};
    header.encode(bytes);
    write_keys(0, bytes, sizeof bytes);
    stats_.node_count = 1;
    stats_.levels = 1;
  }

  void write_header(const KeyFileHeader& header) {
    std::uint8_t block[keyfmt::kBlockSize];
    header.encode(block);
    write_keys(0, block, sizeof block);
  }

  // A full disk is reported apart from the return code, so both are checked. Unlike the other
  // failures, this one passes the key file's path as the text.
  void write_keys(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
    bool disk_full = false;
    if (keys_->write(offset, bytes, size, &disk_full) != 0 || disk_full) {
      stop(err::kInvalidKeyFile, key_path_);
    }
  }

  Drives& drives_;
  const KeyDeclaration& key_;
  const std::string& key_path_;
  const std::string& sort_path_;
  const KeyBuildOptions& options_;
  const KeyFile::StopFunction& stop_;
  const std::size_t klen_;
  const std::size_t elen_;
  const std::uint32_t capacity_;

  DataFile* data_ = nullptr;
  PagedFile* keys_ = nullptr;
  DosHandle sort_ = -1;
  std::vector<std::uint8_t> area_;
  // Counted in entries, while area_ is sized in bytes.
  std::size_t in_area_ = 0;
  std::vector<std::size_t> order_;
  std::vector<Run> runs_;
  // The end of the sort file in bytes, where the next run starts.
  std::uint64_t sort_end_ = 0;
  KeyBuildStats stats_;
};

// Stable LSD radix sort of count fixed-width entries of width bytes by their first
// value_length bytes (unsigned), one byte per pass from the last; a pass whose byte is
// the same in every entry is skipped. spare is working space; the result is in entries.
void radix_sort(std::vector<std::uint8_t>* entries, std::vector<std::uint8_t>* spare,
                std::size_t count, std::size_t width, std::size_t value_length) {
  // The skip test below looks at the first entry, so there must be one.
  if (count == 0) return;
  spare->resize(entries->size());
  for (std::size_t b = value_length; b-- > 0;) {
    std::size_t counts[256] = {};
    const std::uint8_t* in = entries->data();
    for (std::size_t i = 0; i < count; ++i) ++counts[in[i * width + b]];
    if (counts[in[b]] == count) continue;  // one value of this byte: nothing moves
    std::size_t at = 0;
    // Turns the counts into the first output position of each byte value: counts 2, 0, 3 become 0,
    // 2, 2.
    for (std::size_t& c : counts) {
      const std::size_t n = c;
      c = at;
      at += n;
    }
    std::uint8_t* out = spare->data();
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* e = in + i * width;
      // Entries are taken in input order and each moves its position up by one, so those with
      // equal bytes keep their order. The passes over earlier bytes depend on that.
      std::memcpy(out + counts[e[b]]++ * width, e, width);
    }
    entries->swap(*spare);
  }
}

}  // namespace

std::vector<KeyBuildStats> build_key_files(Drives& drives, DataFile& data,
                                           const std::vector<const KeyDeclaration*>& keys,
                                           const std::vector<PagedFile*>& key_files,
                                           const std::vector<std::string>& key_paths,
                                           const std::string& sort_path,
                                           const KeyBuildOptions& options,
                                           const KeyFile::StopFunction& stop) {
  std::vector<KeyBuildStats> stats;
  const DataFileHeader& h = data.header();
  const std::uint64_t slots = h.slot_count;
  bool fit = true;
  for (const KeyDeclaration* key : keys) {
    // Assumes every slot yields an entry, as the real count is not known before reading. Each key
    // is held against the limit by itself, and slots has 64 bits so that the product does not
    // wrap.
    fit = fit && slots * (key->entry_length() + kEntryOverhead) <= options.sort_area_bytes;
  }
  if (!fit) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      stats.push_back(build_key_file(drives, data, *keys[i], *key_files[i], key_paths[i], sort_path,
                                     options, stop));
    }
    return stats;
  }
  auto fail = [&](std::uint16_t code) {
    stop(code, kBuildText);
    std::abort();  // the stop function ends the program; it never returns
  };
  const std::size_t slot = h.slot_length;
  if (slot <= kSlotPrefixSize) fail(err::kInvalidDataFile);

  // One pass over the slots, as the transaction has them: each key's entries in sort
  // form, in record order.
  std::vector<std::vector<std::uint8_t>> entries(keys.size());
  std::vector<std::uint32_t> counts(keys.size(), 0);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Room for every slot; counts[i] tells how much of it is really filled.
    entries[i].resize(static_cast<std::size_t>(slots) * keys[i]->entry_length());
  }
  const std::size_t per_piece = std::max<std::size_t>(1, kDataPiece / slot);
  std::vector<std::uint8_t> piece(per_piece * slot);
  std::vector<std::uint8_t> value(256);  // a key is at most 255 bytes long
  for (std::uint32_t n = 1; n <= h.slot_count;) {
    const std::size_t want = std::min<std::size_t>(per_piece, h.slot_count - n + 1);
    std::size_t done = 0;
    if (data.paged().read(data.slot_position(n), piece.data(), want * slot, &done) != 0 ||
        done != want * slot) {
      fail(err::kInvalidDataFile);
    }
    for (std::size_t j = 0; j < want; ++j, ++n) {
      const std::uint8_t* s = piece.data() + j * slot;
      if (s[0] & kSlotDeleted) continue;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyDeclaration& key = *keys[i];
        const std::size_t klen = key.key_length();
        make_key_value(key, s + kSlotPrefixSize, value.data());
        if (!key_takes_value(key, value.data())) continue;
        to_sort_form(value.data(), klen, n,
                     entries[i].data() + static_cast<std::size_t>(counts[i]) * (klen + 4));
        ++counts[i];
      }
    }
  }

  std::vector<std::uint8_t> spare;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyDeclaration& key = *keys[i];
    // Only the value bytes are sorted. The slots were read in ascending record order, so stability
    // leaves equal values ordered by record number, as the full comparison in sort_area does.
    radix_sort(&entries[i], &spare, counts[i], key.entry_length(), key.key_length());
    Builder builder(drives, key, key_paths[i], sort_path, options, stop);
    stats.push_back(builder.write_sorted(*key_files[i], entries[i].data(), counts[i]));
    // Swapping with an empty vector releases the memory before the next key is written; clear()
    // would keep it.
    std::vector<std::uint8_t>().swap(entries[i]);
  }
  return stats;
}

std::vector<std::uint32_t> packed_level_sizes(std::uint32_t n, std::uint32_t c) {
  std::vector<std::uint32_t> sizes;
  // Division rounded up: 167 entries at capacity 83 give (167 + 82) / 83 = 3 leaves, and the loop
  // then adds a level of 1. No entries still make one leaf.
  std::uint32_t level = n == 0 ? 1 : (n + c - 1) / c;
  sizes.push_back(level);
  while (level > 1) {
    level = (level + c - 1) / c;
    sizes.push_back(level);
  }
  return sizes;
}

KeyBuildStats build_key_file(Drives& drives, DataFile& data, const KeyDeclaration& key,
                             PagedFile& key_file, const std::string& key_path,
                             const std::string& sort_path, const KeyBuildOptions& options,
                             const KeyFile::StopFunction& stop) {
  // The builder is destroyed on return, which closes and removes any sort file.
  Builder builder(drives, key, key_path, sort_path, options, stop);
  return builder.run(data, key_file);
}

KeyBuildStats build_key_file(Drives& drives, DataFile& data, const KeyDeclaration& key,
                             const std::string& key_path, const std::string& sort_path,
                             const KeyBuildOptions& options, const KeyFile::StopFunction& stop) {
  DosHandle handle = -1;
  if (int err = drives.create(key_path, &handle); err != 0) {
    stop(static_cast<std::uint16_t>(err), kBuildText);
    std::abort();
  }
  PagedFile file(drives);
  file.attach(handle);
  KeyBuildStats stats;
  try {
    stats = build_key_file(drives, data, key, file, key_path, sort_path, options, stop);
  } catch (...) {
    // A stop function may throw, so the handle is closed before the exception goes on.
    drives.close(handle);
    throw;
  }
  // A failed close is treated like a failed write of the key file, with the same code and path.
  if (drives.close(handle) != 0) {
    stop(err::kInvalidKeyFile, key_path);
    std::abort();
  }
  return stats;
}

}  // namespace tw
