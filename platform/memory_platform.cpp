/*
 * Implements the scripted and recording devices that stand in for real hardware in tests. They are
 * tied together by one FakeClock and one break flag, both owned by MemoryPlatform: a keyboard read
 * that finds no key moves the clock by its timeout, so a waiting program sees date and ticks
 * advance without real delay. The clock keeps a single elapsed count, and date and ticks are each
 * worked out from it when asked. Drive calls go through FaultyDrives to HostDrives, which must
 * therefore be built first and destroyed last.
 */
#include "platform/memory_platform.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/bios_keys.h"
#include "platform/cp437.h"

namespace tw {

// ---- MemoryConsole ------------------------------------------------------------------

std::string MemoryConsole::row_text(int row) const { return text(row, 0, kCols); }

// REQUIRES: col >= 0, as only the right edge is checked. A length of 0 gives an empty string.
std::string MemoryConsole::text(int row, int col, int length) const {
  std::string out;
  for (int c = col; c < kCols && c < col + length; ++c)
    out.push_back(static_cast<char>(at(row, c).ch));
  return out;
}

// Blanks are trimmed while the text still has one byte per cell; a NUL cell counts as blank, like
// a space.
std::string MemoryConsole::row_utf8(int row) const {
  std::string text = row_text(row);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return cp437_string_to_utf8(text);
}

std::string MemoryConsole::screen_utf8() const {
  std::string out;
  for (int row = 0; row < kRows; ++row) out += row_utf8(row) + "\n";
  return out;
}

std::string MemoryConsole::row_attributes(int row) const {
  std::string out;
  for (int c = 0; c < kCols; ++c) out.push_back(static_cast<char>(at(row, c).attr));
  return out;
}

void MemoryConsole::fill(std::uint8_t ch, std::uint8_t attr) {
  for (auto& row : cells_) row.fill(Cell{ch, attr});
}

// ---- FakeClock ----------------------------------------------------------------------

namespace {

// Days since 1 January 1970 of a civil date (proleptic Gregorian), and back.
std::int64_t days_from_civil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = static_cast<int>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 61 for
  // May, after March and April.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(std::int64_t z, int* y, int* m, int* d) {
  z += 719468;
  // Subtracting 146096 first makes the division round down for negative day numbers.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = static_cast<int>(z - era * 146097);
  // Takes the leap days out before dividing by 365: 142505 - 97 + 3 - 0 = 142411, which gives year
  // 390.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int>(yoe + era * 400) + (*m <= 2);
}

}  // namespace

FakeClock::FakeClock() { set_now(LocalDateTime{1990, 5, 1, 9, 0, 0, 0}); }

// Noting elapsed_ms_ makes now() count only the time after this call. Ticks have their own origin
// and do not change.
void FakeClock::set_now(const LocalDateTime& when) {
  base_seconds_ = days_from_civil(when.year, when.month, when.day) * 86400 + when.hour * 3600 +
                  when.minute * 60 + when.second;
  base_ms_ = when.hundredths * 10;
  set_at_ms_ = elapsed_ms_;
}

LocalDateTime FakeClock::now() const {
  std::int64_t ms = base_ms_ + (elapsed_ms_ - set_at_ms_);
  std::int64_t seconds = base_seconds_ + ms / 1000;
  std::int64_t days = seconds / 86400;
  std::int64_t in_day = seconds % 86400;
  LocalDateTime t;
  civil_from_days(days, &t.year, &t.month, &t.day);
  t.hour = static_cast<int>(in_day / 3600);
  t.minute = static_cast<int>(in_day / 60 % 60);
  t.second = static_cast<int>(in_day % 60);
  t.hundredths = static_cast<int>(ms % 1000 / 10);
  return t;
}

// Moves the origin along with the base, so ticks() returns exactly this value until time advances.
void FakeClock::set_ticks(std::uint32_t ticks) {
  tick_base_ = ticks;
  tick_origin_ms_ = elapsed_ms_;
}

std::uint32_t FakeClock::ticks() const {
  const std::int64_t ms = elapsed_ms_ - tick_origin_ms_;
  // Computed from the origin on each call, so dropped fractions do not add up over many small
  // advances.
  return tick_base_ +
         static_cast<std::uint32_t>(static_cast<double>(ms) * kTicksPerSecond / 1000.0);
}

// The only place where elapsed_ms_ changes; since it cannot go back, pause ends and origins stay
// valid.
void FakeClock::advance_ms(std::int64_t ms) {
  if (ms > 0) elapsed_ms_ += ms;
}

// ---- MemoryKeyboard -----------------------------------------------------------------

MemoryKeyboard::MemoryKeyboard(FakeClock* clock, BreakFlag* break_flag)
    : clock_(clock), break_flag_(break_flag) {}

void MemoryKeyboard::push(KeyEvent key) { steps_.push_back(Step{Step::kKey, key, 0}); }

void MemoryKeyboard::push(std::initializer_list<KeyEvent> keys) {
  for (const KeyEvent& k : keys) push(k);
}

void MemoryKeyboard::push_text(std::string_view cp437_text) {
  for (char c : cp437_text) push(char_key(static_cast<std::uint8_t>(c)));
}

// The pause starts when a read first reaches it, not here, so its end time is left unset.
void MemoryKeyboard::push_pause(int ms) { steps_.push_back(Step{Step::kPause, {}, ms}); }

