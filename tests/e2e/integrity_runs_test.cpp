// Door runs of the built program with a real fault put in their way: a
// call that ends while the caller plays or right after the ANSI answer, a
// game file that is not a file or a link, a damaged play log, a disk that
// fills at each write, a fault at each file event of a win, ten winners at
// once, a node stopped inside its win or its cut of the play log, one
// caller on two nodes, a winner added during the sysop's review, a
// caller's Ctrl-S. Nothing may be lost, and nobody may get more than the
// game gives.
#include <gtest/gtest.h>
#include <sched.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "game/count_of.h"
#include "game/door_sys_text.h"
#include "game/stopped_node.h"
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

// From the opening screen, past the last winner's screen when there is
// one.
::testing::AssertionResult ToTheWinnersEnding(DoorProcess& door, bool lastWinnerShown = false) {
  if (!door.WaitFor("to Continue"))
    return ::testing::AssertionFailure() << "no opening screen: " << door.Received();
  door.Send("\r");
  if (lastWinnerShown) {
    if (!door.WaitFor("Prize Won:") || !door.WaitFor("to Continue"))
      return ::testing::AssertionFailure() << "no last winner: " << door.SinceLastWait();
    door.Send("\r");
  }
  if (!door.WaitFor("I'll try another day!"))
    return ::testing::AssertionFailure() << "no menu: " << door.SinceLastWait();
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
// The carrier cut right after the terminal's answer to the ANSI query, at
// each byte the door sends after it: every such call got past the ANSI
// test and keeps its play record.

// The caller's terminal on a socket pair of the test's own, read a byte at
// a time; it answers a cursor query once the query has come whole.
class ByteCaller {
 public:
  explicit ByteCaller(int end) : end_(end) {}
  ~ByteCaller() { HangUp(); }

  // One byte, within `milliseconds`; false when none came.
  bool ReadByte(int milliseconds = 3000) {
    pollfd waiting{end_, POLLIN, 0};
    char byte;
    if (end_ < 0 || poll(&waiting, 1, milliseconds) != 1 || read(end_, &byte, 1) != 1) return false;
    received_ += byte;
    if (received_.ends_with("\x1b[6n")) {
      ++answers_;
      [[maybe_unused]] ssize_t sent = send(end_, "\x1b[1;1R", 6, MSG_NOSIGNAL);
    }
    return true;
  }
  int Answers() const { return answers_; }
  size_t Count() const { return received_.size(); }
  const std::string& Received() const { return received_; }
  void HangUp() {
    if (end_ >= 0) close(end_);
    end_ = -1;
  }

 private:
  int end_;
  std::string received_;
  int answers_ = 0;
};

// A door run whose line is `caller`'s socket pair.
std::unique_ptr<DoorProcess> StartOnOwnLine(const GameFolder& folder,
                                            std::unique_ptr<ByteCaller>& caller) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return nullptr;
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  auto door = std::make_unique<DoorProcess>(
      folder.Name(), std::vector<std::string>{"ppick.cfg"}, DoorProcess::Seat::caller,
      std::vector<std::string>{"DOOR_COM1=fd:" + std::to_string(ends[1])});
  close(ends[1]);
  caller = std::make_unique<ByteCaller>(ends[0]);
  return door;
}

