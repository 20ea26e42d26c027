// Door runs of the built program with a real fault put in their way: a
// call that ends while the caller plays, a game file that is not a file, a
// disk that fills at each write, ten winners at once, a caller's Ctrl-S.
// Nothing may be lost, and nobody may get more than the game gives.
#include <gtest/gtest.h>
#include <sched.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "game/count_of.h"
#include "game/door_sys_text.h"
#include "support/terminal_emulator.h"

namespace fs = std::filesystem;

namespace {

const std::string kWinningNumbers = "407,12,98,5\r\n";
const std::string kWinningTry = "t40712\r98\r5\r";

std::string PlayRecord(const std::string& name) {
  return "\"" + TodayText() + "\"\r\n\"" + name + "\"\r\n";
}

// From the menu to the prompt after the winner's ending, "You've Won:"
// and the prize.
::testing::AssertionResult MenuToTheWinnersEnding(DoorProcess& door) {
  door.Send("g");
  if (!door.WaitFor("Tries left")) return ::testing::AssertionFailure() << "no play screen";
  door.Send(kWinningTry);
  if (!door.WaitFor("You've Won:") || !door.WaitFor("to Continue"))
    return ::testing::AssertionFailure() << door.SinceLastWait();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ToTheWinnersEnding(DoorProcess& door) {
  if (!ToTheMenu(door)) return ::testing::AssertionFailure() << "no menu";
  return MenuToTheWinnersEnding(door);
}

// A caller who played today: told so after the opening screen, and let go
// at the prompt under it.
::testing::AssertionResult RefusedAfterTheOpeningScreen(DoorProcess& door) {
  if (!door.WaitFor("to Continue")) return ::testing::AssertionFailure() << door.Received();
  door.Send("\r");
  if (!door.WaitFor("Sorry....You already tried to play Prize Picker today!") ||
      !door.WaitFor("to Continue"))
    return ::testing::AssertionFailure() << "not refused: " << door.SinceLastWait();
  door.Send("\r");
  return ::testing::AssertionSuccess();
}

// A second call the same day: refused after the opening screen, and
// recorded once more.
void ExpectRefusedWhenCallingAgain(const GameFolder& folder) {
  folder.Write("node1/DOOR.SYS", CallersDoorSys());
  DoorProcess door(folder.Name(), {"ppick.cfg"});
  ASSERT_TRUE(RefusedAfterTheOpeningScreen(door));
  EXPECT_EQ(door.Finish(), 0);
  EXPECT_EQ(door.Received().find("Tries left"), std::string::npos);
  EXPECT_EQ(folder.Read("player.dat"), PlayRecord("Ann Smith") + PlayRecord("Ann Smith"));
}

// ---------------------------------------------------------------------
// A call that ends in the middle of the second try.

struct CallEnding {
  const char* name;
  DoorProcess::Seat seat;
  std::vector<std::string> environment;
  std::function<void(DoorProcess&)> end;
};

void Hangs(DoorProcess& door) { door.HangUp(); }
template <int kSignal>
void Signalled(DoorProcess& door) {
  door.Signal(kSignal);
}
// On a pty in the kernel's default modes, Ctrl-C is the caller's byte, not
// a signal: the door goes on with the try. SIGINT from outside then ends it.
void CtrlCThenSigint(DoorProcess& door) {
  door.Send("\x03");
  door.Send("0");
  ASSERT_TRUE(door.WaitFor("HIGHER")) << door.SinceLastWait();
  door.Signal(SIGINT);
}

const CallEnding kCallEndings[] = {
    {"HangUp", DoorProcess::Seat::caller, {}, Hangs},
    {"Sighup", DoorProcess::Seat::caller, {}, Signalled<SIGHUP>},
    {"Sigterm", DoorProcess::Seat::caller, {}, Signalled<SIGTERM>},
    {"Sigint", DoorProcess::Seat::caller, {}, Signalled<SIGINT>},
    {"Sigquit", DoorProcess::Seat::caller, {}, Signalled<SIGQUIT>},
    {"CtrlCThenSigintOnStandardIo", DoorProcess::Seat::sysopTerminal, {"DOOR_COM1=stdio"},
     CtrlCThenSigint},
};

void PrintTo(const CallEnding& c, std::ostream* out) { *out << c.name; }

class CallEndingTest : public ::testing::TestWithParam<CallEnding> {};

// The run ends at once without a farewell, hands the drop file back and
// keeps the play record: calling again gives no fresh tries.
TEST_P(CallEndingTest, DuringTheSecondTryStillCountsAsTodaysRun) {
  const CallEnding& ending = GetParam();
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("numbers.dat", "500,500,500,500\r\n");
  RunWindow window;
  {
    DoorProcess door(folder.Name(), {"ppick.cfg"}, ending.seat, ending.environment);
    ASSERT_TRUE(ToTheMenu(door));
    door.Send("g");
    ASSERT_TRUE(door.WaitFor("Tries left"));
    door.Send("t100100100100");
    ASSERT_TRUE(door.WaitFor("to Continue"));
    door.Send("\rt10");
    ASSERT_TRUE(door.WaitFor(" 2"));  // tries left
    ending.end(door);
    auto ended = std::chrono::steady_clock::now();
    EXPECT_EQ(door.Finish(5000), 0) << folder.Read("door.log");
    EXPECT_LT(std::chrono::steady_clock::now() - ended, std::chrono::milliseconds(2500));
    EXPECT_EQ(door.SinceLastWait().find("reloads."), std::string::npos);
  }
  window.Close();
  EXPECT_EQ(window.Mismatch([](const RunMinutes& at) {
              return Files{{"node1/DOOR.SYS", DoorSysWrittenBack(at)}};
            }, folder), "");
  EXPECT_EQ(folder.Read("player.dat"), PlayRecord("Ann Smith"));
  EXPECT_FALSE(folder.There("WICKET.ERR"));
  ExpectRefusedWhenCallingAgain(folder);
}

INSTANTIATE_TEST_SUITE_P(Each, CallEndingTest, ::testing::ValuesIn(kCallEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------
// A game file that is not a file: refused at once as missing, with the
// file's location, before the door reads a byte of it.

struct BrokenGameFile {
  const char* name;
  const char* file;
  bool fifo;  // else a link to /dev/zero
  std::vector<std::string> keys;
  int location;
};

const BrokenGameFile kBrokenGameFiles[] = {
    {"ConfigurationIsAFifo", "ppick.cfg", true, {}, 201},  // read before the opening screen
    {"NumbersAreAFifo", "numbers.dat", true, {"\r", "g"}, 202},
    {"PrizeIsEndlessZeros", "prize.dat", false, {"\r"}, 203},
    {"PlayLogIsEndlessZeros", "player.dat", false, {"\r"}, 204},
    {"LastWinnerIsAFifo", "lastwin.dat", true, {"\r"}, 205},
};

void PrintTo(const BrokenGameFile& c, std::ostream* out) { *out << c.name; }

class BrokenGameFileTest : public ::testing::TestWithParam<BrokenGameFile> {};

TEST_P(BrokenGameFileTest, IsRefusedAsMissingAtOnce) {
  const BrokenGameFile& broken = GetParam();
  GameFolder folder;
  // The door's own configuration apart, so that ppick.cfg is the game's.
  folder.Write("node1.cfg", ConfigurationFor("node1/DOOR.SYS"));
  folder.Write("node1/DOOR.SYS", CallersDoorSys());
  const fs::path path = folder.Path() / broken.file;
  fs::remove(path);
  if (broken.fifo)
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  else
    fs::create_symlink("/dev/zero", path);
  {
    DoorProcess door(folder.Name(), {"node1.cfg"});
    for (const std::string& keys : broken.keys) {
      ASSERT_TRUE(door.WaitFor(keys == "g" ? "I'll try another day!" : "to Continue"))
          << door.Received();
      door.Send(keys);
    }
    // Refused at once: what takes time is the error banner's two seconds.
    auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(door.Finish(5000), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(3000));
    EXPECT_LT(door.PeakMemoryKilobytes(), 8 * 1024);
  }
  EXPECT_NE(folder.Read("WICKET.ERR")
                .find("Wicket: ERROR #  53  in Line " + std::to_string(broken.location) + "  ON "),
            std::string::npos)
      << folder.Read("WICKET.ERR");
  EXPECT_EQ(folder.Read("node1/DOOR.SYS"), CallersDoorSys());
  EXPECT_EQ(fs::symlink_status(path).type(),
            broken.fifo ? fs::file_type::fifo : fs::file_type::symlink);
  if (std::string(broken.file) != "player.dat") {
    EXPECT_FALSE(folder.There("player.dat"));
  }
}

INSTANTIATE_TEST_SUITE_P(Each, BrokenGameFileTest, ::testing::ValuesIn(kBrokenGameFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Years of play records are read as they come, never held whole.
TEST(PlayLogRunTest, LongLogIsReadAsAStream) {
  GameFolder folder;
  InstallCaller(folder);
  std::string records;
  for (int i = 0; records.size() < 40u * 1024 * 1024; ++i)
    records += PlayRecord("Caller number " + std::to_string(i));
  folder.Write("player.dat", records + PlayRecord("Ann Smith"));
  records = std::string();
  {
    DoorProcess door(folder.Name(), {"ppick.cfg"});
    ASSERT_TRUE(RefusedAfterTheOpeningScreen(door));
    EXPECT_EQ(door.Finish(), 0);
    EXPECT_LT(door.PeakMemoryKilobytes(), 8 * 1024);
  }
}

// ---------------------------------------------------------------------
// A small disk that fills at each write: a tmpfs over the game folder, in
// a mount namespace of this test process's own. Needs root.

class SmallDisk {
 public:
  // Empty when a tmpfs can be mounted here, else why not.
  static std::string WhyNot() {
    static const std::string why = [] {
      if (geteuid() != 0) return std::string("needs root to mount a small tmpfs");
      if (unshare(CLONE_NEWNS) != 0) return "no mount namespace: " + std::string(strerror(errno));
      if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "mounts would reach the machine: " + std::string(strerror(errno));
      return std::string();
    }();
    return why;
  }

  // Mounts a 1 MB tmpfs over the folder, with what the folder held.
  explicit SmallDisk(const GameFolder& folder) : path_(folder.Path()) {
    Files files = folder.Files();
    mounted_ = mount("ppick-small-disk", path_.c_str(), "tmpfs", 0, "size=1m,mode=0755") == 0;
    for (const auto& [name, content] : files) folder.Write(name, content);
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

  // Fills the disk but for `pages` free pages (a page per new small file).
  void FillLeaving(int pages) {
    const std::string filler = (path_ / "filler").string();
    int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string chunk(65536, 'f');
    while (write(fd, chunk.data(), chunk.size()) > 0) {
    }
    off_t size = lseek(fd, 0, SEEK_END);
    long page = sysconf(_SC_PAGESIZE);
    off_t pagesUsed = (size + page - 1) / page;
    ASSERT_EQ(ftruncate(fd, (pagesUsed - pages) * page), 0);
    close(fd);
    struct statvfs disk {};
    ASSERT_EQ(statvfs(path_.c_str(), &disk), 0);
    ASSERT_EQ(disk.f_bavail * disk.f_frsize, static_cast<unsigned long>(pages * page));
  }
  void Free() { fs::remove(path_ / "filler"); }

 private:
  fs::path path_;
  bool mounted_ = false;
};

struct FullDisk {
  const char* name;
  int freePages;
  bool wins;     // else the caller quits at the menu
  int location;  // where the write fails
};

const FullDisk kFullDisks[] = {
    {"AtThePlayRecord", 0, false, 204}, {"AtTheBulletin", 0, true, 207},
    {"AtTheWinnerList", 1, true, 206},  {"AtTheLastWinner", 2, true, 205},
    {"AtTheNumbers", 3, true, 202},
};

void PrintTo(const FullDisk& c, std::ostream* out) { *out << c.name; }

class FullDiskTest : public ::testing::TestWithParam<FullDisk> {};

// The write that fails leaves every file as it was, no temporary file
// beside them and the error in the log; the next call, with room again,
// goes as if nothing had happened.
TEST_P(FullDiskTest, WriteThatFailsChangesNothing) {
  if (std::string why = SmallDisk::WhyNot(); !why.empty()) GTEST_SKIP() << why;
  const FullDisk& full = GetParam();
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("numbers.dat", kWinningNumbers);
  // A play log that ends just short of a page: the record must spill over.
  std::string log = PlayRecord("Bob");
  log += "\"" + TodayText(-1) + "\"\r\n\"" + std::string(4096 - 10 - log.size() - 18, 'x') +
         "\"\r\n";
  ASSERT_EQ(log.size(), 4086u);
  folder.Write("player.dat", log);
  folder.Write("winner.dat", "\"Al\"\r\n");
  folder.Write("WICKET.ERR", "\r\n");  // the log line fits in its page
  SmallDisk disk(folder);
  ASSERT_TRUE(disk.Mounted()) << strerror(errno);
  // The door's standard error (it says which line it opened) and its log
  // keep a page each.
  folder.Write("door.log", "\n");
  folder.Write("ppick.log", "\n");
  Files before = folder.Files();
  before.erase("WICKET.ERR");
  disk.FillLeaving(full.freePages);
  {
    DoorProcess door(folder.Name(), {"ppick.cfg"});
    if (full.wins) {
      ASSERT_TRUE(ToTheWinnersEnding(door));
      door.Send("\r");
    } else {
      ASSERT_TRUE(ToTheMenu(door));
      door.Send("q");
    }
    EXPECT_EQ(door.Finish(), 1);
  }
  disk.Free();
  EXPECT_NE(folder.Read("WICKET.ERR")
                .find("Wicket: ERROR #  61  in Line " + std::to_string(full.location) + "  ON "),
            std::string::npos)
      << folder.Read("WICKET.ERR");
  Files after = folder.Files();
  after.erase("WICKET.ERR");
  after.erase("ppick.lck");
  EXPECT_EQ(after, before);

  // Room again: the caller was recorded nowhere and may play.
  {
    DoorProcess door(folder.Name(), {"ppick.cfg"});
    ASSERT_TRUE(ToTheMenu(door));
    door.Send("q");
    EXPECT_EQ(door.Finish(), 0);
  }
  EXPECT_EQ(folder.Read("player.dat"), log + PlayRecord("Ann Smith"));
}

INSTANTIATE_TEST_SUITE_P(Each, FullDiskTest, ::testing::ValuesIn(kFullDisks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------
// Ten nodes whose callers win within milliseconds of each other: one win
// is recorded, whole, and the nine others are told they came too late.
TEST(WinnersAtOnceTest, OneOfTenIsRecordedAndTheOthersAreTold) {
  constexpr int kNodes = 10;
  GameFolder folder;
  folder.Write("numbers.dat", kWinningNumbers);
  std::vector<std::unique_ptr<DoorProcess>> doors;
  for (int node = 1; node <= kNodes; ++node) {
    std::string name = "node" + std::to_string(node);
    folder.Write(name + ".cfg", ConfigurationFor(name + "/DOOR.SYS"));
    folder.Write(name + "/DOOR.SYS", DoorSysFor("Caller " + std::to_string(node), 10));
    doors.push_back(
        std::make_unique<DoorProcess>(folder.Name(), std::vector<std::string>{name + ".cfg"}));
  }
  // A door has its terminal query answered only while the test reads its
  // line: all ten are read in turn until each shows its opening screen.
  std::vector<bool> opened(kNodes, false);
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
       std::count(opened.begin(), opened.end(), false) > 0;) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "not every door opened";
    for (int i = 0; i < kNodes; ++i)
      if (!opened[i]) opened[i] = doors[i]->WaitFor("to Continue", 20);
  }
  for (auto& door : doors) {
    door->Send("\r");
    ASSERT_TRUE(door->WaitFor("I'll try another day!"));
    ASSERT_TRUE(MenuToTheWinnersEnding(*door));
  }
  for (auto& door : doors) door->Send("\r");

  int recorded = 0, tooLate = 0;
  std::string winner;
  for (int node = 1; node <= kNodes; ++node) {
    DoorProcess& door = *doors[node - 1];
    const size_t from = door.Received().size();
    ASSERT_TRUE(door.WaitFor("to Continue")) << node;
    const std::string said = door.Received().substr(from);
    if (said.find("Your Sysop has already been notified!") != std::string::npos) {
      ++recorded;
      winner = "Caller " + std::to_string(node);
    }
    if (said.find("another caller won these numbers a moment before you!") != std::string::npos) {
      ++tooLate;
      for (TerminalRules rules : kBothRules)
        EXPECT_NE(TerminalEmulator::Rendered(rules, door.Received())
                      .Row(9)
                      .find("Sorry...another caller won these numbers a moment before you!"),
                  std::string::npos)
            << RulesName(rules);
    }
    door.Send("\r");
    EXPECT_EQ(door.Finish(), 0) << node;
  }
  EXPECT_EQ(recorded, 1);
  EXPECT_EQ(tooLate, kNodes - 1);
  EXPECT_EQ(folder.Read("winner.dat"), "\"" + winner + "\"\r\n");
  EXPECT_EQ(folder.Read("lastwin.dat"), "\"" + winner + "\"\r\n");
  EXPECT_NE(folder.Read("pick.ans").find("latest winner: @0F@" + winner + "\r\n"),
            std::string::npos);
  EXPECT_NE(folder.Read("numbers.dat"), kWinningNumbers);
  EXPECT_EQ(CountOf(folder.Read("player.dat"), "\r\n"), 2 * kNodes);
}

// ---------------------------------------------------------------------
// A caller on a pty line presses Ctrl-S during the answer's spinner and
// types the rest of the try and more while the output is held; Ctrl-Q
// lets it go on.
TEST(FlowControlRunTest, CtrlSThenCtrlQResumesTheOutput) {
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("numbers.dat", "500,500,500,500\r\n");
  DoorProcess door(folder.Name(), {"ppick.cfg"}, DoorProcess::Seat::callerOnPty);
  ASSERT_TRUE(ToTheMenu(door));
  door.Send("g");
  ASSERT_TRUE(door.WaitFor("Tries left"));
  door.Send("t\x13" "100");
  ASSERT_TRUE(door.WaitQuiet(300));
  const size_t held = door.Received().size();
  door.Send("100100100" + std::string(6000, 'x'));
  ASSERT_TRUE(door.WaitQuiet(300));
  EXPECT_EQ(door.Received().size(), held) << "output went on after Ctrl-S";
  door.Send("\x11");
  ASSERT_TRUE(door.WaitFor("to Continue", 5000)) << door.SinceLastWait();
  EXPECT_EQ(CountOf(door.Received().substr(held), "HIGHER"), 4);
  door.Send("\r");
  ASSERT_TRUE(door.WaitFor(" 2"));  // tries left: the typed try counted
  door.Send("q");
  EXPECT_EQ(door.Finish(), 0);
}

// The same with a real caller's program: picocom in a tmux pane, on a pty
// that socat links to the door's line.
TEST(FlowControlRunTest, PicocomCallersCtrlSHoldsTheOutputAndCtrlQLetsItGo) {
  for (const char* program : {"socat", "picocom", "tmux"})
    if (!OnPath(program)) GTEST_SKIP() << program << " is not installed";
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("numbers.dat", "500,500,500,500\r\n");
  const std::string doorLine = folder.Name() + "/door-line";
  const std::string callerLine = folder.Name() + "/caller-line";
  pid_t socat = fork();
  if (socat == 0) {
    int nothing = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) dup2(nothing, fd);
    execlp("socat", "socat", ("pty,raw,echo=0,link=" + doorLine).c_str(),
           ("pty,raw,echo=0,link=" + callerLine).c_str(), nullptr);
    _exit(127);
  }
  struct Ended {
    pid_t pid;
    ~Ended() {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  } socatEnded{socat};
  ASSERT_TRUE(Eventually([&] { return fs::exists(doorLine) && fs::exists(callerLine); }, 3000))
      << "socat made no ptys";
  TmuxSession pane(folder.Name());
  pane.Start("picocom -q -l -b 38400 -f n " + callerLine);
  usleep(300 * 1000);  // picocom has the line open before the door's first query
  DoorProcess door(folder.Name(), {"ppick.cfg"}, DoorProcess::Seat::caller,
                   {"DOOR_COM1=" + doorLine});
  ASSERT_TRUE(pane.PaneShows("to Continue")) << pane.Pane();
  pane.Press("Enter");
  ASSERT_TRUE(pane.PaneShows("try another day"));
  pane.Type("g");
  ASSERT_TRUE(pane.PaneShows("Tries left"));
  pane.Type("t");
  pane.Press("C-s");
  pane.Type("100100100100");
  usleep(500 * 1000);
  EXPECT_EQ(pane.Pane().find("HIGHER"), std::string::npos) << pane.Pane();
  pane.Press("C-q");
  ASSERT_TRUE(pane.PaneShows("to Continue")) << pane.Pane();
  EXPECT_EQ(CountOf(pane.Pane(), "HIGHER"), 4) << pane.Pane();
  pane.Press("Enter");
  pane.Type("q");
  EXPECT_EQ(door.Finish(), 0);
}

}  // namespace
