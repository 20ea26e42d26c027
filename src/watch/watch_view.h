// Watching one node from `ppick --watch`: the node's screen model drawn on
// the sysop's terminal, the sysop's keys sent to the node as its local
// keys, until the sysop detaches (Ctrl-] or Ctrl-X) or the node ends or
// refuses.
#pragma once

#include <string>

class ScreenModel;
class SysopConsole;

// Watches `node`, drawing into `view` and showing it on `terminal`.
// Returns how the watch ended, in words for the list of nodes ("node 1
// ended: the caller hung up"); "" when the terminal went away.
std::string WatchNode(int node, SysopConsole& terminal, ScreenModel& view);

// Waits until the terminal has keys, `socket` (when not -1) has something
// (or, when `sending`, room for more) or `milliseconds` (-1: no limit)
// have passed.
void WaitForTerminalOr(const SysopConsole& terminal, int socket, int milliseconds,
                       bool sending = false);

// `text` in `attribute` from (row, column), CP437, cut at column 80.
void PutText(ScreenModel& view, int row, int column, const std::string& text, uint8_t attribute);
