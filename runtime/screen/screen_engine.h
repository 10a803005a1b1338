#pragma once
// The screen engine: opens declared screens (screen_declaration.h) into the console's
// cells, keeps the stack of open screens, and runs field entry on the current screen
// (accept_field) with its line editor, template editor, menus, point lists and key
// fields. One engine per run; a test creates a fresh one over a Runtime on the
// in-memory platform.
//
// Positions given to the operations are display positions, 1-based (rows 1-25,
// columns 1-80) and clamped; an omitted argument is std::nullopt.
//
// Ownership: a screen belongs to the procedure that opened it (the Runtime's call
// depth at open_screen) and closes, newest first, when that procedure returns.
//
// Help: F1 and Shift+F1 go to the help hook (set_help_hook) while a help topic is set
// (the field's topic, else the screen's, else the default topic). The hook receives
// the key and returns 0 when it used it up, or the key to let it through. Before each
// field the engine calls the topic hook with the field's and the screen's topics so
// that the help module can apply its topic rule. Without a hook the engine shows the
// box "No help is available" and waits for Esc or Enter.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "runtime/core/runtime.h"
#include "runtime/screen/screen_declaration.h"

namespace tw {

struct HelpHook {
  // Called with each key F1 or Shift+F1 while a topic is set; returns 0 when help used
  // the key up, otherwise the key (it then goes on to the field).
  std::function<std::uint16_t(std::uint16_t key)> key_filter{};
  // Called for every field entered, with its own topic and its screen's topic.
  std::function<void(std::string_view field_topic, std::string_view screen_topic)> set_topic{};
  // The default topic (help_set's); may be empty.
  std::string default_topic{};
};

// The last output area: the written area of show_text, or the current field.
struct OutputArea {
  int row = 1;
  int column = 1;
  int width = 0;
};

class ScreenEngine {
 public:
  // An engine over the run time's console and keyboard; it closes a procedure's screens
  // when that procedure returns (through the runtime's return hook).
  explicit ScreenEngine(Runtime& runtime);
  ScreenEngine(const ScreenEngine&) = delete;
  ScreenEngine& operator=(const ScreenEngine&) = delete;
  ~ScreenEngine();

  // --- Screens -----------------------------------------------------------------------
  // Opens and draws the screen; it becomes the current screen, owned by the running
  // procedure, with field 1 current and last_key 0. A full screen drops every open
  // screen without restoring what lay under them.
  void open_screen(const Screen& screen);
  // Closes the current screen at once when it is `screen`; otherwise nothing.
  void close_screen(const Screen& screen);
  // Closes every screen opened at a call depth above `depth`, newest first (the
  // Runtime's return hook calls it when a procedure returns).
  void close_screens_above(int depth);
  // The current screen, or null.
  const Screen* current_screen() const;
  // How many screens are open.
  int open_screen_count() const { return static_cast<int>(stack_.size()); }

