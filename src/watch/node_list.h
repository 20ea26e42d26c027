// The list of running nodes that `ppick --watch` shows: every node with a
// socket in the game folder is asked for its status.
#pragma once

#include <string>
#include <vector>

#include "watch/node_status.h"

struct ListedNode {
  NodeStatus status;    // status.node is always set
  std::string trouble;  // why it gave no status; empty when it did
};

// The running nodes, lowest first; a socket left by a crashed run is not
// listed. `why` says why the folder could not be read.
std::vector<ListedNode> ListRunningNodes(std::string& why);

// The list as lines of text in CP437 (names as the BBS gave them): a
// heading and a line a node, or one line saying there is none.
std::vector<std::string> NodeTable(const std::vector<ListedNode>& nodes);
