// The entry: a door run for the caller the BBS hands over, or one of the
// options; the door run's end becomes the exit code.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "door/door_state.h"
#include "door/sysop_log.h"
#include "game/check_command.h"
#include "game/main_sequence.h"
#include "host/errors.h"
#include "host/signals.h"
#include "line/standard_io.h"
#include "machine/host.h"
#include "machine/system_host.h"
#include "screen/sysop_console.h"
#include "watch/watch_command.h"

namespace {

using Arguments = std::vector<std::string>;

// The command line as DOS gave it: the arguments joined by blanks.
std::string CommandTail(const Arguments& arguments) {
  std::string tail;
  for (size_t at = 0; at < arguments.size(); ++at) tail += (at > 0 ? " " : "") + arguments[at];
  return tail;
}

// A first argument starting with "--": the program does something other
// than a door run, and touches no file of the game or the BBS.
struct Option {
  std::string_view name;
  std::string_view operands;  // after the name in the usage, e.g. " [NODE]"
  std::string_view purpose;
  int (*run)(const Arguments& operands);  // returns the exit code
};

int PrintUsage(const Arguments&);
int PrintVersion(const Arguments&);
int RunCheckCommand(const Arguments& operands);

const Option kOptions[] = {
    {"--help", "", "show this text (also -h or -?)", PrintUsage},
    {"--version", "", "show the door's name and version", PrintVersion},
    {"--watch", kWatchOperands, kWatchPurpose, RunWatchCommand},
    {"--check", " CONFIG", "what a call would get, and what would stop it; changes nothing",
     RunCheckCommand},
};

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string Usage() {
  std::string text = "Usage: ppick CONFIG [/FD]\n       ppick LOCAL\n";
  for (const Option& option : kOptions)
    text += "       ppick " + std::string(option.name) + std::string(option.operands) + "\n";
  text += std::string("\n") + kDoorName + kDoorVersion +
          ", a daily prize game for BBS callers, run as a door.\n\n" +
          "  CONFIG            the door's configuration file: the drop file's path,\n"
          "                    the BBS's name, the sysop's first and last name\n"
          "  LOCAL             a game for the sysop at the keyboard: no drop file, no line\n"
          "  /FD               reach the line through the FOSSIL interface\n";
  for (const Option& option : kOptions) {
    std::string synopsis = std::string(option.name) + std::string(option.operands);
    // Too long for its column, it has the purpose on a line of its own.
    if (synopsis.size() >= 18) synopsis += "\n" + std::string(20, ' ');
    text += "  " + Padded(synopsis, 18) + std::string(option.purpose) + "\n";
  }
  text +=
      "\nRun it with the game folder as the current directory. DOOR_COM<n> says what\n"
      "the drop file's COM port n is: a device path, fd:N, stdio or tcp:HOST:PORT\n"
      "(unset: the call is refused). Exit code 0: the caller went back to the BBS;\n"
      "1: the door stopped on an error, logged in WICKET.ERR. Each run says how it\n"
      "went in ppick.log. ppick --check exits 0 when a call would start, 1 when\n"
      "not. See ppick(1).\n";
  return text;
}

int PrintUsage(const Arguments&) {
  std::fputs(Usage().c_str(), stdout);
  return 0;
}

int PrintVersion(const Arguments&) {
  std::printf("%s%s\n", kDoorName, kDoorVersion);
  return 0;
}

// The operands are the door's command line; the report goes to standard
// output. Exit code 0 when a call would start, 1 when not, 2 without a
// command line. A host with no sysop console: the sysop's terminal stays
// as it is.
int RunCheckCommand(const Arguments& operands) {
  const std::string commandTail = CommandTail(operands);
  if (commandTail.empty()) {
    std::fputs("ppick: --check needs the door's command line: ppick --check CONFIG\n", stderr);
    return 2;
  }
  std::unique_ptr<Host> host = MakeSystemHost(MakeHeadlessConsole());
  InstallHost(host.get());
  CallCheck check;
  CheckCall(commandTail, check);
  std::fputs(CheckReport(commandTail, check).c_str(), stdout);
  InstallHost(nullptr);
  return check.problems == 0 ? 0 : 1;
}

int RunOption(const std::string& name, const Arguments& operands) {
  for (const Option& option : kOptions)
    if (option.name == name) return option.run(operands);
  std::fprintf(stderr, "ppick: unknown option %s (ppick --help shows the usage)\n", name.c_str());
  return 2;
}

int RunDoor(const Arguments& arguments) {
  KeepStandardDescriptors();
  SetCommandLine(CommandTail(arguments));
  InstallSignalHandlers();
  std::unique_ptr<Host> host = MakeSystemHost();
  InstallHost(host.get());
  StartSysopLog();
  int exitCode = 0;
  try {
    RunPrizePicker();
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  LogRunEnd();
  ShowLocalScreen();
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments(argv + 1, argv + argc);
  if (!arguments.empty() && (arguments[0] == "-h" || arguments[0] == "-?"))
    arguments[0] = "--help";  // the usual short forms
  if (!arguments.empty() && arguments[0].starts_with("--"))
    return RunOption(arguments[0], Arguments(arguments.begin() + 1, arguments.end()));
  return RunDoor(arguments);
}