  // --- Drawing -----------------------------------------------------------------------
  // Writes text (through the picture unless it is a string picture; else padded to the
  // picture's length) at row, column; omitted position = the last output position.
  void show_text(std::optional<int> row, std::optional<int> col, std::string_view value_text,
                 const Picture* picture = nullptr);
  // Blanks height rows of width characters from row, column (omitted: row 1, column 1,
  // to the bottom and the right edge of the display); with a program colour set, in it.
  void blank_area(std::optional<int> row = std::nullopt, std::optional<int> col = std::nullopt,
                  std::optional<int> height = std::nullopt,
                  std::optional<int> width = std::nullopt);
  // Gives the area the current attribute; its characters stay.
  void paint_area(int row, int col, int height, int width);
  // Scrolls the area's characters up count lines (negative: down; omitted, 0 or beyond
  // 25 either way: 1), blanking the lines that come free.
  void scroll_area(int row, int col, int height, int width, std::optional<int> count);
  // The characters at row, column, as many as the picture is long, deformatted through
  // it unless it is a string picture; assigned to the variable.
  void read_text(int row, int col, const ValueRef& variable, const Picture& picture);
  // Text written at the cursor with CR, LF, backspace and bell handled as DOS does.
  void type_text(std::string_view text);
  // Moves the cursor there and shows it; an omitted row or column hides it.
  void set_cursor(std::optional<int> row, std::optional<int> col);
  // Sets the program colour (foreground 0-15, +16 blinking; background 0-7; default 7
  // on 0) and the border; no arguments go back to the screens' own colours.
  void set_color(std::optional<int> foreground = std::nullopt,
                 std::optional<int> background = std::nullopt,
                 std::optional<int> border = std::nullopt);
  // Makes the current attribute blink.
  void color_blink();
  // Sets the current attribute back to the last set_color.
  void color_restore();
  // The attribute of the following output.
  std::uint8_t current_attribute() const { return current_attr_; }
  // Position of an element of the current screen (its repeat's current instance), of
  // the current screen itself, or with neither the last output position. 0 for an
  // element that is not the current screen's; the last output position when no screen
  // is open.
  int row_of(const Element* element = nullptr) const;
  int col_of(const Element* element = nullptr) const;
  int row_of(const Screen& screen) const;
  int col_of(const Screen& screen) const;
  // The colours of the cell at row, column: foreground 0-15 (+16 blinking), background 0-7.
  int foreground_at(int row, int col) const;
  int background_at(int row, int col) const;
  // The rows an element covers (0 for a position-only field), or a screen (25 when full).
  int height_of(const Element& element) const;
  int height_of(const Screen& screen) const { return screen.height == 0 ? 25 : screen.height; }
  // The number of fields of the current screen; 0 when none is open.
  int screen_field_count() const;
  // Display elements as variables (texts without text of their own, pictured
  // displays): assignment writes at the element's position, reading reads it back.
  // Both only for an element of the current screen (else dropped / blanks).
  void assign_display(const Element& element, std::string_view value_text);
  std::string read_display(const Element& element) const;
  // The last output area (row, column and width of the last text shown or field run).
  const OutputArea& last_output_area() const { return last_area_; }

  // --- Field entry -------------------------------------------------------------------
  // Runs fields until one completes forwards; returns its number (0 for a screen
  // without fields). Without an open screen: program stop with error 58.
  int accept_field();
  // The field last completed by accept_field; 0 when no screen is open.
  int current_field() const;
  // The code of the last key read (0 after a screen opens); an alert key as itself.
  std::uint16_t last_key() const { return last_key_; }
  // The entry chosen in the last menu, or the row a point list was left on (from 1).
  int last_choice() const { return last_choice_; }
  // Waits for one key (idle procedure, blanking, Ctrl-Break, help under the current
  // screen's topic) and returns its code.
  std::uint16_t wait_key();
  // The field accept_field starts with; a number without a field: none (the last runs).
  void select_field(int field);
  // For each field from first to last (either order; none: all; one: that field):
  // shows its variable through its picture, which becomes its screen value.
  void display_fields(std::optional<int> first = std::nullopt,
                      std::optional<int> last = std::nullopt);
  // Stores each field's screen value into its variable (fields never shown are skipped).
  void update_fields(std::optional<int> first = std::nullopt,
                     std::optional<int> last = std::nullopt);
  // Blanks each field on the screen and clears its variable.
  void erase_fields(std::optional<int> first = std::nullopt,
                    std::optional<int> last = std::nullopt);
  // No argument empties the table; one key adds it; two add the range. At most 16.
  void set_alert_keys(std::optional<std::uint16_t> key = std::nullopt,
                      std::optional<std::uint16_t> last = std::nullopt);
  // Empties the table and adds each key of the list.
  void set_alert_keys(std::initializer_list<std::uint16_t> keys);
  // The procedure (by name) is called every interval while a key is waited for;
  // seconds x 182 / 10 ticks, at least 18. No arguments switch it off.
  void set_idle_procedure(std::optional<std::string> procedure = std::nullopt,
                          std::optional<int> seconds = std::nullopt);
  // Sounds frequency Hz (default 150) for duration hundredths (default 16); below 100 Hz
  // only waits; a negative frequency switches the sound on (duration not 0) or off.
  void beep(std::optional<int> frequency = std::nullopt,
            std::optional<int> duration = std::nullopt);
  // The insert mode shared by all entry fields (initially overtype).
  bool insert_mode() const { return insert_mode_; }

