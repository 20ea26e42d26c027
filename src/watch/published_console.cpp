#include "watch/published_console.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "screen/pc_constants.h"
#include "watch/watch_protocol.h"

namespace {

constexpr size_t kMaxKeys = 16;
const std::string kShellKey = ExtendedKey(kF5);

}  // namespace

PublishedConsole::PublishedConsole(std::unique_ptr<SysopConsole> local,
                                   const NodeListener& listener, std::function<NodeStatus()> status,
                                   std::function<long long()> now)
    : local_(std::move(local)),
      listener_(listener),
      status_(std::move(status)),
      now_(std::move(now)) {}

PublishedConsole::~PublishedConsole() {
  if (watcher_ >= 0) {
    std::string unread;
    while (ReceiveMessage(watcher_, unread) == Receipt::kMessage) {
    }
    std::string why = status_().endReason;
    SendMessage(watcher_,
                TextMessage(WatchMessage::kEnded, why.empty() ? "the door stopped" : why));
    close(watcher_);
  }
  for (const Client& client : clients_) close(client.socket);
  StopListening(listener_);
}

// A screen the watcher has no room for now is sent at a later Show; one
// that has taken nothing for a while is let go, never waited for.
void PublishedConsole::Show(const ScreenModel& screen) {
  local_->Show(screen);
  if (watcher_ < 0 || (watcherShown_ && screen.Generation() == shownGeneration_)) return;
  screenOwed_ = !SendMessage(watcher_, ScreenMessage(screen));
  if (!screenOwed_) {
    watcherShown_ = true;
    shownGeneration_ = screen.Generation();
    watcherTook_ = now_();
  } else if (now_() - watcherTook_ >= kPatienceMilliseconds) {
    DropWatcher();
  }
}

bool PublishedConsole::ReadKey(std::string& key) {
  if (local_->ReadKey(key)) return true;
  if (keys_.empty()) return false;
  key = std::move(keys_.front());
  keys_.pop_front();
  return true;
}

int PublishedConsole::WaitDescriptors(pollfd* waiting) const {
  int count = 0;
  waiting[count++] = {listener_.socket, POLLIN, 0};
  if (watcher_ >= 0)
    waiting[count++] = {watcher_, static_cast<short>(POLLIN | (screenOwed_ ? POLLOUT : 0)), 0};
  for (const Client& client : clients_) waiting[count++] = {client.socket, POLLIN, 0};
  return count;
}

int PublishedConsole::WakeTimeout() const {
  long long earliest = LLONG_MAX;  // when the first of them came or last took a screen
  if (watcher_ >= 0 && screenOwed_) earliest = watcherTook_;
  for (const Client& client : clients_) earliest = std::min(earliest, client.since);
  if (earliest == LLONG_MAX) return -1;
  long long left = earliest + kPatienceMilliseconds - now_();
  return static_cast<int>(std::clamp<long long>(left, 0, kPatienceMilliseconds));
}

void PublishedConsole::Serve(const pollfd* ready, int count) {
  bool newClients = false;
  for (int i = 0; i < count; ++i) {
    if (ready[i].revents == 0) continue;
    if (ready[i].fd == listener_.socket)
      newClients = true;
    else if (ready[i].fd == watcher_)
      TakeWatcherKeys();
    else
      std::erase_if(clients_, [&](const Client& client) {
        return client.socket == ready[i].fd && Answer(client);
      });
  }
  if (!clients_.empty()) {
    long long now = now_();
    std::erase_if(clients_, [now](const Client& client) {
      if (now - client.since < kPatienceMilliseconds) return false;
      close(client.socket);
      return true;
    });
  }
  // Last, so that a descriptor closed above and handed out again is not
  // mistaken for the one the wait reported on.
  if (newClients) Accept();
}

void PublishedConsole::Accept() {
  for (;;) {
    int client = accept4(listener_.socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) return;
    Client accepted{client, now_(), PeerMayWatch(client)};
    if (clients_.size() >= kMaxClients)
      close(client);
    else if (!Answer(accepted))
      clients_.push_back(accepted);
  }
}

bool PublishedConsole::Answer(const Client& client) {
  std::string request;
  Receipt receipt = ReceiveMessage(client.socket, request);
  if (receipt == Receipt::kNothing) return false;
  bool asked = receipt == Receipt::kMessage;
  bool watch = asked && MessageIs(request, WatchMessage::kAskWatch);
  if (asked && !client.trusted) {
    SendMessage(client.socket,
                TextMessage(WatchMessage::kRefused, NodeName() + " belongs to another user"));
  } else if (watch && watcher_ < 0) {
    watcher_ = client.socket;
    watcherShown_ = false;
    watcherTook_ = now_();
    return true;
  } else if (watch) {
    SendMessage(client.socket,
                TextMessage(WatchMessage::kRefused, NodeName() + " is being watched"));
  } else if (asked && MessageIs(request, WatchMessage::kAskStatus)) {
    SendMessage(client.socket, StatusMessage(Status()));
  }
  close(client.socket);
  return true;
}

// Reads while fewer than kMaxKeys wait, so that a long paste stays in the
// socket instead of piling up here.
void PublishedConsole::TakeWatcherKeys() {
  std::string message;
  while (watcher_ >= 0 && keys_.size() < kMaxKeys) {
    Receipt receipt = ReceiveMessage(watcher_, message);
    if (receipt == Receipt::kNothing) return;
    if (receipt == Receipt::kClosed) return DropWatcher();
    for (std::string& key : ReadKeysMessage(message)) {
      if (key != kShellKey)
        keys_.push_back(std::move(key));
      else
        SendMessage(
            watcher_,
            TextMessage(WatchMessage::kNotice,
                        "F5 (shell) is not available in a watch: it would run on the node's side"));
    }
  }
}

// Keys it sent before it went still count.
void PublishedConsole::DropWatcher() {
  close(watcher_);
  watcher_ = -1;
  screenOwed_ = false;
}

NodeStatus PublishedConsole::Status() const {
  NodeStatus status = status_();
  status.node = listener_.node;
  status.watched = watcher_ >= 0;
  return status;
}

std::string PublishedConsole::NodeName() const { return "node " + std::to_string(listener_.node); }
