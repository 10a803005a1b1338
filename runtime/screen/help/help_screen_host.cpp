/*
 * Connects one Help to a screen engine. The constructor installs callbacks that capture this
 * object, and the destructor replaces them with an empty HelpHook, so the engine is not left
 * calling a Help that is gone.
 */
#include "runtime/screen/help/help_screen_host.h"

namespace tw {

ScreenHelp::ScreenHelp(Runtime& runtime, ScreenEngine& engine, HelpSearchPlaces places)
    : runtime_(runtime), engine_(engine), help_(*this, std::move(places)) {
  HelpHook hook;
  hook.key_filter = [this](std::uint16_t key) { return help_.help_key_filter(key); };
  hook.set_topic = [this](std::string_view field_topic, std::string_view screen_topic) {
    help_.set_current_topic(field_topic, screen_topic);
  };
  hook.default_topic = help_topic_text(help_.default_topic());
  engine_.set_help_hook(std::move(hook));
}

ScreenHelp::~ScreenHelp() { engine_.set_help_hook(HelpHook{}); }

void ScreenHelp::help_set(std::optional<std::string_view> file_name,
                          std::optional<std::string_view> topic) {
  help_.help_set(file_name, topic);
  // The constructor filled this in once, so it is renewed whenever help_set may have changed the
  // topic.
  engine_.help_hook().default_topic = help_topic_text(help_.default_topic());
}

HelpArea ScreenHelp::help_output_area() {
  const OutputArea& area = engine_.last_output_area();
  return HelpArea{area.row, area.column, area.width};
}

}  // namespace tw