  // --- Help and the key reader --------------------------------------------------------
  // Installs the help module's hooks (see the top of this file).
  void set_help_hook(HelpHook hook) { help_ = std::move(hook); }
  // The installed hooks, for the help module to change its default topic.
  HelpHook& help_hook() { return help_; }
  // The help topic of the field being run (its own, else its screen's, else default).
  std::string current_help_topic() const;
  // One key read straight from the keyboard, translated; no hooks, no help, no alert
  // keys (for help windows and the run time's own prompts).
  std::uint16_t read_raw_key();
  // True on a monochrome display, where attributes are mapped to black and white.
  bool black_and_white_display() const;
  // The field-entry state of the current screen, for tests and the application.
  struct FieldInfo {
    const Element* element = nullptr;
    bool entered = false;
    std::string screen_value;
  };
  // Field `field` of the current screen; nullopt without an open screen or such a field.
  std::optional<FieldInfo> field_info(int field) const;

 private:
  struct MenuEntry {
    int element = 0;                                // index into the screen's elements
    int up = -1, down = -1, left = -1, right = -1;  // entry numbers (0-based), -1 none
  };
  struct FieldState {
    int element = 0;
    bool entered = false;
    std::string screen_value;
    bool has_value = false;          // a screen value was shown or typed
    std::vector<MenuEntry> entries;  // menu fields
  };
  struct SavedRect {
    int top = 0, left = 0, height = 0, width = 0;  // 0-based
    int cursor_row = 0, cursor_col = 0;
    std::uint8_t shape_start = 6, shape_end = 7;
    std::vector<Cell> cells;
  };
  struct OpenScreen {
    const Screen* screen = nullptr;
    int owner_depth = 0;
    int top = 1, left = 1;  // display position of the window's corner
    std::uint8_t attr = 0x07;
    std::uint8_t border = 0xFF;
    std::optional<SavedRect> saved;
    std::vector<std::uint8_t> normal;     // per element
    std::vector<std::uint8_t> highlight;  // per element
    std::vector<FieldState> fields;
    int current = 1;   // 0 = none
    int reported = 0;  // field reported to the program
    int last_run = 0;  // field accept_field ran last
    bool selected = false;
    bool resume_group = false;
    std::string help_topic;
  };
  enum class Leave { kForwards, kBackwards };
  // A window's display area, 1-based and inclusive.
  struct WindowArea {
    int top = 1, left = 1, bottom = 25, right = 80;
  };
  // The attribute of each display cell while a screen is opened.
  using AttributeMap = std::array<std::array<std::uint8_t, 80>, 25>;
  // Whether an entry field switched NumLock on, and how it was before.
  struct NumLockSwitch {
    bool switched = false;
    bool was_on = false;
  };
  struct MenuRun;  // a menu field while it runs (menu_field.cpp)

  // Drawing helpers (display positions 1-based).
  void write_run(int row, int col, std::string_view text, std::optional<std::uint8_t> attr,
                 bool see_through);
  void paint(int row, int col, int length, std::uint8_t attr);
  std::uint8_t map_attr(std::uint8_t attr) const;
  std::uint8_t element_attr(std::uint8_t declared, std::uint16_t flags) const;
  void apply_border(std::uint8_t border);
  void close_top();

  // The steps of open_screen.
  WindowArea place_window(OpenScreen& s) const;
  void set_screen_attribute(OpenScreen& s);
  SavedRect save_under(const WindowArea& area) const;
  AttributeMap clear_window(const Screen& screen, const WindowArea& area, std::uint8_t attr);
  void draw_colour_area(const Element& e, const WindowArea& area, const Console::Cells* snapshot,
                        AttributeMap& map);
  static FieldState field_of(const Screen& screen, std::size_t element);
  void set_element_attributes(OpenScreen& s, const WindowArea& area, const AttributeMap& map);
  std::uint8_t highlight_attr(const Element& e, std::uint8_t normal) const;
  void draw_elements(const OpenScreen& s);

