// What a node costs, measured on the built door run as a BBS runs it, over
// a socket pair (DOOR_COM1=fd:N) and over a pty, beside poll_echo, a
// program that only waits in a blocking poll() and echoes: start-up to the
// first prompt, wake-ups and CPU while idle at a prompt, key to echo at a
// line input, and system calls and writes in a whole losing game (counted
// by strace). Prints each figure for both programs and their ratio.
//
//   door_bench [--door PATH] [--idle SECONDS] [--keys N] [--gap MICROSECONDS]
//              [--starts N] [--traces DIR]
//
// --gap is the pause after each key (a caller types slower still);
// --traces keeps strace's record of each game in DIR.
#include <fcntl.h>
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

enum class LineKind { kSocketPair, kPty };
const LineKind kLineKinds[] = {LineKind::kSocketPair, LineKind::kPty};

const char* KindName(LineKind kind) { return kind == LineKind::kPty ? "pty" : "socket-pair"; }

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

// What a whole run made in system calls, as strace wrote them down.
struct CallCounts {
  long long calls = 0, writes = 0, loneLineEnds = 0;
};

CallCounts CountCalls(const fs::path& trace) {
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
    if (call == "write" || call == "writev" || call == "send" || call == "sendto" ||
        call == "sendmsg") {
      ++counts.writes;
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

// One figure for both programs on both lines.
enum Program { kDoor, kEcho };
struct Row {
  std::string name;
  int decimals = 3;
  double value[2][2] = {};  // [line kind][program]
};

void PrintRows(const std::vector<Row>& rows) {
  std::printf("%-28s %12s %12s %8s %12s %12s %8s\n", "", "door", "poll echo", "ratio", "door",
              "poll echo", "ratio");
  std::printf("%-28s %34s %34s\n", "", "--------- socket pair ----------",
              "-------------- pty -------------");
  for (const Row& row : rows) {
    std::printf("%-28s", row.name.c_str());
    for (const double* figures : row.value) {
      char ratio[16] = "-";
      if (figures[kEcho] > 0)
        std::snprintf(ratio, sizeof ratio, "%.2f", figures[kDoor] / figures[kEcho]);
      std::printf(" %12.*f %12.*f %8s", row.decimals, figures[kDoor], row.decimals,
                  figures[kEcho], ratio);
    }
    std::printf("\n");
  }
}

// Both programs on both lines, each with a folder of its own.
struct Callers {
  std::unique_ptr<Caller> at[2][2];  // [line kind][program]
  std::vector<fs::path> folders;

  explicit Callers(const Programs& programs) {
    for (int kind = 0; kind < 2; ++kind)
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
  void Sample(Usage (&usage)[2][2]) const {
    for (int kind = 0; kind < 2; ++kind)
      for (int program : {kDoor, kEcho}) usage[kind][program] = UsageOf(at[kind][program]->Pid());
  }
};

Row StartUpRow(const Programs& programs, int starts) {
  Row row{"start-up to prompt, ms"};
  fs::path folder = GameFolder();
  for (int kind = 0; kind < 2; ++kind) {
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
  Usage before[2][2], after[2][2];
  callers.Sample(before);
  auto start = Steady::now();
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
  secondsTaken = MillisecondsSince(start) / 1000;
  callers.Sample(after);
  Row wakeUps{"idle wake-ups per second"}, cpu{"idle CPU, % of a core", 5};
  for (int kind = 0; kind < 2; ++kind)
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
  std::vector<double> echoTimes[2][2];
  Usage before[2][2], after[2][2];
  callers.Sample(before);
  for (int i = 0; i < keys; ++i) {
    bool digit = i % 2 == 0;
    std::string key = digit ? "5" : "\b";
    for (int kind = 0; kind < 2; ++kind)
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
  for (int kind = 0; kind < 2; ++kind)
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
      loneLineEnds{"writes of a lone CR LF", 0};
  for (int kind = 0; kind < 2; ++kind) {
    CallCounts counts[2] = {DoorGame(kLineKinds[kind], programs),
                            EchoGame(kLineKinds[kind], programs)};
    for (int program : {kDoor, kEcho}) {
      calls.value[kind][program] = static_cast<double>(counts[program].calls);
      writes.value[kind][program] = static_cast<double>(counts[program].writes);
      loneLineEnds.value[kind][program] = static_cast<double>(counts[program].loneLineEnds);
    }
  }
  return {calls, writes, loneLineEnds};
}

int Run(const Programs& programs, int idleSeconds, int keys, int gapMicroseconds, int starts) {
  std::vector<Row> rows = {StartUpRow(programs, starts)};
  double idleSecondsTaken = 0;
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
    std::vector<Row> keyRows = KeyRows(callers, keys, gapMicroseconds);
    if (keyRows.empty()) return 1;
    rows.insert(rows.end(), keyRows.begin(), keyRows.end());
  }
  for (const Row& row : GameRows(programs)) rows.push_back(row);

  std::printf("%s beside %s; idle window %.1f s, %d keys %d us apart\n", programs.door.c_str(),
              programs.echo.c_str(), idleSecondsTaken, keys, gapMicroseconds);
  PrintRows(rows);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Programs programs{PPICK_BINARY, POLL_ECHO_BINARY, {}};
  int idleSeconds = 30, keys = 2000, gapMicroseconds = 1000, starts = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--door") programs.door = argv[i + 1];
    else if (option == "--idle") idleSeconds = std::atoi(argv[i + 1]);
    else if (option == "--keys") keys = std::atoi(argv[i + 1]);
    else if (option == "--gap") gapMicroseconds = std::atoi(argv[i + 1]);
    else if (option == "--starts") starts = std::atoi(argv[i + 1]);
    else if (option == "--traces") programs.traces = argv[i + 1];
  }
  if (argc % 2 == 0 || idleSeconds < 1 || keys < 2 || gapMicroseconds < 0 || starts < 1) {
    std::fprintf(stderr,
                 "usage: door_bench [--door PATH] [--idle SECONDS] [--keys N] "
                 "[--gap MICROSECONDS] [--starts N] [--traces DIR]\n");
    return 2;
  }
  programs.door = fs::absolute(programs.door).string();
  return Run(programs, idleSeconds, keys, gapMicroseconds, starts);
}
