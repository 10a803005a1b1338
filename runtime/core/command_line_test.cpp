/*
 * Checks each stage of reading a DOS-style command tail: cutting it into arguments, putting them
 * into eight named slots, reading the number in the V slot and turning the slots into settings. A
 * last test covers the way argv is joined back into such a tail. Each stage has a table of inputs
 * with expected results, and the input goes into the failure message, so a broken row can be found
 * from the output alone. Values planted before a call show whether it replaces or keeps what was
 * there.
 */
#include "runtime/core/command_line.h"

#include <gtest/gtest.h>

#include <optional>

namespace tw {
namespace {

using Args = std::vector<std::string>;

// A nullopt expects the split to fail, while an empty Args expects success with no arguments.
struct SplitCase {
  std::string tail;
  std::optional<Args> arguments;  // nullopt: too many arguments
};

// The separator goes only between numbers, so numbers(3, ",,") gives "1,,2,,3" and adds no empty
// argument at the end.
std::string numbers(int count, std::string_view separator) {
  std::string tail;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) tail += separator;
    tail += std::to_string(i);
  }
  return tail;
}

Args numbered(int count) {
  Args args;
  for (int i = 1; i <= count; ++i) args.push_back(std::to_string(i));
  return args;
}

TEST(CommandLineTest, SplitsTheTailIntoArguments) {
  // The limit under test is 18 arguments, and empty ones count towards it: 10 numbers with 9 empty
  // arguments between them make 19 and are refused.
  const SplitCase cases[] = {
      {"", Args{}},
      {"   ", Args{}},
      {"a b", Args{"a", "b"}},
      {"a,,b", Args{"a", "", "b"}},
      {"a, b", Args{"a", "b"}},
      {",a", Args{"", "a"}},
      {"a,", Args{"a"}},
      {"a ,b", Args{"a", "", "b"}},  // the comma stands where an argument would begin
      {"\"x, y\" z", Args{"x, y", "z"}},
      {"\"q\",r", Args{"q", "r"}},
      {"\"\" x", Args{"", "x"}},
      {"\"no end, here", Args{"no end, here"}},
      {"a\"b c", Args{"a\"b", "c"}},
      {"a\tb\x7F"
       "c",
       Args{"a", "b", "c"}},                                        // control characters are blanks
      {std::string(127, 'a') + " b", Args{std::string(127, 'a')}},  // 127 characters only
      {numbers(18, " "), numbered(18)},
      {numbers(19, " "), std::nullopt},
      {std::string(18, ','), Args(18, "")},
      {std::string(19, ','), std::nullopt},
      {numbers(6, ",,"), Args{"1", "", "2", "", "3", "", "4", "", "5", "", "6"}},
      {numbers(10, ",,"), std::nullopt},  // 10 numbers and 9 empty arguments between them
      {numbers(9, ", "), numbered(9)},
  };
  for (const SplitCase& c : cases) {
    // The planted element must be gone even when the tail is blank, so a success has to replace
    // the old contents rather than append to them.
    Args got{"untouched"};
    const bool ok = split_command_tail(c.tail, &got);
    EXPECT_EQ(ok, c.arguments.has_value()) << c.tail;
    // Both sides are tested so that a wrong result is reported above without reading an empty
    // optional here.
    if (ok && c.arguments) {
      EXPECT_EQ(got, *c.arguments) << c.tail;
    }
  }
}

TEST(CommandLineTest, TooManyArgumentsLeavesTheOptionsAlone) {
  Options options;
  options.slots[kSlotX] = "before";
  EXPECT_FALSE(read_command_line(numbers(19, " "), &options));
  EXPECT_EQ(options.slots[kSlotX], "before");
  EXPECT_EQ(options.command_tail, "");
}

// argument_count is the position of the last filled slot, not the number of filled ones: "/BS"
// fills slots 3 and 6 and expects 6.
struct SlotCase {
  std::string tail;
  std::array<std::string, 8> slots;  // X V B E L S M C
  int argument_count;
};

TEST(CommandLineTest, FillsTheEightSlots) {
  // A slot named without a value holds one blank, which tells it from an unused, empty slot. When
  // a slot is given twice the later value stays, and a value is cut at 78 characters.
  const SlotCase cases[] = {
      {"", {}, 0},
      {"data", {"data"}, 1},
      {"data data", {"data", "data"}, 2},
      {",data", {"", "data"}, 2},
      {"/BS", {"", "", " ", "", "", " "}, 6},
      {"/bs", {"", "", " ", "", "", " "}, 6},
      {"/QZ", {}, 0},
      {"/C/M", {"", "", "", "", "", "", " ", " "}, 8},  // "/" itself names no slot
      {"V=2", {"", "2"}, 2},
      {"v=", {"", " "}, 2},
      {"V=1 V=2", {"", "2"}, 2},
      {"C=a=b", {"", "", "", "", "", "", "", "a=b"}, 8},
      {"x /v b=n foo", {"x", " ", "n", "foo"}, 4},
      {"S=1 hello", {"hello", "", "", "", "", "1"}, 6},
      {"Xdata", {"Xdata"}, 1},
      {"Xd=1 Vd", {"1", "Vd"}, 2},
      {"1 2 3 4 5 6 7 8 9", {"1", "2", "3", "4", "5", "6", "7", "8"}, 8},
      {"V=" + std::string(100, '9'), {"", std::string(78, '9')}, 2},
  };
  for (const SlotCase& c : cases) {
    Options options;
    // A row that leaves E empty fails if the old value survives, so a successful read must reset
    // slots the tail does not mention.
    options.slots[kSlotE] = "stale";
    ASSERT_TRUE(read_command_line(c.tail, &options)) << c.tail;
    EXPECT_EQ(options.slots, c.slots) << c.tail;
    EXPECT_EQ(options.argument_count, c.argument_count) << c.tail;
    // The tail is kept whole even where a slot value was cut, as in the row with 100 nines.
    EXPECT_EQ(options.command_tail, c.tail);
  }
}

