// What a published node and a watcher say to each other, byte for byte.
#include "watch/watch_protocol.h"

#include <gtest/gtest.h>

namespace {

NodeStatus Status(int node, std::string caller, int minutes, std::string activity, bool watched,
                  std::string endReason = "") {
  NodeStatus status;
  status.node = node;
  status.caller = std::move(caller);
  status.minutesLeft = minutes;
  status.activity = std::move(activity);
  status.watched = watched;
  status.endReason = std::move(endReason);
  return status;
}

void ExpectSameStatus(const NodeStatus& read, const NodeStatus& sent) {
  EXPECT_EQ(read.node, sent.node);
  EXPECT_EQ(read.caller, sent.caller);
  EXPECT_EQ(read.minutesLeft, sent.minutesLeft);
  EXPECT_EQ(read.activity, sent.activity);
  EXPECT_EQ(read.watched, sent.watched);
  EXPECT_EQ(read.endReason, sent.endReason);
}

TEST(WatchProtocolTest, StatusComesBackAsSent) {
  const NodeStatus statuses[] = {
      Status(1, "Ann Smith", 60, "menu", false),
      Status(12, "", 0, "chat", true),
      // Field separators and digits inside a name, CP437 and control bytes.
      Status(3, "12:34 5:x \x8e\x1b[2J", -3, "play", false, "the caller hung up"),
      Status(-1, std::string(300, 'n'), 32767, "menu", true),
  };
  for (const NodeStatus& sent : statuses) {
    SCOPED_TRACE(sent.caller);
    NodeStatus read;
    ASSERT_TRUE(ReadStatusMessage(StatusMessage(sent), read));
    ExpectSameStatus(read, sent);
  }
}

TEST(WatchProtocolTest, BrokenStatusIsRefusedAndChangesNothing) {
  std::string whole = StatusMessage(Status(1, "Ann Smith", 60, "menu", false));
  const std::string broken[] = {
      "",
      "I",
      whole.substr(0, whole.size() - 1),  // cut short
      whole + "x",                        // something after the last field
      "I1:12:601:04:menu99:Ann Smith0:",  // a length that runs past the end
      "I1:x2:601:04:menu9:Ann Smith0:",   // a node number that is not one
      "I999999:",                         // a length too long to be real
      "S" + whole.substr(1),              // another kind of message
  };
  for (const std::string& message : broken) {
    SCOPED_TRACE(message);
    NodeStatus read = Status(7, "before", 5, "play", true);
    EXPECT_FALSE(ReadStatusMessage(message, read));
    EXPECT_EQ(read.caller, "before");
    EXPECT_EQ(read.node, 7);
  }
}

TEST(WatchProtocolTest, ScreenCarriesCellsColoursCursorAndBells) {
  ScreenModel screen;
  screen.WriteConsole("\x1b[1;33;44mYellow on blue\x1b[10;70H\x1b[0;5;31mblink\a\a");
  screen.PutCell(25, 80, 0xdb, 0x8f);
  screen.SetCursor(24, 3);
  screen.SetCursorVisible(false);

  ScreenSnapshot snapshot;
  ASSERT_TRUE(ReadScreenMessage(ScreenMessage(screen), snapshot));
  uint16_t cells[ScreenModel::kCells];
  screen.ReadAll(cells);
  for (int i = 0; i < ScreenModel::kCells; ++i)
    ASSERT_EQ(snapshot.cells[i], cells[i]) << "cell " << i;
  EXPECT_EQ(snapshot.cells[0], 0x1e00 | 'Y');
  EXPECT_EQ(snapshot.cells[ScreenModel::kCells - 1], 0x8fdb);
  EXPECT_EQ(snapshot.cursorRow, 24);
  EXPECT_EQ(snapshot.cursorColumn, 3);
  EXPECT_FALSE(snapshot.cursorVisible);
  EXPECT_EQ(snapshot.bells, 2u);
}

TEST(WatchProtocolTest, BrokenScreenIsRefused) {
  ScreenModel screen;
  std::string whole = ScreenMessage(screen);
  std::string rowOff = whole, columnOff = whole;
  rowOff[1] = 26;
  columnOff[2] = 0;
  for (const std::string& message :
       {whole.substr(0, whole.size() - 1), whole + "x", rowOff, columnOff,
        TextMessage(WatchMessage::kNotice, whole.substr(1))}) {
    ScreenSnapshot snapshot;
    EXPECT_FALSE(ReadScreenMessage(message, snapshot));
  }
}

TEST(WatchProtocolTest, TextMessagesNameTheirKind) {
  std::string notice = TextMessage(WatchMessage::kNotice, "F5 is refused");
  EXPECT_EQ(notice, "NF5 is refused");
  EXPECT_TRUE(MessageIs(notice, WatchMessage::kNotice));
  EXPECT_FALSE(MessageIs(notice, WatchMessage::kEnded));
  EXPECT_FALSE(MessageIs("", WatchMessage::kNotice));
  EXPECT_EQ(MessageText(notice), "F5 is refused");
}

TEST(WatchProtocolTest, KeysMessageSplitsIntoPcKeys) {
  const std::string up{"\0\x48", 2}, f5{"\0\x3f", 2};
  struct Case {
    std::string keys;
    std::vector<std::string> read;
  } cases[] = {
      {"ab", {"a", "b"}},
      {up + "x" + f5 + "\x1b", {up, "x", f5, "\x1b"}},
      {std::string("x\0", 2), {"x"}},  // a scan code cut off is dropped
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadKeysMessage(TextMessage(WatchMessage::kKeys, c.keys)), c.read);
  EXPECT_TRUE(ReadKeysMessage(TextMessage(WatchMessage::kNotice, "ab")).empty());
}

}  // namespace
