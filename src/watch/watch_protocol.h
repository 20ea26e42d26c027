// What a published node and a watcher say to each other. Each message is
// one packet of a sequenced-packet socket; its first byte says what it is.
//
//   watcher to node: kAskStatus, or kAskWatch then kKeys messages
//   node to watcher: kStatus, or kScreen and kNotice messages until
//                    kEnded or kRefused; then the node hangs up
//
// A socket holds only a few messages unread, so keys typed together go
// in one message, and the node sends its whole screen each time rather
// than changes: one it cannot send now is not lost, the next will do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen_model.h"
#include "watch/node_status.h"

enum class WatchMessage : char {
  kAskStatus = 'L',
  kAskWatch = 'W',
  kKeys = 'K',  // PC keys: each a character, or "\0" and a scan code
  kStatus = 'I',
  kScreen = 'S',
  kNotice = 'N',   // a word for the watcher, the node goes on
  kRefused = 'R',  // why the node will not be watched
  kEnded = 'E',    // why the node's run ended
};

// The node's screen as a watcher receives it.
struct ScreenSnapshot {
  uint16_t cells[ScreenModel::kCells] = {};  // row by row, character in the low byte
  int cursorRow = 1, cursorColumn = 1;
  bool cursorVisible = true;
  uint32_t bells = 0;  // bells rung so far
};

// True when `message` is of `kind`, by its first byte alone: the readers
// below check the rest.
bool MessageIs(std::string_view message, WatchMessage kind);
// A message of `kind` carrying `text` (keys, a notice, a reason).
std::string TextMessage(WatchMessage kind, std::string_view text);
std::string_view MessageText(std::string_view message);

std::string StatusMessage(const NodeStatus& status);
// False when `message` is not a whole status message.
bool ReadStatusMessage(std::string_view message, NodeStatus& status);

std::string ScreenMessage(const ScreenModel& screen);
bool ReadScreenMessage(std::string_view message, ScreenSnapshot& snapshot);

// The PC keys of a kKeys message, one string each; a scan code cut off at
// the end is dropped.
std::vector<std::string> ReadKeysMessage(std::string_view message);
