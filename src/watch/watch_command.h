// `ppick --watch [NODE]`, run in the game folder: the list of running
// nodes, and from a terminal a watch of one of them.
#pragma once

#include <string>
#include <vector>

// `arguments` are those after "--watch". Returns the exit code.
int RunWatchCommand(const std::vector<std::string>& arguments);
