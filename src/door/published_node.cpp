#include "door/published_node.h"

#include <string>

#include "door/door_state.h"
#include "door/input_state.h"
#include "door/sysop_log.h"
#include "dropfile/door_context.h"
#include "machine/host.h"

namespace {

// The caller, the minutes left, what the caller is doing and, once the
// run has ended, why.
NodeStatus DescribeNode() {
  NodeStatus status;
  status.caller = door.userName;
  status.minutesLeft = door.minutesLeft;
  status.activity = input.chatActive == 1 ? "chat" : doorCore.playing == 1 ? "play" : "menu";
  status.endReason = doorCore.endReason;
  return status;
}

}  // namespace

void PublishNode() {
  std::string why;
  if (!CurrentHost().PublishNode(door.nodeNumber, DescribeNode, why))
    TellSysop(why + ": this run of node " + std::to_string(door.nodeNumber) +
              " cannot be watched");
}