  // Positions of elements.
  const Element* repeat_of(const OpenScreen& s, const Element& e) const;
  int instance_of(const OpenScreen& s, const Element& e) const;  // 1-based
  std::pair<int, int> position(const OpenScreen& s, const Element& e, int instance) const;
  std::pair<int, int> position(const OpenScreen& s, const Element& e) const;
  int element_length(const OpenScreen& s, const Element& e) const;
  int element_index(const OpenScreen& s, const Element* e) const;
  bool area_blank(int row, int col, int height, int width) const;

  // Menus.
  void build_menu_links(OpenScreen& s, FieldState& f);

  // The accept loop and the field kinds.
  OpenScreen* top();
  const OpenScreen* top() const;
  int resolve_field(const OpenScreen& s, int number) const;
  bool field_repeated(const OpenScreen& s, const FieldState& f) const;
  Leave run_field(OpenScreen& s, int number);
  Leave run_line_editor(OpenScreen& s, FieldState& f);
  // False when a required field is blank (after the error flash): editing goes on.
  bool line_text_accepted(int row, int col, int width, std::uint8_t highlight, const Element& e,
                          std::string_view text);
  Leave run_template_editor(OpenScreen& s, FieldState& f);
  bool template_editable(const Picture& pic, int row, int col) const;
  // The value a field starts from: its variable's, else its screen value read back.
  std::string field_value_text(const Element& e, const FieldState& f) const;
  // False when no valid date or time was typed (after a beep) or a required field is
  // zero (after the error flash): editing goes on.
  bool template_value_accepted(OpenScreen& s, std::size_t element, bool typed_into,
                               std::string_view value);
  Leave run_menu(OpenScreen& s, FieldState& f);
  std::uint16_t read_menu_key(const MenuRun& run);
  void choose_menu_entry(const MenuRun& run);
  Leave run_point_list(OpenScreen& s, FieldState& f, bool& left_at_once);
  Leave run_key_field(OpenScreen& s, FieldState& f);
  void error_flash(int row, int col, int width, std::uint8_t attr);
  // The key reader (key_reader.cpp).
  std::uint16_t read_key();  // the full key read with hooks, help and alert keys
  std::uint16_t next_key_event();
  std::optional<KeyEvent> poll_key_event();
  std::uint16_t translate_event(KeyEvent event) const;
  void run_idle_procedure();
  void blank_display_when_idle(std::uint32_t now);
  bool help_used_key(std::uint16_t code);
  void hold_next_key();  // waits for a key and leaves it to be read next
  // True when the field was ended by Ctrl+Esc as an alert key, which skips the checks
  // (required, valid date) that every other key ending a field goes through.
  bool alert_skips_checks() const;
  NumLockSwitch switch_num_lock(std::uint16_t field_flags);
  void restore_num_lock(const NumLockSwitch& sw);
  void show_no_help_box();
  void set_active_topic(std::string_view field_topic);
  void store_field_text(const Element& e, std::string_view text);
  static bool trimmed_equal(std::string_view a, std::string_view b);
  bool entry_hidden(const OpenScreen& s, const FieldState& f, int entry) const;
  void set_cursor_shape_for(int kind);
  std::string field_display_text(const OpenScreen& s, const FieldState& f) const;
  void for_fields(std::optional<int> first, std::optional<int> last,
                  const std::function<void(OpenScreen&, FieldState&, int)>& action);

  Runtime& runtime_;
  Console& console_;
  std::vector<std::unique_ptr<OpenScreen>> stack_;
  std::uint8_t current_attr_ = 0x07;
  std::uint8_t set_color_attr_ = 0x07;
  bool override_ = false;
  std::uint8_t override_attr_ = 0x07;
  std::optional<std::uint8_t> program_border_;
  OutputArea last_area_;

  std::uint16_t last_key_ = 0;
  int last_choice_ = 0;
  bool alert_completed_ = false;
  bool field_changed_ = false;
  bool insert_mode_ = false;
  struct KeyRange {
    std::uint16_t low, high;
  };
  std::vector<KeyRange> alerts_;
  std::string idle_procedure_;
  std::uint32_t idle_interval_ = 18;
  bool in_idle_ = false;
  bool sound_on_ = true;
  std::uint32_t last_key_tick_ = 0;
  std::optional<KeyEvent> pending_key_;
  std::string active_topic_;  // the topic of the field (or menu entry) being run
  HelpHook help_;
};

}  // namespace tw
