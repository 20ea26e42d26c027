// The console of a node that a watcher may attach to (`ppick --watch`):
// the local console, and while a watcher is attached, the watcher's
// terminal as a second screen and keyboard. With nobody watching it costs
// one listening socket in the input wait and nothing else.
#pragma once

#include <poll.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen/sysop_console.h"
#include "watch/node_socket.h"
#include "watch/node_status.h"

class PublishedConsole : public SysopConsole {
 public:
  static constexpr int kMaxClients = 4;  // connected, but not yet said what they want
  static constexpr int kMaxWaitDescriptors = 2 + kMaxClients;
  // A client that says nothing for this long is let go; a watcher that
  // takes no screen for this long is dropped.
  static constexpr long long kPatienceMilliseconds = 2000;

  // Shows and reads `local` as before, and serves watchers on `listener`
  // (taken over); `status` describes the call; `now` is a steady clock in
  // milliseconds.
  PublishedConsole(std::unique_ptr<SysopConsole> local, const NodeListener& listener,
                   std::function<NodeStatus()> status, std::function<long long()> now);
  // Tells the watcher why the run ended and removes the socket.
  ~PublishedConsole() override;
  PublishedConsole(const PublishedConsole&) = delete;
  PublishedConsole& operator=(const PublishedConsole&) = delete;

  bool Present() const override { return local_->Present(); }
  void Show(const ScreenModel& screen) override;
  bool ReadKey(std::string& key) override;
  int WaitDescriptor() const override { return local_->WaitDescriptor(); }
  int PartialKeyTimeout() const override { return local_->PartialKeyTimeout(); }
  void Release() override { local_->Release(); }
  void Reclaim() override { local_->Reclaim(); }

  // The node's own descriptors for the input wait, written to `waiting`
  // (room for kMaxWaitDescriptors); returns how many. A screen the watcher
  // had no room for ends the wait once it has.
  int WaitDescriptors(pollfd* waiting) const;
  // Milliseconds until a client or the watcher runs out of patience, when
  // the input wait must end to let it go; -1 while none is waited for.
  int WakeTimeout() const;
  // After the wait: takes in new clients, answers them, takes the
  // watcher's keys and lets go of whoever hung up or kept silent.
  void Serve(const pollfd* ready, int count);

 private:
  struct Client {
    int socket;
    long long since;
    bool trusted;  // runs as the door's user or root
  };

  void Accept();
  // Acts on the client's request once it has come; false while it has not.
  // The request is read even from a client that is refused, as a socket
  // closed with unread messages would make the client lose the answer.
  bool Answer(const Client& client);
  void TakeWatcherKeys();
  void DropWatcher();
  NodeStatus Status() const;
  std::string NodeName() const;

  std::unique_ptr<SysopConsole> local_;
  NodeListener listener_;
  std::function<NodeStatus()> status_;
  std::function<long long()> now_;
  std::vector<Client> clients_;
  int watcher_ = -1;
  bool watcherShown_ = false;  // the watcher has the screen of shownGeneration_
  bool screenOwed_ = false;    // the last screen found no room at the watcher
  uint64_t shownGeneration_ = 0;
  long long watcherTook_ = 0;     // when the watcher last took a screen (or came)
  std::deque<std::string> keys_;  // from the watcher, not read yet
};
