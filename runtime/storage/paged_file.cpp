/*
 * Gives a file a layer of pending pages, so that a change can be read back, listed, put on disk or
 * dropped as a whole. While hold_ is set, write and truncate touch only memory: changed pages
 * gather in pages_, and read lays them over what the file holds. apply then puts them in the file
 * and discard forgets them; without hold_ both go straight to the file. Three lengths steer this:
 * disk_size_ is the file's own, size_ the one callers see, and cut_to_ the point up to which the
 * file's bytes still count.
 */
#include "runtime/storage/paged_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tw {

int PagedFile::attach(DosHandle handle) {
  handle_ = handle;
  pages_.clear();
  clean_.clear();
  reserved_ = 0;
  std::uint32_t end = 0;
  if (int err = drives_.seek(handle_, 0, SeekFrom::kEnd, &end); err != 0) return err;
  disk_size_ = size_ = cut_to_ = end;
  return 0;
}

// Forgets pending pages unwritten and leaves closing the handle to the caller.
void PagedFile::detach() {
  handle_ = -1;
  pages_.clear();
  clean_.clear();
  reserved_ = 0;
  disk_size_ = size_ = cut_to_ = 0;
}

int PagedFile::read_disk(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  // Bytes the transaction cut off read as zeros, even where the file still has them.
  std::size_t from_file = 0;
  if (offset < cut_to_)
    from_file = static_cast<std::size_t>(std::min<std::uint64_t>(size, cut_to_ - offset));
  // With offset 1000, size 100 and cut_to_ 1040, 40 bytes come from the file and 60 are zeros. A
  // short read is filled up the same way.
  std::size_t got = 0;
  if (from_file > 0) {
    // One positioned read: the file position is not used, so nothing needs a seek.
    if (int err = drives_.read_at(handle_, offset, out, from_file, &got); err != 0) return err;
  }
  std::memset(out + got, 0, size - got);
  return 0;
}

// Reading at or past size_ succeeds with *done 0, and a read across the end is shortened. On an
// error *done stays 0, though part of out may already be filled.
int PagedFile::read(std::uint64_t offset, void* out, std::size_t size, std::size_t* done) {
  *done = 0;
  if (offset >= size_) return 0;
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
  auto* p = static_cast<std::uint8_t*>(out);
  std::uint64_t at = offset;
  const std::uint64_t end = offset + size;
  while (at < end) {
    const std::uint64_t number = at / kPageSize;
    // Finds the page holding at or, failing that, the next pending one, which is where the run
    // read from the file must stop.
    auto it = pages_.lower_bound(number);
    if (it != pages_.end() && it->first == number) {
      const std::size_t in_page = static_cast<std::size_t>(at % kPageSize);
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(kPageSize - in_page, end - at));
      std::memcpy(p + (at - offset), it->second.bytes.data() + in_page, n);
      at += n;
      continue;
    }
    // A run of pages with nothing pending: one read of the file.
    const std::uint64_t run_end =
        it == pages_.end() ? end : std::min<std::uint64_t>(end, it->first * kPageSize);
    if (int err = read_disk(at, p + (at - offset), static_cast<std::size_t>(run_end - at));
        err != 0) {
      return err;
    }
    at = run_end;
  }
  *done = size;
  return 0;
}

// Returns the pending page, loading it on first use, or null with *err set when the file cannot be
// read.
PagedFile::Page* PagedFile::page_for_write(std::uint64_t number, int* err) {
  *err = 0;
  auto it = pages_.find(number);
  if (it != pages_.end()) return &it->second;
  Page page;
  const std::uint64_t start = number * kPageSize;
  // A clean copy serves only when the whole page lies below cut_to_; past the cut its bytes would
  // be old data where zeros are due.
  if (auto clean = clean_.find(number); clean != clean_.end() && start + kPageSize <= cut_to_) {
    page.bytes = clean->second;
  } else if (start < size_) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kPageSize, size_ - start));
    if ((*err = read_disk(start, page.bytes.data(), n)) != 0) return nullptr;
  }
  // The snapshot from before the first write, against which changed_range later compares.
  page.original = page.bytes;
  return &pages_.emplace(number, page).first->second;
}

int PagedFile::write(std::uint64_t offset, const void* bytes, std::size_t size, bool* disk_full) {
  *disk_full = false;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  if (!hold_) {
    // The kept copies from the first page written on would no longer match the file.
    forget_clean_from(offset / kPageSize);
    const int err = write_disk(offset, p, size, disk_full);
    if (err == 0 && !*disk_full) {
      disk_size_ = size_ = cut_to_ = std::max(size_, offset + size);
    }
    return err;
  }
  // A held write never reports a full disk; that shows only in apply.
  std::uint64_t at = offset;
  const std::uint64_t end = offset + size;
  while (at < end) {
    int err = 0;
    Page* page = page_for_write(at / kPageSize, &err);
    if (page == nullptr) return err;
    const std::size_t in_page = static_cast<std::size_t>(at % kPageSize);
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kPageSize - in_page, end - at));
    std::memcpy(page->bytes.data() + in_page, p + (at - offset), n);
    page->begin = static_cast<std::uint16_t>(std::min<std::size_t>(page->begin, in_page));
    page->end = static_cast<std::uint16_t>(std::max<std::size_t>(page->end, in_page + n));
    at += n;
  }
  size_ = std::max(size_, end);
  return 0;
}

