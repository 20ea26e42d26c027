// What README.md tells a sysop to type and shows as the door's output,
// run in a scratch folder: the install and the upgrade, the samples and the
// test call, the sysop's screen, and the lines the door leaves in
// WICKET.ERR and its notices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "support/loopback.h"
#include "support/readme_blocks.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The block `name` as the README has it; the test fails without it.
std::string Block(const std::string& name) {
  ReadmeBlock block = NamedReadmeBlock(name);
  EXPECT_FALSE(block.text.empty()) << "README.md has no block " << name;
  return block.text;
}

// Log lines quoted in a block as a pattern: any date and time (in the
// MM-DD-YYYY of WICKET.ERR or the YYYY-MM-DD of ppick.log), each line ending
// in `lineEnd`.
std::regex LogLinePattern(const std::string& quoted, const std::string& lineEnd) {
  std::string pattern = std::regex_replace(Replaced(quoted, {{"\n", lineEnd}}),
                                           std::regex(R"([.()*+?|\\\[\]])"), "\\$&");
  pattern = std::regex_replace(pattern, std::regex(R"(\d\d-\d\d-\d{4})"), R"(\d\d-\d\d-\d{4})");
  pattern = std::regex_replace(pattern, std::regex(R"(\d{4}-\d\d-\d\d)"), R"(\d{4}-\d\d-\d\d)");
  pattern = std::regex_replace(pattern, std::regex(R"(\d\d:\d\d:\d\d)"), R"(\d\d:\d\d:\d\d)");
  return std::regex(pattern);
}

// A shell command run in `folder`, its standard error kept, and the
// caller's end of a socket handed to it as descriptor `socket` (-1: none;
// descriptor 9 is closed either way).
class ScriptRun : public CallerEnd {
 public:
  ScriptRun(const fs::path& folder, const std::string& command, int socket) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    errorPath_ = folder / "stderr.txt";
    pid_ = fork();
    if (pid_ == 0) {
      // Only `socket` is the caller's line in the script: the test's end
      // and every copy but that one close at the exec.
      int line = fcntl(ends[1], F_DUPFD_CLOEXEC, 100);
      if (chdir(folder.c_str()) != 0) _exit(126);
      int error = open(errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int nothing = open("/dev/null", O_RDWR);
      dup2(nothing, 0);
      dup2(nothing, 1);
      dup2(error, 2);
      if (socket >= 0) dup2(line, socket);
      if (socket != 9) close(9);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[1]);
    Attach(ends[0], true);
  }
  ~ScriptRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  int Finish() {
    WaitQuiet(200, 15000);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string StandardError() const { return FileContent(errorPath_); }

 private:
  pid_t pid_ = -1;
  fs::path errorPath_;
};

class ReadmeTest : public ::testing::Test {
 protected:
  void SetUp() override { root = NewTempDirectory("ppick-readme"); }
  void TearDown() override { fs::remove_all(root); }

  // WICKET.ERR's lines, and ppick.log's, as the block `name` quotes them.
  static std::regex QuotedLogLine(const std::string& name) {
    return LogLinePattern(Block(name), "\r\n");
  }
  static std::regex QuotedDoorLog(const std::string& name) { return LogLinePattern(Block(name), "\n"); }
  // The README's paths moved under the scratch root.
  std::string Moved(const std::string& text) const {
    return Replaced(text, {{"/usr/local", root + "/usr/local"}, {"/bbs/", root + "/bbs/"}});
  }
  // Runs the README's commands of `block` with sh -e from the source tree,
  // the build being this one; empty when they all succeed, else what they
  // said.
  std::string RunCommands(const std::string& block) const {
    std::string commands = Replaced(
        Moved(Block(block)), {{"--install build", std::string("--install ") + PPICK_BUILD_DIR}});
    WriteText(root + "/" + block + ".sh", "cd '" PPICK_SOURCE_DIR "'\n" + commands);
    const std::string script = root + "/" + block + ".sh";
    const std::string log = script + ".log";
    std::string said = CommandOutput(
        {"sh", "-c", "sh -e '" + script + "' >'" + log + "' 2>&1 || cat '" + log + "'"});
    return said.empty() ? "" : commands + said;
  }
  std::string GamePath() const { return root + "/bbs/doors/ppick/"; }
  // The game folder as the install makes it, with the test call's files
  // from examples/ in it.
  fs::path TestCallGameFolder() {
    EXPECT_EQ(RunCommands("install"), "");
    EXPECT_EQ(RunCommands("test-call-files"), "");
    return GamePath();
  }
  static void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    FILE* file = fopen(path.c_str(), "wb");
    fputs(text.c_str(), file);
    fclose(file);
  }

