#pragma once
// Help installed in a screen engine: the engine's F1 hook and topic rule go to one Help,
// whose window reads its keys straight from the engine's key reader (no idle procedure,
// no Ctrl-Break check, no help inside help), beeps through the engine and takes the
// engine's last output area and black-and-white setting.
//
//   ScreenHelp help(runtime, engine);        // installs the hook
//   help.help_set("TALLYWK.HLP", std::nullopt);

#include <optional>
#include <string_view>

#include "runtime/core/runtime.h"
#include "runtime/screen/help/help_window.h"
#include "runtime/screen/screen_engine.h"

namespace tw {

class ScreenHelp final : public HelpHost {
 public:
  // Installs itself as the engine's help hook. REQUIRES: runtime and engine outlive it.
  ScreenHelp(Runtime& runtime, ScreenEngine& engine,
             HelpSearchPlaces places = default_help_search_places());
  // Removes the hook again (the engine then shows "No help is available").
  ~ScreenHelp() override;
  ScreenHelp(const ScreenHelp&) = delete;
  ScreenHelp& operator=(const ScreenHelp&) = delete;

  // The help_set statement (see Help::help_set); keeps the engine's default topic in step.
  void help_set(std::optional<std::string_view> file_name, std::optional<std::string_view> topic);
  Help& help() { return help_; }

  Console& help_console() override { return runtime_.console(); }
  Drives* help_drives() override { return &runtime_.drives(); }
  std::uint16_t help_read_key() override { return engine_.read_raw_key(); }
  void help_beep() override { engine_.beep(); }
  bool help_black_and_white() override { return engine_.black_and_white_display(); }
  HelpArea help_output_area() override;

 private:
  Runtime& runtime_;
  ScreenEngine& engine_;
  Help help_;
};

}  // namespace tw