TEST(AnsiAnswerHangUpTest, CarrierCutAtEachByteAfterTheAnswerKeepsThePlayRecord) {
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("numbers.dat", "500,500,500,500\r\n");
  // What the door sends after the answer up to the opening screen's
  // prompt, where it waits for the caller.
  size_t sent = 0;
  {
    std::unique_ptr<ByteCaller> caller;
    auto door = StartOnOwnLine(folder, caller);
    while (caller->Answers() == 0) ASSERT_TRUE(caller->ReadByte()) << caller->Received();
    const size_t answered = caller->Count();
    while (caller->Received().find("to Continue") == std::string::npos)
      ASSERT_TRUE(caller->ReadByte()) << caller->Received();
    while (caller->ReadByte(300)) {
    }
    sent = caller->Count() - answered;
    caller->HangUp();
    EXPECT_EQ(door->Finish(), 0);
  }
  ASSERT_GT(sent, 100u);
  // Each byte of the probe for the character set and its clearing, and of
  // the screen's first part; then, the screen being one write, which the
  // door has sent whole before any cut, one cut in 97 and the last byte.
  std::vector<size_t> cuts;
  for (size_t cut = 0; cut <= sent; cut += cut < 128 ? 1 : 97) cuts.push_back(cut);
  cuts.push_back(sent);
  for (size_t cut : cuts) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(sent));
    std::filesystem::remove(folder.Path() / "player.dat");
    folder.Write("node1/DOOR.SYS", CallersDoorSys());
    std::unique_ptr<ByteCaller> caller;
    auto door = StartOnOwnLine(folder, caller);
    while (caller->Answers() == 0) ASSERT_TRUE(caller->ReadByte()) << caller->Received();
    for (size_t read = 0; read < cut; ++read) ASSERT_TRUE(caller->ReadByte());
    caller->HangUp();
    EXPECT_EQ(door->Finish(5000), 0);
    EXPECT_EQ(folder.Read("player.dat"), PlayRecord("Ann Smith"));
  }
}

// ---------------------------------------------------------------------
// A game file that is not a file, or a link that would lead out of the
// game folder: refused with the file's location before the opening screen
// and before the door reads or writes a byte of it.

enum class Made { fifo, linkToDevZero, folder, linkOutside };

struct BrokenGameFile {
  const char* name;
  const char* file;
  Made made;
  int location;
  const char* kind;  // what the reason calls it
};

const BrokenGameFile kBrokenGameFiles[] = {
    {"ConfigurationIsAFifo", "ppick.cfg", Made::fifo, 201, "a FIFO"},
    {"NumbersAreAFifo", "numbers.dat", Made::fifo, 202, "a FIFO"},
    {"PrizeIsEndlessZeros", "prize.dat", Made::linkToDevZero, 203, "a symbolic link"},
    {"PlayLogIsEndlessZeros", "player.dat", Made::linkToDevZero, 204, "a symbolic link"},
    {"LastWinnerIsAFifo", "lastwin.dat", Made::fifo, 205, "a FIFO"},
    {"LockIsAFolder", "ppick.lck", Made::folder, 208, "a folder"},
    {"LockIsAFifo", "ppick.lck", Made::fifo, 208, "a FIFO"},
    // Appended to, it would grow a file outside the game folder.
    {"PlayLogLinksOutside", "player.dat", Made::linkOutside, 204, "a symbolic link"},
    // Read, it would show another file's first line to every caller.
    {"LastWinnerLinksOutside", "lastwin.dat", Made::linkOutside, 205, "a symbolic link"},
    // The door's two logs, appended to with the caller's name.
    {"LogLinksOutside", "ppick.log", Made::linkOutside, 210, "a symbolic link"},
    {"LogIsAFifo", "ppick.log", Made::fifo, 210, "a FIFO"},
    {"ErrorLogLinksOutside", "WICKET.ERR", Made::linkOutside, 211, "a symbolic link"},
    {"ErrorLogIsAFolder", "WICKET.ERR", Made::folder, 211, "a folder"},
};

void PrintTo(const BrokenGameFile& c, std::ostream* out) { *out << c.name; }

class BrokenGameFileTest : public ::testing::TestWithParam<BrokenGameFile> {};

