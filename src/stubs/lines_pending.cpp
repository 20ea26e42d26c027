// Scaffolding: routines not built yet. Each is removed as it is built;
// the file goes when it is empty.
#include <stdexcept>
#include "host/caller_line.h"
#include "host/host.h"

#define PENDING throw std::logic_error(std::string("not built yet: ") + __func__)

std::unique_ptr<CallerLine> OpenCallerLine(int, std::string&) { PENDING; }
std::string CallerLineSetting(int) { PENDING; }
std::unique_ptr<Host> MakeSystemHost() { PENDING; }
