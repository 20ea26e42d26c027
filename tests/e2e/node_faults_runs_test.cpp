// Door runs of the built program with a node's own faults put in their
// way: a sysop's key held down far past what the drop file can carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"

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