// A closing H, B or O selects base 16, 2 or 8, so "1FH" is 16 + 15 = 31. Reading stops at the
// first character that is no digit of the base: "12B" gives 1 and "2B" gives 0. A number too large
// for the result also gives 0.
TEST(CommandLineTest, ReadsTheBlankingNumber) {
  const std::pair<std::string, std::int32_t> cases[] = {
      {"12", 12},
      {" 12 ", 12},
      {"-5", -5},
      {"+7", 7},
      {"1FH", 31},
      {"1fh", 31},
      {"101B", 5},
      {"12B", 1},
      {"2B", 0},
      {"17O", 15},
      {"12.9", 12},
      {"3x", 3},
      {"x3", 0},
      {"", 0},
      {" ", 0},
      {"-", 0},
      {"99999999999", 0},
      {"2147483647", 2147483647},
      {std::string(40, ' ') + "5", 0},  // only 32 characters
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(read_option_number(text), value) << text;
}

// blank_ticks is the V number times 1092: BH is 11, giving 12012, and an empty V slot counts as
// 10. Numbers above 60 and negative ones give the value for 60, which is 65520.
struct OptionCase {
  std::string tail;
  std::uint32_t blank_ticks;
  bool sound_on, enhanced_keyboard, num_lock_switching, halt_pause, math_errors_fatal,
      stop_screen_shown;
};

TEST(CommandLineTest, AppliesTheOptions) {
  // A bare letter reverses the default, so /B, /L and /S act as "no" while /E, /M and /C act as
  // "yes". With a value only Y or N at its start matters, in either case; Q leaves the default.
  const OptionCase cases[] = {
      {"", 10920, true, false, true, true, false, true},
      {"data", 10920, true, false, true, true, false, true},
      {"data data", 0, true, false, true, true, false, true},  // V = "data": blanking off
      {"/BS", 10920, false, false, true, false, false, true},
      {"/V", 0, true, false, true, true, false, true},
      {"x V=2", 2184, true, false, true, true, false, true},
      {"x V=0", 0, true, false, true, true, false, true},
      {"x V=60", 65520, true, false, true, true, false, true},
      {"x V=61", 65520, true, false, true, true, false, true},
      {"x V=99", 65520, true, false, true, true, false, true},
      {"x V=-3", 65520, true, false, true, true, false, true},
      {"x V=BH", 12012, true, false, true, true, false, true},
      {"/CME", 10920, true, true, true, true, true, false},
      {"/L", 10920, true, false, false, true, false, true},
      {"B=Y E=no L=N S=yes M=n C=no", 10920, true, false, false, true, false, true},
      {"B=no E=Yes L=y S=N M=y C=Y", 10920, false, true, true, false, true, false},
      {"B=Q L=Q S=Q M=Q C=Q E=Q", 10920, true, false, true, true, false, true},
  };
  for (const OptionCase& c : cases) {
    Options options;
    ASSERT_TRUE(read_command_line(c.tail, &options)) << c.tail;
    EXPECT_EQ(options.blank_ticks, c.blank_ticks) << c.tail;
    EXPECT_EQ(options.sound_on, c.sound_on) << c.tail;
    EXPECT_EQ(options.enhanced_keyboard, c.enhanced_keyboard) << c.tail;
    EXPECT_EQ(options.num_lock_switching, c.num_lock_switching) << c.tail;
    EXPECT_EQ(options.halt_pause, c.halt_pause) << c.tail;
    EXPECT_EQ(options.math_errors_fatal, c.math_errors_fatal) << c.tail;
    EXPECT_EQ(options.stop_screen_shown, c.stop_screen_shown) << c.tail;
  }
}

// The program name is left out, the rest is joined with single blanks and the quotes stay, so the
// tail can be split again later.
TEST(CommandLineTest, JoinsArgvIntoATailOf127Characters) {
  const char* argv[] = {"tallywick", "/BS", "V=2", "\"a b\""};
  EXPECT_EQ(command_tail_from_argv(4, argv), "/BS V=2 \"a b\"");
  EXPECT_EQ(command_tail_from_argv(1, argv), "");
  const std::string long_arg(200, 'z');
  const char* long_argv[] = {"tallywick", long_arg.c_str()};
  EXPECT_EQ(command_tail_from_argv(2, long_argv), std::string(127, 'z'));
}

}  // namespace
}  // namespace tw
