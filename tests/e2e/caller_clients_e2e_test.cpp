// Callers on the clients they use today, each in a UTF-8 tmux pane as the
// caller's terminal: the Debian telnet client on an inherited TCP socket
// and on standard I/O through socat (the README's recipe), and picocom on a
// serial line made of a socat pty pair. What the caller sees is read from
// the pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "support/loopback.h"
#include "support/readme_blocks.h"

namespace fs = std::filesystem;

namespace {

// A TCP port nobody listens on just now.
int FreePort() {
  int port = 0;
  close(LoopbackListener(port));
  return port;
}

// Whether something listens on TCP `port`, from the kernel's table (a
// probing connection would be taken as the caller).
bool Listening(int port) {
  std::ifstream table("/proc/net/tcp");
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (local.ends_with(wanted) && state == "0A") return true;
  }
  return false;
}

// How the BBS side and the caller's client are started: sh command lines
// for the BBS pane (in the folder holding game/ and build/ppick) and the
// caller's pane; the caller starts once `port` listens (0: at once).
struct Launch {
  std::string bbs, caller;
  int port = 0;
  std::string callerName;
  bool writesExitCode = true;  // to exit.code beside game/
};

Launch InheritedTcpSocket() {
  int port = FreePort();
  std::string listen = "TCP-LISTEN:" + std::to_string(port) + ",reuseaddr";
  // socat hands the accepted socket over as the door's standard I/O; the
  // BBS's way is to pass it as descriptor 3, with nothing on 0 and 1.
  return {"cd game; DOOR_COM1=fd:3 socat " + listen +
              " SYSTEM:'exec 3<&0 </dev/null >door.log 2>&1; exec ../build/ppick ppick.cfg'"
              ",nofork; echo $? > ../exit.code",
          "telnet 127.0.0.1 " + std::to_string(port), port, "Ann Smith"};
}

// The README's test call, on a free port in place of its 2323, in game/
// holding the program and the samples as the install leaves them.
Launch ReadmeRecipe() {
  int port = FreePort();
  std::string files = NamedReadmeBlock("test-call-files").text;
  std::string door = NamedReadmeBlock("test-call-door").text;
  std::string caller = NamedReadmeBlock("test-call-caller").text;
  EXPECT_NE(door.find("2323"), std::string::npos) << door;
  EXPECT_NE(caller.find("2323"), std::string::npos) << caller;
  std::string installed =
      "cp -R '" PPICK_SOURCE_DIR "/examples' game/; ln -s ../build/ppick game/\n";
  return {installed + Replaced(files, {{"/bbs/doors/ppick", "game"}}) +
              Replaced(door, {{"2323", std::to_string(port)}}),
          Replaced(caller, {{"2323", std::to_string(port)}}), port, "Test Caller", false};
}

// The door in the BBS pane, which is then the sysop's screen, on one end
// of a pty pair; picocom on the other.
Launch SerialLine() {
  const std::string linked = " while [ ! -e caller-tty ]; do sleep 0.05; done;";
  return {"cd game; socat PTY,link=door-tty,raw,echo=0 PTY,link=caller-tty,raw,echo=0 &" +
              linked + " DOOR_COM1=$PWD/door-tty ../build/ppick ppick.cfg; echo $? > ../exit.code",
          "cd ../game;" + linked + " picocom -q -b 38400 caller-tty", 0, "Ann Smith"};
}

struct ClientCase {
  const char* name;
  const char* needs;  // programs that must be installed
  Launch (*launch)();
};

void PrintTo(const ClientCase& client, std::ostream* out) { *out << client.name; }

