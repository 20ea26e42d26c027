// The program built for another machine (PPICK_BINARY, under qemu-user)
// and this machine's program (PPICK_REFERENCE_BINARY) take the same call:
// the caller gets the same bytes from both, and each game folder is left
// with the same files, byte for byte: every drop file written back, the
// PCBoard users file, the game's files, the sysop's notices. Names and
// keys carry CP437 bytes above 127, whose char is signed on one machine
// and unsigned on the other.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>

#include "dropfile/pcboard_fixture.h"
#include "e2e/bbs_host.h"
#include "e2e/e2e_support.h"
#include "game/door_sys_text.h"

namespace {

const std::string kTarget = PPICK_BINARY;
const std::string kReference = PPICK_REFERENCE_BINARY;

const std::string kNumbers = "500,500,500,500\r\n";
const std::string kName = "J\x81rgen Gro\xe1";  // Jürgen Groß
const std::string kUpperName = "J\x9aRGEN GRO\xe1";
const std::string kCity = "K\x94ln";  // Köln

// One step of a call: the door's text the caller waits for, then the keys
// the caller sends; no keys after the last text.
struct Step {
  std::string awaited;
  std::string keys;
};

// From the opening screen to the end of the game; the caller first presses
// a key the menu does not know, a byte above 127.
std::vector<Step> Playing(const std::vector<Step>& game) {
  std::vector<Step> steps = {{"to Continue", "\r"}, {"I'll try another day!", "\x81g"}};
  steps.insert(steps.end(), game.begin(), game.end());
  return steps;
}

// Three tries against 500,500,500,500, each with numbers too low, too high
// and right; after each, the next try waits for the last try's numbers
// on the screen. Then the door ends with its farewell.
const std::vector<Step> kThreeTriesLost = Playing({{"Tries left", "t100600500499"},
                                                   {"to Continue", "\r"},
                                                   {"499", "t600500100999"},
                                                   {"to Continue", "\r"},
                                                   {"999", "t500500500501"},
                                                   {"to Continue", "\r"},
                                                   {"Try Again For:", ""},
                                                   {"to Continue", "\r"},
                                                   {"reloads.", ""}});

const std::vector<Step> kWin = Playing({{"Tries left", "t500500500500"},
                                        {"You've Won:", ""},
                                        {"to Continue", "\r"},
                                        {"Your Sysop has already been notified!", ""},
                                        {"to Continue", "\r"},
                                        {"reloads.", ""}});

// The caller's line drops while the door waits for the second number.
const std::vector<Step> kHangUpInATry = Playing({{"Tries left", "t500"}, {"YOU GOT IT!!!", ""}});

enum class Line { socketPair, pty };

struct Call {
  const char* name;
  Files files;  // beside the game's files, in the game folder
  Line line;
  std::vector<Step> steps;
  bool hangsUp;
  // DOOR_COM1 names the line unless the drop file does (DOOR32.SYS).
  bool lineFromDropFile;
};

std::string Configuration(const std::string& dropFile, const std::string& more = "100\r\n") {
  return JoinCrLf({dropFile, "Die M\x81hle BBS", "Jane", "Sysop"}) + more;
}

Files DoorSysCall() {
  return {{"node1/DOOR.SYS", DoorSysFor(kName, 10)},
          {"ppick.cfg", Configuration("node1/door.sys")}};
}

Files PcboardCall() {
  using namespace pcboard_fixture;
  std::string pcbSys = PcboardSys();
  PutPadded(pcbSys, 84, 25, kUpperName);
  return {{"node1/PCBOARD.SYS", pcbSys},
          {"node1/PCBOARD.DAT", PcboardDat("users")},
          {"users", UsersFile()},
          {"ppick.cfg", Configuration("node1/PCBOARD.SYS")}};
}

Files UsersSysCall() {
  Files files = PcboardCall();
  std::string usersSys = pcboard_fixture::UsersSys(1500);
  pcboard_fixture::Put(usersSys, 40, kUpperName);
  pcboard_fixture::PutPadded(usersSys, 66, 25, kCity);
  files["node1/USERS.SYS"] = usersSys;
  files["ppick.cfg"] = Configuration("node1/USERS.SYS");
  return files;
}

// The text formats, each with its caller's values in the lines the door
// reads and writes.
const Call kCalls[] = {
    {"DoorSys", DoorSysCall(), Line::socketPair, kThreeTriesLost, false, false},
    {"Dorinfo",
     {{"node1/DORINFO1.DEF",
       JoinCrLf({"DIE MUHLE BBS", "JANE", "SYSOP", "COM1", "38400 BAUD,N,8,1", "0", "J\x9aRGEN",
                 "GRO\xe1", kCity, "1", "10", "60"})},
      {"ppick.cfg", Configuration("node1/DORINFO1.DEF")}},
     Line::socketPair, kThreeTriesLost, false, false},
    {"Callinfo",
     {{"node1/CALLINFO.BBS",
       JoinCrLf({kUpperName, "3", kCity, "50", "60", "COLOR", "SECRET", "17", "12", "LINE10",
                 "14:05", "1,2,3", "2", "500", "120", "4500", "555-1234", "12/21/26", "Y", "Z",
                 "12-20-26", "42", "24", "LINE24", "7", "9", "LINE27", "REMOTE", "COM1",
                 "01/02/70", "38400", "LINE32", "MNP/V42", "LINE34", "3", "LINE36"})},
      {"ppick.cfg", Configuration("node1/CALLINFO.BBS")}},
     Line::socketPair, kThreeTriesLost, false, false},
    {"Sfdoors",
     {{"node1/SFDOORS.DAT",
       JoinCrLf({"17", kUpperName, "SECRET", "J\x9aRGEN", "2400", "1", "60", "1024", "LINE9",
                 "TRUE", "50", "7", "9", "3", "45000", "3600", "L17", "L18", "L19", "L20",
                 "FALSE", "L22", "L23", "2", "77", "2", "500", "120", "300", "400", "555-1234",
                 kCity, "L33"})},
      {"ppick.cfg", Configuration("node1/SFDOORS.DAT")}},
     Line::socketPair, kThreeTriesLost, false, false},
    {"UserinfoWithItsDoorSys",
     {{"node1/DOOR.SYS", DoorSysFor(kName, 10)},
      {"node1/USERINFO.DAT",
       JoinCrLf({kUpperName, "2400", "L3", "L4", "Y", "09:15 12/21/26", "L7", "45", "L9", "10",
                 "11", "L12", "13", "L14", "JG", "L16", "170", "180", "12-01-26"})},
      {"ppick.cfg", Configuration("node1/USERINFO.DAT")}},
     Line::socketPair, kThreeTriesLost, false, false},
    // Port and node come from lines 5 and 6 of the door's file, so the
    // game's ppick.cfg is a file of its own.
    {"Gtuser",
     {{"node1/GTUSER.BBS", "A " + kUpperName + " X 19200,2400 ANSI 12-20-26 60 45 Z " +
                                HoursMinutes(MinuteOfDayNow()) + "\r\n"},
      {"door.cfg", Configuration("node1/GTUSER.BBS", "1\r\n1\r\n")},
      {"ppick.cfg", Configuration("unused")}},
     Line::socketPair, kThreeTriesLost, false, false},
    {"Tribbs",
     {{"node1/TRIBBS.SYS",
       JoinCrLf({"17", kUpperName, "SECRET", "50", "Y", "N", "60", "555-1234", kCity,
                 "01/02/70", "2", "1", "2400", "2400", "L15", "Y", "THE BBS", "ANN SYSOP"})},
      {"ppick.cfg", Configuration("node1/TRIBBS.SYS")}},
     Line::socketPair, kThreeTriesLost, false, false},
    // The socket handed over as descriptor 3, which the file names.
    {"Door32Sys",
     {{"node1/DOOR32.SYS", JoinCrLf({"2", "3", "19200", "Test Host 1.0", "7", kName, "j\x81rgen",
                                     "10", "60", "1", "1"})},
      {"ppick.cfg", Configuration("node1/DOOR32.SYS")}},
     Line::socketPair, kThreeTriesLost, false, true},
    {"PcboardSys", PcboardCall(), Line::socketPair, kThreeTriesLost, false, false},
    {"UsersSysWithItsPcboardSys", UsersSysCall(), Line::socketPair, kThreeTriesLost, false, false},
    // On a pty: a win, and hang-ups that write the drop files back.
    {"WinOnAPty", DoorSysCall(), Line::pty, kWin, false, false},
    {"HangUpInATryOnAPty", DoorSysCall(), Line::pty, kHangUpInATry, true, false},
    {"PcboardHangUpInATry", PcboardCall(), Line::socketPair, kHangUpInATry, true, false},
    {"UsersSysHangUpInATryOnAPty", UsersSysCall(), Line::pty, kHangUpInATry, true, false},
};

void PrintTo(const Call& call, std::ostream* out) { *out << call.name; }

// What one program made of the call.
struct Outcome {
  std::string failure;  // the step that did not come, or how the door ended
  std::string received;
  Files files;
};

// The door's own logs carry the clock's seconds and the pty's name, which
// differ from one run to the next; they are compared without them.
std::string WithoutRunDetails(const std::string& name, const std::string& content) {
  if (name != "door.log" && name != "ppick.log") return content;
  static const std::regex kStamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
  static const std::regex kPty(R"(/dev/pts/\d+)");
  return std::regex_replace(std::regex_replace(content, kStamp, "(time)"), kPty, "(pty)");
}

Outcome Run(const std::string& program, const Call& call) {
  Outcome outcome;
  GameFolder folder;
  folder.Write("numbers.dat", kNumbers);
  for (const auto& [name, content] : call.files) folder.Write(name, content);

  int callerSide = -1, doorSide = -1;
  std::string linePath;
  if (call.line == Line::socketPair) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      outcome.failure = "no socket pair";
      return outcome;
    }
    callerSide = ends[0];
    doorSide = ends[1];
  } else {
    char name[64];
    if (openpty(&callerSide, &doorSide, name, nullptr, nullptr) != 0) {
      outcome.failure = "no pty";
      return outcome;
    }
    fcntl(callerSide, F_SETFD, FD_CLOEXEC);
    fcntl(doorSide, F_SETFD, FD_CLOEXEC);
    linePath = name;
  }
  DoorLaunch launch{.command = {program, call.files.count("door.cfg") ? "door.cfg" : "ppick.cfg"},
                    .directory = folder.Name(),
                    .log = folder.Name() + "/door.log"};
  if (call.line == Line::socketPair) launch.descriptors = {{3, doorSide}};
  if (!call.lineFromDropFile)
    launch.settings = {"DOOR_COM1=" + (call.line == Line::socketPair ? "fd:3" : linePath)};
  CallerEnd caller(callerSide, call.line == Line::socketPair);
  int exitCode;
  {
    StartedDoor door(launch);
    // The pty's door side stays open until the door has opened it, so that
    // the caller's side reads no hang-up before.
    if (call.line == Line::socketPair) close(doorSide);
    for (const Step& step : call.steps) {
      if (!caller.WaitFor(step.awaited, 20000)) {
        outcome.failure = "no \"" + step.awaited + "\" after: " + caller.SinceLastWait();
        break;
      }
      caller.Send(step.keys);
    }
    if (call.hangsUp) {
      caller.WaitQuiet(500, 5000);  // all the door sent before it waits
      caller.HangUp();
    }
    exitCode = door.Finish(30000);
  }
  if (call.line == Line::pty) close(doorSide);
  caller.WaitQuiet(200, 2000);  // what came after the last step
  if (outcome.failure.empty() && exitCode != 0)
    outcome.failure = "the door ended with " + std::to_string(exitCode);
  outcome.received = caller.Received();
  outcome.files = folder.Files();
  outcome.files["door.log"] = folder.Read("door.log");
  for (auto& [name, content] : outcome.files) content = WithoutRunDetails(name, content);
  return outcome;
}

