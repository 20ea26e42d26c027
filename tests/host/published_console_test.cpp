// A published node on a real socket in a temporary game folder: who may
// connect, what a watcher sees and sends, and how the node lets go.
#include "host/published_console.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "host/node_socket.h"
#include "host/system_host.h"
#include "host/watch_protocol.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;
const std::string kUp{"\0\x48", 2}, kF5{"\0\x3f", 2};

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

class PublishedNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    folder = NewTempDirectory("ppick-publish");
    fs::current_path(folder);
    host = MakeSystemHost(MakeHeadlessConsole());
    status.caller = "Ann Smith";
    status.minutesLeft = 42;
    status.activity = "menu";
  }
  void TearDown() override {
    for (int socket : sockets) close(socket);
    host.reset();
    fs::current_path(previous);
    fs::remove_all(folder);
  }

  void Publish(int node = 1) {
    host->PublishNode(node, [this] { return status; });
  }

  // A client of the node, as `ppick --watch` connects.
  int Connect(int node = 1) {
    std::string why;
    bool running = false;
    int socket = ConnectToNode(node, why, running);
    EXPECT_GE(socket, 0) << why;
    if (socket >= 0) sockets.push_back(socket);
    return socket;
  }
  void Ask(int socket, WatchMessage kind) { ASSERT_TRUE(SendMessage(socket, TextMessage(kind, ""))); }

  // The door waits (and so serves its clients) until `socket` has a message.
  std::string Next(int socket) {
    std::string message;
    for (int waits = 0; waits < 100; ++waits) {
      host->WaitForInput(nullptr, 10);
      Receipt receipt = ReceiveMessage(socket, message);
      if (receipt == Receipt::kMessage) return message;
      if (receipt == Receipt::kClosed) return "(closed)";
    }
    return "(nothing)";
  }

  NodeStatus AskStatus(int node = 1) {
    int socket = Connect(node);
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

  std::string previous;
  std::string folder;
  std::unique_ptr<Host> host;
  NodeStatus status;
  std::vector<int> sockets;
};

TEST_F(PublishedNodeTest, OwnerOnlyWhileRunningAndGoneAfter) {
  Publish(3);
  EXPECT_EQ(ModeOf("nodes") & 0777, 0700u);
  EXPECT_TRUE(S_ISSOCK(ModeOf("nodes/3.sock")));
  EXPECT_EQ(ModeOf("nodes/3.sock") & 077, 0u);
  std::string why;
  EXPECT_EQ(PublishedNodes(why), std::vector<int>{3});

  NodeStatus answer = AskStatus(3);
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
  host.reset();

  // A link could lead the socket anywhere.
  fs::remove("nodes");
  fs::create_directory("elsewhere");
  fs::create_directory_symlink("elsewhere", "nodes");
  host = MakeSystemHost(MakeHeadlessConsole());
  Publish();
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
  struct stat before {}, after {};
  lstat("nodes/2.sock", &before);
  auto other = MakeSystemHost(MakeHeadlessConsole());
  other->PublishNode(2, [this] { return status; });
  other.reset();  // it never had the socket, so it leaves it alone
  ASSERT_EQ(lstat("nodes/2.sock", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  close(live);
}

TEST_F(PublishedNodeTest, WatcherGetsTheScreenAndSendsKeys) {
  Publish();
  int watcher = Watch();
  host->screen.WriteConsole("\x1b[5;10H\x1b[1;32mHello");
  ScreenSnapshot snapshot;
  ASSERT_TRUE(ReadScreenMessage(Next(watcher), snapshot));
  EXPECT_EQ(snapshot.cells[4 * 80 + 9], 0x0a00 | 'H');
  EXPECT_EQ(snapshot.cursorColumn, 15);

  // Nothing new to show: nothing is sent.
  host->WaitForInput(nullptr, 10);
  std::string message;
  EXPECT_EQ(ReceiveMessage(watcher, message), Receipt::kNothing);

  for (const std::string& key : {kUp, kF5, std::string("x")})
    ASSERT_TRUE(SendMessage(watcher, TextMessage(WatchMessage::kKey, key)));
  ASSERT_TRUE(SendMessage(watcher, TextMessage(WatchMessage::kKey, "too long")));  // not a key
  std::string notice = Next(watcher);
  EXPECT_TRUE(MessageIs(notice, WatchMessage::kNotice));
  EXPECT_NE(notice.find("F5 (shell) is not available in a watch"), std::string::npos);
  std::string key;
  ASSERT_TRUE(host->Console().ReadKey(key));
  EXPECT_EQ(key, kUp);
  ASSERT_TRUE(host->Console().ReadKey(key));
  EXPECT_EQ(key, "x");
  EXPECT_FALSE(host->Console().ReadKey(key));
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
  host->WaitForInput(nullptr, 10);
  EXPECT_FALSE(AskStatus().watched);
  EXPECT_TRUE(MessageIs(Next(Watch()), WatchMessage::kScreen));
}

TEST_F(PublishedNodeTest, WatcherThatStopsReadingIsDroppedNotWaitedFor) {
  Publish();
  int watcher = Watch();
  auto start = std::chrono::steady_clock::now();
  for (int change = 0; change < 2000; ++change) {
    host->screen.PutCell(1, 1, 'a' + change % 26, 0x07);
    host->WaitForInput(nullptr, 0);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(AskStatus().watched);
  std::string message;
  int screens = 0;
  while (ReceiveMessage(watcher, message) == Receipt::kMessage) ++screens;
  EXPECT_GT(screens, 0);
  EXPECT_LT(screens, 2000);
  EXPECT_EQ(ReceiveMessage(watcher, message), Receipt::kClosed);
}

TEST_F(PublishedNodeTest, WatcherIsToldWhyTheRunEnded) {
  Publish();
  int watcher = Watch();
  EXPECT_TRUE(MessageIs(Next(watcher), WatchMessage::kScreen));
  status.endReason = "the caller hung up";
  // A key the node never got to read must not cost the watcher the reason.
  ASSERT_TRUE(SendMessage(watcher, TextMessage(WatchMessage::kKey, "x")));
  host.reset();
  std::string message;
  ASSERT_EQ(AwaitMessage(watcher, message, 1000), Receipt::kMessage);
  EXPECT_EQ(message, TextMessage(WatchMessage::kEnded, "the caller hung up"));
  EXPECT_EQ(AwaitMessage(watcher, message, 1000), Receipt::kClosed);
}

TEST_F(PublishedNodeTest, ClientThatSaysNothingIsLetGo) {
  Publish();
  int silent = Connect();
  for (int waits = 0; waits < 3; ++waits) host->WaitForInput(nullptr, 1000);
  std::string message;
  EXPECT_EQ(ReceiveMessage(silent, message), Receipt::kClosed);
}

// With the folder and socket opened up to everyone, the node's own check of
// the peer's user still keeps others out.
TEST_F(PublishedNodeTest, AnotherUsersClientIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  Publish();
  chmod(folder.c_str(), 0755);
  chmod("nodes", 0755);
  chmod("nodes/1.sock", 0777);
  pid_t child = fork();
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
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
  for (int waits = 0; waits < 500 && waitpid(child, &exitStatus, WNOHANG) == 0; ++waits)
    host->WaitForInput(nullptr, 10);
  ASSERT_TRUE(WIFEXITED(exitStatus));
  EXPECT_EQ(WEXITSTATUS(exitStatus), 0);
  EXPECT_FALSE(AskStatus().watched);
}

}  // namespace
