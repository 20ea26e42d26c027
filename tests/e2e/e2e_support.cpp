#include "e2e/e2e_support.h"

#include "game/door_sys_text.h"
#include "support/another_user.h"
#include "support/loopback.h"
#include "support/temp_directory.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::tm LocalNow(int daysFromNow = 0) {
  std::time_t now = std::time(nullptr) + daysFromNow * 24 * 3600;
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts;
}

// The most memory the process has held since its exec, in kilobytes; 0
// once it has ended.
long MemoryHighWater(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return 0;
}

}  // namespace

CallerEnd::~CallerEnd() {
  if (end_ >= 0) close(end_);
}

void CallerEnd::Attach(int descriptor, bool isSocket) {
  end_ = descriptor;
  isSocket_ = isSocket;
}

void CallerEnd::HangUp() {
  if (end_ >= 0) close(end_);
  end_ = -1;
  hungUp_ = true;
}

bool CallerEnd::ReadSome(int timeoutMilliseconds) {
  if (hungUp_ || end_ < 0) return false;
  pollfd waiting{end_, POLLIN, 0};
  if (poll(&waiting, 1, timeoutMilliseconds) <= 0) return false;
  char buffer[4096];
  ssize_t count = read(end_, buffer, sizeof buffer);
  if (count <= 0) {
    hungUp_ = true;
    return false;
  }
  received_.append(buffer, static_cast<size_t>(count));
  for (size_t at; (at = received_.find("\x1b[6n", answeredQueries_)) != std::string::npos;) {
    answeredQueries_ = at + 4;
    Send("\x1b[1;1R");
  }
  return true;
}

bool CallerEnd::WaitFor(const std::string& text, int timeoutMilliseconds) {
  long long deadline = Milliseconds() + timeoutMilliseconds;
  for (;;) {
    size_t found = received_.find(text, mark_);
    if (found != std::string::npos) {
      mark_ = found + text.size();
      return true;
    }
    long long left = deadline - Milliseconds();
    if (left <= 0 || (!ReadSome(static_cast<int>(left)) && hungUp_)) return false;
  }
}

bool CallerEnd::WaitQuiet(int quietMilliseconds, int timeoutMilliseconds) {
  long long deadline = Milliseconds() + timeoutMilliseconds;
  while (Milliseconds() < deadline)
    if (!ReadSome(quietMilliseconds)) return true;
  return false;
}

void CallerEnd::Send(const std::string& keys) {
  size_t sent = 0;
  while (end_ >= 0 && sent < keys.size()) {
    ssize_t count = isSocket_
                        ? send(end_, keys.data() + sent, keys.size() - sent, MSG_NOSIGNAL)
                        : write(end_, keys.data() + sent, keys.size() - sent);
    if (count <= 0) return;
    sent += static_cast<size_t>(count);
  }
}

CallerPort::CallerPort() { listener_ = LoopbackListener(port_); }

CallerPort::~CallerPort() {
  if (listener_ >= 0) close(listener_);
}

std::string CallerPort::Setting() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

std::unique_ptr<CallerEnd> CallerPort::Accept(int timeoutMilliseconds) {
  pollfd waiting{listener_, POLLIN, 0};
  if (poll(&waiting, 1, timeoutMilliseconds) != 1) return nullptr;
  int caller = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  return caller < 0 ? nullptr : std::make_unique<CallerEnd>(caller, true);
}

DoorProcess::DoorProcess(const std::string& folder, const std::vector<std::string>& arguments,
                         Seat seat, const std::vector<std::string>& environment,
                         const std::function<void()>& beforeExec) {
  int testEnd = -1;
  int doorEnd = -1;
  std::string ptyPath;
  // A hook may make the door another user, who must reach the program.
  const std::string program = beforeExec ? ProgramForAnotherUser() : PPICK_BINARY;
  if (seat == Seat::caller) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    testEnd = ends[0];
    doorEnd = ends[1];
    fcntl(testEnd, F_SETFD, FD_CLOEXEC);
    pid_ = fork();
  } else if (seat == Seat::callerOnPty) {
    testEnd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (testEnd < 0 || grantpt(testEnd) != 0 || unlockpt(testEnd) != 0) return;
    ptyPath = ptsname(testEnd);
    ptySlave_ = open(ptyPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    pid_ = fork();
  } else {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&testEnd, nullptr, nullptr, &size);
  }
  if (pid_ == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    if (seat != Seat::sysopTerminal) {
      int nothing = open("/dev/null", O_RDWR);
      int log = open("door.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(nothing, 0);
      dup2(log, 1);
      dup2(log, 2);
      setenv("DOOR_COM1",
             seat == Seat::caller ? ("fd:" + std::to_string(doorEnd)).c_str() : ptyPath.c_str(), 1);
    }
    setenv("TERM", "xterm", 1);
    for (const std::string& setting : environment) putenv(strdup(setting.c_str()));
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(strdup(argument.c_str()));
    argv.push_back(nullptr);
    if (beforeExec) beforeExec();
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (doorEnd >= 0) close(doorEnd);
  Attach(testEnd, seat == Seat::caller);
}

DoorProcess::~DoorProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (ptySlave_ >= 0) close(ptySlave_);
}

void DoorProcess::Signal(int signalNumber) {
  if (pid_ > 0) kill(pid_, signalNumber);
}