// The BBS's pane and the caller's, over a folder holding game/ (the game
// folder, with a DOOR.SYS for Ann Smith) and build/ppick.
class CallerPanesTest : public ::testing::Test {
 protected:
  // Skips the test when `needs` (or tmux or socat) is missing.
  void Prepare(const std::string& needs) {
    for (const std::string& program : {std::string("tmux"), std::string("socat"), needs})
      if (!OnPath(program)) GTEST_SKIP() << program << " is not installed";
    fs::create_directories(folder.Path() / "caller");
    fs::create_directories(folder.Path() / "build");
    fs::create_symlink(PPICK_BINARY, folder.Path() / "build/ppick");
    folder.Write("game/ppick.cfg", ConfigurationFor("DOOR.SYS"));
    folder.Write("game/DOOR.SYS", CallersDoorSys());
    folder.Write("game/numbers.dat", "500,500,500,500\r\n");
  }

  void Start(const Launch& launch) {
    bbs.Start(launch.bbs, 80, 25);
    if (launch.port) {
      ASSERT_TRUE(Eventually([&] { return Listening(launch.port); })) << bbs.Pane();
    }
    caller.Start(launch.caller, 80, 24);
  }

  // Row `row` (1-based) of the caller's pane.
  std::string Row(int row) const {
    std::vector<std::string> rows = Lines(caller.Pane());
    return row <= static_cast<int>(rows.size()) ? rows[row - 1] : "";
  }
  // What the caller's pane shows at `row`, `column`, as long as `text`.
  std::string ShownAt(int row, int column, const std::string& text) const {
    int length = 0;
    for (char c : text) length += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return PaneText(Row(row), column, length);
  }
  // Waits until it is `text`.
  bool Shows(int row, int column, const std::string& text) const {
    if (Eventually([&] { return ShownAt(row, column, text) == text; })) return true;
    ADD_FAILURE() << "row " << row << ", column " << column << ": \"" << ShownAt(row, column, text)
                  << "\", not \"" << text << "\"\n" << caller.Pane();
    return false;
  }

  int ExitCode() const { return PaneExitCode(folder); }

  GameFolder folder{"game"};
  TmuxSession bbs{folder.Name()};
  TmuxSession caller{folder.Name() + "/caller"};
};

class CallerClientTest : public CallerPanesTest, public ::testing::WithParamInterface<ClientCase> {
 protected:
  void SetUp() override { Prepare(GetParam().needs); }
};

// The play screen's art, and where the game writes into it.
const std::string kTitle = "░▒▓ PRIZE PICKER ▓▒░";
constexpr int kTitleColumn = 31, kGuessColumn = 31, kAnswerColumn = 55;

