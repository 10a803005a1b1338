/*
 * Runs the program from start to exit code inside the test process and checks what each way of
 * ending leaves behind. A test queues keys first, because run_program() returns only when the run
 * is over, then supplies a registration callback that fills the procedure table with small
 * lambdas. Those lambdas report through captured locals, since the Runtime made for the run is
 * gone by the time its results are checked. What outlives the run is the platform, with its
 * screen, keys and dump file, plus the exit code. The last test needs no run and asks a Runtime
 * directly for its error texts.
 */
#include "runtime/core/start_up.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "runtime/core/core_test_support.h"
#include "runtime/core/error_table.h"

namespace tw {
namespace {

using testing::ShootingPlatform;

// The platform belongs to the fixture and not to a run, so a second run() in one test starts with
// the console, keys and files the first one left; only the Runtime is new.
class StartUpTest : public ::testing::Test {
 protected:
  int run(std::string_view tail, const ProcedureRegistration& registration) {
    return run_program(platform, tail, registration, out);
  }
  // Binary mode keeps the \r\n pairs, which the expected texts spell out. If no dump file was
  // written the stream fails to open and the result is "".
  std::string dump() const {
    std::ifstream in(platform.memory.root() + "/QUENTAR.DMP", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  ShootingPlatform platform;
  std::ostringstream out;
  std::vector<std::string> trace;
};

TEST_F(StartUpTest, NormalEndRunsTheExitListAndGives0) {
  // These three settings differ in how they end: the cursor shape and NumLock are saved at
  // start-up and put back, while the border is set to 0 on a colour display and stays so.
  platform.console().set_cursor_shape(6, 7);
  platform.console().set_border(3);
  platform.keys().set_num_lock(true);
  bool cursor_hidden_in_main = false;
  const int exit_code = run("data", [&](Runtime& rt) {
    EXPECT_EQ(rt.options().slots[0], "data");  // options are known when procedures register
    rt.procedures().add("TALLYWK", [&] {
      trace.push_back("TALLYWK");
      cursor_hidden_in_main = !platform.console().cursor_visible();
      platform.keys().set_num_lock(false);
    });
    // Added first but expected to run last: the next step is inserted at the front of the list.
    rt.add_exit_step([&] { trace.push_back("second"); });
    rt.add_exit_step([&] { trace.push_back("close files"); }, /*first=*/true);
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"TALLYWK", "close files", "second"}));
  EXPECT_TRUE(cursor_hidden_in_main);
  EXPECT_EQ(platform.console().border(), 0);
  EXPECT_EQ(platform.console().cursor_shape_start(), 6);  // shape of start-up back
  EXPECT_EQ(platform.console().cursor_row(), 24);
  EXPECT_EQ(platform.console().cursor_col(), 0);
  EXPECT_TRUE(platform.keys().num_lock());
  // One restore means the exit list went through restore_machine() a single time.
  EXPECT_EQ(platform.memory.restores(), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(platform.shots().empty());
}

TEST_F(StartUpTest, MissingMainProcedureIsFatal20) {
  platform.keys().push(testing::letter_key('k'));
  // An empty registration is skipped, so the table has no TALLYWK and the call by name halts with
  // fatal 20. The queued key answers the halt text.
  EXPECT_EQ(run("", nullptr), 255);
  EXPECT_EQ(dump(),
            "QUENTAR 1.00\r\nTALLYWK\r\nERROR CODE:20 PROCEDURE OR FUNCTION NOT FOUND\r\n"
            "DOS ERROR :0 \r\n");
  EXPECT_EQ(platform.keys().pending(), 0u);
  EXPECT_EQ(platform.memory.restores(), 1);
}

TEST_F(StartUpTest, TooManyArgumentsEndsBeforeTheProgramStarts) {
  std::string tail;
  // Nineteen arguments are one more than the command line takes. This failure returns before
  // procedures are registered and without the exit list, so the machine is restored directly,
  // before the message is written.
  for (int i = 0; i < 19; ++i) tail += "a ";
  bool registered = false;
  EXPECT_EQ(run(tail, [&](Runtime&) { registered = true; }), 255);
  EXPECT_FALSE(registered);
  EXPECT_EQ(out.str(), "\r\nToo many arguments on the command line!\r\n");
  EXPECT_EQ(platform.memory.restores(), 1);
  EXPECT_TRUE(platform.console().cursor_visible());

  // Dropping the first "a " leaves 18 arguments, which are accepted. A null body is allowed:
  // call() skips it and returns normally.
  EXPECT_EQ(run(tail.substr(2), [&](Runtime& rt) { rt.procedures().add("TALLYWK", nullptr); }), 0);
}

TEST_F(StartUpTest, QuitFromTheStopScreenGives0ThroughTheExitList) {
  // Esc makes program_stop() throw ProgramExit, which unwinds through the TALLYWK lambda, so the
  // line after the stop is never reached but the exit steps still run.
  platform.keys().push(testing::esc_key());
  bool went_on = false;
  const int exit_code = run("", [&](Runtime& rt) {
    rt.procedures().add("TALLYWK", [&] {
      rt.program_stop("FILE NOT FOUND");
      went_on = true;
    });
    rt.add_exit_step([&] { trace.push_back("exit list"); });
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_FALSE(went_on);
  EXPECT_EQ(trace, std::vector<std::string>{"exit list"});
}

TEST_F(StartUpTest, OptionCContinuesPastEveryStop) {
  bool went_on = false;
  // No key is queued: with option C a stop returns before its screen is shown, so nothing waits
  // for an answer.
  EXPECT_EQ(run("/C",
                [&](Runtime& rt) {
                  rt.procedures().add("TALLYWK", [&] {
                    rt.program_stop("A");
                    rt.program_stop();
                    went_on = true;
                  });
                }),
            0);
  EXPECT_TRUE(went_on);
}

TEST_F(StartUpTest, MathFailureGives0OrWithOptionMIsFatal26) {
  // Starting at -1 tells the two outcomes apart: a returned 0 overwrites it, while fatal 26 throws
  // before the assignment and leaves it at -1.
  double result = -1;
  EXPECT_EQ(run("",
                [&](Runtime& rt) {
                  rt.procedures().add("TALLYWK", [&] { result = rt.math_failure(); });
                }),
            0);
  EXPECT_EQ(result, 0.0);

  ShootingPlatform fresh;
  fresh.keys().push(testing::letter_key('k'));
  result = -1;
  EXPECT_EQ(run_program(fresh, "/M",
                        [&](Runtime& rt) {
                          rt.procedures().add("TALLYWK", [&] { result = rt.math_failure(); });
                        }),
            255);
  EXPECT_EQ(result, -1);
  // An ASSERT, because the next line indexes the first shot and must not run when there is none.
  ASSERT_EQ(fresh.shots().size(), 1u);
  EXPECT_EQ(fresh.shots()[0].text(15, 12, 34), "ERROR CODE:26 FLOATING POINT EXCEP");
}

TEST_F(StartUpTest, CallsByNameAndTheBinaryModuleParameterCheck) {
  struct Case {
    const char* what;
    std::function<void(Runtime&)> body;
    int exit_code;
    std::string dump_line;  // the halt text's error line, when there is one
  };
  std::uint8_t byte = 7;
  const ValueRef one[] = {ValueRef::byte(&byte)};
  std::uint8_t text[3] = {'a', 'b', 'c'};
  const ValueRef a_string[] = {ValueRef::string(text, 3)};
  const ValueRef a_group[] = {ValueRef::group(text, 3)};
  std::string result;
  // The first case calls "show_sign" although the table holds "SHOW_SIGN", so it also checks that
  // lookup ignores case. Expected dump lines start with the procedure name, which shows that the
  // halt text names the procedure called and not TALLYWK.
  const Case cases[] = {
      {"ordinary call", [](Runtime& rt) { rt.call("show_sign"); }, 0, ""},
      {"binary call", [&](Runtime& rt) { rt.call("SETDIR", one); }, 0, ""},
      {"typed call with a string", [&](Runtime& rt) { rt.call("MAKEDIR", a_string); }, 0, ""},
      {"typed call with a group", [&](Runtime& rt) { rt.call("MAKEDIR", a_group); }, 0, ""},
      {"typed call with a number", [&](Runtime& rt) { rt.call("MAKEDIR", one); }, 255,
       "MAKEDIR\r\nERROR CODE:57 EXTERNAL PARAMETER TYPE MISMATCH"},
      {"function", [&](Runtime& rt) { result = rt.call_function("COMMAND_LINE"); }, 0, ""},
      {"function called as a procedure", [](Runtime& rt) { rt.call("COMMAND_LINE"); }, 255,
       "COMMAND_LINE\r\nERROR CODE:23 DEFINED AS FUNCTION IN BINARY MODULE"},
      {"procedure called as a function",
       [&](Runtime& rt) { rt.call_function("MAKEDIR", a_string); }, 255,
       "MAKEDIR\r\nERROR CODE:24 DEFINED AS PROCEDURE IN BINARY MODULE"},
      {"function given too many", [&](Runtime& rt) { rt.call_function("COMMAND_LINE", one); }, 255,
       "COMMAND_LINE\r\nERROR CODE:22 INCORRECT NUMBER OF PARAMETERS"},
      {"unknown name", [](Runtime& rt) { rt.call("NO_SUCH"); }, 255,
       "NO_SUCH\r\nERROR CODE:20 PROCEDURE OR FUNCTION NOT FOUND"},
      {"too few", [](Runtime& rt) { rt.call("SETDIR"); }, 255,
       "SETDIR\r\nERROR CODE:22 INCORRECT NUMBER OF PARAMETERS"},
      {"parameters to a procedure", [&](Runtime& rt) { rt.call("SHOW_SIGN", one); }, 255,
       "SHOW_SIGN\r\nERROR CODE:22 INCORRECT NUMBER OF PARAMETERS"},
  };
  for (const Case& c : cases) {
    ShootingPlatform fresh;
    // Only the failing cases need this key, to answer the halt window.
    fresh.keys().push(testing::letter_key('k'));
    std::vector<std::string> seen;
    const int exit_code = run_program(fresh, "", [&](Runtime& rt) {
      rt.procedures().add("TALLYWK", [&] {
        // The depth is 1 here because call() pushes the entry before running the body; SHOW_SIGN,
        // called from here, sees 2.
        seen.push_back("TALLYWK " + std::to_string(rt.call_depth()));
        c.body(rt);
        seen.push_back("back in " + std::string(rt.current_procedure()));
      });
      rt.procedures().add("SHOW_SIGN", [&] {
        seen.push_back(std::string(rt.current_procedure()) + " " + std::to_string(rt.call_depth()));
      });
      // SETDIR declares just a count, MAKEDIR a list of types. The count is checked before the
      // types, and both before the body runs.
      rt.procedures().add_binary("SETDIR", 1, [&](std::span<const ValueRef> params) {
        seen.push_back("SETDIR " + std::to_string(*params[0].data));
      });
      rt.procedures().add_binary("MAKEDIR", {BinaryParameter::kString},
                                 [](std::span<const ValueRef>) {});
      // Returns 300 characters so that the cut to 255 shows in the result.
      rt.procedures().add_binary_function(
          "COMMAND_LINE", {}, [](std::span<const ValueRef>) { return std::string(300, 'x'); });
      // The hook gets the caller's depth: TALLYWK is still on the stack when it runs, so 1 - 1 =
      // 0, and SHOW_SIGN's return gives 2 - 1 = 1. Binary-module calls push no frame and run no
      // hook.
      rt.add_return_hook([&](int depth) { seen.push_back("return to " + std::to_string(depth)); });
    });
    EXPECT_EQ(exit_code, c.exit_code) << c.what;
    std::ifstream in(fresh.memory.root() + "/QUENTAR.DMP", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (c.dump_line.empty()) {
      EXPECT_EQ(bytes.str(), "") << c.what;
      EXPECT_EQ(seen.front(), "TALLYWK 1");
      EXPECT_EQ(seen.back(), "return to 0") << c.what;
    } else {
      EXPECT_NE(bytes.str().find(c.dump_line), std::string::npos) << c.what << bytes.str();
      // A fatal error unwinds past "back in" and past the return hooks, so the entry made before
      // the call is the only one.
      EXPECT_EQ(seen, std::vector<std::string>{"TALLYWK 1"}) << c.what;
    }
  }
  EXPECT_EQ(result, std::string(255, 'x'));  // a function's string is cut to 255
}

TEST_F(StartUpTest, FatalErrorInTheExitListStillRunsTheRest) {
  platform.keys().push(testing::letter_key('k'));
  const int exit_code = run("", [&](Runtime& rt) {
    rt.procedures().add("TALLYWK", nullptr);
    // The step's ProgramExit is caught by the exit list, which records 255 and goes on to the next
    // step. That code then replaces the 0 of the normal end. Capturing rt by reference works
    // because the Runtime that owns the step also runs it.
    rt.add_exit_step([&rt] { rt.fatal(37, "REG.DAT"); });
    rt.add_exit_step([&] { trace.push_back("after"); });
  });
  EXPECT_EQ(exit_code, 255);
  EXPECT_EQ(trace, std::vector<std::string>{"after"});
  EXPECT_EQ(platform.keys().pending(), 0u);  // the halt text was shown again and answered
}

TEST(ErrorMessageTest, GivesTheTableTextTheCarriedTextOrUnknown) {
  // Code 28 has an empty table text, which differs from having no entry: 61 is the first code past
  // the table and gives "UNKNOWN ERROR". The leading space of 52 is part of its text.
  const std::pair<std::uint16_t, std::string> cases[] = {
      {0, ""},
      {1, "INVALID FUNCTION NUMBER"},
      {16, "CAN'T DELETE CURRENT DIRECTORY"},
      {18, "NO MORE FILES"},
      {19, "MODULE NOT FOUND"},
      {28, ""},
      {41, "MODULE NOT COMPILED WITH CURRENT GLOBAL DATA"},
      {52, " HAS COMPILE ERRORS"},
      {60, "INVALID MEMO FILE"},
      {61, "UNKNOWN ERROR"},
      {1011, "UNKNOWN ERROR"},
  };
  MemoryPlatform platform;
  Runtime runtime(platform);
  for (const auto& [code, message] : cases) {
    runtime.set_error(code);
    EXPECT_EQ(runtime.error_code(), code);
    EXPECT_EQ(runtime.error_message(), message) << code;
  }
  // A carried text sets the code to 999 itself, and clear_error() drops both the code and the
  // text.
  runtime.set_error_text("NO PRINTER");
  EXPECT_EQ(runtime.error_code(), 999);
  EXPECT_EQ(runtime.error_message(), "NO PRINTER");
  runtime.clear_error();
  EXPECT_EQ(runtime.error_message(), "");
}

}  // namespace
}  // namespace tw
