// The options of the built program: they answer on their own streams and
// leave the folder they run in as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "support/another_user.h"
#include "support/temp_directory.h"

namespace {

TEST(OptionsTest, AnswerWithoutTouchingAnyFile) {
  struct Case {
    const char* option;
    const char* output;  // what standard output starts with; "": nothing at all
    const char* error;   // standard error
    int exitCode;
  } cases[] = {
      {"--help", "Usage: ppick CONFIG [/FD]\n       ppick LOCAL\n", "", 0},
      {"-h", "Usage: ppick CONFIG [/FD]\n", "", 0},
      {"'-?'", "Usage: ppick CONFIG [/FD]\n", "", 0},
      {"--version", "Prize Picker v3.1\n", "", 0},
      {"--frobnicate", "",
       "ppick: unknown option --frobnicate (ppick --help shows the usage)\n", 2},
      {"--check", "", "ppick: --check needs the door's command line: ppick --check CONFIG\n", 2},
  };
  std::string folder = NewTempDirectory("ppick-options");
  for (const Case& c : cases) {
    std::string run = "cd '" + folder + "' && '" PPICK_BINARY "' " + c.option;
    std::string output = CommandOutput({"sh", "-c", run + " 2>/dev/null"});
    EXPECT_EQ(*c.output ? output.substr(0, std::string(c.output).size()) : output, c.output)
        << c.option;
    EXPECT_EQ(CommandOutput({"sh", "-c", run + " 2>&1 >/dev/null"}), c.error) << c.option;
    EXPECT_EQ(CommandOutput({"sh", "-c", run + " >/dev/null 2>&1; echo $?"}),
              std::to_string(c.exitCode) + "\n")
        << c.option;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no WICKET.ERR, nothing else";
  std::filesystem::remove_all(folder);
}

struct Checked {
  int exitCode;
  std::string shown;  // standard output and standard error
};

// `ENVIRONMENT ppick --check ppick.cfg` run in `folder`, its output to a
// file of `outputs`; `beforeExec` runs in the child last (another user,
// who is given a program it can reach).
Checked RunCheck(const GameFolder& folder, const std::string& environment,
                 const GameFolder& outputs, const std::function<void()>& beforeExec = {}) {
  const std::filesystem::path out = outputs.Path() / "check.out";
  const std::string program = beforeExec ? ProgramForAnotherUser() : PPICK_BINARY;
  const std::string command = environment + " exec '" + program + "' --check ppick.cfg";
  pid_t child = fork();
  if (child == 0) {
    if (!freopen(out.c_str(), "w", stdout) || dup2(fileno(stdout), 2) != 2) _exit(101);
    if (chdir(folder.Name().c_str()) != 0) _exit(102);
    if (beforeExec) beforeExec();
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileContent(out)};
}

// ppick --check in a game folder as a sysop installed it: what a call
// would get, each problem with its reason, the exit code, and the folder,
// its times and modes included, as it was.
TEST(CheckOptionTest, SaysWhatACallWouldGetAndChangesNothing) {
  struct Case {
    const char* what;
    std::string environment;  // before the command
    bool dropFile;
    std::vector<std::string> shown;  // in this order
    int exitCode;
    // The folder read-only to the user running the check: the suite's
    // own, or nobody when the suite runs as root, who could write it.
    bool folderReadOnly = false;
  } cases[] = {
      {"a good set-up", "DOOR_COM1=fd:5", true,
       {"configuration  ppick.cfg: the drop file node1/DOOR.SYS, the BBS Test BBS, the sysop Jane "
        "Sysop\n",
        "caller         Ann Smith, security level 10, 60 minutes left, node 1\n",
        "line           COM1 is DOOR_COM1=fd:5, which the call itself brings: not tried here; "
        "telnet on a TCP socket only (DOOR_TELNET is not set); character set asked of the "
        "caller's terminal (DOOR_CHARSET is not set or auto)\n",
        "sysop level    100 (item 5 of ppick.cfg): Ann Smith plays as a caller, once a day\n",
        "game folder    the door can create and replace its files here\n",
        "screens        open.ans, winner.ans, main.ans found\n", "prize          \"",
        "numbers        numbers.dat is not there yet: the first game draws them\n",
        "today          Ann Smith has not played today\n", "A call would start.\n"},
       0},
      {"a missing drop file", "DOOR_COM1=fd:5", false,
       {"problem        File not found (ERROR # 53 in Line 30): node1/DOOR.SYS: No such file or "
        "directory\n",
        "A call would not start: 1 problem.\n"},
       1},
      {"a DOOR_COM1 that names no line", "DOOR_COM1=COM1", true,
       {"caller         Ann Smith", "problem        Device unavailable (ERROR # 68 in Line 0): "
                                    "DOOR_COM1=COM1: not a line",
        "A call would not start: 1 problem.\n"},
       1},
      {"a device that is not there", "DOOR_COM1=/dev/no-such-line", true,
       {"problem        Device unavailable (ERROR # 68 in Line 0): DOOR_COM1=/dev/no-such-line: "
        "No such file or directory\n"},
       1},
      {"a folder the user cannot write", "DOOR_COM1=fd:5", true,
       {"caller         Ann Smith",
        "problem        Permission denied (ERROR # 70 in Line 200): the game folder ",
        ": Permission denied\n", "A call would not start: 1 problem.\n"},
       1, true},
  };
  AnotherUser other;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder folder;
    InstallCaller(folder);
    if (!c.dropFile) std::filesystem::remove(folder.Path() / "node1/DOOR.SYS");
    auto listing = [&] {
      std::string all;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
        struct stat info {};
        lstat(entry.path().c_str(), &info);
        all += entry.path().string() + " " + std::to_string(info.st_mode) + " " +
               std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
               "\n";
      }
      return all;
    };
    Files before = folder.Files();
    std::string listed = listing();
    std::function<void()> asOther;
    if (c.folderReadOnly) {
      chmod(folder.Name().c_str(), 0555);
      if (geteuid() == 0) {
        ASSERT_EQ(other.Missing(), "");
        asOther = [&other] {
          if (!other.Become()) _exit(100);
        };
      }
    }
    GameFolder outputs;
    Checked checked = RunCheck(folder, c.environment, outputs, asOther);
    chmod(folder.Name().c_str(), 0755);
    size_t at = 0;
    for (const std::string& part : c.shown) {
      at = checked.shown.find(part, at);
      EXPECT_NE(at, std::string::npos) << part << "\nin:\n" << checked.shown;
    }
    EXPECT_EQ(checked.exitCode, c.exitCode) << checked.shown;
    EXPECT_EQ(folder.Files(), before);
    EXPECT_EQ(listing(), listed) << "no file made, changed or touched: no log, no WICKET.ERR";
  }
}

}  // namespace