  std::string root;
};

// Other sections bring their own blocks and tests; each must be named, or
// nothing could find it.
TEST(ReadmeBlocksTest, EveryBlockHasAName) {
  std::vector<ReadmeBlock> blocks = ReadmeBlocks();
  ASSERT_FALSE(blocks.empty());
  for (const ReadmeBlock& block : blocks)
    EXPECT_FALSE(block.name.empty()) << "README.md line " << block.line << " opens a block without "
                                     << "a <!-- block: NAME --> line before it";
}

TEST_F(ReadmeTest, TheInstallGivesAStrippedDoorTheGameFolderTheSamplesAndTheManualPage) {
  ASSERT_EQ(RunCommands("install"), "");

  std::string program = root + "/usr/local/bin/ppick";
  EXPECT_LE(fs::file_size(program), 11u * 1000 * 1000 / 5);
  std::string sections = CommandOutput({"readelf", "-S", program});
  EXPECT_NE(sections.find(".text"), std::string::npos) << sections;
  EXPECT_EQ(sections.find(".symtab"), std::string::npos) << "not stripped";
  EXPECT_EQ(sections.find(".debug"), std::string::npos) << "not stripped";
  EXPECT_EQ(CommandOutput({program, "--version"}), "Prize Picker v3.1\n");
  EXPECT_EQ(FileContent(GamePath() + "ppick"), FileContent(program));
  for (const char* tree : {"dist", "examples"})
    for (const auto& file : fs::directory_iterator(std::string(PPICK_SOURCE_DIR) + "/" + tree)) {
      std::string name = file.path().filename();
      std::string installed = root + "/usr/local/share/ppick/" +
                              (std::string(tree) == "dist" ? name : "examples/" + name);
      EXPECT_EQ(FileContent(installed), FileContent(file.path())) << installed;
      EXPECT_EQ(FileContent(GamePath() + installed.substr(installed.find("/ppick/") + 7)),
                FileContent(file.path()))
          << name << " in the game folder";
    }
  EXPECT_EQ(fs::status(GamePath() + "examples/start.sh").permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);
  for (const char* doc : {"README.md", "NEWS"})
    EXPECT_EQ(FileContent(root + "/usr/local/share/doc/ppick/" + doc),
              FileContent(std::string(PPICK_SOURCE_DIR) + "/" + doc))
        << doc;

  std::string page = root + "/usr/local/share/man/man1/ppick.1";
  EXPECT_EQ(CommandOutput({"sh", "-c", "groff -man -ww -z '" + page + "' 2>&1"}), "");
  std::string shown = CommandOutput({"sh", "-c", "MANWIDTH=80 man -l '" + page + "' | col -b"});
  for (const char* heading : {"NAME", "SYNOPSIS", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS"})
    EXPECT_NE(shown.find(std::string("\n") + heading + "\n"), std::string::npos)
        << heading << shown;
  // Every way to start the door that --help lists, the manual page lists
  // too (its placeholders in any case).
  std::string usage = CommandOutput({program, "--help"});
  std::string lowerShown = LowerCase(shown);
  std::smatch start;
  for (std::string rest = usage; std::regex_search(rest, start, std::regex(R"(ppick (\S+))"));
       rest = start.suffix())
    EXPECT_NE(lowerShown.find("ppick " + LowerCase(start[1])), std::string::npos) << start[1];
}

// The install run again over a game in use, then the upgrade, keep every
// file of the game: only the program is new, and the screens on request.
TEST_F(ReadmeTest, TheInstallRunAgainAndTheUpgradeReplaceOnlyTheProgram) {
  ASSERT_EQ(RunCommands("install"), "");
  Files game = {{"ppick.cfg", "/bbs/node1/DOOR.SYS\r\nBits and Beer\r\nAnn\r\nOp\r\n90\r\n"},
                {"prize.dat", "\"A new modem\"\r\n\"\"\r\n\"\"\r\n"},
                {"open.ans", "the sysop's own opening screen\r\n"},
                {"examples/node1.cfg", "edited\r\n"},
                {"numbers.dat", "1,2,3,4\r\n"},
                {"player.dat", "\"01-03-2027\"\r\n\"Test Caller\"\r\n"},
                {"winner.dat", "\"Test Caller\"\r\n"},
                {"WICKET.ERR", "Wicket: ERROR #  53  in Line 203  ON 01-03-2027 AT 10:00:00\r\n"}};
  auto keptAsTheGameLeftThem = [&](const std::string& after) {
    for (const auto& [name, content] : game)
      EXPECT_EQ(FileContent(GamePath() + name), content) << name << " after " << after;
  };
  const std::string newProgram = FileContent(root + "/usr/local/bin/ppick");
  auto anOldProgram = [&] {
    fs::remove(GamePath() + "ppick");
    WriteText(GamePath() + "ppick", "an old version");
  };
  for (const auto& [name, content] : game) WriteText(GamePath() + name, content);

  anOldProgram();
  ASSERT_EQ(RunCommands("install"), "");
  keptAsTheGameLeftThem("the install");
  EXPECT_EQ(FileContent(GamePath() + "ppick"), newProgram);

  anOldProgram();
  ASSERT_EQ(RunCommands("upgrade"), "");
  keptAsTheGameLeftThem("the upgrade");
  EXPECT_EQ(FileContent(GamePath() + "ppick"), newProgram);
  EXPECT_EQ(fs::status(GamePath() + "ppick").permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);

  ASSERT_EQ(RunCommands("upgrade-screens"), "");
  game.erase("open.ans");
  keptAsTheGameLeftThem("the screens' upgrade");
  for (const char* screen : {"open.ans", "winner.ans", "main.ans"})
    EXPECT_EQ(FileContent(GamePath() + screen),
              FileContent(std::string(PPICK_SOURCE_DIR) + "/dist/" + screen))
        << screen;
}

// What the README shows of the samples is what examples/ holds.
TEST(ReadmeFactsTest, TheSamplesAreTheOnesTheReadmeShows) {
  const std::string examples = PPICK_SOURCE_DIR "/examples/";
  auto crLf = [](const std::string& text) { return Replaced(text, {{"\n", "\r\n"}}); };
  EXPECT_EQ(FileContent(examples + "start.sh"), Block("host-start-script"));
  EXPECT_EQ(FileContent(examples + "node1.cfg"), crLf(Block("example-node1-cfg")));
  EXPECT_EQ(FileContent(examples + "DOOR.SYS"), crLf(Block("door-sys")));
  EXPECT_EQ(Lines(FileContent(examples + "DOOR.SYS")).size(), 52u);
  EXPECT_EQ(Lines(FileContent(examples + "DOOR32.SYS")).size(), 11u);
  EXPECT_EQ(FileContent(PPICK_SOURCE_DIR "/dist/ppick.cfg"), crLf(Block("ppick-cfg")));
}

// Without a prize an ordinary caller's run stops after the opening screen,
// with the lines the README quotes.
TEST_F(ReadmeTest, WithoutAPrizeTheCallerIsSentBackAndTheLogSaysWhy) {
  fs::path folder = TestCallGameFolder();
  fs::remove(folder / "prize.dat");
  const std::string doorSys = FileContent(folder / "DOOR.SYS");
  ScriptRun run(folder, "sh start.sh 1 fd:5", 5);
  ASSERT_TRUE(run.WaitFor("to Continue")) << run.Received() << run.StandardError();
  run.Send("\r");
  EXPECT_EQ(run.Finish(), 1);
  EXPECT_TRUE(run.SinceLastWait().ends_with("\x1b[2J\x1b[H")) << "the screen is cleared, no more";
  EXPECT_TRUE(std::regex_match(FileContent(folder / "WICKET.ERR"), QuotedLogLine("no-prize-log")))
      << FileContent(folder / "WICKET.ERR");
  EXPECT_TRUE(run.StandardError().ends_with(Block("no-prize-told"))) << run.StandardError();
  std::string reason = Block("no-prize-told").substr(std::string("ppick: ").size());
  EXPECT_TRUE(FileContent(folder / "ppick.log").ends_with(": end: an error: " + reason))
      << FileContent(folder / "ppick.log");
  EXPECT_EQ(FileContent(folder / "DOOR.SYS"), doorSys);
}

TEST_F(ReadmeTest, ASocketThatIsNotOpenIsRefusedWithTheQuotedLines) {
  fs::path folder = TestCallGameFolder();
  ScriptRun run(folder, "sh start.sh 1 fd:9", -1);
  EXPECT_EQ(run.Finish(), 1);
  EXPECT_TRUE(std::regex_match(FileContent(folder / "WICKET.ERR"), QuotedLogLine("refused-start-log")))
      << FileContent(folder / "WICKET.ERR");
  EXPECT_EQ(run.StandardError(), Block("refused-start-told"));
  std::string reason = Block("refused-start-told").substr(std::string("ppick: ").size());
  EXPECT_TRUE(
      FileContent(folder / "ppick.log").ends_with(": end: refused at start, an error: " + reason))
      << FileContent(folder / "ppick.log");
  EXPECT_EQ(run.Received(), "");
}

// The test call as written: socat for the BBS in one pane, the telnet
// client in another; Test Caller plays to the menu and quits, with the
// sample DOOR.SYS and then, as the README says, with DOOR32.SYS.
TEST_F(ReadmeTest, TheTestCallWithTheSamplesPlays) {
  for (const char* program : {"tmux", "socat", "telnet"})
    if (!OnPath(program)) GTEST_SKIP() << program << " is not installed";
  fs::path folder = TestCallGameFolder();
  fs::copy_file(folder / "examples/DOOR32.SYS", folder / "DOOR32.SYS");
  fs::create_directories(root + "/bbs/tmux/caller");
  auto call = [&] {
    int port = 0;
    close(LoopbackListener(port));
    const Replacements onThePort = {{"2323", std::to_string(port)}, {"\n", ""}};
    TmuxSession bbs(root + "/bbs/tmux"), caller(root + "/bbs/tmux/caller");
    bbs.Start("cd '" + folder.string() + "' && " +
              Replaced(Block("test-call-door"), onThePort) + "; exec cat");
    caller.Start("until " + Replaced(Block("test-call-caller"), onThePort) +
                 "; do sleep 0.1; done; exec cat");
    EXPECT_TRUE(caller.PaneShows("to Continue", 15000)) << caller.Pane() << bbs.Pane();
    EXPECT_TRUE(caller.PaneShows("Running on: My Linux BBS")) << caller.Pane();
    caller.Press("Enter");
    EXPECT_TRUE(caller.PaneShows("I'll try another day!")) << caller.Pane();
    caller.Type("q");
    EXPECT_TRUE(caller.PaneShows("Connection closed")) << caller.Pane();
  };

  const std::string doorSys = FileContent(folder / "DOOR.SYS");
  call();
  EXPECT_NE(FileContent(folder / "player.dat").find("\"Test Caller\""), std::string::npos);
  EXPECT_TRUE(std::regex_match(FileContent(folder / "ppick.log"), QuotedDoorLog("test-call-log")))
      << FileContent(folder / "ppick.log");
  std::vector<std::string> back = Lines(FileContent(folder / "DOOR.SYS"));
  ASSERT_EQ(back.size(), 52u);
  EXPECT_EQ(back[16], "12-01-26") << "written back";
  EXPECT_EQ(JoinCrLf(Changed(back, {{17, "12/01/26"}, {19, "60"}, {44, ""}})), doorSys)
      << "the rest as it came";

  fs::remove(folder / "player.dat");
  std::vector<std::string> configuration = Lines(FileContent(folder / "node1.cfg"));
  WriteText(folder / "node1.cfg", JoinCrLf(Changed(configuration, {{1, "DOOR32.SYS"}})));
  call();
  EXPECT_NE(FileContent(folder / "player.dat").find("\"Test Caller\""), std::string::npos);
  EXPECT_EQ(FileContent(folder / "DOOR32.SYS"), FileContent(folder / "examples/DOOR32.SYS"));
  EXPECT_NE(FileContent(folder / "ppick.log").find("from DOOR32.SYS on COM1 (DOOR_COM1=stdio)"),
            std::string::npos)
      << FileContent(folder / "ppick.log");
  EXPECT_FALSE(fs::exists(folder / "WICKET.ERR")) << FileContent(folder / "WICKET.ERR");
}

// ppick --check in the test call's folder says what the README quotes,
// exits 0 and changes nothing; with the configuration whose BBS name has
// a comma in double quotes, the name is whole and the sysop level kept.
TEST_F(ReadmeTest, TheCheckSaysWhatTheReadmeQuotes) {
  fs::path folder = TestCallGameFolder();
  auto listing = [&] {
    std::string files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      files += entry.path().string() + " " + FileContent(entry.path()) + "\n";
    return files;
  };
  const std::string before = listing();
  std::string check = Replaced(Block("check"), {{"\n", ""}});
  std::string run = "cd '" + folder.string() + "' && " + check;
  EXPECT_EQ(CommandOutput({"sh", "-c", run}), Block("check-output"));
  EXPECT_EQ(CommandOutput({"sh", "-c", run + " >/dev/null; echo $?"}), "0\n");
  EXPECT_EQ(listing(), before);

  WriteText(folder / "comma.cfg", Moved(Replaced(Block("ppick-cfg-comma"), {{"\n", "\r\n"}})));
  WriteText(folder / "ppick.cfg", FileContent(folder / "comma.cfg"));
  WriteText(root + "/bbs/node1/DOOR.SYS", FileContent(folder / "examples/DOOR.SYS"));
  std::string said = CommandOutput({"sh", "-c", Replaced(run, {{"node1.cfg", "comma.cfg"}})});
  EXPECT_NE(said.find("the BBS Bits, Bytes and Beer, the sysop Jane Sysop"), std::string::npos)
      << said;
  EXPECT_NE(said.find("sysop level    100 (item 5 of ppick.cfg)"), std::string::npos) << said;
}

// The log the README shows, made by the calls it names: node 1's caller
// plays three tries and loses, node 2's hangs up at the menu, and node 3's
// drop file is not there.
TEST_F(ReadmeTest, TheLogIsAsQuoted) {
  fs::path folder = TestCallGameFolder();
  WriteText(folder / "numbers.dat", "500,500,500,500\r\n");
  for (int node : {1, 2, 3}) {
    std::string dropFile = root + "/bbs/node" + std::to_string(node) + "/DOOR.SYS";
    WriteText(folder / ("node" + std::to_string(node) + ".cfg"),
              JoinCrLf({dropFile, "My Linux BBS", "Jane", "Sysop"}));
  }
  WriteText(root + "/bbs/node1/DOOR.SYS", CallersDoorSys());
  WriteText(root + "/bbs/node2/DOOR.SYS",
            JoinCrLf(Changed(Lines(CallersDoorSys()),
                             {{4, "2"}, {10, "Bob Jones"}, {15, "20"}, {19, "45"}})));
  {
    ScriptRun run(folder, "sh start.sh 1 fd:5", 5);
    ASSERT_TRUE(run.WaitFor("to Continue")) << run.StandardError();
    run.Send("\r");
    ASSERT_TRUE(run.WaitFor("I'll try another day!"));
    run.Send("g");
    ASSERT_TRUE(run.WaitFor("Tries left"));
    for (int tries = 0; tries < 3; ++tries) {
      run.Send("t100100100100");
      ASSERT_TRUE(run.WaitFor("to Continue"));
      run.Send("\r");
    }
    ASSERT_TRUE(run.WaitFor("Try Again For:"));
    ASSERT_TRUE(run.WaitFor("to Continue"));
    run.Send("\r");
    EXPECT_EQ(run.Finish(), 0) << run.StandardError();
  }
  {
    ScriptRun run(folder, "sh start.sh 2 fd:5", 5);
    ASSERT_TRUE(run.WaitFor("to Continue")) << run.StandardError();
    run.Send("\r");
    ASSERT_TRUE(run.WaitFor("I'll try another day!"));
    run.HangUp();
    EXPECT_EQ(run.Finish(), 0) << run.StandardError();
  }
  EXPECT_EQ(ScriptRun(folder, "sh start.sh 3 fd:5", 5).Finish(), 1);
  std::string log = Replaced(FileContent(folder / "ppick.log"), {{root, ""}});
  EXPECT_TRUE(std::regex_match(log, QuotedDoorLog("sysop-log"))) << log;
}

// The sysop's terminal as a tmux pane of 80 x 25 over a game folder.
class ReadmeScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  }
  // Row `row` of the pane, from 1, its blanks at the end kept off.
  std::string PaneRow(int row) const {
    std::vector<std::string> rows = Lines(tmux.Pane());
    return row <= static_cast<int>(rows.size()) ? rows[row - 1] : "";
  }

  GameFolder folder;
  TmuxSession tmux{folder.Name()};
};

