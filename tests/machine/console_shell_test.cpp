#include "machine/console_shell.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "line/caller_line.h"
#include "line/line_test_support.h"
#include "screen/sysop_console.h"
#include "support/temp_directory.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A console that notes whether the shell had run when it was handed over
// and when it was taken back.
class WatchingConsole : public SysopConsole {
 public:
  explicit WatchingConsole(std::string marker) : marker_(std::move(marker)) {}
  bool Present() const override { return present; }
  void Show(const ScreenModel&) override {}
  bool ReadKey(std::string&) override { return false; }
  int WaitDescriptor() const override { return -1; }
  int PartialKeyTimeout() const override { return -1; }
  void Release() override {
    ++releases;
    ranBeforeRelease = std::filesystem::exists(marker_);
  }
  void Reclaim() override {
    ++reclaims;
    ranBeforeReclaim = std::filesystem::exists(marker_);
  }

  bool present = true;
  int releases = 0, reclaims = 0;
  bool ranBeforeRelease = false, ranBeforeReclaim = false;

 private:
  std::string marker_;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = NewTempDirectory("ppick-shell");
    marker = directory + "/ran";
    for (const char* name : {"COMSPEC", "SHELL"}) {
      const char* value = std::getenv(name);
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    std::filesystem::remove_all(directory);
  }

  // A shell that writes `body`'s output to the marker file.
  std::string Script(const std::string& name, const std::string& body) {
    std::string path = directory + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << " > '" << marker << "'\n";
    chmod(path.c_str(), 0755);
    return path;
  }

  std::string directory, marker;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(ShellTest, RunsShellBetweenReleaseAndReclaim) {
  setenv("SHELL", Script("shell", "echo shell").c_str(), 1);
  WatchingConsole console(marker);
  std::string why;
  EXPECT_TRUE(RunSysopShell(console, why)) << why;
  EXPECT_EQ(Slurp(marker), "shell\n");
  EXPECT_EQ(console.releases, 1);
  EXPECT_EQ(console.reclaims, 1);
  EXPECT_FALSE(console.ranBeforeRelease);
  EXPECT_TRUE(console.ranBeforeReclaim);  // the door waited for it
}

TEST_F(ShellTest, ComspecComesFirstUnlessEmpty) {
  setenv("SHELL", Script("shell", "echo shell").c_str(), 1);
  setenv("COMSPEC", Script("comspec", "echo comspec").c_str(), 1);
  WatchingConsole console(marker);
  std::string why;
  EXPECT_TRUE(RunSysopShell(console, why)) << why;
  EXPECT_EQ(Slurp(marker), "comspec\n");

  setenv("COMSPEC", "", 1);
  EXPECT_TRUE(RunSysopShell(console, why)) << why;
  EXPECT_EQ(Slurp(marker), "shell\n");
}

TEST_F(ShellTest, RunsTheProgramItselfWithDefaultSignals) {
  // No command line: a name with blanks and a quote is one program.
  std::string odd = Script("my shell's", "exec grep -E '^Sig(Ign|Blk)' /proc/self/status");
  setenv("SHELL", odd.c_str(), 1);
  struct sigaction ignore {}, previousPipe {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previousPipe);
  sigset_t usr1, previousMask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, &previousMask);

  WatchingConsole console(marker);
  std::string why;
  bool ran = RunSysopShell(console, why);

  sigaction(SIGPIPE, &previousPipe, nullptr);
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  ASSERT_TRUE(ran) << why;
  EXPECT_EQ(Slurp(marker), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

TEST_F(ShellTest, AShellThatCannotStartIsReportedAndTheDoorGoesOn) {
  std::string notExecutable = directory + "/plain";
  std::ofstream(notExecutable) << "not a program\n";
  struct Case {
    std::string path;
    std::string why;
  } cases[] = {
      {directory + "/missing/sh", "exec failed: " + directory + "/missing/sh: No such file or directory"},
      {notExecutable, "exec failed: " + notExecutable + ": Permission denied"},
  };
  for (const Case& c : cases) {
    setenv("SHELL", c.path.c_str(), 1);
    WatchingConsole console(marker);
    std::string why;
    EXPECT_FALSE(RunSysopShell(console, why));
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(console.reclaims, console.releases);  // the terminal comes back
  }
}

// The caller's inherited socket stays with the door: a shell that kept it
// (or a program the sysop leaves running) would hold the session open.
TEST_F(ShellTest, TheShellDoesNotInheritTheCallerLine) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  int flagsBefore = fcntl(ends[0], F_GETFD);
  std::string fd = std::to_string(ends[0]);
  setenv("SHELL",
         Script("shell", "if [ -e /proc/$$/fd/" + fd + " ]; then echo open; else echo closed; fi")
             .c_str(),
         1);
  {
    ScopedLineSetting setting(1, "fd:" + fd);
    auto line = OpenPort(1);
    ASSERT_TRUE(line);
    WatchingConsole console(marker);
    std::string why;
    EXPECT_TRUE(RunSysopShell(console, why)) << why;
    EXPECT_EQ(Slurp(marker), "closed\n");
  }
  EXPECT_EQ(fcntl(ends[0], F_GETFD), flagsBefore);  // given back as inherited
  close(ends[0]);
  close(ends[1]);
}

TEST_F(ShellTest, NoShellWithoutASysopTerminal) {
  setenv("SHELL", Script("shell", "echo shell").c_str(), 1);
  WatchingConsole console(marker);
  console.present = false;
  std::string why;
  EXPECT_FALSE(RunSysopShell(console, why));
  EXPECT_EQ(why, "no sysop terminal");
  EXPECT_EQ(console.releases, 0);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
