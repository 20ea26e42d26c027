// The sockets of running nodes: one per node, named by its number, in the
// folder "nodes" of the game folder (the current folder). The folder and
// the sockets are the door's user's alone, and a peer is trusted only when
// it runs as that user or as root.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// The nodes with a socket in the folder, lowest first; a crashed run's
// socket may be among them. `why` says why the folder could not be read.
std::vector<int> PublishedNodes(std::string& why);

struct NodeListener {
  int socket = -1;
  int node = 0;
  dev_t device = 0;  // the socket file's identity, so that only it is removed
  ino_t inode = 0;
};

// Listens as `node`: makes the folder owner-only (creating it when it is
// missing), replaces a socket left by a crashed run but never one a running
// node answers on. False with the reason in `why`, which names the process
// of a node that runs already.
bool ListenAsNode(int node, NodeListener& listener, std::string& why);
// Closes the socket and removes its file, unless another run has put its
// own there since.
void StopListening(NodeListener& listener);

// Connects to `node`'s socket and checks who answers. -1 with the reason;
// `running` tells whether a node is there at all.
int ConnectToNode(int node, std::string& why, bool& running);
// True when the peer on an accepted `socket` runs as this user or as root.
bool PeerMayWatch(int socket);

// Sends one message without waiting; false when it cannot go now.
bool SendMessage(int socket, std::string_view message);
enum class Receipt { kMessage, kNothing, kClosed };
// Takes the next message without waiting.
Receipt ReceiveMessage(int socket, std::string& message);