// The two runs inside one minute of the clock, so that the times they
// write back are the same: a pair that the minute's turn parted runs again.
std::pair<Outcome, Outcome> ReferenceAndTarget(const Call& call) {
  for (int attempt = 1;; ++attempt) {
    std::string day = TodayText();
    int minute = MinuteOfDayNow();
    Outcome reference = Run(kReference, call);
    Outcome target = Run(kTarget, call);
    if ((TodayText() == day && MinuteOfDayNow() == minute) || attempt == 3)
      return {reference, target};
  }
}

class ReferenceRunTest : public ::testing::TestWithParam<Call> {};

TEST_P(ReferenceRunTest, GivesTheCallerAndTheFolderTheSameBytes) {
  auto [reference, target] = ReferenceAndTarget(GetParam());
  ASSERT_EQ(reference.failure, "") << reference.files["door.log"];
  ASSERT_EQ(target.failure, "") << target.files["door.log"];
  EXPECT_EQ(target.received, reference.received);
  for (const auto& [name, content] : reference.files) {
    ASSERT_TRUE(target.files.count(name)) << name << " is missing";
    if (name == "numbers.dat" && content != kNumbers) {
      // A win draws new numbers, from the system's entropy too.
      EXPECT_TRUE(std::regex_match(target.files[name], std::regex(R"((\d{1,3},){3}\d{1,3}\r\n)")))
          << target.files[name];
      EXPECT_NE(target.files[name], kNumbers);
      continue;
    }
    EXPECT_EQ(target.files[name], content) << name;
  }
  EXPECT_EQ(target.files.size(), reference.files.size());
}

INSTANTIATE_TEST_SUITE_P(EachCall, ReferenceRunTest, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