int DoorProcess::Finish(int timeoutMilliseconds) {
  long long deadline = Milliseconds() + timeoutMilliseconds;
  int status = 0;
  while (Milliseconds() < deadline) {
    // Keep the line drained while the door says goodbye.
    if (!ReadSome(50) && HungUp()) usleep(20000);
    peakMemoryKilobytes_ = std::max(peakMemoryKilobytes_, MemoryHighWater(pid_));
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      while (ReadSome(0)) {
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  return -1;
}

GameFolder::GameFolder(const std::string& under) {
  path_ = NewTempDirectory("ppick-e2e");
  fs::create_directories(path_ / under);
  for (const auto& file : fs::directory_iterator(std::string(PPICK_SOURCE_DIR) + "/dist"))
    fs::copy_file(file.path(), path_ / under / file.path().filename());
  // There already, the door's log can be written when a test has made the
  // folder read-only.
  std::ofstream(path_ / "door.log");
}

// A door that is still ending may write into the folder for a moment.
GameFolder::~GameFolder() {
  Eventually([&] {
    std::error_code failed;
    fs::remove_all(path_, failed);
    return !failed;
  });
}

void GameFolder::Write(const std::string& name, const std::string& content) const {
  fs::create_directories((path_ / name).parent_path());
  std::ofstream(path_ / name, std::ios::binary) << content;
}

std::string GameFolder::Read(const std::string& name) const { return FileContent(path_ / name); }

bool GameFolder::There(const std::string& name) const { return fs::exists(path_ / name); }

std::map<std::string, std::string> GameFolder::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), path_).string();
    if (name != "door.log" && name != "ppick.log") files[name] = Read(name);
  }
  return files;
}

bool Eventually(const std::function<bool()>& condition, int milliseconds) {
  long long deadline = Milliseconds() + milliseconds;
  while (Milliseconds() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

::testing::AssertionResult ToTheMenu(CallerEnd& caller) {
  if (!caller.WaitFor("to Continue"))
    return ::testing::AssertionFailure() << "no opening screen: " << caller.Received();
  caller.Send("\r");
  if (!caller.WaitFor("I'll try another day!"))
    return ::testing::AssertionFailure() << "no menu: " << caller.SinceLastWait();
  return ::testing::AssertionSuccess();
}

int PaneExitCode(const GameFolder& folder) {
  std::string code;
  Eventually([&] { return !(code = folder.Read("exit.code")).empty(); }, 10000);
  return code.empty() ? -1 : std::stoi(code);
}

long long Milliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string FileContent(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string TodayText(int daysFromNow) {
  std::tm parts = LocalNow(daysFromNow);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &parts);
  return text;
}

int MinuteOfDayNow() {
  std::tm parts = LocalNow();
  return parts.tm_hour * 60 + parts.tm_min;
}

std::string HoursMinutes(int minuteOfDay) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minuteOfDay / 60 % 24, minuteOfDay % 60);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Replaced(std::string text, const Replacements& changes) {
  for (const auto& [from, to] : changes)
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> Changed(std::vector<std::string> lines,
                                 const std::vector<std::pair<int, std::string>>& changes) {
  for (const auto& [number, text] : changes) lines.at(number - 1) = text;
  return lines;
}

namespace {

// Where two texts part, shown with a little of each.
std::string Difference(const std::string& expected, const std::string& actual) {
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  if (at == expected.size() && at == actual.size()) return "";
  auto around = [at](const std::string& text) {
    std::string shown;
    for (size_t i = at; i < text.size() && i < at + 24; ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : std::string(escaped);
    }
    return shown;
  };
  return "byte " + std::to_string(at) + ": expected \"" + around(expected) + "\", got \"" +
         around(actual) + "\" (sizes " + std::to_string(expected.size()) + " and " +
         std::to_string(actual.size()) + ")";
}

std::string Differences(const Files& expected, const GameFolder& folder) {
  std::string report;
  for (const auto& [name, content] : expected) {
    std::string difference = folder.There(name) ? Difference(content, folder.Read(name)) : "missing";
    if (!difference.empty()) report += name + ": " + difference + "\n";
  }
  return report;
}

}  // namespace

RunWindow::RunWindow() : first_(MinuteOfDayNow()), last_(first_) {}

void RunWindow::Close() {
  last_ = MinuteOfDayNow();
  if (last_ < first_) last_ += 1440;
}

std::string RunWindow::Mismatch(const std::function<Files(const RunMinutes&)>& expected,
                                const GameFolder& folder) const {
  std::string firstReport;
  for (int start = first_; start <= last_; ++start)
    for (int status = start; status <= last_; ++status)
      for (int exit = status; exit <= last_; ++exit) {
        std::string report = Differences(expected({start, status, exit % 1440}), folder);
        if (report.empty()) return "";
        if (firstReport.empty()) firstReport = report;
      }
  return firstReport;
}

std::string CallersDoorSys() { return DoorSysFor("Ann Smith", 10); }

std::string DoorSysWrittenBack(const RunMinutes& at) {
  return JoinCrLf(Changed(Lines(CallersDoorSys()),
                          {{17, "12-01-26"}, {19, std::to_string(at.MinutesLeft(60))}}));
}

std::string ConfigurationFor(const std::string& dropFile) {
  return JoinCrLf({dropFile, "Test BBS", "Jane", "Sysop", "100"});
}

void InstallCaller(const GameFolder& folder, const std::string& dropFile) {
  folder.Write("ppick.cfg", ConfigurationFor(dropFile));
  folder.Write(dropFile, CallersDoorSys());
}
