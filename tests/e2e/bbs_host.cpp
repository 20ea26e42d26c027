#include "e2e/bbs_host.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

namespace fs = std::filesystem;

extern char** environ;

BbsRoot::BbsRoot() : root_("bbs/doors/ppick") {
  fs::create_symlink(PPICK_BINARY, root_.Path() / "bbs/doors/ppick/ppick");
}

std::string BbsRoot::Here(const std::string& text) const {
  return Replaced(text, {{"/bbs/", root_.Name() + "/bbs/"}});
}

void BbsRoot::Write(const std::string& path, const std::string& content) const {
  root_.Write(path.substr(1), content);
}

std::string BbsRoot::Read(const std::string& path) const { return root_.Read(path.substr(1)); }

std::vector<std::string> Words(const std::string& commandLine) {
  std::vector<std::string> words;
  std::istringstream stream(commandLine);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

std::string BlockField(const std::string& blockText, const std::string& name) {
  std::istringstream lines(blockText);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(name + ":")) {
      size_t value = line.find_first_not_of(' ', name.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
  return "";
}

namespace {

// In the child: the door's descriptors as the launch says, nothing else of
// the test's left open across the exec.
void ArrangeDescriptors(const DoorLaunch& launch) {
  if (!launch.onPty) {
    int nothing = open("/dev/null", O_RDWR);
    int log = open(launch.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(nothing, 0);
    dup2(nothing, 1);
    dup2(log, 2);
  }
  // Through high copies first, so that no target overwrites a source.
  std::vector<std::pair<int, int>> copies;
  for (const auto& [doorFd, testFd] : launch.descriptors)
    copies.emplace_back(doorFd, fcntl(testFd, F_DUPFD, 512));
  for (const auto& [doorFd, copy] : copies) dup2(copy, doorFd);
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  for (const auto& [doorFd, copy] : copies) fcntl(doorFd, F_SETFD, 0);
}

}  // namespace

StartedDoor::StartedDoor(const DoorLaunch& launch) {
  std::vector<std::string> environment;
  if (launch.environment) {
    environment = *launch.environment;
  } else {
    // The test program's, which holds no DOOR_ setting (support/door_environment.h).
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
  }
  environment.insert(environment.end(), launch.settings.begin(), launch.settings.end());
  std::vector<char*> argv, envp;
  for (const std::string& word : launch.command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  if (launch.onPty) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&ptyMaster_, nullptr, nullptr, &size);
  } else {
    pid_ = fork();
  }
  if (pid_ == 0) {
    ArrangeDescriptors(launch);
    if (chdir(launch.directory.c_str()) != 0) _exit(126);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (ptyMaster_ >= 0)
    drain_ = std::thread([fd = ptyMaster_] {
      char buffer[4096];
      while (read(fd, buffer, sizeof buffer) > 0) {
      }
    });
}

StartedDoor::~StartedDoor() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (drain_.joinable()) drain_.join();  // the pty's other side is gone now
  if (ptyMaster_ >= 0) close(ptyMaster_);
}

int StartedDoor::Finish(int timeoutMilliseconds) {
  long long deadline = Milliseconds() + timeoutMilliseconds;
  while (pid_ > 0 && Milliseconds() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    usleep(5000);
  }
  return -1;
}

void StartedDoor::Signal(int signalNumber) const {
  if (pid_ > 0) kill(pid_, signalNumber);
}

LoopbackPort::LoopbackPort() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 1);
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

LoopbackPort::~LoopbackPort() { close(listener_); }

int LoopbackPort::Accept(int timeoutMilliseconds) {
  pollfd waiting{listener_, POLLIN, 0};
  if (poll(&waiting, 1, timeoutMilliseconds) != 1) return -1;
  return accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
}
