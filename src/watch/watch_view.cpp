#include "watch/watch_view.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "host/clock.h"
#include "host/signals.h"
#include "screen/pc_constants.h"
#include "screen/sysop_console.h"
#include "watch/node_socket.h"
#include "watch/watch_protocol.h"

namespace {

// Leave the node running without its watcher: Ctrl-], and Ctrl-X, which a
// telnet client passes (it keeps Ctrl-] for its own escape).
constexpr char kDetachKeyNames[] = "Ctrl-] or Ctrl-X";
bool IsDetachKey(const std::string& key) { return key == "\x1d" || key == "\x18"; }

constexpr long long kNoticeMilliseconds = 5000;
constexpr size_t kMostKeysHeld = 512;     // bytes of keys the node has not taken yet
constexpr uint8_t kStatusColours = kBlackOnLightGrey;  // as the status line

// The node's screen as last received, with a notice over the bottom row
// for a few seconds or until the next key.
class NodeView {
 public:
  explicit NodeView(ScreenModel& view) : view_(view) {}

  void Take(const ScreenSnapshot& snapshot) {
    if (received_ && snapshot.bells != snapshot_.bells) view_.Teletype('\a');
    snapshot_ = snapshot;
    received_ = true;
  }

  void Notice(std::string_view text) {
    notice_ = text;
    noticeUntil_ = SteadyMilliseconds() + kNoticeMilliseconds;
  }
  void EndNotice() { notice_.clear(); }
  // Milliseconds until the notice goes; -1 when there is none.
  int NoticeLeft() const {
    if (notice_.empty()) return -1;
    return static_cast<int>(std::max(0LL, noticeUntil_ - SteadyMilliseconds()));
  }

  void Draw() {
    if (NoticeLeft() == 0) EndNotice();
    for (int i = 0; i < ScreenModel::kCells; ++i) {
      uint16_t cell = received_ ? snapshot_.cells[i] : 0x0720;
      view_.PutCell(i / ScreenModel::kColumns + 1, i % ScreenModel::kColumns + 1, cell & 0xff,
                    cell >> 8);
    }
    if (!notice_.empty()) {
      std::string row = " " + notice_;
      row.resize(ScreenModel::kColumns, ' ');
      PutText(view_, ScreenModel::kRows, 1, row, kStatusColours);
    }
    view_.SetCursor(snapshot_.cursorRow, snapshot_.cursorColumn);
    view_.SetCursorVisible(received_ && snapshot_.cursorVisible);
  }

 private:
  ScreenModel& view_;
  ScreenSnapshot snapshot_;
  bool received_ = false;
  std::string notice_;
  long long noticeUntil_ = 0;
};

// What the node said, or "" while the watch goes on.
std::string TakeMessages(int socket, NodeView& shown, const std::string& name) {
  std::string message;
  for (;;) {
    Receipt receipt = ReceiveMessage(socket, message);
    if (receipt == Receipt::kNothing) return "";
    if (receipt == Receipt::kClosed) return name + " went away without a word";
    ScreenSnapshot snapshot;
    if (ReadScreenMessage(message, snapshot))
      shown.Take(snapshot);
    else if (MessageIs(message, WatchMessage::kNotice))
      shown.Notice(MessageText(message));
    else if (MessageIs(message, WatchMessage::kRefused))
      return std::string(MessageText(message));
    else if (MessageIs(message, WatchMessage::kEnded))
      return name + " ended: " + std::string(MessageText(message));
  }
}

std::string Watch(int node, int socket, SysopConsole& terminal, ScreenModel& view) {
  std::string name = "node " + std::to_string(node);
  NodeView shown(view);
  shown.Notice("Watching node " + std::to_string(node) + ".  " + kDetachKeyNames +
               " leaves it running.  HOME shows the keys.");
  std::string unsent;  // keys the node had no room for yet
  for (;;) {
    std::string ended = TakeMessages(socket, shown, name);
    if (!ended.empty()) return ended;
    std::string key;
    while (terminal.ReadKey(key)) {
      if (IsDetachKey(key)) return "left " + name + " running";
      shown.EndNotice();
      if (unsent.size() < kMostKeysHeld) unsent += key;
    }
    if (!unsent.empty() && SendMessage(socket, TextMessage(WatchMessage::kKeys, unsent)))
      unsent.clear();
    if (HangupSignalled() || terminal.WaitDescriptor() < 0) return "";
    shown.Draw();
    terminal.Show(view);
    WaitForTerminalOr(terminal, socket, shown.NoticeLeft(), !unsent.empty());
  }
}

}  // namespace

std::string WatchNode(int node, SysopConsole& terminal, ScreenModel& view) {
  std::string why;
  bool running = false;
  int socket = ConnectToNode(node, why, running);
  if (socket < 0) return why;
  std::string said = SendMessage(socket, TextMessage(WatchMessage::kAskWatch, ""))
                         ? Watch(node, socket, terminal, view)
                         : "node " + std::to_string(node) + " did not take the request";
  close(socket);
  return said;
}

void WaitForTerminalOr(const SysopConsole& terminal, int socket, int milliseconds, bool sending) {
  pollfd waiting[2];
  int count = 0;
  if (socket >= 0)
    waiting[count++] = {socket, static_cast<short>(sending ? POLLIN | POLLOUT : POLLIN), 0};
  if (terminal.WaitDescriptor() >= 0) waiting[count++] = {terminal.WaitDescriptor(), POLLIN, 0};
  int partialKey = terminal.PartialKeyTimeout();
  if (partialKey >= 0 && (milliseconds < 0 || partialKey < milliseconds)) milliseconds = partialKey;
  poll(waiting, count, milliseconds);  // a signal ends the wait early
}

void PutText(ScreenModel& view, int row, int column, const std::string& text, uint8_t attribute) {
  for (char c : text) {
    if (column > ScreenModel::kColumns) break;
    view.PutCell(row, column++, static_cast<uint8_t>(c), attribute);
  }
}
