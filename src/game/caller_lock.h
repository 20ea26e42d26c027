// The lock of a caller who plays: one byte of player.lck, chosen by the
// name, held for the whole run. As an fcntl lock it holds between machines
// that share the game folder, and it goes with the run however it ends.
#pragma once

#include <memory>

#include "host/files.h"

// The lock for door.userName; null while another run of the same caller
// holds it.
std::unique_ptr<FileLock> lockCaller();
