// Tallywick: the checkbook program in a Linux terminal.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/shell/delivered_files.h"
#include "platform/platform.h"
#include "runtime/core/command_line.h"
#include "runtime/core/start_up.h"

namespace {

// Printed with fputs and not as a printf format, so a % added here comes out as it is. The share
// directory is known only at run time, so answer_help_or_version prints it after this text. The
// exit status 255 described at the end is also what main returns for its own failures.
constexpr const char* kUsage =
    "usage: tallywick [OPTION]...\n"
    "       tallywick --help | --version\n"
    "\n"
    "Tallywick keeps checkbook registers: a full-screen program for a terminal of\n"
    "at least 80 x 25, working in the directory it is started in (drive C:). F1\n"
    "shows help on every screen; Ctrl+C brings up the program stop screen, where\n"
    "Ctrl+Q quits.\n"
    "\n"
    "Options (the run time's; letters in either case):\n"
    "  /LETTERS  gives each option named by its letter as a blank (/BS: B and S)\n"
    "  V=N       blank the screen after N minutes without a key (1-60, 0 never) [10]\n"
    "  B=Y|N     sound: the beep on or off                                       [Y]\n"
    "  E=Y       read the keyboard through the enhanced keyboard services\n"
    "  L=Y|N     NumLock switching for the fields that ask for it                [Y]\n"
    "  S=N       no pause after every eight lines of the halt window\n"
    "  M=Y       a failing mathematical function is a fatal error (else it gives 0)\n"
    "  C=Y       no program stop screen: a stop goes on as if Enter was pressed\n"
    "  --help    shows this text; --version shows the version\n"
    "Values without a letter fill the options in the order X V B E L S M C.\n"
    "\n"
    "Settings (environment variables):\n"
    "  TALLYWICK_DRIVE_<L>    host directory mounted as drive <L>: (A-Z); C: is the\n"
    "                         start directory unless TALLYWICK_DRIVE_C moves it\n"
    "  TALLYWICK_PRINTER      a file the printer output is appended to, or '|command'\n"
    "                         to pipe each print job to (such as '|lp');\n"
    "                         default: PRN.TXT in the current directory\n"
    "  TALLYWICK_PRINTER_ENCODING\n"
    "                         cp437 (the PC's bytes, LF CR line ends; the default) or\n"
    "                         utf-8 (UTF-8 text with LF line ends, for 'lp')\n"
    "  TALLYWICK_PRINTER_TIMEOUT\n"
    "                         seconds (1-3600) a '|command' may take [30]\n"
    "  TALLYWICK_ESC_TIMEOUT  milliseconds (1-2000) an Esc waits for the rest of a\n"
    "                         key sequence [50]\n"
    "  TALLYWICK_TRUECOLOR    1: the exact VGA colours in 24-bit colour\n"
    "  TALLYWICK_BACKUPS      0: no backup of a register before its changes [1]\n"
    "  TALLYWICK_BACKUP_DIR   the host folder of the backups [backup beside it]\n"
    "  TALLYWICK_BACKUP_KEEP  how many backups are kept per register [20]\n"
    "The terminal's character set comes from the locale (LANG, LC_ALL, LC_CTYPE).\n"
    "\n"
    "Files (in the current directory): TALLYWK.DAT (the current register's name),\n"
    "registers NAME.REG with their key files NAME.K01 and NAME.K02, REMEMBER.DAT (the\n"
    "remembered checks), CHK_FORM.DAT (check layouts), CHK_NAME.DAT (print fields),\n"
    "NAME.LOG (a data file's transaction log while it changes or is open), NAME.JNL\n"
    "(a register's history of changes), backup/ (its backups), PRN.TXT (the\n"
    "printer) and QUENTAR.DMP (the texts of fatal halts). The help file\n"
    "TALLYWK.HLP is read from the current directory, the PATH, or the program's share\n"
    "directory; CHK_FORM.DAT and CHK_NAME.DAT are copied from there when missing.\n"
    "\n"
    "Exit status: 0 after a normal end or a quit from the program stop screen; 255\n"
    "after a start-up failure or a fatal error; 128 + the signal after SIGTERM or\n"
    "SIGHUP (the change under way finished or undone).\n";

// --help and --version, when given alone: answered on standard output without touching
// the terminal's screen. Returns true when one was answered.
bool answer_help_or_version(int argc, char** argv) {
  // argc counts the program's name, so 2 means exactly one argument. With "--help /B" it is 3:
  // nothing is answered here and both words go on to the run time in the command tail.
  if (argc != 2) return false;
  // The comparison is exact, so "--VERSION" is not answered here, unlike the run time's option
  // letters, which may be in either case.
  if (std::strcmp(argv[1], "--version") == 0) {
    // TALLYWICK_VERSION must be a string literal, since the compiler joins it to the texts on both
    // sides.
    std::fputs("tallywick " TALLYWICK_VERSION "\n", stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    // The same call gives register_application its directory in main, so the help shows the place
    // the program would use. The string is held in a local so that c_str() stays valid during the
    // printf.
    const std::string share = tw::app::delivered_files_directory();
    std::printf("\nThe delivered files of this program: %s\n",
                share.empty() ? "(not found)" : share.c_str());
    return true;
  }
  // Any other single argument, such as "/B", is left to the normal start.
  return false;
}

}  // namespace

// The order of the steps matters: help and version come before the terminal check, so that they
// also work through a pipe or into a file, and the platform is made only once both ends are known
// to be terminals.
int main(int argc, char** argv) {
  // Output to a pipe or file is buffered, so a failed write, for instance on a full disk, may show
  // only at the flush. It then gives 255 instead of a false success.
  if (answer_help_or_version(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 255;
  // The program is a full-screen one: without a terminal to read keys from it could
  // only wait for ever.
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    // Goes to standard error because standard output may be the very stream that is redirected,
    // where the user would not see it.
    std::fputs("tallywick: standard input and output must be a terminal (try --help)\n", stderr);
    return 255;
  }
  // Owned by main, so the platform outlives the whole of run_program, which only borrows it, and
  // is destroyed after the exit status has been worked out.
  std::unique_ptr<tw::Platform> platform = tw::make_terminal_platform();
  // The result of run_program becomes the exit status of the process. The lambda captures nothing
  // and gets the runtime it registers the application with as its argument.
  return tw::run_program(
      *platform, tw::command_tail_from_argv(argc, argv), [](tw::Runtime& runtime) {
        // The directory is looked up when the lambda is called, not when it is passed.
        tw::app::register_application(runtime, tw::app::delivered_files_directory());
      });
}
