// The node's screen and sysop keys for `ppick --watch`, with what its list
// of running nodes says about the call.
#pragma once

#include "host/node_status.h"

// Publishes this node (a run with a caller) under its node number.
void PublishNode();
// The caller, the minutes left, what the caller is doing and, once the
// run has ended, why.
NodeStatus DescribeNode();
