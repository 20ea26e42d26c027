// The entry: runs the game's main sequence and turns the program's end
// into an exit code.
#include <string>
#include <string_view>
#include <vector>

#include "door/door_state.h"
#include "game/main_sequence.h"
#include "host/errors.h"
#include "host/host.h"
#include "host/signals.h"
#include "host/watch_command.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--watch")
    return RunWatchCommand(std::vector<std::string>(argv + 2, argv + argc));
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  SetCommandLine(tail);
  InstallSignalHandlers();
  std::unique_ptr<Host> host = MakeSystemHost();
  InstallHost(host.get());
  int exitCode = 0;
  try {
    RunPrizePicker();
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  ShowLocalScreen();
  return exitCode;
}
