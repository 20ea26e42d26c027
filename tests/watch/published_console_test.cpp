// A published node on a real socket in a temporary game folder: who may
// connect, what a watcher sees and sends, and how the node lets go.
#include "watch/published_console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "machine/system_host.h"
#include "support/another_user.h"
#include "support/temp_directory.h"
#include "watch/node_socket.h"
#include "watch/watch_protocol.h"

namespace fs = std::filesystem;

namespace {

const std::string kUp{"\0\x48", 2}, kF5{"\0\x3f", 2};

Receipt AwaitMessage(int socket, std::string& message, int milliseconds) {
  pollfd waiting{socket, POLLIN, 0};
  if (poll(&waiting, 1, milliseconds) <= 0) return Receipt::kNothing;
  return ReceiveMessage(socket, message);
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// The node is driven as the system host drives it: the screen shown, then
// the wait on the node's descriptors, then the node serves what came.
class PublishedNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    folder = NewTempDirectory("ppick-publish");
    fs::current_path(folder);
    status.caller = "Ann Smith";
    status.minutesLeft = 42;
    status.activity = "menu";
  }
  void TearDown() override {
    for (int socket : sockets) close(socket);
    node.reset();
    fs::current_path(previous);
    fs::remove_all(folder);
  }

  void Publish(int number = 1) {
    NodeListener listener;
    std::string why;
    ASSERT_TRUE(ListenAsNode(number, listener, why)) << why;
    node = std::make_unique<PublishedConsole>(
        MakeHeadlessConsole(), listener, [this] { return status; }, [this] { return now; });
  }

  void Wait(int milliseconds = 10) {
    node->Show(screen);
    pollfd waiting[PublishedConsole::kMaxWaitDescriptors];
    int count = node->WaitDescriptors(waiting);
    poll(waiting, count, milliseconds);
    node->Serve(waiting, count);
  }

  // A client of the node, as `ppick --watch` connects.
  int Connect(int number = 1) {
    std::string why;
    bool running = false;
    int socket = ConnectToNode(number, why, running);
    EXPECT_GE(socket, 0) << why;
    if (socket >= 0) sockets.push_back(socket);
    return socket;
  }
  void Ask(int socket, WatchMessage kind) {
    ASSERT_TRUE(SendMessage(socket, TextMessage(kind, "")));
  }

  // The node waits (and so serves its clients) until `socket` has a message.
  std::string Next(int socket) {
    std::string message;
    for (int waits = 0; waits < 100; ++waits) {
      Wait();
      Receipt receipt = ReceiveMessage(socket, message);
      if (receipt == Receipt::kMessage) return message;
      if (receipt == Receipt::kClosed) return "(closed)";
    }
    return "(nothing)";
  }

  NodeStatus AskStatus(int number = 1) {
    int socket = Connect(number);
    Ask(socket, WatchMessage::kAskStatus);
    NodeStatus answer;
    EXPECT_TRUE(ReadStatusMessage(Next(socket), answer));
    return answer;
  }

  int Watch() {
    int socket = Connect();
    Ask(socket, WatchMessage::kAskWatch);
    return socket;
  }

  void SendKeys(int watcher, const std::string& keys) {
    ASSERT_TRUE(SendMessage(watcher, TextMessage(WatchMessage::kKeys, keys)));
  }

  std::string previous;
  std::string folder;
  std::unique_ptr<PublishedConsole> node;
  ScreenModel screen;
  long long now = 0;  // the node's steady clock
  NodeStatus status;
  std::vector<int> sockets;
};

// The system host publishes the node in its input wait and lets go of
// the socket with the host.
TEST_F(PublishedNodeTest, OwnerOnlyWhileRunningAndGoneAfter) {
  std::unique_ptr<Host> host = MakeSystemHost(MakeHeadlessConsole());
  std::string why;
  ASSERT_TRUE(host->PublishNode(3, [this] { return status; }, why)) << why;
  EXPECT_EQ(ModeOf("nodes") & 0777, 0700u);
  EXPECT_TRUE(S_ISSOCK(ModeOf("nodes/3.sock")));
  EXPECT_EQ(ModeOf("nodes/3.sock") & 077, 0u);
  EXPECT_EQ(PublishedNodes(why), std::vector<int>{3});

  int client = Connect(3);
  Ask(client, WatchMessage::kAskStatus);
  host->WaitForInput(nullptr, 1000);
  std::string message;
  ASSERT_EQ(ReceiveMessage(client, message), Receipt::kMessage);
  NodeStatus answer;
  ASSERT_TRUE(ReadStatusMessage(message, answer));
  EXPECT_EQ(answer.node, 3);
  EXPECT_EQ(answer.caller, "Ann Smith");
  EXPECT_EQ(answer.minutesLeft, 42);
  EXPECT_EQ(answer.activity, "menu");
  EXPECT_FALSE(answer.watched);

  host.reset();
  EXPECT_FALSE(fs::exists("nodes/3.sock"));
}