void MemoryKeyboard::push_break() { steps_.push_back(Step{Step::kBreak, {}, 0}); }

std::uint16_t MemoryKeyboard::shift_state() const {
  return static_cast<std::uint16_t>(held_ | (num_lock_ ? kShiftNumLock : 0));
}

std::optional<KeyEvent> MemoryKeyboard::no_key(int timeout_ms) {
  if (clock_ != nullptr) clock_->advance_ms(timeout_ms);
  return std::nullopt;
}

// Runs steps from the front until one decides the result. Only a returned key or a full count
// resets empty_reads_; pauses and breaks neither raise nor clear it.
std::optional<KeyEvent> MemoryKeyboard::read(int timeout_ms) {
  if (timeout_ms < 0) timeout_ms = 0;
  while (!steps_.empty()) {
    Step& step = steps_.front();
    if (step.kind == Step::kKey) {
      // Copied out because pop_front destroys the step that the reference names.
      KeyEvent key = step.key;
      steps_.pop_front();
      empty_reads_ = 0;
      ++keys_read_;
      return key;
    }
    if (step.kind == Step::kBreak) {
      steps_.pop_front();
      if (break_flag_ != nullptr) break_flag_->set();
      return std::nullopt;
    }
    // A pause: measured on the fake clock when there is one, else in read timeouts.
    if (clock_ != nullptr) {
      if (step.until_ms < 0) step.until_ms = clock_->elapsed_ms() + step.ms;
      std::int64_t left = step.until_ms - clock_->elapsed_ms();
      if (left <= 0) {
        steps_.pop_front();
        // The pause ended earlier, perhaps while the program slept on the clock, so this same read
        // goes on to the next step.
        continue;
      }
      // Stops at the end of the pause: with 30 ms left, a read of 100 ms advances 30 and returns
      // no key.
      clock_->advance_ms(std::min<std::int64_t>(left, timeout_ms));
      if (clock_->elapsed_ms() >= step.until_ms) steps_.pop_front();
    } else {
      step.ms -= timeout_ms;
      if (step.ms <= 0) steps_.pop_front();
    }
    return std::nullopt;
  }
  if (++empty_reads_ >= exhausted_limit_) {
    // Reset before the callback, which may leave by throwing.
    empty_reads_ = 0;
    if (!on_exhausted_) {
      std::fputs("MemoryKeyboard: no keys left\n", stderr);
      std::abort();
    }
    on_exhausted_();
    // Starts over so that a key the callback pushed is returned by this very call.
    if (!steps_.empty()) return read(timeout_ms);
  }
  return no_key(timeout_ms);
}

// ---- MemoryPrinter ------------------------------------------------------------------

int MemoryPrinter::check_online() {
  // Returns 0 when on line, -1 for Ignore and 5 otherwise. Each attempt uses up one planned
  // failure: after fail_next(1), a Retry finds the printer on line.
  for (;;) {
    if (!offline_ && fail_next_ <= 0) return 0;
    if (fail_next_ > 0) --fail_next_;
    ++critical_errors_;
    std::optional<CriticalAction> action = raise_printer_fault(handler_);
    if (action == CriticalAction::kRetry) continue;
    return action == CriticalAction::kIgnore ? -1 : 5;
  }
}

int MemoryPrinter::write(const void* bytes, std::size_t size) {
  int r = check_online();
  if (r < 0) return 0;  // ignored: the bytes are dropped
  if (r > 0) return r;
  output_.append(static_cast<const char*>(bytes), size);
  return 0;
}

int MemoryPrinter::flush() {
  int r = check_online();
  if (r > 0) return r;
  // An ignored fault gives -1 and so still counts as a job.
  ++jobs_;
  return 0;
}

// ---- MemoryPlatform -----------------------------------------------------------------

namespace {

std::string make_temp_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tallywick-XXXXXX";
  // mkdtemp writes the final name over the X characters in pattern, so the string then holds the
  // real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("MemoryPlatform: mkdtemp");
    std::abort();
  }
  return pattern;
}

HostDrivesSettings c_only(const std::string& root) {
  HostDrivesSettings s;
  // Index 2 is drive C:, counting from A: as 0.
  s.roots[2] = root;
  return s;
}

}  // namespace

MemoryPlatform::MemoryPlatform() : temp_dir_(make_temp_dir()) {
  host_ = std::make_unique<HostDrives>(c_only(temp_dir_));
  faulty_ = std::make_unique<FaultyDrives>(*host_);
}

MemoryPlatform::MemoryPlatform(const std::string& root_directory)
    : MemoryPlatform(c_only(root_directory)) {}

MemoryPlatform::MemoryPlatform(const HostDrivesSettings& settings)
    : host_(std::make_unique<HostDrives>(settings)),
      faulty_(std::make_unique<FaultyDrives>(*host_)) {}

MemoryPlatform::~MemoryPlatform() {
  // faulty_ refers to *host_ and goes first; both go before the directory is removed.
  faulty_.reset();
  host_.reset();
  if (!temp_dir_.empty()) {
    // FTW_DEPTH visits contents before their directory, which remove needs to find empty. FTW_PHYS
    // does not follow symbolic links, so a link is removed and its target kept.
    nftw(
        temp_dir_.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
}

}  // namespace tw
