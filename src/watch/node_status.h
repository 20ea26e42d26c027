// What the list of running nodes shows of one node. The door fills in the
// call; the node's socket adds its number and whether it is watched.
#pragma once

#include <string>

struct NodeStatus {
  int node = 0;
  std::string caller;  // the caller's name as the drop file gives it (CP437)
  int minutesLeft = 0;
  std::string activity;  // "menu", "play" or "chat"
  bool watched = false;
  std::string endReason;  // why the run ended; empty while it runs
};