TEST_F(PublishedNodeTest, FolderIsMadePrivateOrRefused) {
  fs::create_directory("nodes");
  chmod("nodes", 0777);
  Publish();
  EXPECT_EQ(ModeOf("nodes") & 0777, 0700u);
  EXPECT_EQ(AskStatus().node, 1);
  node.reset();

  // A link could lead the socket anywhere.
  fs::remove("nodes");
  fs::create_directory("elsewhere");
  fs::create_directory_symlink("elsewhere", "nodes");
  NodeListener listener;
  std::string why;
  EXPECT_FALSE(ListenAsNode(1, listener, why));
  EXPECT_NE(why.find("nodes: "), std::string::npos) << why;
  EXPECT_TRUE(fs::is_empty("elsewhere"));
}

TEST_F(PublishedNodeTest, StaleSocketIsReplacedLiveOneIsNot) {
  fs::create_directory("nodes");
  chmod("nodes", 0700);
  auto bindAt = [](const char* path) {
    int socket = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    EXPECT_EQ(bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return socket;
  };
  close(bindAt("nodes/1.sock"));  // a run that crashed left its socket
  Publish(1);
  EXPECT_EQ(AskStatus(1).caller, "Ann Smith");

  int live = bindAt("nodes/2.sock");
  ASSERT_EQ(listen(live, 1), 0);
  struct stat before {
  }, after{};
  lstat("nodes/2.sock", &before);
  NodeListener listener;
  std::string why;
  EXPECT_FALSE(ListenAsNode(2, listener, why));
  EXPECT_EQ(why, "node 2 is running already (process " + std::to_string(getpid()) + ")");
  ASSERT_EQ(lstat("nodes/2.sock", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  close(live);
}

TEST_F(PublishedNodeTest, WatcherGetsTheScreenAndSendsKeys) {
  Publish();
  int watcher = Watch();
  screen.WriteConsole("\x1b[5;10H\x1b[1;32mHello");
  ScreenSnapshot snapshot;
  ASSERT_TRUE(ReadScreenMessage(Next(watcher), snapshot));
  EXPECT_EQ(snapshot.cells[4 * 80 + 9], 0x0a00 | 'H');
  EXPECT_EQ(snapshot.cursorColumn, 15);

  // Nothing new to show: nothing is sent.
  Wait();
  std::string message;
  EXPECT_EQ(ReceiveMessage(watcher, message), Receipt::kNothing);

  SendKeys(watcher, kUp + kF5 + "x");
  SendKeys(watcher, std::string("\0", 1));  // a scan code cut off
  std::string notice = Next(watcher);
  EXPECT_TRUE(MessageIs(notice, WatchMessage::kNotice));
  EXPECT_NE(notice.find("F5 (shell) is not available in a watch"), std::string::npos);
  Wait();
  std::string key;
  ASSERT_TRUE(node->ReadKey(key));
  EXPECT_EQ(key, kUp);
  ASSERT_TRUE(node->ReadKey(key));
  EXPECT_EQ(key, "x");
  EXPECT_FALSE(node->ReadKey(key));
}

TEST_F(PublishedNodeTest, OneWatcherAtATime) {
  Publish();
  int first = Watch();
  EXPECT_TRUE(MessageIs(Next(first), WatchMessage::kScreen));
  EXPECT_TRUE(AskStatus().watched);

  int second = Watch();
  EXPECT_EQ(Next(second), TextMessage(WatchMessage::kRefused, "node 1 is being watched"));
  EXPECT_EQ(Next(second), "(closed)");

  // Once the first has gone, the next may watch.
  close(first);
  sockets.erase(sockets.begin());
  Wait();
  EXPECT_FALSE(AskStatus().watched);
  EXPECT_TRUE(MessageIs(Next(Watch()), WatchMessage::kScreen));
}

// A screen the watcher has no room for waits for the next show; a watcher
// that takes nothing for the patience time is dropped.
TEST_F(PublishedNodeTest, WatcherThatStopsReadingIsDroppedNotWaitedFor) {
  Publish();
  int watcher = Watch();
  Wait();
  int sent = 0;
  for (int change = 0; change < 100; ++change) {
    screen.PutCell(1, 1, 'a' + change % 26, 0x07);
    Wait(0);
    now += 10;
  }
  EXPECT_TRUE(AskStatus().watched);
  // The screen it had no room for: the wait ends once it has, or when its
  // patience runs out.
  pollfd waiting[PublishedConsole::kMaxWaitDescriptors];
  int count = node->WaitDescriptors(waiting);
  EXPECT_TRUE(std::any_of(waiting, waiting + count, [&](const pollfd& descriptor) {
    return descriptor.events & POLLOUT;
  }));
  EXPECT_GE(node->WakeTimeout(), 0);
  std::string message;
  ScreenSnapshot snapshot;
  while (ReceiveMessage(watcher, message) == Receipt::kMessage) ++sent;
  EXPECT_GT(sent, 0);
  EXPECT_LT(sent, 100);

  // Read again, it gets the latest screen.
  Wait(0);
  ASSERT_EQ(ReceiveMessage(watcher, message), Receipt::kMessage);
  ASSERT_TRUE(ReadScreenMessage(message, snapshot));
  EXPECT_EQ(snapshot.cells[0] & 0xff, 'a' + 99 % 26);
  EXPECT_EQ(node->WakeTimeout(), -1);

  for (int change = 0; change < 100; ++change) {
    screen.PutCell(1, 2, 'a' + change % 26, 0x07);
    Wait(0);
  }
  now += PublishedConsole::kPatienceMilliseconds;
  screen.PutCell(1, 3, 'z', 0x07);
  Wait(0);
  EXPECT_FALSE(AskStatus().watched);
  while (ReceiveMessage(watcher, message) == Receipt::kMessage) {
  }
  EXPECT_EQ(ReceiveMessage(watcher, message), Receipt::kClosed);
}

TEST_F(PublishedNodeTest, WatcherIsToldWhyTheRunEnded) {
  Publish();
  int watcher = Watch();
  EXPECT_TRUE(MessageIs(Next(watcher), WatchMessage::kScreen));
  status.endReason = "the caller hung up";
  // A key the node never got to read must not cost the watcher the reason.
  SendKeys(watcher, "x");
  node.reset();
  std::string message;
  ASSERT_EQ(AwaitMessage(watcher, message, 1000), Receipt::kMessage);
  EXPECT_EQ(message, TextMessage(WatchMessage::kEnded, "the caller hung up"));
  EXPECT_EQ(AwaitMessage(watcher, message, 1000), Receipt::kClosed);
}

// The input wait ends when its patience runs out, and only then.
TEST_F(PublishedNodeTest, ClientThatSaysNothingIsLetGo) {
  Publish();
  EXPECT_EQ(node->WakeTimeout(), -1);
  int silent = Connect();
  Wait();
  EXPECT_EQ(node->WakeTimeout(), PublishedConsole::kPatienceMilliseconds);
  now += PublishedConsole::kPatienceMilliseconds - 1;
  Wait();
  EXPECT_EQ(node->WakeTimeout(), 1);
  std::string message;
  EXPECT_EQ(ReceiveMessage(silent, message), Receipt::kNothing);
  now += 1;
  Wait();
  EXPECT_EQ(ReceiveMessage(silent, message), Receipt::kClosed);
  EXPECT_EQ(node->WakeTimeout(), -1);
}

// With the folder and socket opened up to everyone, the node's own check of
// the peer's user still keeps others out.
TEST_F(PublishedNodeTest, AnotherUsersClientIsRefused) {
  AnotherUser other;
  if (!other.Missing().empty()) GTEST_SKIP() << other.Missing();
  Publish();
  chmod(folder.c_str(), 0755);
  chmod("nodes", 0755);
  chmod("nodes/1.sock", 0777);
  pid_t child = fork();
  if (child == 0) {
    if (!other.Become()) _exit(3);
    std::string why;
    bool running = false;
    int socket = ConnectToNode(1, why, running);
    // The client's own check refuses a node of another user first; ask by hand.
    if (socket >= 0 || why != "node 1 is run by another user") _exit(4);
    int raw = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "nodes/1.sock");
    if (connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(5);
    SendMessage(raw, TextMessage(WatchMessage::kAskWatch, ""));
    std::string message;
    if (AwaitMessage(raw, message, 5000) != Receipt::kMessage) _exit(6);
    _exit(message == TextMessage(WatchMessage::kRefused, "node 1 belongs to another user") ? 0 : 7);
  }
  int exitStatus = 0;
  for (int waits = 0; waits < 500 && waitpid(child, &exitStatus, WNOHANG) == 0; ++waits) Wait();
  ASSERT_TRUE(WIFEXITED(exitStatus));
  EXPECT_EQ(WEXITSTATUS(exitStatus), 0);
  EXPECT_FALSE(AskStatus().watched);
}

}  // namespace