// A status row as the README quotes it, with its clock-made figures (the
// minutes from column 70, the times from column 75) left out.
std::string WithoutTheClocksFigures(const std::string& row) {
  return PaneText(row, 1, 69) + PaneText(row, 74, 1);
}

// The README's DOOR.SYS on a pty line: the status rows and the legend as
// the README quotes them, and F3 written back as DOOR.SYS line 7.
TEST_F(ReadmeScreenTest, TheStatusRowsAndTheLegendAreAsQuoted) {
  int master = -1, line = -1;
  ASSERT_EQ(openpty(&master, &line, nullptr, nullptr, nullptr), 0);
  CallerEnd caller(master, false);
  folder.Write("DOOR.SYS", Replaced(Block("door-sys"), {{"\n", "\r\n"}}));
  folder.Write("node1.cfg", JoinCrLf({"DOOR.SYS", "My Linux BBS", "Jane", "Sysop"}));
  tmux.Start(std::string("DOOR_COM1=") + ttyname(line) + " '" PPICK_BINARY
             "' node1.cfg 2>/dev/null; echo $? > exit.code; exec cat");
  const bool opened = caller.WaitFor("to Continue");
  close(line);
  ASSERT_TRUE(opened) << caller.Received() << tmux.Pane();

  std::vector<std::string> quoted = Lines(Block("status-line"));
  ASSERT_EQ(quoted.size(), 2u);
  ASSERT_TRUE(Eventually([&] { return PaneRow(25).starts_with("G ("); })) << tmux.Pane();
  for (int row : {24, 25}) {
    EXPECT_EQ(WithoutTheClocksFigures(PaneRow(row)), WithoutTheClocksFigures(quoted[row - 24]))
        << tmux.Pane();
    EXPECT_TRUE(std::regex_match(PaneText(PaneRow(row), 70, 10), std::regex(R"( *\d+ \d\d:\d\d)")))
        << PaneRow(row);
  }

  std::vector<std::string> legend = Lines(Block("key-legend"));
  tmux.Press("Home");
  EXPECT_TRUE(tmux.PaneShows(legend[1])) << tmux.Pane();
  EXPECT_EQ(PaneRow(24), legend[0]);
  tmux.Press("F3");
  EXPECT_TRUE(tmux.PaneShows(Replaced(legend[1], {{"Print[N]", "Print[Y]"}}))) << tmux.Pane();

  caller.Send("\r");
  ASSERT_TRUE(caller.WaitFor("I'll try another day!"));
  caller.Send("q");
  EXPECT_EQ(PaneExitCode(folder), 0);
  EXPECT_EQ(Lines(folder.Read("DOOR.SYS")).at(6), "Y");
}

