/*
 * Tests help installed in a real screen engine over the in-memory platform. One test calls the
 * engine's hook directly, the other types keys through the accept loop. Both write a help file
 * into the platform's root first and look at the screen from the handler that runs when the
 * keyboard is empty, because help has restored the screen by the time the key call returns.
 */
#include "runtime/screen/help/help_screen_host.h"

#include <gtest/gtest.h>

#include <fstream>

#include "runtime/screen/help/help_test_support.h"
#include "runtime/screen/screen_test_support.h"

namespace tw {
namespace {

TEST(ScreenHelp, F1ThroughTheEngineHookShowsTheFieldTopic) {
  MemoryPlatform platform;
  Runtime runtime(platform);
  ScreenEngine engine(runtime);
  platform.console().fill('.', 0x17);
  Console::Cells before = platform.console().cells();
  {
    ScreenHelp help(runtime, engine, HelpSearchPlaces{});
    help_test::RawTopic topic =
        help_test::text_topic("FIELD", HelpFormat::kB, {"Field help"}, 0x1E);
    // Fixes the window at row 2, column 3 counted from 1, which is why the checks below read
    // cells[1][2] onwards.
    topic.placement = 0x80 | 2;
    topic.column = 3;
    std::vector<std::uint8_t> bytes = help_test::build_help_file(help_format::kSignatureB, {topic});
    std::ofstream(platform.root() + "/TEST.HLP", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // The name gets .HLP added, which leads to the file written above.
    help.help_set("test", "deflt");
    EXPECT_EQ(engine.help_hook().default_topic, "DEFLT");

    // Both topics are given, and the field's wins over the screen's.
    engine.help_hook().set_topic("field", "screen");
    Console::Cells shown{};
    platform.keyboard().set_exhausted_limit(1);
    // Runs while help waits for a key: it copies the screen with the window open, then supplies
    // the Esc that closes it.
    platform.keyboard().set_on_exhausted([&] {
      shown = platform.console().cells();
      platform.keyboard().push(bios_key_for(kKeyEsc));
    });
    EXPECT_EQ(engine.help_hook().key_filter(kKeyF1), 0);
    std::string text;
    for (int c = 2; c < 12; ++c) text += static_cast<char>(shown[1][c].ch);
    EXPECT_EQ(text, "Field help");
    EXPECT_EQ(shown[1][2].attr, 0x1E);
    EXPECT_TRUE(platform.console().cells() == before);
    EXPECT_EQ(engine.help_hook().key_filter('x'), 'x');
  }
  // The engine outlives the inner block, so its hook can be examined after ScreenHelp is
  // destroyed.
  EXPECT_FALSE(engine.help_hook().key_filter) << "the hook is removed with the help";
}

// Through the accept loop: F1 in a field with its own topic shows that topic; in a
// field without one, the screen's.
TEST(ScreenHelp, AcceptLoopHandsTheFieldOrScreenTopic) {
  screen_test::Rig rig;
  std::vector<std::uint8_t> bytes = help_test::build_help_file(
      help_format::kSignatureB,
      {help_test::text_topic("FIELD", HelpFormat::kB, {"About field"}),
       help_test::text_topic("SCREEN", HelpFormat::kB, {"About screen"})});
  std::ofstream(rig.platform.root() + "/TALLYWK.HLP", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  ScreenHelp help(rig.runtime, rig.engine, HelpSearchPlaces{});
  help.help_set("TALLYWK.HLP", std::nullopt);

  const Screen screen{.colour = 0x1F,
                      .height = 6,
                      .width = 30,
                      .row = 5,
                      .column = 5,
                      .help_topic = "SCREEN",
                      .elements = {
                          {.kind = ElementKind::kKeyField,
                           .flags = kElementHasText,
                           .row = 2,
                           .col = 2,
                           .text = "One",
                           .help_topic = "FIELD"},
                          {.kind = ElementKind::kKeyField,
                           .flags = kElementHasText,
                           .row = 3,
                           .col = 2,
                           .text = "Two"},
                      }};
  rig.engine.open_screen(screen);

  // Each time the keyboard runs dry: remember the screen, then type the next key.
  std::vector<std::string> screens;
  // The screens are numbered by the key typed after each: 0 before F1, 1 with help open before
  // Esc, 2 before x, 3 before Shift+F1 in the second field, 4 with help open again, 5 before y.
  std::deque<std::uint16_t> script = {kKeyF1, kKeyEsc, 'x', kKeyShiftF1, kKeyEsc, 'y'};
  rig.platform.keyboard().set_exhausted_limit(1);
  rig.platform.keyboard().set_on_exhausted([&] {
    screens.push_back(rig.platform.console().screen_utf8());
    // Throwing ends a run that asks for more keys than the script holds, instead of leaving it
    // waiting.
    if (script.empty()) throw screen_test::OutOfKeys{};
    rig.platform.keyboard().push(bios_key_for(script.front()));
    script.pop_front();
  });
  EXPECT_EQ(rig.engine.accept_field(), 1);
  EXPECT_EQ(rig.engine.accept_field(), 2);
  // Stops the test here on a wrong count, since the checks below index up to 5.
  ASSERT_EQ(screens.size(), 6u);
  EXPECT_NE(screens[1].find("About field"), std::string::npos) << screens[1];
  EXPECT_EQ(screens[2], screens[0]) << "the screen came back";
  EXPECT_NE(screens[4].find("About screen"), std::string::npos) << screens[4];
  EXPECT_EQ(screens[5], screens[3]);
}

}  // namespace
}  // namespace tw