TEST_P(BrokenGameFileTest, IsRefusedAtOnce) {
  const BrokenGameFile& broken = GetParam();
  GameFolder folder;
  GameFolder outside;
  const std::string secret = "\"Not for callers\"\r\n";
  outside.Write("secret", secret);
  // The door's own configuration apart, so that ppick.cfg is the game's.
  folder.Write("node1.cfg", ConfigurationFor("node1/DOOR.SYS"));
  folder.Write("node1/DOOR.SYS", CallersDoorSys());
  const fs::path path = folder.Path() / broken.file;
  fs::remove(path);
  switch (broken.made) {
    case Made::fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case Made::linkToDevZero: fs::create_symlink("/dev/zero", path); break;
    case Made::folder: fs::create_directory(path); break;
    case Made::linkOutside: fs::create_symlink(outside.Path() / "secret", path); break;
  }
  const fs::file_type type = fs::symlink_status(path).type();
  const std::string reason = std::string(broken.file) + ": not a regular file but " + broken.kind;
  // ppick --check finds it as start-up does, and leaves it as it is.
  const Files before = folder.Files();
  const std::string checked =
      CommandOutput({"sh", "-c", "cd '" + folder.Name() + "' && DOOR_COM1=fd:5 '" +
                                     PPICK_BINARY + "' --check node1.cfg; echo exit $?"});
  EXPECT_NE(checked.find(reason), std::string::npos) << checked;
  EXPECT_TRUE(checked.ends_with("\nexit 1\n")) << checked;
  EXPECT_EQ(folder.Files(), before);
  {
    DoorProcess door(folder.Name(), {"node1.cfg"});
    // Refused at once: what takes time is the error banner's two seconds.
    auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(door.Finish(5000), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(3000));
    EXPECT_LT(door.PeakMemoryKilobytes(), 8 * 1024);
    EXPECT_EQ(door.Received().find("Running on"), std::string::npos);
    EXPECT_EQ(door.Received().find("Not for callers"), std::string::npos);
  }
  const std::string told = folder.Read("door.log");
  EXPECT_NE(told.find(reason), std::string::npos) << told;
  if (std::string(broken.file) == "WICKET.ERR") {
    EXPECT_NE(told.find("; not logged: " + reason), std::string::npos) << told;
  } else {
    EXPECT_NE(folder.Read("WICKET.ERR")
                  .find("Wicket: ERROR #  53  in Line " + std::to_string(broken.location) + "  ON "),
              std::string::npos)
        << folder.Read("WICKET.ERR");
  }
  if (std::string(broken.file) == "ppick.log") {
    EXPECT_NE(told.find(reason + "; the door's log misses this run"), std::string::npos) << told;
  }
  EXPECT_EQ(folder.Read("node1/DOOR.SYS"), CallersDoorSys());
  EXPECT_EQ(fs::symlink_status(path).type(), type);
  EXPECT_EQ(outside.Read("secret"), secret);
  if (std::string(broken.file) != "player.dat") {
    EXPECT_FALSE(folder.There("player.dat"));
  }
}

