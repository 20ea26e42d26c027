// Door runs of the built program with a node's own faults put in their
// way: a second run started for a node whose door still runs, and a
// sysop's key held down far past what the drop file can carry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "game/door_sys_text.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMostMinutes = 32767;  // what minutes left fit in

// `ppick --watch NODE` in a tmux pane of its own, in the game folder.
class Watcher : public TmuxSession {
 public:
  Watcher(const GameFolder& folder, const std::string& name)
      : TmuxSession(folder.Name() + "/" + name) {
    fs::create_directories(folder.Path() / name);
    Start("cd '" + folder.Name() + "' && exec '" PPICK_BINARY "' --watch 1");
  }

  // The minutes left on the status line's lower row, the digits before
  // its clock (five of them run up to it); -1 when it shows none.
  int MinutesLeft() const {
    std::vector<std::string> rows = Lines(Pane());
    if (rows.size() < 25) return -1;
    std::string row = rows[24].substr(0, rows[24].find_last_not_of(' ') + 1);
    if (row.size() < 6) return -1;
    row.resize(row.find_last_not_of(' ', row.size() - 6) + 1);  // without " HH:MM"
    size_t start = row.find_last_not_of("0123456789") + 1;
    return start < row.size() ? std::atoi(row.c_str() + start) : -1;
  }
};

// ---------------------------------------------------------------------
// Two runs as one node: a host that lost its hang-up starts the node's door
// again for a new caller while the old one still runs.

const std::string kNodeSocket = "nodes/1.sock";

// The process that listens on the socket; 0 when none answers there.
pid_t SocketOwner(const GameFolder& folder) {
  std::string path = (folder.Path() / kNodeSocket).string();
  int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ucred peer{};
  socklen_t length = sizeof peer;
  bool answered = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
  close(probe);
  return answered ? peer.pid : 0;
}