TEST_P(CallerClientTest, WholeGameLandsOnTheArtOfTheCallersScreen) {
  Launch launch = GetParam().launch();
  Start(launch);

  // The opening screen's frame and big letters, as UTF-8 found out.
  ASSERT_TRUE(caller.PaneShows("to Continue", 15000)) << caller.Pane() << bbs.Pane();
  EXPECT_EQ(ShownAt(1, 1, "╔═══"), "╔═══");
  EXPECT_EQ(ShownAt(16, 1, "╚═══"), "╚═══");
  EXPECT_EQ(ShownAt(3, 7, "████  ████"), "████  ████");
  caller.Press("Enter");
  ASSERT_TRUE(caller.PaneShows("try another day")) << caller.Pane();
  caller.Type("g");
  ASSERT_TRUE(Shows(16, 43, "Tries left"));

  // Keys go one at a time and are echoed once: Backspace erases, the
  // cursor keys do nothing.
  caller.Type("t");
  caller.Type("12");
  ASSERT_TRUE(Shows(5, kGuessColumn, "[12 ]"));
  caller.Press("BSpace");
  ASSERT_TRUE(Shows(5, kGuessColumn, "[1  ]"));
  for (const char* key : {"Up", "Left", "F1"}) caller.Press(key);
  caller.Type("00");
  caller.Type("200300400");
  ASSERT_TRUE(caller.PaneShows("to Continue")) << caller.Pane();
  EXPECT_EQ(ShownAt(1, kTitleColumn, kTitle), kTitle);
  const char* guesses[] = {"100", "200", "300", "400"};
  for (int k = 0; k < 4; ++k) {
    std::string number = "Number " + std::to_string(k + 1);
    std::string guess = std::string("[") + guesses[k] + "] ·";
    EXPECT_EQ(ShownAt(5 + k, 18, number), number);
    EXPECT_EQ(ShownAt(5 + k, kGuessColumn, guess), guess);
    EXPECT_EQ(ShownAt(5 + k, kAnswerColumn, "HIGHER "), "HIGHER ");
  }
  EXPECT_EQ(PaneText(Row(22), 1, 80), std::string(80, ' '));  // no stray echo
  caller.Press("Enter");
  ASSERT_TRUE(Shows(12, 36, "1st try    100   200   300   400"));
  ASSERT_TRUE(Shows(16, 43, "Tries left   2"));

  caller.Type("t600600600600");
  ASSERT_TRUE(caller.PaneShows("to Continue")) << caller.Pane();
  EXPECT_EQ(ShownAt(5, kAnswerColumn, "LOWER "), "LOWER ");
  caller.Press("Enter");
  ASSERT_TRUE(Shows(14, 36, "2nd try    600   600   600   600"));
  ASSERT_TRUE(Shows(16, 43, "Tries left   1"));
  EXPECT_TRUE(Shows(12, 36, "1st try    100   200   300   400"));

  caller.Type("t500500500499");
  ASSERT_TRUE(Shows(7, kAnswerColumn, "YOU GOT IT!!!"));
  ASSERT_TRUE(caller.PaneShows("to Continue")) << caller.Pane();
  caller.Press("Enter");
  ASSERT_TRUE(caller.PaneShows("Try Again For:")) << caller.Pane();
  caller.Press("Enter");

  Eventually([&] { return !folder.Read("game/player.dat").empty(); });
  std::string played = folder.Read("game/player.dat");
  EXPECT_NE(played.find("\"" + launch.callerName + "\""), std::string::npos) << played;
  if (launch.writesExitCode) {
    EXPECT_EQ(ExitCode(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Each, CallerClientTest,
    ::testing::Values(ClientCase{"TelnetOnAnInheritedTcpSocket", "telnet", InheritedTcpSocket},
                      ClientCase{"TelnetOnStdioThroughSocat", "telnet", ReadmeRecipe},
                      ClientCase{"PicocomOnASerialLine", "picocom", SerialLine}),
    [](const ::testing::TestParamInfo<ClientCase>& info) { return info.param.name; });

// UTF-8 typed in the chat reaches the sysop's screen as the PC's letters,
// and comes back to the caller as UTF-8; a character the PC lacks is lost.
class SerialChatTest : public CallerPanesTest {
 protected:
  void SetUp() override { Prepare("picocom"); }
};

TEST_F(SerialChatTest, CallersAccentedLettersReachTheSysop) {
  Start(SerialLine());
  ASSERT_TRUE(caller.PaneShows("to Continue", 15000)) << caller.Pane() << bbs.Pane();
  caller.Press("Enter");
  ASSERT_TRUE(caller.PaneShows("try another day")) << caller.Pane();
  bbs.Press("F10");
  ASSERT_TRUE(caller.PaneShows("Sysop CHAT active at")) << caller.Pane();
  caller.Type("café crème 5€ ok");
  caller.Press("Enter");
  EXPECT_TRUE(bbs.PaneShows("café crème 5 ok")) << bbs.Pane();
  EXPECT_TRUE(caller.PaneShows("café crème 5 ok")) << caller.Pane();
  bbs.Type("très bien");
  bbs.Press("Enter");
  EXPECT_TRUE(caller.PaneShows("très bien")) << caller.Pane();
  bbs.Press("Escape");
  ASSERT_TRUE(caller.PaneShows("Press (")) << caller.Pane();
  caller.Press("Enter");
  ASSERT_TRUE(caller.PaneShows("try another day")) << caller.Pane();
  caller.Type("q");
  EXPECT_EQ(ExitCode(), 0);
}

}  // namespace
