// Standard error as the sysop's log: never where the caller's line is, and
// held back while the sysop console draws on the same terminal.
#include "line/standard_io.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include "line_test_support.h"
#include "machine/system_host.h"
#include "support/fake_host.h"
#include "support/temp_directory.h"

namespace {

void UnsetAllLineSettings() {
  for (int port = 1; port <= 15; ++port) unsetenv(("DOOR_COM" + std::to_string(port)).c_str());
}

class StandardIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnsetAllLineSettings();
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, caller), 0);
    ASSERT_EQ(pipe(log), 0);
    fcntl(log[0], F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    UnsetAllLineSettings();
    for (int fd : {caller[0], caller[1], log[0], log[1]}) close(fd);
  }
  std::string Logged() {
    char buffer[4096];
    ssize_t count = read(log[0], buffer, sizeof buffer);
    return count > 0 ? std::string(buffer, static_cast<size_t>(count)) : "";
  }

  int caller[2];  // the door's end of the caller's line, the caller's
  int log[2];     // what the host logs from standard error
};

TEST_F(StandardIoTest, StandardErrorReachesTheCallerOnlyWhenASettingNamesItsFile) {
  std::string folder = NewTempDirectory("ppick-stderr");
  std::string logPath = folder + "/door.log";
  int logFile = open(logPath.c_str(), O_WRONLY | O_CREAT, 0644);
  std::string line = "fd:" + std::to_string(caller[0]);
  const struct {
    const char* what;
    std::string setting;
    int in, out, error;  // what descriptors 0, 1 and 2 are on
    bool reaches;
  } cases[] = {
      {"stdio, standard error the same pty", "stdio", caller[0], caller[0], caller[0], true},
      {"stdio, standard error a log", "stdio", caller[0], caller[0], log[1], false},
      {"a socket, standard error a log", line, log[0], log[1], log[1], false},
      {"a socket that standard error is a copy of", line, log[0], log[1], caller[0], true},
      {"standard error itself", "fd:2", log[0], log[1], log[1], true},
      {"a path standard error is open on", logPath, log[0], log[1], logFile, true},
      {"a TCP port", "tcp:127.0.0.1:23", caller[0], caller[0], caller[0], false},
  };
  for (const auto& c : cases) {
    ScopedLineSetting setting(7, c.setting);
    bool reaches = false;
    WithStandardDescriptors(c.in, c.out, c.error, [&] { reaches = StandardErrorReachesCaller(); });
    EXPECT_EQ(reaches, c.reaches) << c.what;
  }
  close(logFile);
  std::filesystem::remove_all(folder);
}

std::unique_ptr<Host> HostWithConsole(bool present) {
  auto console = std::make_unique<FakeConsole>();
  console->present = present;
  return MakeSystemHost(std::move(console));
}

TEST_F(StandardIoTest, NoticesWaitForTheConsoleOnTheSameTerminal) {
  std::string whileRunning, afterwards;
  WithStandardDescriptors(caller[0], log[1], log[1], [&] {
    std::unique_ptr<Host> host = HostWithConsole(true);
    host->Notice("File not found (ERROR # 53 in Line 0): PPICK.CFG");
    whileRunning = Logged();
    host.reset();
    afterwards = Logged();
  });
  EXPECT_EQ(whileRunning, "");
  EXPECT_EQ(afterwards, "ppick: File not found (ERROR # 53 in Line 0): PPICK.CFG\n");

  std::string headless;
  WithStandardDescriptors(caller[0], caller[0], log[1], [&] {
    HostWithConsole(true)->Notice("on a log of its own");
    HostWithConsole(false)->Notice("headless");
    headless = Logged();
  });
  EXPECT_EQ(headless, "ppick: on a log of its own\nppick: headless\n");
}

TEST_F(StandardIoTest, NoticesNeverReachTheCallersLine) {
  ScopedLineSetting setting(1, "stdio");
  WithStandardDescriptors(caller[0], caller[0], caller[0], [&] {
    HostWithConsole(false)->Notice("COM1 opened: DOOR_COM1=stdio");
  });
  EXPECT_EQ(ReadFromFarSide(caller[1], 1, 50), "");
}

// A line the settings do not name (as a drop file may give one) is found
// by the descriptor the host opened.
TEST_F(StandardIoTest, NoticesNeverReachTheLineTheHostOpened) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::string told, why;
  std::unique_ptr<CallerLine> line;
  WithStandardDescriptors(caller[0], log[1], slave, [&] {
    std::unique_ptr<Host> host = HostWithConsole(false);
    LineSettings settings;
    if (host->ReadLineSettings(1, {"DOOR32.SYS", slave}, settings, why))
      line = host->OpenLine(settings, why);
    host->Notice("not for the caller");
    told = ReadFromFarSide(master, 1, 50);
    line.reset();
  });
  EXPECT_EQ(why, "");
  EXPECT_EQ(told, "");
  for (int fd : {master, slave}) close(fd);
}

// A door started with descriptor 2 closed must not give that number to
// the first file or line it opens, or its log would go there.
TEST(KeepStandardDescriptorsTest, ClosedOnesGetDevNull) {
  pid_t child = fork();
  if (child == 0) {
    close(2);
    KeepStandardDescriptors();
    int opened = open("/dev/null", O_RDONLY);
    struct stat error {}, null {};
    bool onNull = fstat(2, &error) == 0 && stat("/dev/null", &null) == 0 &&
                  error.st_rdev == null.st_rdev;
    _exit(opened > 2 && onNull ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
