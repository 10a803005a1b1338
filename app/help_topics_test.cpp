// The help file the build made, against the screens the application declares: every
// help topic a screen, a field or a menu entry names is in the file, readable, on the
// screen, with links only to topics it holds (or RETURN) and a way back, and shows in
// a help window.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/app_test_rig.h"
#include "runtime/screen/help/help_file.h"
#include "runtime/screen/help/help_file_search.h"
#include "runtime/screen/help/help_test_support.h"
#include "runtime/screen/help/help_window.h"

namespace tw::app::testing {
namespace {

// The help topics the application's declared screens name, each once.
std::set<std::string> named_topics() {
  std::set<std::string> topics;
  AppRig rig;
  rig.run("LOAD_LITERAL", [&](Tallywick& t) {
    for (const Screen* screen : t.declared_screens) {
      if (!screen->help_topic.empty()) topics.emplace(screen->help_topic);
      for (const Element& e : screen->elements) {
        if (!e.help_topic.empty()) topics.emplace(e.help_topic);
      }
    }
  });
  return topics;
}

TEST(DeliveredHelpFile, HoldsEveryTopicTheScreensName) {
  const std::set<std::string> names = named_topics();
  // The screens of every feature folder are there: the main menu's, a form's field.
  ASSERT_TRUE(names.count("TALLYWK") == 1 && names.count("CHK_AMT") == 1 &&
              names.count("RECONCIL") == 1)
      << names.size() << " topics";
  std::unique_ptr<HelpSource> file = open_host_help_file(TALLYWICK_HELP_FILE);
  ASSERT_TRUE(file) << TALLYWICK_HELP_FILE;
  HelpIndex index;
  ASSERT_TRUE(index.load(*file));
  EXPECT_EQ(index.format(), HelpFormat::kB);
  HelpTopicName back = make_help_topic_name("RETURN");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const HelpIndexEntry* e = index.find(make_help_topic_name(name));
    ASSERT_NE(e, nullptr);
    std::optional<HelpTopic> t = read_help_topic(*file, HelpFormat::kB, e->record_offset);
    ASSERT_TRUE(t);
    EXPECT_LE(t->height, 25);
    EXPECT_LE(t->width, 80);
    if (t->fixed) {
      EXPECT_LE(t->row + t->height - 1, 25);
      EXPECT_LE(t->column + t->width - 1, 80);
    }
    bool has_return = false;
    for (const HelpLink& link : t->links) {
      has_return |= link.target == back;
      EXPECT_TRUE(link.target == back || index.find(link.target) != nullptr)
          << help_topic_text(link.target);
      EXPECT_NE(link.letter, ' ');
    }
    EXPECT_TRUE(has_return) << "a link back to the program";
  }

  // Each one shows (found by the search in the program's directory), then closes.
  help_test::TestHelpHost host;
  std::string dir(TALLYWICK_HELP_FILE);
  dir.resize(dir.rfind('/') + 1);
  Help help(host, HelpSearchPlaces{"", {dir}});
  help.help_set("TALLYWK.HLP", std::nullopt);
  Console::Cells before = host.platform.console().cells();
  for (const std::string& name : names) {
    host.shots.clear();
    host.keys.assign({kKeyEsc});
    help.help_window(name, 8, 30, 12);
    ASSERT_EQ(host.shots.size(), 1u) << name;
    std::string screen;
    for (int r = 0; r < Console::kRows; ++r) screen += host.shots[0].text(r, 0, Console::kCols);
    EXPECT_EQ(screen.find("No help"), std::string::npos) << name;
    EXPECT_NE(screen.find('\xC9'), std::string::npos) << name << ": a framed window";
    EXPECT_TRUE(host.platform.console().cells() == before) << name;
  }
  EXPECT_EQ(host.beeps(), 0);
}

}  // namespace
}  // namespace tw::app::testing