// The old run's standard error goes to a file of its own, so that the new
// run's (door.log) leaves it whole.
void ToFirstLog() {
  int log = open("first.log", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  dup2(log, 1);
  dup2(log, 2);
}

class TwoRunsTest : public ::testing::Test {
 protected:
  // The old run, Ann's, published at the menu; then the host writes Bob's
  // DOOR.SYS for the new one.
  void SetUp() override {
    InstallCaller(folder);
    old = std::make_unique<DoorProcess>(folder.Name(), std::vector<std::string>{"ppick.cfg"},
                                        DoorProcess::Seat::caller,
                                        std::vector<std::string>{}, ToFirstLog);
    ASSERT_TRUE(ToTheMenu(*old)) << folder.Read("first.log");
    ASSERT_TRUE(Eventually([&] { return SocketOwner(folder) > 0; }));
    oldProcess = SocketOwner(folder);
    folder.Write("node1/DOOR.SYS", kBobsDoorSys);
  }

  // Bob's DOOR.SYS as his run wrote it back: his name, his level, his
  // minutes.
  ::testing::AssertionResult BobsWrittenBack() const {
    std::vector<std::string> lines = Lines(folder.Read("node1/DOOR.SYS"));
    if (lines.size() != 52 || lines[9] != "Bob Jones" || lines[14] != "20" ||
        lines[16] != "12-01-26")
      return ::testing::AssertionFailure() << folder.Read("node1/DOOR.SYS");
    return ::testing::AssertionSuccess();
  }

  const std::string kBobsDoorSys = DoorSysFor("Bob Jones", 20);
  GameFolder folder;
  std::unique_ptr<DoorProcess> old;
  pid_t oldProcess = 0;
};

// The new run is told the node runs, with the old run's process, and plays
// unwatched; the old run keeps its socket and, when it ends, leaves Bob's
// drop file alone.
TEST_F(TwoRunsTest, SecondRunIsToldAndTheNewerDropFileKept) {
  {
    DoorProcess second(folder.Name(), {"ppick.cfg"});
    ASSERT_TRUE(ToTheMenu(second)) << folder.Read("door.log");
    const std::string told = "node 1 is running already (process " +
                             std::to_string(oldProcess) + "): this run of node 1 cannot be watched";
    EXPECT_NE(folder.Read("door.log").find(told), std::string::npos) << folder.Read("door.log");
    EXPECT_NE(folder.Read("ppick.log").find(told), std::string::npos) << folder.Read("ppick.log");
    EXPECT_EQ(SocketOwner(folder), oldProcess);
    second.Send("q");
    EXPECT_EQ(second.Finish(), 0);
  }
  EXPECT_EQ(SocketOwner(folder), oldProcess) << "the new run took the old one's socket";
  EXPECT_TRUE(BobsWrittenBack());
  const std::string bobs = folder.Read("node1/DOOR.SYS");

  old->HangUp();
  EXPECT_EQ(old->Finish(), 0);
  EXPECT_EQ(folder.Read("node1/DOOR.SYS"), bobs);
  for (const char* log : {"first.log", "ppick.log"})
    EXPECT_NE(folder.Read(log).find("node1/DOOR.SYS changed since this run read it"),
              std::string::npos)
        << log << ": " << folder.Read(log);
  EXPECT_FALSE(fs::exists(folder.Path() / kNodeSocket));
  EXPECT_NE(folder.Read("player.dat").find("Bob Jones"), std::string::npos);
  EXPECT_NE(folder.Read("player.dat").find("Ann Smith"), std::string::npos);
}

// The old run's socket went (a clean-up that went too far), and the new run
// put its own there: the old run, ending, leaves it to the new one, which
// stays watchable and then writes Bob's drop file back.
TEST_F(TwoRunsTest, SocketPutInAnotherRunsPlaceStaysItsOwners) {
  fs::remove(folder.Path() / kNodeSocket);
  DoorProcess second(folder.Name(), {"ppick.cfg"});
  ASSERT_TRUE(ToTheMenu(second)) << folder.Read("door.log");
  ASSERT_TRUE(Eventually([&] { return SocketOwner(folder) > 0; })) << folder.Read("door.log");
  const pid_t secondProcess = SocketOwner(folder);
  EXPECT_NE(secondProcess, oldProcess);

  old->HangUp();
  EXPECT_EQ(old->Finish(), 0);
  EXPECT_EQ(SocketOwner(folder), secondProcess) << "the old run removed the new one's socket";
  EXPECT_EQ(folder.Read("node1/DOOR.SYS"), kBobsDoorSys);
  EXPECT_NE(folder.Read("first.log").find("node1/DOOR.SYS changed since this run read it"),
            std::string::npos)
      << folder.Read("first.log");

  second.Send("q");
  EXPECT_EQ(second.Finish(), 0);
  EXPECT_TRUE(BobsWrittenBack());
  EXPECT_FALSE(fs::exists(folder.Path() / kNodeSocket));
}

// ---------------------------------------------------------------------
// Each Up gives five minutes: 7,000 of them would give 35,000, more than
// minutes left can hold. The caller keeps the most there is room for.
TEST(SysopKeysRunTest, SevenThousandUpKeysFromAWatcherLeaveTheCallerInTheGame) {
  if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  GameFolder folder;
  InstallCaller(folder);
  DoorProcess door(folder.Name(), {"ppick.cfg"});
  ASSERT_TRUE(Eventually([&] { return fs::exists(folder.Path() / "nodes/1.sock"); }))
      << door.Received();
  Watcher watcher(folder, "watcher");
  ASSERT_TRUE(watcher.PaneShows("Watching node 1.")) << watcher.Pane();
  ASSERT_TRUE(ToTheMenu(door));

  // In batches the watcher holds whole, each taken before the next.
  constexpr int kBatch = 250;
  for (int sent = kBatch; sent <= 7000; sent += kBatch) {
    watcher.Tmux({"send-keys", "-t", "door", "-N", std::to_string(kBatch), "Up"});
    const int given = std::min(60 + 5 * sent, kMostMinutes);
    ASSERT_TRUE(Eventually([&] { return watcher.MinutesLeft() >= given - 2; }, 10000))
        << sent << " keys\n" << watcher.Pane();
  }
  EXPECT_LE(watcher.MinutesLeft(), kMostMinutes);
  EXPECT_EQ(door.Received().find("your time has expired"), std::string::npos);

  door.Send("g");
  ASSERT_TRUE(door.WaitFor("Tries left")) << "the caller is no longer in the game";
  door.HangUp();
  EXPECT_EQ(door.Finish(), 0) << folder.Read("door.log");
  // The minutes left as given, or a minute or two fewer once the clock
  // turned since.
  int left = std::stoi(Lines(folder.Read("node1/DOOR.SYS")).at(18));
  EXPECT_LE(left, kMostMinutes);
  EXPECT_GE(left, kMostMinutes - 2);
}

}  // namespace
