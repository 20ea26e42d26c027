// Scaffolding: routines not built yet. Each is removed as it is built;
// the file goes when it is empty.
#include <stdexcept>
#include "host/sysop_console.h"
#include "host/shell.h"

#define PENDING throw std::logic_error(std::string("not built yet: ") + __func__)

std::unique_ptr<SysopConsole> MakeHeadlessConsole() { PENDING; }
std::unique_ptr<SysopConsole> OpenTerminalConsole() { PENDING; }
bool RunSysopShell(SysopConsole&, std::string&) { PENDING; }
