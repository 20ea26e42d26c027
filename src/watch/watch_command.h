// `ppick --watch [--folder FOLDER] [NODE]`: the list of the running nodes
// of the game folder (the current folder unless named), and from a
// terminal a watch of one of them.
#pragma once

#include <string>
#include <vector>

// For the usage: the operands after "--watch", and what it does, its lines
// after the first indented to column 21.
inline constexpr char kWatchOperands[] = " [--folder FOLDER] [NODE]";
inline constexpr char kWatchPurpose[] =
    "list the running nodes of the game folder (FOLDER, else the\n"
    "                    current one), or watch NODE from this terminal; Ctrl-] or\n"
    "                    Ctrl-X leaves it running";

// `arguments` are those after "--watch". Returns the exit code.
int RunWatchCommand(const std::vector<std::string>& arguments);
