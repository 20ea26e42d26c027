#include "host/published_console.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "host/watch_protocol.h"

namespace {

constexpr long long kClientPatienceMilliseconds = 2000;
constexpr size_t kMaxKeys = 16;
const std::string kShellKey{"\0\x3f", 2};

long long NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A character, or NUL and a scan code.
bool IsPcKey(std::string_view key) { return key.size() == 1 || (key.size() == 2 && key[0] == '\0'); }

}  // namespace

PublishedConsole::PublishedConsole(std::unique_ptr<SysopConsole> local, const NodeListener& listener,
                                   std::function<NodeStatus()> status)
    : local_(std::move(local)), listener_(listener), status_(std::move(status)) {}

PublishedConsole::~PublishedConsole() {
  if (watcher_ >= 0) {
    std::string why = status_().endReason;
    SendMessage(watcher_, TextMessage(WatchMessage::kEnded, why.empty() ? "the door stopped" : why));
    close(watcher_);
  }
  for (const Client& client : clients_) close(client.socket);
  StopListening(listener_);
}

void PublishedConsole::Show(const ScreenModel& screen) {
  local_->Show(screen);
  if (watcher_ < 0 || (watcherShown_ && screen.Generation() == shownGeneration_)) return;
  // A watcher that has stopped reading is let go, never waited for.
  if (!SendMessage(watcher_, ScreenMessage(screen))) return DropWatcher();
  watcherShown_ = true;
  shownGeneration_ = screen.Generation();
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
  if (watcher_ >= 0) waiting[count++] = {watcher_, POLLIN, 0};
  for (const Client& client : clients_) waiting[count++] = {client.socket, POLLIN, 0};
  return count;
}

void PublishedConsole::Serve(const pollfd* ready, int count) {
  bool newClients = false;
  for (int i = 0; i < count; ++i) {
    if (ready[i].revents == 0) continue;
    if (ready[i].fd == listener_.socket) {
      newClients = true;
    } else if (ready[i].fd == watcher_) {
      TakeWatcherKeys();
    } else {
      std::erase_if(clients_, [&](const Client& client) {
        return client.socket == ready[i].fd && Answer(client.socket);
      });
    }
  }
  long long now = NowMilliseconds();
  std::erase_if(clients_, [now](const Client& client) {
    if (now - client.since < kClientPatienceMilliseconds) return false;
    close(client.socket);
    return true;
  });
  // Last, so that a descriptor closed above and handed out again is not
  // mistaken for the one the wait reported on.
  if (newClients) Accept(now);
}

void PublishedConsole::Accept(long long now) {
  for (;;) {
    int client = accept4(listener_.socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) return;
    if (!PeerMayWatch(client)) {
      SendMessage(client, TextMessage(WatchMessage::kRefused, NodeName() + " belongs to another user"));
      close(client);
    } else if (clients_.size() >= kMaxClients) {
      close(client);
    } else if (!Answer(client)) {
      clients_.push_back({client, now});
    }
  }
}

bool PublishedConsole::Answer(int socket) {
  std::string request;
  Receipt receipt = ReceiveMessage(socket, request);
  if (receipt == Receipt::kNothing) return false;
  if (receipt == Receipt::kMessage && MessageIs(request, WatchMessage::kAskWatch) && watcher_ < 0) {
    watcher_ = socket;
    watcherShown_ = false;
    return true;
  }
  if (receipt == Receipt::kMessage && MessageIs(request, WatchMessage::kAskWatch))
    SendMessage(socket, TextMessage(WatchMessage::kRefused, NodeName() + " is being watched"));
  else if (receipt == Receipt::kMessage && MessageIs(request, WatchMessage::kAskStatus))
    SendMessage(socket, StatusMessage(Status()));
  close(socket);
  return true;
}

void PublishedConsole::TakeWatcherKeys() {
  std::string message;
  while (watcher_ >= 0 && keys_.size() < kMaxKeys) {
    Receipt receipt = ReceiveMessage(watcher_, message);
    if (receipt == Receipt::kNothing) return;
    if (receipt == Receipt::kClosed) return DropWatcher();
    std::string_view key = MessageText(message);
    if (!MessageIs(message, WatchMessage::kKey) || !IsPcKey(key)) continue;
    if (key == kShellKey)
      SendMessage(watcher_, TextMessage(WatchMessage::kNotice,
                                        "F5 (shell) is not available in a watch: it would run on the node's side"));
    else
      keys_.emplace_back(key);
  }
}

// Keys it sent before it went still count.
void PublishedConsole::DropWatcher() {
  close(watcher_);
  watcher_ = -1;
}

NodeStatus PublishedConsole::Status() const {
  NodeStatus status = status_();
  status.node = listener_.node;
  status.watched = watcher_ >= 0;
  return status;
}

std::string PublishedConsole::NodeName() const { return "node " + std::to_string(listener_.node); }
