// The host of this machine with a sysop console of the caller's choosing
// (tests and benchmarks); MakeSystemHost() picks the console itself, once
// the caller's line is chosen.
#pragma once

#include <memory>

#include "machine/host.h"

std::unique_ptr<Host> MakeSystemHost(std::unique_ptr<SysopConsole> console);