// A drop file of a name the door does not read: the line the README
// quotes on standard error, exit code 1, no WICKET.ERR line, and nothing
// drawn on the terminal, which could be a caller's.
TEST_F(ReadmeScreenTest, AnUnknownDropFileNameIsRefusedAsQuoted) {
  folder.Write("node1.cfg", JoinCrLf({"/bbs/node1/DOOR.TXT", "My Linux BBS", "Jane", "Sysop"}));
  tmux.Start("'" PPICK_BINARY "' node1.cfg 2>stderr.txt; echo $? > exit.code; exec cat");
  EXPECT_EQ(PaneExitCode(folder), 1);
  EXPECT_FALSE(folder.There("WICKET.ERR"));
  EXPECT_EQ(folder.Read("stderr.txt"), Block("unknown-drop-file-told"));
  EXPECT_EQ(Replaced(tmux.Pane(), {{"\n", ""}}), "") << tmux.Pane();
}

// What the source reads from the environment (the upper-case names in a
// file that calls getenv) and the files it keeps in the game folder (the
// names of the game's files, the error log, the nodes' folder): the manual
// page names each.
TEST(ManualPageTest, NamesEverySettingAndFileTheDoorUses) {
  std::string page = CommandOutput(
      {"sh", "-c", "MANWIDTH=200 man -l '" PPICK_SOURCE_DIR "/man/ppick.1' | col -b"});
  ASSERT_FALSE(page.empty());
  std::set<std::string> names = {"WICKET.ERR", "nodes/"};
  const std::regex upperCase(R"re("([A-Z][A-Z0-9_]{2,})")re");
  const std::regex gameFile(R"re("([a-z0-9]+\.(?:cfg|dat|ans|lck|log))")re");
  for (const auto& entry : fs::recursive_directory_iterator(PPICK_SOURCE_DIR "/src")) {
    std::string source = FileContent(entry.path());
    auto add = [&](const std::regex& pattern) {
      for (std::sregex_iterator at(source.begin(), source.end(), pattern), end; at != end; ++at)
        names.insert((*at)[1]);
    };
    if (source.find("getenv(") != std::string::npos) add(upperCase);
    add(gameFile);
  }
  EXPECT_TRUE(names.contains("DOOR_CHARSET") && names.contains("ppick.lck"))
      << "the scan found less than the source has";
  for (const std::string& name : names)
    EXPECT_NE(page.find(name), std::string::npos) << "the manual page does not name " << name;
}

// The test call's start script with no line named: refused, and standard
// error says it as quoted.
TEST_F(ReadmeTest, TheRefusalOfAnUnnamedLineIsQuotedAsTheDoorSaysIt) {
  fs::path folder = TestCallGameFolder();
  ScriptRun run(folder, "unset DOOR_COM1; sh start.sh 1", -1);
  EXPECT_EQ(run.Finish(), 1);
  EXPECT_EQ(run.StandardError(), Block("unnamed-line-told"));
  EXPECT_EQ(run.Received(), "");
}

}  // namespace
