#include "watch/node_list.h"

#include <poll.h>
#include <unistd.h>

#include "host/clock.h"
#include "watch/node_socket.h"
#include "watch/watch_protocol.h"

namespace {

constexpr int kAnswerMilliseconds = 1000;
constexpr size_t kCallerWidth = 25;

struct Asked {
  ListedNode listed;
  int socket = -1;  // while the answer is awaited
};

void TakeAnswer(Asked& asked) {
  std::string message;
  if (ReceiveMessage(asked.socket, message) == Receipt::kNothing) return;
  if (ReadStatusMessage(message, asked.listed.status))
    asked.listed.trouble.clear();
  else if (MessageIs(message, WatchMessage::kRefused))
    asked.listed.trouble = MessageText(message);
  close(asked.socket);
  asked.socket = -1;
}

// Waits for all answers at once, so that one busy node costs the list one
// second, not one second each.
void CollectAnswers(std::vector<Asked>& asked) {
  long long deadline = SteadyMilliseconds() + kAnswerMilliseconds;
  for (;;) {
    std::vector<pollfd> waiting;
    for (const Asked& node : asked)
      if (node.socket >= 0) waiting.push_back({node.socket, POLLIN, 0});
    long long left = deadline - SteadyMilliseconds();
    if (waiting.empty() || left <= 0 ||
        poll(waiting.data(), waiting.size(), static_cast<int>(left)) <= 0)
      break;
    for (Asked& node : asked)
      if (node.socket >= 0) TakeAnswer(node);
  }
  for (Asked& node : asked)
    if (node.socket >= 0) close(node.socket);
}

std::string Padded(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  return text + std::string(width - text.size(), ' ');
}

std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::vector<ListedNode> ListRunningNodes(std::string& why) {
  std::vector<Asked> asked;
  for (int node : PublishedNodes(why)) {
    Asked entry;
    entry.listed.status.node = node;
    entry.listed.trouble = "busy, no answer";  // until it answers; a failed connection says why
    bool running = false;
    entry.socket = ConnectToNode(node, entry.listed.trouble, running);
    if (!running) continue;
    if (entry.socket >= 0 &&
        !SendMessage(entry.socket, TextMessage(WatchMessage::kAskStatus, ""))) {
      close(entry.socket);
      entry.socket = -1;
    }
    asked.push_back(entry);
  }
  CollectAnswers(asked);
  std::vector<ListedNode> nodes;
  for (const Asked& node : asked) nodes.push_back(node.listed);
  return nodes;
}

std::vector<std::string> NodeTable(const std::vector<ListedNode>& nodes) {
  if (nodes.empty()) return {"No node is running."};
  std::vector<std::string> lines{"Node  " + Padded("Caller", kCallerWidth) + "  Left  Doing"};
  for (const ListedNode& node : nodes) {
    const NodeStatus& status = node.status;
    std::string line = RightAligned(std::to_string(status.node), 4) + "  ";
    if (!node.trouble.empty()) {
      lines.push_back(line + "(" + node.trouble + ")");
      continue;
    }
    line += Padded(status.caller, kCallerWidth) + "  " +
            RightAligned(std::to_string(status.minutesLeft), 4) + "  " + status.activity;
    if (status.watched) line += ", watched";
    lines.push_back(line);
  }
  return lines;
}
