#include "machine/console_shell.h"

#include "host/shell.h"
#include "screen/sysop_console.h"

bool RunSysopShell(SysopConsole& console, std::string& why) {
  if (!console.Present()) {
    why = "no sysop terminal";
    return false;
  }
  console.Release();
  bool started = RunShellProgram(why);
  console.Reclaim();
  return started;
}
