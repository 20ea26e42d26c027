// The host of this machine with a sysop console of the caller's choosing
// (tests and benchmarks); MakeSystemHost() picks the console itself.
#pragma once

#include <memory>

#include "machine/host.h"

std::unique_ptr<Host> MakeSystemHost(std::unique_ptr<SysopConsole> console);

// True when a DOOR_COM<n> puts the caller on the door's standard I/O, so
// that the terminal there is the caller's and not the sysop's.
bool CallerOnStandardIo();
