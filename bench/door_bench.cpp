// What a node costs, measured on the built door run as a BBS runs it, over
// a socket pair (DOOR_COM1=fd:N), over a pty and over an inherited loopback
// TCP socket whose far end, as a caller's would, leaves Nagle on; beside
// poll_echo, a program that only waits in a blocking poll() and echoes:
// start-up to the first prompt, wake-ups and CPU while idle at a prompt,
// key to echo at a line input, system calls and writes in a whole losing
// game (counted by strace), the play screen's writes and key to its last
// byte against poll_echo sending the same screen in one write, and the
// echo of a key typed while a long silence resets the port. Prints each
// figure for both programs and their ratio.
//
//   door_bench [--door PATH] [--idle SECONDS] [--keys N] [--gap MICROSECONDS]
//              [--starts N] [--screens N] [--traces DIR]
//
// --gap is the pause after each key (a caller types slower still);
// --screens the play screens timed on each line; --traces keeps strace's
// record of each game in DIR.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/door_sys_text.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

using Steady = std::chrono::steady_clock;

double MillisecondsSince(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

enum class LineKind { kSocketPair, kPty, kTcp };
const LineKind kLineKinds[] = {LineKind::kSocketPair, LineKind::kPty, LineKind::kTcp};
constexpr int kKinds = 3;

const char* KindName(LineKind kind) {
  switch (kind) {
    case LineKind::kPty: return "pty";
    case LineKind::kTcp: return "tcp";
    default: return "socket-pair";
  }
}

// A connected loopback TCP pair as a BBS holds one: `callerEnd` is the
// caller's side, `programEnd` the accepted socket it hands the door.
bool TcpPair(int& callerEnd, int& programEnd) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bool ok = listener >= 0 &&
            bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  callerEnd = ok ? socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  ok = ok && callerEnd >= 0 &&
       connect(callerEnd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  programEnd = ok ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  if (listener >= 0) close(listener);
  return programEnd >= 0;
}

// A program started with its caller's line, this side holding the caller's
// end. It answers the cursor-position query at once, as a terminal does.
class Caller {
 public:
  Caller(LineKind kind, const std::vector<std::string>& command, const fs::path& folder) {
    std::string setting;
    int programEnd = -1;
    if (kind == LineKind::kSocketPair) {
      int ends[2];
      if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
      end_ = ends[0];
      programEnd = ends[1];
      setting = "fd:" + std::to_string(programEnd);
    } else if (kind == LineKind::kTcp) {
      if (!TcpPair(end_, programEnd)) return;
      setting = "fd:" + std::to_string(programEnd);
    } else {
      end_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (end_ < 0 || grantpt(end_) != 0 || unlockpt(end_) != 0) return;
      setting = ptsname(end_);
      // Held open, so that the master reads no EIO before the program opens it.
      slave_ = open(setting.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    pid_ = fork();
    if (pid_ == 0) {
      if (programEnd >= 0) fcntl(programEnd, F_SETFD, 0);
      int nothing = open("/dev/null", O_RDWR);
      int log = open((folder / "program.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (chdir(folder.c_str()) != 0 || nothing < 0 || log < 0) _exit(126);
      dup2(nothing, 0);
      dup2(log, 1);
      dup2(log, 2);
      setenv("DOOR_COM1", setting.c_str(), 1);
      std::vector<char*> argv;
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    if (programEnd >= 0) close(programEnd);
  }

  ~Caller() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (end_ >= 0) close(end_);
    if (slave_ >= 0) close(slave_);
  }

  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  pid_t Pid() const { return pid_; }

  // Reads until `text` has come after what was already waited for.
  bool WaitFor(const std::string& text, int timeoutMilliseconds = 20000) {
    auto start = Steady::now();
    for (;;) {
      size_t found = received_.find(text, mark_);
      if (found != std::string::npos) {
        mark_ = found + text.size();
        return true;
      }
      int left = timeoutMilliseconds - static_cast<int>(MillisecondsSince(start));
      if (left <= 0 || !ReadSome(left)) return false;
    }
  }

  // Reads until `count` bytes have come since `from` (a ReceivedSize).
  bool WaitForBytes(size_t from, size_t count, int timeoutMilliseconds = 5000) {
    auto start = Steady::now();
    while (received_.size() < from + count) {
      int left = timeoutMilliseconds - static_cast<int>(MillisecondsSince(start));
      if (left <= 0 || !ReadSome(left)) return false;
    }
    return true;
  }

  // Reads until nothing has come for `quietMilliseconds`.
  void WaitQuiet(int quietMilliseconds) {
    while (ReadSome(quietMilliseconds)) {
    }
  }

  size_t ReceivedSize() const { return received_.size(); }
  std::string ReceivedSince(size_t from) const { return received_.substr(from); }

  void Send(const std::string& keys) {
    if (write(end_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      std::fprintf(stderr, "door_bench: a key did not go out\n");
  }

  // Waits for the program to end, reading what it still sends; false when
  // it did not end in time.
  bool Finish(int timeoutMilliseconds = 20000) {
    auto start = Steady::now();
    while (MillisecondsSince(start) < timeoutMilliseconds) {
      ReadSome(20);
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
    }
    return false;
  }

 private:
  bool ReadSome(int timeoutMilliseconds) {
    pollfd waiting{end_, POLLIN, 0};
    if (poll(&waiting, 1, timeoutMilliseconds) <= 0) return false;
    char buffer[4096];
    ssize_t count = read(end_, buffer, sizeof buffer);
    if (count <= 0) return false;
    received_.append(buffer, static_cast<size_t>(count));
    const std::string query = "\x1b[6n";
    for (size_t at; (at = received_.find(query, answered_)) != std::string::npos;) {
      answered_ = at + query.size();
      Send("\x1b[1;1R");
    }
    // Only a query cut at the end may still be completed by the next read.
    size_t tail = std::min(received_.size(), query.size() - 1);
    answered_ = std::max(answered_, received_.size() - tail);
    return true;
  }

  int end_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::string received_;
  size_t mark_ = 0, answered_ = 0;
};

struct Programs {
  std::string door, echo;
  fs::path traces;  // where the games' traces are kept; empty: nowhere
};

// A game folder as a sysop installs it, with a caller's DOOR.SYS and
// secret numbers the game below never guesses.
fs::path GameFolder() {
  fs::path folder = NewTempDirectory("door-bench");
  for (const auto& file : fs::directory_iterator(fs::path(PPICK_SOURCE_DIR) / "dist"))
    fs::copy_file(file.path(), folder / file.path().filename());
  std::ofstream(folder / "ppick.cfg") << "DOOR.SYS\r\nBench BBS\r\nJane\r\nSysop\r\n100\r\n";
  std::ofstream(folder / "numbers.dat") << "500,500,500,500\r\n";
  std::ofstream(folder / "DOOR.SYS") << DoorSysFor("Ann Smith", 10);
  return folder;
}

// The door as a BBS starts it, with its configuration file.
std::vector<std::string> DoorCommand(const Programs& programs) {
  return {programs.door, "PPICK.CFG"};
}

const char kDoorPrompt[] = "to Continue";
const char kEchoPrompt[] = "ready> ";

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Percentile90(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() * 9 / 10];
}

// From the start of the process to its first prompt, the median of `starts`.
double StartUpMilliseconds(LineKind kind, const std::vector<std::string>& command,
                           const std::string& prompt, const fs::path& folder, int starts) {
  std::vector<double> times;
  for (int i = 0; i < starts; ++i) {
    auto start = Steady::now();
    Caller program(kind, command, folder);
    if (!program.WaitFor(prompt)) {
      std::fprintf(stderr, "door_bench: %s gave no prompt\n", command[0].c_str());
      return -1;
    }
    times.push_back(MillisecondsSince(start));
  }
  return Median(times);
}

// Context switches (each a wake-up from a wait) and nanoseconds on a CPU.
struct Usage {
  long long wakeUps = 0;
  long long cpuNanoseconds = 0;
};

Usage UsageOf(pid_t pid) {
  Usage usage;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.find("ctxt_switches:") != std::string::npos)
      usage.wakeUps += std::stoll(line.substr(line.find(':') + 1));
  std::ifstream("/proc/" + std::to_string(pid) + "/schedstat") >> usage.cpuNanoseconds;
  return usage;
}

// What a whole run made in system calls, as strace wrote them down; the
// play screen's writes are those after the read of its key ("g") and
// before the next wait.
struct CallCounts {
  long long calls = 0, writes = 0, loneLineEnds = 0, screenWrites = 0;
};

CallCounts CountCalls(const fs::path& trace) {
  static const std::regex kScreenKey(R"(^\d+ (read|recvfrom)\(\d+, "\\x67", .*\) += 1$)");
  enum { kBefore, kOnScreen, kAfter } screen = kBefore;
  CallCounts counts;
  std::ifstream file(trace);
  for (std::string line; std::getline(file, line);) {
    std::istringstream words(line);
    std::string pid, call;
    words >> pid >> std::ws;
    std::getline(words, call, '(');
    if (call.empty() || !std::all_of(call.begin(), call.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        }))
      continue;
    ++counts.calls;
    if (screen == kBefore && std::regex_match(line, kScreenKey)) screen = kOnScreen;
    if (screen == kOnScreen && (call == "poll" || call == "ppoll")) screen = kAfter;
    if (call == "write" || call == "writev" || call == "send" || call == "sendto" ||
        call == "sendmsg") {
      ++counts.writes;
      if (screen == kOnScreen) ++counts.screenWrites;
      if (line.find(", \"\\x0d\\x0a\", 2") != std::string::npos) ++counts.loneLineEnds;
    }
  }
  return counts;
}

// The keys of a losing game, each sent once the door shows what it waits
// for; the prompt after the last is the end of the run.
struct Step {
  const char* prompt;
  const char* keys;
};
const Step kLosingGame[] = {
    {kDoorPrompt, "\r"},
    {"I'll try another day!", "g"},
    {"Tries left", "t100100100100"},
    {kDoorPrompt, "\r"},
    {"", "t600600600600"},
    {kDoorPrompt, "\r"},
    {"", "t500500500499"},
    {kDoorPrompt, "\r"},
    {"Try Again For:", ""},
    {kDoorPrompt, "\r"},
};

// `command` under strace, in a game folder of its own, while `play` plays
// the caller; its trace is counted, and kept as NAME-LINE.trace if asked.
CallCounts TracedRun(LineKind kind, const Programs& programs, const std::string& name,
                     const std::vector<std::string>& command,
                     const std::function<void(Caller&)>& play) {
  fs::path folder = GameFolder();
  fs::path trace = folder / "calls.trace";
  std::vector<std::string> traced = {"strace", "-f",  "-qq", "-e", "signal=none", "-xx",
                                     "-s",     "4",   "-o",  trace.string()};
  traced.insert(traced.end(), command.begin(), command.end());
  {
    Caller caller(kind, traced, folder);
    play(caller);
  }
  if (!programs.traces.empty())
    fs::copy_file(trace, programs.traces / (name + "-" + KindName(kind) + ".trace"),
                  fs::copy_options::overwrite_existing);
  CallCounts counts = CountCalls(trace);
  fs::remove_all(folder);
  return counts;
}

CallCounts DoorGame(LineKind kind, const Programs& programs) {
  return TracedRun(kind, programs, "door", DoorCommand(programs), [](Caller& door) {
    for (const Step& step : kLosingGame) {
      if (!door.WaitFor(step.prompt)) {
        std::fprintf(stderr, "door_bench: the game stopped before \"%s\"\n", step.prompt);
        return;
      }
      door.Send(step.keys);
    }
    if (!door.Finish()) std::fprintf(stderr, "door_bench: the game did not end\n");
  });
}

// The same keys, each echoed by the baseline.
CallCounts EchoGame(LineKind kind, const Programs& programs) {
  return TracedRun(kind, programs, "echo", {programs.echo}, [](Caller& echo) {
    echo.WaitFor(kEchoPrompt);
    for (const Step& step : kLosingGame) {
      echo.Send(step.keys);
      echo.WaitFor(step.keys);
    }
  });
}

// One figure for both programs on every line.
enum Program { kDoor, kEcho };
struct Row {
  std::string name;
  int decimals = 3;
  double value[kKinds][2] = {};  // [line kind][program]
};

void PrintRows(const std::vector<Row>& rows) {
  std::printf("%-32s", "");
  for (int kind = 0; kind < kKinds; ++kind) std::printf(" %9s %9s %6s", "door", "poll echo", "ratio");
  std::printf("\n%-32s", "");
  for (const char* kind : {"socket pair", "pty", "tcp"}) {
    std::string title = " " + std::string(kind) + " ";
    size_t left = (26 - title.size()) / 2;
    std::printf(" %s%s%s", std::string(left, '-').c_str(), title.c_str(),
                std::string(26 - left - title.size(), '-').c_str());
  }
  std::printf("\n");
  for (const Row& row : rows) {
    std::printf("%-32s", row.name.c_str());
    for (const double* figures : row.value) {
      char ratio[16] = "-";
      if (figures[kEcho] > 0)
        std::snprintf(ratio, sizeof ratio, "%.2f", figures[kDoor] / figures[kEcho]);
      std::printf(" %9.*f %9.*f %6s", row.decimals, figures[kDoor], row.decimals, figures[kEcho],
                  ratio);
    }
    std::printf("\n");
  }
}

// Both programs on every line, each with a folder of its own.
struct Callers {
  std::unique_ptr<Caller> at[kKinds][2];  // [line kind][program]
  std::vector<fs::path> folders;

  explicit Callers(const Programs& programs) {
    for (int kind = 0; kind < kKinds; ++kind)
      for (int program : {kDoor, kEcho}) {
        folders.push_back(GameFolder());
        at[kind][program] = std::make_unique<Caller>(
            kLineKinds[kind], program == kDoor ? DoorCommand(programs) : std::vector{programs.echo},
            folders.back());
      }
  }
  ~Callers() {
    for (auto& kind : at)
      for (auto& caller : kind) caller.reset();
    for (const fs::path& folder : folders) fs::remove_all(folder);
  }
  bool AtTheirPrompts() {
    for (auto& kind : at)
      if (!kind[kDoor]->WaitFor(kDoorPrompt) || !kind[kEcho]->WaitFor(kEchoPrompt)) return false;
    return true;
  }
  void Sample(Usage (&usage)[kKinds][2]) const {
    for (int kind = 0; kind < kKinds; ++kind)
      for (int program : {kDoor, kEcho}) usage[kind][program] = UsageOf(at[kind][program]->Pid());
  }
};

Row StartUpRow(const Programs& programs, int starts) {
  Row row{"start-up to prompt, ms"};
  fs::path folder = GameFolder();
  for (int kind = 0; kind < kKinds; ++kind) {
    row.value[kind][kDoor] =
        StartUpMilliseconds(kLineKinds[kind], DoorCommand(programs), kDoorPrompt, folder, starts);
    row.value[kind][kEcho] =
        StartUpMilliseconds(kLineKinds[kind], {programs.echo}, kEchoPrompt, folder, starts);
  }
  fs::remove_all(folder);
  return row;
}

// All four wait at their prompts through the same window.
std::vector<Row> IdleRows(const Callers& callers, int idleSeconds, double& secondsTaken) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // settled at the prompt
  Usage before[kKinds][2], after[kKinds][2];
  callers.Sample(before);
  auto start = Steady::now();
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
  secondsTaken = MillisecondsSince(start) / 1000;
  callers.Sample(after);
  Row wakeUps{"idle wake-ups per second"}, cpu{"idle CPU, % of a core", 5};
  for (int kind = 0; kind < kKinds; ++kind)
    for (int program : {kDoor, kEcho}) {
      const Usage& from = before[kind][program];
      const Usage& to = after[kind][program];
      wakeUps.value[kind][program] = (to.wakeUps - from.wakeUps) / secondsTaken;
      cpu.value[kind][program] =
          100.0 * static_cast<double>(to.cpuNanoseconds - from.cpuNanoseconds) /
          (secondsTaken * 1e9);
    }
  return {wakeUps, cpu};
}

// From the opening prompt on to the first number of a try: a line input
// of three digits.
bool ToANumberInput(Caller& door) {
  door.Send("\r");
  door.WaitFor("I'll try another day!");
  door.Send("g");
  door.WaitFor("Tries left");
  door.Send("t");
  return door.WaitFor("\x1b[5;32f");
}

// A digit and a backspace in turn, so that the input never fills; each
// program gets its key in turn, all under the same load.
std::vector<Row> KeyRows(const Callers& callers, int keys, int gapMicroseconds) {
  std::vector<double> echoTimes[kKinds][2];
  Usage before[kKinds][2], after[kKinds][2];
  callers.Sample(before);
  for (int i = 0; i < keys; ++i) {
    bool digit = i % 2 == 0;
    std::string key = digit ? "5" : "\b";
    for (int kind = 0; kind < kKinds; ++kind)
      for (int program : {kDoor, kEcho}) {
        Caller& caller = *callers.at[kind][program];
        std::string echo = program == kEcho ? key : digit ? "5\x1b[0m" : "\b \b";
        auto sent = Steady::now();
        caller.Send(key);
        if (!caller.WaitFor(echo, 5000)) {
          std::fprintf(stderr, "door_bench: no echo\n");
          return {};
        }
        echoTimes[kind][program].push_back(MillisecondsSince(sent) * 1000);
        std::this_thread::sleep_for(std::chrono::microseconds(gapMicroseconds));
      }
  }
  callers.Sample(after);
  Row median{"key to echo median, us", 1}, p90{"key to echo 90th pct, us", 1},
      cpu{"CPU per key, us", 1};
  for (int kind = 0; kind < kKinds; ++kind)
    for (int program : {kDoor, kEcho}) {
      median.value[kind][program] = Median(echoTimes[kind][program]);
      p90.value[kind][program] = Percentile90(echoTimes[kind][program]);
      cpu.value[kind][program] = static_cast<double>(after[kind][program].cpuNanoseconds -
                                                     before[kind][program].cpuNanoseconds) /
                                 1e3 / keys;
    }
  return {median, p90, cpu};
}

std::vector<Row> GameRows(const Programs& programs) {
  Row calls{"system calls per game", 0}, writes{"writes per game", 0},
      loneLineEnds{"writes of a lone CR LF", 0}, screenWrites{"writes of the play screen", 0};
  for (int kind = 0; kind < kKinds; ++kind) {
    CallCounts counts[2] = {DoorGame(kLineKinds[kind], programs),
                            EchoGame(kLineKinds[kind], programs)};
    for (int program : {kDoor, kEcho}) {
      calls.value[kind][program] = static_cast<double>(counts[program].calls);
      writes.value[kind][program] = static_cast<double>(counts[program].writes);
      loneLineEnds.value[kind][program] = static_cast<double>(counts[program].loneLineEnds);
    }
    screenWrites.value[kind][kDoor] = static_cast<double>(counts[kDoor].screenWrites);
    screenWrites.value[kind][kEcho] = 1;  // the baseline sends it in one write
  }
  return {calls, writes, loneLineEnds, screenWrites};
}

// A door at its menu, where "g" shows the play screen.
std::unique_ptr<Caller> DoorAtTheMenu(LineKind kind, const Programs& programs,
                                      const fs::path& folder) {
  auto door = std::make_unique<Caller>(kind, DoorCommand(programs), folder);
  door->WaitFor(kDoorPrompt);
  door->Send("\r");
  if (!door->WaitFor("I'll try another day!")) return nullptr;
  door->WaitQuiet(30);  // all of the menu is in
  return door;
}

// Microseconds from "g" to the first and to the last of the `size` bytes
// that answer it; the bytes are left in `answer`.
struct ScreenTimes {
  double firstByte = -1, lastByte = -1;
};
ScreenTimes KeyToScreen(Caller& caller, size_t size, std::string& answer) {
  ScreenTimes times;
  size_t from = caller.ReceivedSize();
  auto sent = Steady::now();
  caller.Send("g");
  if (!caller.WaitForBytes(from, 1)) return times;
  times.firstByte = MillisecondsSince(sent) * 1000;
  if (!caller.WaitForBytes(from, size)) return times;
  times.lastByte = MillisecondsSince(sent) * 1000;
  answer = caller.ReceivedSince(from).substr(0, size);
  return times;
}

// The play screen as the door sends it, from a door of its own.
std::string PlayScreen(LineKind kind, const Programs& programs) {
  fs::path folder = GameFolder();
  std::string screen;
  if (std::unique_ptr<Caller> door = DoorAtTheMenu(kind, programs, folder)) {
    size_t from = door->ReceivedSize();
    door->Send("g");
    door->WaitQuiet(300);
    screen = door->ReceivedSince(from);
  }
  fs::remove_all(folder);
  return screen.find("Tries left") == std::string::npos ? std::string() : screen;
}

// The play screen from its key to its first and its last byte: the door,
// started afresh for each sample, against poll_echo sending the same bytes
// in one write. The door's first byte comes once it has read the game's
// files and built the screen; its last byte as soon after as one write
// allows.
std::vector<Row> PlayScreenRows(const Programs& programs, int samples) {
  Row first{"play screen key to 1st byte, us", 1}, last{"play screen key to last byte, us", 1},
      last90{"  90th percentile, us", 1};
  for (int kind = 0; kind < kKinds; ++kind) {
    const LineKind line = kLineKinds[kind];
    const std::string screen = PlayScreen(line, programs);
    if (screen.empty()) {
      std::fprintf(stderr, "door_bench: no play screen on the %s line\n", KindName(line));
      return {};
    }
    fs::path echoFolder = GameFolder();
    std::ofstream(echoFolder / "screen.ans", std::ios::binary) << screen;
    Caller echo(line, {programs.echo, (echoFolder / "screen.ans").string()}, echoFolder);
    echo.WaitFor(kEchoPrompt);
    std::vector<double> firstTimes[2], lastTimes[2];
    bool differed = false;
    for (int i = 0; i < samples; ++i) {
      fs::path folder = GameFolder();
      std::string answer;
      if (std::unique_ptr<Caller> door = DoorAtTheMenu(line, programs, folder)) {
        ScreenTimes times = KeyToScreen(*door, screen.size(), answer);
        firstTimes[kDoor].push_back(times.firstByte);
        lastTimes[kDoor].push_back(times.lastByte);
        differed = differed || answer != screen;
      }
      fs::remove_all(folder);
      ScreenTimes times = KeyToScreen(echo, screen.size(), answer);
      firstTimes[kEcho].push_back(times.firstByte);
      lastTimes[kEcho].push_back(times.lastByte);
    }
    if (differed) std::fprintf(stderr, "door_bench: the play screen was not always the same\n");
    fs::remove_all(echoFolder);
    for (int program : {kDoor, kEcho}) {
      first.value[kind][program] = Median(firstTimes[program]);
      last.value[kind][program] = Median(lastTimes[program]);
      last90.value[kind][program] = Percentile90(lastTimes[program]);
    }
  }
  return {first, last, last90};
}

// Doors that idle at a number input while the long silence resets the
// port (idle seconds 50 to 55): each is sent one key in the window, a
// second after the one before, and its echo timed.
class ResetWindowDoors {
 public:
  static constexpr int kPerLine = 5;
  static constexpr double kFirstKeySecond = 50.5;

  explicit ResetWindowDoors(const Programs& programs) {
    for (int kind = 0; kind < kKinds; ++kind)
      for (int k = 0; k < kPerLine; ++k) {
        folders_.push_back(GameFolder());
        door_[kind][k] = std::make_unique<Caller>(kLineKinds[kind], DoorCommand(programs),
                                                  folders_.back());
        door_[kind][k]->WaitFor(kDoorPrompt);
        ready_ = ToANumberInput(*door_[kind][k]) && ready_;
        shown_[kind][k] = Steady::now();  // the input, and its silence, began
      }
  }
  ~ResetWindowDoors() {
    for (auto& kind : door_)
      for (auto& door : kind) door.reset();
    for (const fs::path& folder : folders_) fs::remove_all(folder);
  }
  ResetWindowDoors(const ResetWindowDoors&) = delete;
  ResetWindowDoors& operator=(const ResetWindowDoors&) = delete;

  bool Ready() const { return ready_; }
  // The first key's moment is past: the doors are no use any more.
  bool Late() const { return Steady::now() > Due(0, 0); }

  // Each key's echo, against poll_echo's ordinary key to echo.
  std::vector<Row> Rows(const Row& echoMedian, const Row& echoP90) {
    std::vector<double> times[kKinds];
    for (int k = 0; k < kPerLine; ++k)
      for (int kind = 0; kind < kKinds; ++kind) {
        std::this_thread::sleep_until(Due(kind, k));
        Caller& door = *door_[kind][k];
        auto sent = Steady::now();
        door.Send("5");
        bool echoed = door.WaitFor("5\x1b[0m", 5000);
        times[kind].push_back(echoed ? MillisecondsSince(sent) * 1000 : 5e6);
        if (!echoed) std::fprintf(stderr, "door_bench: no echo in the reset window\n");
      }
    Row median{"reset-window key to echo, us", 1}, slowest{"  slowest (poll echo: 90th), us", 1};
    for (int kind = 0; kind < kKinds; ++kind) {
      median.value[kind][kDoor] = Median(times[kind]);
      median.value[kind][kEcho] = echoMedian.value[kind][kEcho];
      slowest.value[kind][kDoor] = *std::max_element(times[kind].begin(), times[kind].end());
      slowest.value[kind][kEcho] = echoP90.value[kind][kEcho];
    }
    return {median, slowest};
  }

 private:
  Steady::time_point Due(int kind, int k) const {
    return shown_[kind][k] + std::chrono::milliseconds(
                                 static_cast<long long>((kFirstKeySecond + k) * 1000));
  }

  std::unique_ptr<Caller> door_[kKinds][kPerLine];
  Steady::time_point shown_[kKinds][kPerLine];
  std::vector<fs::path> folders_;
  bool ready_ = true;
};

int Run(const Programs& programs, int idleSeconds, int keys, int gapMicroseconds, int starts,
        int screens) {
  // Idle from now on, to be keyed once their silence resets the port.
  auto resetDoors = std::make_unique<ResetWindowDoors>(programs);
  std::vector<Row> rows = {StartUpRow(programs, starts)};
  double idleSecondsTaken = 0;
  std::vector<Row> keyRows;
  {
    Callers callers(programs);
    if (!callers.AtTheirPrompts()) {
      std::fprintf(stderr, "door_bench: no prompt to wait at\n");
      return 1;
    }
    for (const Row& row : IdleRows(callers, idleSeconds, idleSecondsTaken)) rows.push_back(row);
    for (auto& kind : callers.at)
      if (!ToANumberInput(*kind[kDoor])) {
        std::fprintf(stderr, "door_bench: the door did not ask for a number\n");
        return 1;
      }
    keyRows = KeyRows(callers, keys, gapMicroseconds);
    if (keyRows.empty()) return 1;
    rows.insert(rows.end(), keyRows.begin(), keyRows.end());
  }
  if (resetDoors->Late()) resetDoors = std::make_unique<ResetWindowDoors>(programs);
  if (!resetDoors->Ready()) {
    std::fprintf(stderr, "door_bench: the door did not ask for a number\n");
    return 1;
  }
  for (const Row& row : resetDoors->Rows(keyRows[0], keyRows[1])) rows.push_back(row);
  resetDoors.reset();
  for (const Row& row : GameRows(programs)) rows.push_back(row);
  std::vector<Row> screenRows = PlayScreenRows(programs, screens);
  if (screenRows.empty()) return 1;
  rows.insert(rows.end(), screenRows.begin(), screenRows.end());

  std::printf("%s beside %s; idle window %.1f s, %d keys %d us apart, %d play screens\n",
              programs.door.c_str(), programs.echo.c_str(), idleSecondsTaken, keys,
              gapMicroseconds, screens);
  PrintRows(rows);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Programs programs{PPICK_BINARY, POLL_ECHO_BINARY, {}};
  int idleSeconds = 30, keys = 2000, gapMicroseconds = 1000, starts = 5, screens = 20;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--door") programs.door = argv[i + 1];
    else if (option == "--idle") idleSeconds = std::atoi(argv[i + 1]);
    else if (option == "--keys") keys = std::atoi(argv[i + 1]);
    else if (option == "--gap") gapMicroseconds = std::atoi(argv[i + 1]);
    else if (option == "--starts") starts = std::atoi(argv[i + 1]);
    else if (option == "--screens") screens = std::atoi(argv[i + 1]);
    else if (option == "--traces") programs.traces = argv[i + 1];
  }
  if (argc % 2 == 0 || idleSeconds < 1 || keys < 2 || gapMicroseconds < 0 || starts < 1 ||
      screens < 1) {
    std::fprintf(stderr,
                 "usage: door_bench [--door PATH] [--idle SECONDS] [--keys N] "
                 "[--gap MICROSECONDS] [--starts N] [--screens N] [--traces DIR]\n");
    return 2;
  }
  programs.door = fs::absolute(programs.door).string();
  return Run(programs, idleSeconds, keys, gapMicroseconds, starts, screens);
}
