#pragma once
// F1 help: the help file name and topics (help_set, the current-topic rule), the key
// filter the field-entry loop applies to every key, and the help window itself with its
// links, history and message boxes.
//
// The help window writes straight into the console's cells, saves the whole screen
// first and gives it back exactly when it closes. It reads its keys through the host,
// with the keyboard reader's key-wait and function-key hooks suspended.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/drives.h"
#include "runtime/screen/help/help_file.h"
#include "runtime/screen/help/help_file_search.h"
#include "runtime/screen/help/help_links.h"

namespace tw {

// The last output area of the field-entry loop (1-based display position and width),
// beside which a help window without a fixed position is placed.
struct HelpArea {
  int row = 1;
  int column = 1;
  int width = 0;
};

// What help needs from the screen engine it serves.
class HelpHost {
 public:
  virtual ~HelpHost() = default;
  virtual Console& help_console() = 0;
  // The drives through which the help file is first looked for; null for none.
  virtual Drives* help_drives() = 0;
  // Waits for one key and returns its key code, read straight from the keyboard reader.
  virtual std::uint16_t help_read_key() = 0;
  // The standard beep (150 Hz for 16 hundredths, or nothing with the sound off).
  virtual void help_beep() = 0;
  // True when the engine maps attributes for a black-and-white display.
  virtual bool help_black_and_white() = 0;
  // The last output area (normally the current field).
  virtual HelpArea help_output_area() = 0;
  // Saves and clears the keyboard reader's key-wait hook and function-key hook so that
  // neither runs inside help; resume puts both back.
  virtual void help_suspend_key_hooks() {}
  virtual void help_resume_key_hooks() {}
};

// The three messages of help.
inline constexpr std::string_view kHelpNotAvailable = "No help is available";
inline constexpr std::string_view kHelpFileNotFound = "Help file cannot be found";
inline constexpr std::string_view kHelpTopicNotFound = "No help for this topic can be found";

// The screen engine's black-and-white mapping of a display attribute.
std::uint8_t help_black_and_white(std::uint8_t attr);
// Foreground and background swapped; intensity and blink stay where they are.
std::uint8_t help_swap_colours(std::uint8_t attr);
// An attribute derived by the highlight rule bits: 0x02 swap, 0x04 intensity, 0x08 blink.
std::uint8_t help_derive_attribute(std::uint8_t attr, std::uint8_t rule);

// Where a window of height h and width w goes beside a field at row r, column c of width
// fw (all 1-based): right of the field, else centred, else left of it; below the field,
// else centred, else above it. The result may lie partly off the screen.
struct HelpPlacement {
  int row = 1;
  int column = 1;
};
HelpPlacement place_help_window(int h, int w, int r, int c, int fw);

class Help {
 public:
  // The help history holds at most this many topics; the oldest are dropped first.
  static constexpr std::size_t kMaxHistory = 4096;

  explicit Help(HelpHost& host, HelpSearchPlaces places = default_help_search_places());

  // help_set: a file name replaces the current one (trailing blanks removed, at most 78
  // characters, ".HLP" added when it has no extension), discards a loaded index and
  // marks the file not loaded. A topic (cut to 8 characters, upper-cased, padded)
  // becomes the default topic and the current topic. Either may be omitted.
  void help_set(std::optional<std::string_view> file_name, std::optional<std::string_view> topic);

  // The current-topic rule, applied for every field entered: the field's topic when it
  // is not blank, else the screen's, else the default topic.
  void set_current_topic(std::string_view field_topic, std::string_view screen_topic);
  const HelpTopicName& current_topic() const { return current_; }
  const HelpTopicName& default_topic() const { return default_; }
  const std::string& file_name() const { return file_name_; }

  // For F1 (2049) and Shift-F1 (3585) with a current topic that is not blank: shows
  // help for it beside the host's last output area and returns 0 (the key is used up).
  // Every other key, and F1 with a blank topic, is returned unchanged.
  std::uint16_t help_key_filter(std::uint16_t key);

  // Shows help for topic until the user leaves it, placed beside the area at row,
  // column of the given width. The topic "RETURN" returns at once. Failures show one of
  // the three messages in a box. On return the screen is as it was before.
  void help_window(std::string_view topic, int width, int column, int row);

  // The loaded topic index (empty until help has been shown successfully once).
  const HelpIndex& index() const { return index_; }
  bool loaded() const { return loaded_; }

 private:
  struct ScreenLink {
    int row = 0;  // 1-based display position
    int column = 0;
    int length = 0;
    std::uint8_t normal = 0x07;
    std::uint8_t highlight = 0x70;
    char letter = ' ';
    HelpTopicName target{};
  };
  enum class Shown : std::uint8_t { kTopic, kMessage, kLeave };

  Shown show(const HelpTopicName& name);
  void show_message(std::string_view message);
  void draw_topic(const HelpTopic& topic);
  void paint_link(const ScreenLink& link, std::uint8_t attr);
  void restore_screen();
  bool follow(const HelpTopicName& target, std::uint8_t link_number);
  void run_key_loop();
  void move_to_letter(std::uint16_t key);

  HelpHost& host_;
  HelpSearchPlaces places_;
  std::string file_name_;
  bool loaded_ = false;
  HelpIndex index_;
  HelpTopicName default_{};
  HelpTopicName current_{};

  // State while a help window is up.
  std::unique_ptr<HelpSource> file_;
  HelpArea area_;
  HelpTopicName entry_topic_{};
  Console::Cells saved_cells_{};
  int saved_cursor_row_ = 0;
  int saved_cursor_col_ = 0;
  std::uint8_t saved_shape_start_ = 0;
  std::uint8_t saved_shape_end_ = 0;
  std::deque<HelpTopicName> history_;
  HelpTopicName shown_{};
  HelpIndexEntry* shown_entry_ = nullptr;
  std::vector<ScreenLink> links_;
  std::vector<HelpNeighbours> neighbours_;
  std::optional<HelpLink> continuation_;
  int current_link_ = 0;
  // The window rectangle on the display (1-based, may reach off the screen).
  int top_ = 1;
  int left_ = 1;
  int height_ = 0;
  int width_ = 0;
};

}  // namespace tw