void PagedFile::forget_clean_from(std::uint64_t number) {
  clean_.erase(clean_.lower_bound(number), clean_.end());
}

int PagedFile::truncate(std::uint64_t size) {
  forget_clean_from(size / kPageSize);
  if (!hold_) {
    if (int err = drives_.truncate(handle_, static_cast<std::uint32_t>(size)); err != 0) return err;
    disk_size_ = size_ = cut_to_ = size;
    return 0;
  }
  if (size < size_) {
    // Pages wholly beyond the new end go; the one it falls in is zeroed past it, so
    // that the file read back later (extended again) shows zeros there.
    pages_.erase(pages_.lower_bound((size + kPageSize - 1) / kPageSize), pages_.end());
    if (size % kPageSize != 0) {
      auto it = pages_.find(size / kPageSize);
      if (it != pages_.end()) {
        const std::size_t in_page = static_cast<std::size_t>(size % kPageSize);
        std::memset(it->second.bytes.data() + in_page, 0, kPageSize - in_page);
        it->second.end =
            std::min<std::uint16_t>(it->second.end, static_cast<std::uint16_t>(in_page));
        // No written byte is left below the cut, so the page need not stay pending.
        if (it->second.end <= it->second.begin) pages_.erase(it);
      }
    }
    // Only ever lowered while holding: cut from 1000 to 600 and extended to 900, the file still
    // shows zeros from 600 on.
    cut_to_ = std::min(cut_to_, size);
  }
  size_ = size;
  return 0;
}

// Narrows the written range to the first and last byte that differ. If 10 to 20 was written and
// only bytes 12 and 15 differ, the result is 12 to 16, end exclusive; equal ends mean no change.
void PagedFile::changed_range(const Page& page, std::size_t* begin, std::size_t* end) {
  std::size_t b = page.begin, e = std::max<std::size_t>(page.begin, page.end);
  while (b < e && page.bytes[b] == page.original[b]) ++b;
  while (e > b && page.bytes[e - 1] == page.original[e - 1]) --e;
  *begin = b;
  *end = e;
}

// Goes in ascending file order and passes pointers into the pending pages. A change of length
// alone is not reported.
void PagedFile::for_each_change(
    const std::function<void(std::uint64_t, const std::uint8_t*, std::size_t)>& fn) const {
  for (const auto& [number, page] : pages_) {
    std::size_t b = 0, e = 0;
    changed_range(page, &b, &e);
    if (e <= b) continue;
    fn(number * kPageSize + b, page.bytes.data() + b, e - b);
  }
}

int PagedFile::write_disk(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size,
                          bool* disk_full) {
  // One positioned write: no seek first.
  std::size_t done = 0;
  if (int err = drives_.write_at(handle_, offset, bytes, size, &done); err != 0) return err;
  if (done != size) *disk_full = true;
  return 0;
}

int PagedFile::apply(bool* disk_full) {
  *disk_full = false;
  int result = 0;
  // The cut comes before the writes, which may lie beyond it and would otherwise be lost.
  if (cut_to_ < disk_size_) result = drives_.truncate(handle_, static_cast<std::uint32_t>(cut_to_));
  // Runs of changed bytes that follow one another go to the file in one write.
  std::uint64_t run_start = 0;
  std::vector<std::uint8_t> run;
  // After an error or a full disk the remaining runs are dropped unwritten.
  auto flush = [&] {
    if (!run.empty() && result == 0 && !*disk_full) {
      result = write_disk(run_start, run.data(), run.size(), disk_full);
    }
    run.clear();
  };
  for (const auto& [number, page] : pages_) {
    std::size_t b = 0, e = 0;
    changed_range(page, &b, &e);
    if (e <= b) continue;
    const std::uint64_t at = number * kPageSize + b;
    // Runs join only when one change reaches its page's end and the next begins at the following
    // page's first byte.
    if (!run.empty() && run_start + run.size() != at) flush();
    if (run.empty()) run_start = at;
    run.insert(run.end(), page.bytes.begin() + static_cast<std::ptrdiff_t>(b),
               page.bytes.begin() + static_cast<std::ptrdiff_t>(e));
  }
  flush();
  if (result == 0 && !*disk_full) {
    std::uint32_t end = 0;
    result = drives_.seek(handle_, 0, SeekFrom::kEnd, &end);
    // Zeros written past the old end can count as unchanged and never be written, so the length is
    // set separately.
    if (result == 0 && end != size_)
      result = drives_.truncate(handle_, static_cast<std::uint32_t>(size_));
  }
  // The pages as now on disk are kept for the next change (a failed apply keeps none:
  // the log completes the change at the next open).
  if (result == 0 && !*disk_full) {
    // Emptied whole when the new pages would not fit beside the old, which keeps clean_ within
    // kCleanPages.
    if (clean_.size() + pages_.size() > kCleanPages) clean_.clear();
    if (pages_.size() <= kCleanPages) {
      for (const auto& [number, page] : pages_) {
        if (number * kPageSize + kPageSize <= size_) clean_[number] = page.bytes;
      }
    }
  } else {
    clean_.clear();
  }
  pages_.clear();
  disk_size_ = cut_to_ = size_;
  return result;
}

// Clean copies stay, since held changes never reached the file.
void PagedFile::discard() {
  pages_.clear();
  size_ = cut_to_ = disk_size_;
}

}  // namespace tw