INSTANTIATE_TEST_SUITE_P(Each, BrokenGameFileTest, ::testing::ValuesIn(kBrokenGameFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A play log damaged before and after the caller's record of today (a
// record without its name, a garbage line, a record cut off as it was
// written): the caller is refused as played all the same, and the record
// of this call replaces the damage after it. (A line cut off before
// another record, as older doors left it, takes that record with it.)
struct TornPlayLog {
  const char* name;
  std::string before, after;
};

const TornPlayLog kTornPlayLogs[] = {
    {"RecordsWithoutTheirNames", "\"" + TodayText(-1) + "\"\r\n", "\"" + TodayText() + "\"\r\n"},
    {"GarbageThenACutName", "12-x,garbage\r\n", "\"" + TodayText() + "\"\r\n\"Ann Sm"},
    {"GarbageThenACutDate", "\"" + TodayText(-1) + "\"\r\n\"Bob\"\r\n\xfe\xff garbage,,\r\n",
     "\"" + TodayText().substr(0, 4)},
};

void PrintTo(const TornPlayLog& c, std::ostream* out) { *out << c.name; }

class TornPlayLogTest : public ::testing::TestWithParam<TornPlayLog> {};

TEST_P(TornPlayLogTest, CallerOfTodayIsStillRefused) {
  const TornPlayLog& log = GetParam();
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("player.dat", log.before + PlayRecord("Ann Smith") + log.after);
  {
    DoorProcess door(folder.Name(), {"ppick.cfg"});
    ASSERT_TRUE(RefusedAfterTheOpeningScreen(door));
    EXPECT_EQ(door.Finish(), 0);
    EXPECT_EQ(door.Received().find("Tries left"), std::string::npos);
  }
  EXPECT_EQ(folder.Read("player.dat"), log.before + PlayRecord("Ann Smith") + PlayRecord("Ann Smith"));
}

INSTANTIATE_TEST_SUITE_P(Each, TornPlayLogTest, ::testing::ValuesIn(kTornPlayLogs),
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

// Another node stopped (SIGSTOP) while it cuts a torn play log back holds
// the cut's lock: a caller who quits ends at once all the same, the record
// of the call goes after the torn end on a line of its own, and it counts.
TEST(PlayLogRunTest, NodeStoppedInItsCutHoldsNoOne) {
  GameFolder folder;
  InstallCaller(folder);
  const std::string torn = "\"" + TodayText() + "\"\r\n\"Bo";
  folder.Write("player.dat", torn);
  StoppedNode other(StoppedNode::LockOf((folder.Path() / "player.dat").string()));
  ASSERT_TRUE(other.Holding());
  {
    DoorProcess door(folder.Name(), {"ppick.cfg"});
    ASSERT_TRUE(ToTheMenu(door));
    door.Send("q");
    auto quit = std::chrono::steady_clock::now();
    EXPECT_EQ(door.Finish(5000), 0) << folder.Read("door.log");
    EXPECT_LT(std::chrono::steady_clock::now() - quit, std::chrono::seconds(1));
  }
  EXPECT_EQ(folder.Read("player.dat"), torn + "\r\n" + PlayRecord("Ann Smith"));
  folder.Write("node1/DOOR.SYS", CallersDoorSys());
  DoorProcess again(folder.Name(), {"ppick.cfg"});
  ASSERT_TRUE(RefusedAfterTheOpeningScreen(again));
  EXPECT_EQ(again.Finish(), 0);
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
  after.erase("player.lck");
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
// The same caller on two nodes at once: the first plays, the second is
// refused while the first plays (and recorded like a refused call); once
// the first is done, calling again is refused as played today.
TEST(SameCallerTwiceTest, SecondNodeIsRefusedWhileTheFirstPlays) {
  GameFolder folder;
  for (const std::string node : {"node1", "node2"}) {
    folder.Write(node + ".cfg", ConfigurationFor(node + "/DOOR.SYS"));
    folder.Write(node + "/DOOR.SYS", CallersDoorSys());
  }
  folder.Write("ppick.cfg", ConfigurationFor("node1/DOOR.SYS"));
  DoorProcess first(folder.Name(), {"node1.cfg"});
  ASSERT_TRUE(ToTheMenu(first));
  {
    DoorProcess second(folder.Name(), {"node2.cfg"});
    ASSERT_TRUE(second.WaitFor("to Continue")) << second.Received();
    second.Send("\r");
    ASSERT_TRUE(second.WaitFor("Sorry....You are playing Prize Picker on another node right now!"))
        << second.SinceLastWait();
    ASSERT_TRUE(second.WaitFor("to Continue"));
    second.Send("\r");
    EXPECT_EQ(second.Finish(), 0);
    EXPECT_EQ(second.Received().find("Prize Picker gives you"), std::string::npos);
  }
  first.Send("g");
  ASSERT_TRUE(first.WaitFor("Tries left"));
  first.Send("q");
  EXPECT_EQ(first.Finish(), 0);
  EXPECT_EQ(folder.Read("player.dat"), PlayRecord("Ann Smith") + PlayRecord("Ann Smith"));
  {
    DoorProcess again(folder.Name(), {"node2.cfg"});
    ASSERT_TRUE(RefusedAfterTheOpeningScreen(again));
    EXPECT_EQ(again.Finish(), 0);
  }
}

// ---------------------------------------------------------------------
// Another node stopped (SIGSTOP) inside its win, holding the win lock: a
// second winner waits for it, and the wait ends at once when the call
// does, the sysop told of the win that was not recorded.

struct EndWhileWaiting {
  const char* name;
  std::function<void(DoorProcess&)> end;
};

const EndWhileWaiting kEndsWhileWaiting[] = {
    {"HangUp", Hangs},
    {"Sigterm", Signalled<SIGTERM>},
};

void PrintTo(const EndWhileWaiting& c, std::ostream* out) { *out << c.name; }

class StoppedNodeTest : public ::testing::TestWithParam<EndWhileWaiting> {};

TEST_P(StoppedNodeTest, WinnerWaitingForItsLockEndsAtOnce) {
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("numbers.dat", kWinningNumbers);
  StoppedNode other(StoppedNode::WinLockOf(folder.Name()));
  ASSERT_TRUE(other.Holding());
  {
    DoorProcess door(folder.Name(), {"ppick.cfg"});
    ASSERT_TRUE(ToTheWinnersEnding(door));
    door.Send("\r");
    ASSERT_TRUE(door.WaitFor("Writing Bulletins.  Please Wait..."));
    ASSERT_TRUE(door.WaitQuiet(500));  // waiting for the lock
    GetParam().end(door);
    auto ended = std::chrono::steady_clock::now();
    EXPECT_EQ(door.Finish(5000), 0) << folder.Read("door.log");
    EXPECT_LT(std::chrono::steady_clock::now() - ended, std::chrono::seconds(1));
  }
  EXPECT_NE(folder.Read("door.log").find("The win of Ann Smith with 407, 12, 98, 5 was not "
                                         "recorded: the call ended"),
            std::string::npos)
      << folder.Read("door.log");
  EXPECT_EQ(folder.Read("numbers.dat"), kWinningNumbers);
  EXPECT_FALSE(folder.There("winner.dat"));
  EXPECT_EQ(folder.Read("player.dat"), PlayRecord("Ann Smith"));  // a hang-up counts
}

INSTANTIATE_TEST_SUITE_P(Each, StoppedNodeTest, ::testing::ValuesIn(kEndsWhileWaiting),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------
// Another node's winner comes in while the sysop's review asks whether to
// delete the winner list: the list is kept, with the new winner, and the
// sysop is told.
TEST(WinnerReviewRunTest, WinnerAddedDuringTheQuestionIsKept) {
  GameFolder folder;
  folder.Write("ppick.cfg", ConfigurationFor("node1/DOOR.SYS"));
  folder.Write("node1/DOOR.SYS", DoorSysFor("Jane Sysop", 100));
  folder.Write("winner.dat", "\"Al\"\r\n");
  DoorProcess door(folder.Name(), {"ppick.cfg"});
  ASSERT_TRUE(door.WaitFor("to Continue"));
  door.Send("\r");
  ASSERT_TRUE(door.WaitFor("Al") && door.WaitFor("to Continue"));
  door.Send("\r");
  ASSERT_TRUE(door.WaitFor("Would you like to delete the Winner File? [Y/N]"));
  const std::string withTheNewWinner = "\"Al\"\r\n\"Ann Smith\"\r\n";
  folder.Write("winner.dat.new", withTheNewWinner);
  fs::rename(folder.Path() / "winner.dat.new", folder.Path() / "winner.dat");
  door.Send("y");
  ASSERT_TRUE(door.WaitFor("There is a new winner in Prize Picker since this list!"))
      << door.SinceLastWait();
  ASSERT_TRUE(door.WaitFor("to Continue"));
  door.Send("\r");
  ASSERT_TRUE(door.WaitFor("I'll try another day!"));
  door.Send("q");
  EXPECT_EQ(door.Finish(), 0);
  EXPECT_EQ(folder.Read("winner.dat"), withTheNewWinner);
}

// ---------------------------------------------------------------------
// A fault at each file event of a win, put there by strace (as any user):
// whatever fails, the win's files are all old or all new, and what the
// winner and the sysop are told says which.

struct WinFault {
  const char* name;
  std::set<std::string> calls;  // one system call by each name it may have
  const char* error;
  enum Outcome { notRecorded, recorded, either } outcome;
};

const std::set<std::string> kRenames = {"rename", "renameat", "renameat2"};
const WinFault kWinFaults[] = {
    {"FullDiskAtEachOpen", {"open", "openat"}, "ENOSPC", WinFault::notRecorded},
    {"FullDiskAtEachWrite", {"write"}, "ENOSPC", WinFault::notRecorded},
    {"FullDiskAtEachSync", {"fsync"}, "ENOSPC", WinFault::notRecorded},
    {"FullDiskAtEachModeChange", {"fchmod"}, "ENOSPC", WinFault::notRecorded},
    // Closing what was read cannot fail the win; closing what was written can.
    {"IoErrorAtEachClose", {"close"}, "EIO", WinFault::either},
    // Without a link the old file is renamed aside instead.
    {"FullDiskAtEachLink", {"link", "linkat"}, "ENOSPC", WinFault::recorded},
    {"FullDiskAtEachRename", kRenames, "ENOSPC", WinFault::notRecorded},
    {"IoErrorAtEachRename", kRenames, "EIO", WinFault::notRecorded},
    // What is left once the win is in place is only tidied away.
    {"IoErrorAtEachUnlink", {"unlink", "unlinkat"}, "EIO", WinFault::recorded},
};

void PrintTo(const WinFault& c, std::ostream* out) { *out << c.name; }

// One file event: the system call's name, and which call of that name it
// is in the run (strace's "when").
struct FileEvent {
  std::string call;
  int number;
  std::string line;  // as strace shows it
};

// The game files as a win finds them; pick.ans and winner.dat exist, so
// that each old file has to be kept and put back.
const Files kBeforeTheWin = {{"numbers.dat", kWinningNumbers},
                             {"winner.dat", "\"Al\"\r\n"},
                             {"lastwin.dat", "\"Bob\"\r\n"},
                             {"pick.ans", "the last bulletin\r\n"}};

class WinFaultTest : public ::testing::TestWithParam<WinFault> {
 protected:
  void SetUp() override {
    if (!OnPath("strace")) GTEST_SKIP() << "strace is not installed";
    if (CommandOutput({"sh", "-c", "strace -o /dev/null true 2>&1 && echo traced"}) != "traced\n")
      GTEST_SKIP() << "strace may not trace here (no ptrace)";
    InstallCaller(folder);
    for (const auto& [name, content] : kBeforeTheWin) folder.Write(name, content);
    folder.Write("ppick.lck", "");
    before = folder.Files();
  }

  // The door under strace, with `options` before the program.
  std::unique_ptr<DoorProcess> StartTraced(const std::vector<std::string>& options) {
    auto underStrace = [options] {
      std::vector<std::string> words = {"strace"};
      words.insert(words.end(), options.begin(), options.end());
      words.insert(words.end(), {PPICK_BINARY, "ppick.cfg"});
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execvp("strace", argv.data());
      _exit(127);
    };
    return std::make_unique<DoorProcess>(folder.Name(), std::vector<std::string>{},
                                         DoorProcess::Seat::caller, std::vector<std::string>{},
                                         underStrace);
  }

  // The calls of this row's names from the opening of the win lock to the
  // last of the win's renames and the tidying after it, numbered by name
  // from the start of the run, as a traced winning run makes them.
  std::vector<FileEvent> EventsOfAWin() {
    std::string calls = "open,openat,rename,renameat,renameat2,unlink,unlinkat";
    for (const std::string& call : GetParam().calls) calls += "," + call;
    const std::string log = (folder.Path() / "win.trace").string();
    Reset();
    {
      auto door = StartTraced({"-o", log, "-e", "trace=" + calls});
      EXPECT_TRUE(ToTheWinnersEnding(*door, /*lastWinnerShown=*/true));
      door->Send("\r");
      EXPECT_TRUE(door->WaitFor("Your Sysop has already been notified!"));
      EXPECT_TRUE(door->WaitFor("to Continue"));
      door->Send("\r");
      EXPECT_EQ(door->Finish(), 0);
    }
    std::ifstream trace(log);
    std::map<std::string, int> made;
    std::vector<FileEvent> events;
    bool inTheWin = false, numbersIn = false;
    for (std::string line; std::getline(trace, line);) {
      std::string call = line.substr(0, line.find('('));
      int number = ++made[call];
      if (line.find("\"ppick.lck\"") != std::string::npos) inTheWin = true;
      bool tidying = call.starts_with("unlink") && line.find(".old\"") != std::string::npos;
      if (numbersIn && !tidying) break;
      if (call.starts_with("rename") && line.find(", \"numbers.dat\")") != std::string::npos)
        numbersIn = true;
      if (inTheWin && GetParam().calls.count(call)) events.push_back({call, number, line});
    }
    std::filesystem::remove(log);
    EXPECT_TRUE(numbersIn) << "no win in the trace";
    return events;
  }

  // Back to the game files before the win, and nothing of the last run: each
  // run makes the same calls as the traced one.
  void Reset() {
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      std::string name = entry.path().filename().string();
      if (name != "door.log" && !before.count(name) && name != "node1") made.push_back(entry);
    }
    for (const fs::path& path : made) fs::remove_all(path);
    for (const auto& [name, content] : before) folder.Write(name, content);
  }

  // The four files of the win: as before it, as after it, or neither.
  std::string WinFiles() const {
    Files now;
    for (const auto& [name, content] : kBeforeTheWin) now[name] = folder.Read(name);
    if (now == kBeforeTheWin) return "old";
    if (now["numbers.dat"] != kWinningNumbers && now["winner.dat"] == "\"Al\"\r\n\"Ann Smith\"\r\n" &&
        now["lastwin.dat"] == "\"Ann Smith\"\r\n" &&
        now["pick.ans"].find("latest winner: @0F@Ann Smith\r\n") != std::string::npos)
      return "new";
    std::string mixed;
    for (const auto& [name, content] : now) mixed += name + ": " + content + "\n";
    return mixed;
  }

  // Files beside the game's that a win left: temporary files or old ones.
  std::vector<std::string> LeftBeside() const {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      std::string name = entry.path().filename().string();
      for (const auto& [file, content] : kBeforeTheWin)
        if (name.starts_with(file + ".")) left.push_back(name);
    }
    return left;
  }

  GameFolder folder;
  Files before;  // the folder as each run finds it
};

TEST_P(WinFaultTest, WinIsAllOldOrAllNewAndTheWinnerIsToldWhich) {
  const WinFault& fault = GetParam();
  const std::vector<FileEvent> events = EventsOfAWin();
  ASSERT_FALSE(events.empty()) << "no " << fault.name << " in a win";
  for (const FileEvent& event : events) {
    SCOPED_TRACE(event.line);
    Reset();
    int exitCode;
    std::string said;
    {
      auto door = StartTraced({"-o", "/dev/null", "-e", "trace=" + event.call, "-e",
                               "inject=" + event.call + ":error=" + fault.error +
                                   ":when=" + std::to_string(event.number)});
      ASSERT_TRUE(ToTheWinnersEnding(*door, /*lastWinnerShown=*/true));
      door->Send("\r");
      ASSERT_TRUE(door->WaitFor("Writing Bulletins"));
      if (door->WaitFor("to Continue", 3000)) door->Send("\r");
      exitCode = door->Finish();
      said = door->Received();
    }
    const std::string told = folder.Read("door.log");
    const std::string files = WinFiles();
    if (files == "old") {
      EXPECT_NE(fault.outcome, WinFault::recorded);
      EXPECT_EQ(exitCode, 1);
      // The winner's last screen.
      EXPECT_NE(TerminalEmulator::Rendered(TerminalRules::kAnsiSys, said)
                    .Row(9)
                    .find("Sorry...your win could not be recorded!"),
                std::string::npos);
      EXPECT_NE(told.find("The win of Ann Smith with 407, 12, 98, 5 was not recorded: "),
                std::string::npos)
          << told;
      EXPECT_NE(told.find("may call again today"), std::string::npos) << told;
      const std::string code = std::string(fault.error) == "EIO" ? "57" : "61";
      EXPECT_NE(folder.Read("WICKET.ERR").find("Wicket: ERROR #  " + code + "  in Line 20"),
                std::string::npos)
          << folder.Read("WICKET.ERR");
      EXPECT_EQ(folder.Read("node1/DOOR.SYS"), CallersDoorSys());
      EXPECT_FALSE(folder.There("player.dat"));
      EXPECT_EQ(LeftBeside(), std::vector<std::string>{});
    } else {
      EXPECT_EQ(files, "new");
      EXPECT_NE(fault.outcome, WinFault::notRecorded);
      EXPECT_EQ(exitCode, 0);
      EXPECT_NE(said.find("Your Sysop has already been notified!"), std::string::npos);
      EXPECT_EQ(told.find("not recorded"), std::string::npos) << told;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Each, WinFaultTest, ::testing::ValuesIn(kWinFaults),
                         [](const auto& info) { return std::string(info.param.name); });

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
