#include "watch/watch_protocol.h"

#include <charconv>

namespace {

constexpr size_t kScreenMessageSize = 1 + 3 + 4 + 2 * ScreenModel::kCells;

// Each field as its length in digits, a colon, then its bytes.
void AppendField(std::string& out, std::string_view field) {
  out += std::to_string(field.size());
  out += ':';
  out += field;
}

bool TakeField(std::string_view& rest, std::string_view& field) {
  size_t colon = rest.find(':');
  size_t length = 0;
  if (colon == std::string_view::npos || colon == 0 || colon > 5) return false;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + colon, length);
  if (error != std::errc{} || end != rest.data() + colon || rest.size() - colon - 1 < length)
    return false;
  field = rest.substr(colon + 1, length);
  rest.remove_prefix(colon + 1 + length);
  return true;
}

bool TakeNumber(std::string_view& rest, int& number) {
  std::string_view field;
  if (!TakeField(rest, field) || field.empty()) return false;
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
  return error == std::errc{} && end == field.data() + field.size();
}

void AppendByte(std::string& out, uint32_t value) { out += static_cast<char>(value & 0xff); }

uint8_t ByteAt(std::string_view message, size_t at) { return static_cast<uint8_t>(message[at]); }

}  // namespace

bool MessageIs(std::string_view message, WatchMessage kind) {
  return !message.empty() && message[0] == static_cast<char>(kind);
}

std::string TextMessage(WatchMessage kind, std::string_view text) {
  std::string message(1, static_cast<char>(kind));
  message += text;
  return message;
}

std::string_view MessageText(std::string_view message) {
  return message.substr(message.empty() ? 0 : 1);
}

std::string StatusMessage(const NodeStatus& status) {
  std::string message(1, static_cast<char>(WatchMessage::kStatus));
  AppendField(message, std::to_string(status.node));
  AppendField(message, std::to_string(status.minutesLeft));
  AppendField(message, status.watched ? "1" : "0");
  AppendField(message, status.activity);
  AppendField(message, status.caller);
  AppendField(message, status.endReason);
  return message;
}

bool ReadStatusMessage(std::string_view message, NodeStatus& status) {
  if (!MessageIs(message, WatchMessage::kStatus)) return false;
  std::string_view rest = message.substr(1), activity, caller, endReason;
  int watched = 0;
  NodeStatus read;
  if (!TakeNumber(rest, read.node) || !TakeNumber(rest, read.minutesLeft) ||
      !TakeNumber(rest, watched) || !TakeField(rest, activity) || !TakeField(rest, caller) ||
      !TakeField(rest, endReason) || !rest.empty())
    return false;
  read.watched = watched != 0;
  read.activity = activity;
  read.caller = caller;
  read.endReason = endReason;
  status = read;
  return true;
}

// Cursor row, column and visibility, the bell count (four bytes, low byte
// first), then every cell as character and attribute.
std::string ScreenMessage(const ScreenModel& screen) {
  uint16_t cells[ScreenModel::kCells];
  screen.ReadAll(cells);
  std::string message;
  message.reserve(kScreenMessageSize);
  message += static_cast<char>(WatchMessage::kScreen);
  AppendByte(message, screen.CursorRow());
  AppendByte(message, screen.CursorColumn());
  AppendByte(message, screen.CursorVisible() ? 1 : 0);
  uint32_t bells = static_cast<uint32_t>(screen.BellCount());
  for (int shift = 0; shift < 32; shift += 8) AppendByte(message, bells >> shift);
  for (uint16_t cell : cells) {
    AppendByte(message, cell);
    AppendByte(message, cell >> 8);
  }
  return message;
}

bool ReadScreenMessage(std::string_view message, ScreenSnapshot& snapshot) {
  if (!MessageIs(message, WatchMessage::kScreen) || message.size() != kScreenMessageSize)
    return false;
  int row = ByteAt(message, 1), column = ByteAt(message, 2);
  if (row < 1 || row > ScreenModel::kRows || column < 1 || column > ScreenModel::kColumns)
    return false;
  snapshot.cursorRow = row;
  snapshot.cursorColumn = column;
  snapshot.cursorVisible = ByteAt(message, 3) != 0;
  snapshot.bells = 0;
  for (int i = 3; i >= 0; --i) snapshot.bells = snapshot.bells << 8 | ByteAt(message, 4 + i);
  for (int i = 0; i < ScreenModel::kCells; ++i)
    snapshot.cells[i] =
        static_cast<uint16_t>(ByteAt(message, 8 + 2 * i) | ByteAt(message, 9 + 2 * i) << 8);
  return true;
}

std::vector<std::string> ReadKeysMessage(std::string_view message) {
  std::vector<std::string> keys;
  if (!MessageIs(message, WatchMessage::kKeys)) return keys;
  std::string_view rest = MessageText(message);
  while (!rest.empty()) {
    size_t length = rest[0] == '\0' ? 2 : 1;
    if (rest.size() < length) break;
    keys.emplace_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  return keys;
}
