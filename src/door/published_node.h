// The node's screen and sysop keys for `ppick --watch`, with what its list
// of running nodes says about the call.
#pragma once

// Publishes this node (a run with a caller) under its node number; tells
// the sysop why when it cannot (the node runs already, with its process).
void PublishNode();
