#include "runtime/core/command_line.h"

#include <array>
#include <cctype>

namespace tw {
namespace {

bool is_blank(char c) { return c == ' '; }

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The slot an option letter names, or -1.
int slot_of_letter(char c) {
  const std::size_t at = kSlotLetters.find(upper(c));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string cut_to_slot(std::string_view text) {
  return std::string(text.substr(0, kMaxSlotLength));
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// The first character of a slot decides its value; a blank is what "/L" gives.
bool first_is_any(const std::string& slot, std::string_view chars) {
  return !slot.empty() && chars.find(slot[0]) != std::string_view::npos;
}

}  // namespace

std::string command_tail_from_argv(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
    if (tail.size() >= kMaxCommandTail) break;
  }
  if (tail.size() > kMaxCommandTail) tail.resize(kMaxCommandTail);
  return tail;
}

bool split_command_tail(std::string_view raw_tail, std::vector<std::string>* arguments) {
  std::string tail(raw_tail.substr(0, kMaxCommandTail));
  for (char& c : tail) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  std::vector<std::string> found;
  std::size_t i = 0;
  const std::size_t n = tail.size();
  while (true) {
    while (i < n && is_blank(tail[i])) ++i;
    if (i == n) break;
    std::string argument;
    if (tail[i] == ',') {
      ++i;  // a comma where an argument would begin: an empty argument
    } else if (tail[i] == '"') {
      const std::size_t close = tail.find('"', i + 1);
      const std::size_t end = close == std::string::npos ? n : close;
      argument = tail.substr(i + 1, end - i - 1);
      i = close == std::string::npos ? n : close + 1;
      // A comma right after the closing quote ends this argument, as after a word.
      if (i < n && tail[i] == ',') ++i;
    } else {
      while (i < n && !is_blank(tail[i]) && tail[i] != ',') argument += tail[i++];
      if (i < n && tail[i] == ',') ++i;
    }
    if (found.size() == kMaxArguments) return false;
    found.push_back(std::move(argument));
  }
  *arguments = std::move(found);
  return true;
}

void fill_option_slots(const std::vector<std::string>& arguments, Options* options) {
  std::array<bool, 8> set{};
  std::vector<bool> used(arguments.size(), false);
  for (auto& slot : options->slots) slot.clear();

  // "/" arguments: every letter that names a slot gives that slot a single blank.
  for (std::size_t a = 0; a < arguments.size(); ++a) {
    const std::string& arg = arguments[a];
    if (arg.empty() || arg[0] != '/') continue;
    used[a] = true;
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const int slot = slot_of_letter(arg[k]);
      if (slot < 0) continue;
      options->slots[slot].assign(1, ' ');
      set[slot] = true;
    }
  }
  // "L=text" arguments, slot by slot; a later argument for the same slot wins.
  for (int slot = 0; slot < 8; ++slot) {
    for (std::size_t a = 0; a < arguments.size(); ++a) {
      const std::string& arg = arguments[a];
      if (used[a] || arg.empty() || slot_of_letter(arg[0]) != slot) continue;
      const std::size_t eq = arg.find('=');
      if (eq == std::string::npos) continue;
      used[a] = true;
      const std::string_view value = std::string_view(arg).substr(eq + 1);
      options->slots[slot] = value.empty() ? std::string(" ") : cut_to_slot(value);
      set[slot] = true;
    }
  }
  // The other arguments, empty ones included, fill the slots still unset.
  int slot = 0;
  for (std::size_t a = 0; a < arguments.size(); ++a) {
    if (used[a]) continue;
    while (slot < 8 && set[slot]) ++slot;
    if (slot == 8) break;
    options->slots[slot] = cut_to_slot(arguments[a]);
    set[slot] = true;
  }
  options->argument_count = 0;
  for (int s = 0; s < 8; ++s) {
    if (!options->slots[s].empty()) options->argument_count = s + 1;
  }
}

std::int32_t read_option_number(std::string_view text) {
  text = text.substr(0, 32);
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  const std::size_t point = text.find('.');
  if (point != std::string_view::npos) text = text.substr(0, point);

  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty()) {
    switch (upper(text.back())) {
      case 'B':
        base = 2;
        break;
      case 'H':
        base = 16;
        break;
      case 'O':
        base = 8;
        break;
      default:
        break;
    }
    if (base != 10) text.remove_suffix(1);
  }
  std::int64_t value = 0;
  for (char c : text) {
    const int digit = digit_value(c);
    if (digit >= base) break;  // keep the digits read so far
    value = value * base + digit;
    if (value > 0x7FFFFFFF) return 0;  // beyond 31 bits and sign
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

void apply_option_slots(Options* options) {
  const auto& s = options->slots;

  // V: screen-blanking time in minutes, 1092 ticks a minute.
  if (s[kSlotV].empty()) {
    options->blank_ticks = 10920;
  } else {
    const std::int32_t minutes = read_option_number(s[kSlotV]);
    if (minutes == 0) {
      options->blank_ticks = 0;
    } else if (minutes >= 1 && minutes <= 60) {
      options->blank_ticks = static_cast<std::uint32_t>(minutes) * 1092;
    } else {
      options->blank_ticks = 65520;
    }
  }
  // B: sound; blank or N silences, Y turns on, anything else keeps the default (on).
  options->sound_on = !first_is_any(s[kSlotB], " Nn");
  // E: enhanced keyboard services.
  options->enhanced_keyboard = first_is_any(s[kSlotE], " Yy");
  // L: NumLock switching; blank or N off, anything else keeps the default (on).
  options->num_lock_switching = !first_is_any(s[kSlotL], " Nn");
  // S: pause of the halt window; blank or N: no pause.
  options->halt_pause = !first_is_any(s[kSlotS], " Nn");
  // M: a failing mathematical function is fatal.
  options->math_errors_fatal = first_is_any(s[kSlotM], " Yy");
  // C: the program stop screen is not shown.
  options->stop_screen_shown = !first_is_any(s[kSlotC], " Yy");
}

bool read_command_line(std::string_view tail, Options* options) {
  std::vector<std::string> arguments;
  if (!split_command_tail(tail, &arguments)) return false;
  options->command_tail = std::string(tail.substr(0, kMaxCommandTail));
  fill_option_slots(arguments, options);
  apply_option_slots(options);
  return true;
}

}  // namespace tw
