// A caller who falls silent at a guess field, on the built program: the
// port resets of a long silence hold no key back, and a machine's clock
// set back leaves the caller in. The program's clocks are moved by its
// tracer, so that a minute of silence passes in milliseconds.
#include <gtest/gtest.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <thread>

#include "e2e/e2e_support.h"
#include "term/dos_services.h"

namespace {

// The built program for a caller on a socket pair or a pty, run under
// ptrace so that the test moves its clocks, for this program alone: its
// clock's vDSO is hidden from it before it runs (the AT_SYSINFO_EHDR entry
// of its auxiliary vector made AT_IGNORE), so that it asks the kernel
// through clock_gettime, and the answers are moved on their way back. The
// kernel times the program's waits on a clock of its own, so a wait that
// time passed over is ended as if it had run its time (SIGURG breaks it
// off, its result is made a time-out, and the signal is never delivered).
// A thread of its own traces the program from its start to its end.
class ClockSteppedDoor : public CallerEnd {
 public:
  enum class Line { socketPair, pty };

  // The program's calendar starts `calendarStep` seconds from the machine's.
  ClockSteppedDoor(const std::string& folder, const std::vector<std::string>& arguments,
                   Line line, long long calendarStep)
      : calendarStep_(calendarStep) {
    int testEnd = -1, lineEnd = -1;
    std::string setting;
    if (line == Line::socketPair) {
      int ends[2];
      if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
      testEnd = ends[0];
      lineEnd = ends[1];
      setting = "fd:" + std::to_string(lineEnd);
    } else {
      testEnd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (testEnd < 0 || grantpt(testEnd) != 0 || unlockpt(testEnd) != 0) return;
      setting = ptsname(testEnd);
      // Held open: the master reads no EIO before the door opens it.
      ptySlave_ = open(setting.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    std::vector<std::string> argv = {PPICK_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    environment.push_back("DOOR_COM1=" + setting);
    std::promise<pid_t> started;
    std::future<pid_t> pid = started.get_future();
    tracer_ = std::thread([=, this, started = std::move(started)]() mutable {
      Trace(folder, argv, environment, lineEnd, started);
    });
    pid_ = pid.get();
    if (lineEnd >= 0) close(lineEnd);
    Attach(testEnd, line == Line::socketPair);
  }
  ~ClockSteppedDoor() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    if (tracer_.joinable()) tracer_.join();
    if (ptySlave_ >= 0) close(ptySlave_);
  }

  // False when this machine lets no test trace its child.
  bool Traced() { return pid_ > 0 && traced_.get_future().get(); }
  // From now on the program's calendar reads `seconds` later (earlier when
  // negative), as the machine's clock is set; its steady clock goes on.
  void StepCalendar(long long seconds) { calendarStep_ += seconds; }
  // `seconds` pass for the program at once, on both clocks: the wait it is
  // in ends as if it had run its time. The milliseconds of the first wait
  // it begins after that (a poll or a sleep), or -1 when none began.
  int PassTime(long long seconds) {
    nextWait_ = kNone;
    passed_ += seconds;
    wake_ = Wake::asked;
    kill(pid_, SIGURG);
    long long deadline = Milliseconds() + 5000;
    while (nextWait_ == kNone && exitCode_ == kRunning && Milliseconds() < deadline) ReadSome(10);
    return nextWait_ == kNone ? -1 : nextWait_.load();
  }
  // How many of the program's waits have run their time (a poll that timed
  // out, a sleep to its end), of those that could take any.
  int WaitsRunOut() const { return waitsRunOut_; }
  void Signal(int signalNumber) {
    if (pid_ > 0) kill(pid_, signalNumber);
  }
  // The exit code, once the program has ended within the time; -1 else.
  int Finish(int timeoutMilliseconds = 20000) {
    long long deadline = Milliseconds() + timeoutMilliseconds;
    while (Milliseconds() < deadline && exitCode_ == kRunning) ReadSome(50);
    return exitCode_ >= 0 ? exitCode_.load() : -1;
  }

 private:
  static constexpr int kRunning = -2;
  static constexpr int kNone = -2;
  // The wake of PassTime: asked for (its signal is swallowed, and sent
  // again at each wait, until a wait ends by it), a wait ended, and taken
  // once the signal that ended it is swallowed: the next wait is the one
  // after the program's pass.
  enum class Wake { none, asked, waitEnded, taken };

  static std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  // The seconds by which a reading of `clockId` is moved.
  long long StepOf(uint64_t clockId) const {
    switch (clockId) {
      case CLOCK_REALTIME:
      case CLOCK_REALTIME_COARSE: return calendarStep_ + passed_;
      case CLOCK_MONOTONIC:
      case CLOCK_MONOTONIC_COARSE:
      case CLOCK_MONOTONIC_RAW:
      case CLOCK_BOOTTIME: return passed_;
      default: return 0;
    }
  }

  // The milliseconds a timespec in the program asks for.
  static long long TimespecMilliseconds(pid_t pid, uint64_t address) {
    long seconds = ptrace(PTRACE_PEEKDATA, pid, address, nullptr);
    long nanoseconds = ptrace(PTRACE_PEEKDATA, pid, address + sizeof(long), nullptr);
    return seconds * 1000LL + nanoseconds / 1000000;
  }

  // The milliseconds a wait the program enters may last; -1 for a system
  // call that is no wait, or a wait without a bound.
  static long long WaitMilliseconds(pid_t pid, const __ptrace_syscall_info& entry) {
    const auto& call = entry.entry;
    switch (call.nr) {
#ifdef SYS_poll
      case SYS_poll: return static_cast<int>(call.args[2]);
#endif
      case SYS_ppoll: return call.args[2] ? TimespecMilliseconds(pid, call.args[2]) : -1;
      case SYS_nanosleep: return TimespecMilliseconds(pid, call.args[0]);
      case SYS_clock_nanosleep:
        return call.args[1] & TIMER_ABSTIME ? -1 : TimespecMilliseconds(pid, call.args[2]);
      default: return -1;
    }
  }

  // The result of the system call the program is stopped at the end of.
  static void SetResult(pid_t pid, long result) {
#if defined(__x86_64__)
    ptrace(PTRACE_POKEUSER, pid, offsetof(user_regs_struct, rax), result);
#elif defined(__aarch64__)
    user_regs_struct registers{};
    iovec io{&registers, sizeof registers};
    if (ptrace(PTRACE_GETREGSET, pid, NT_PRSTATUS, &io) != 0) return;
    registers.regs[0] = static_cast<unsigned long long>(result);
    ptrace(PTRACE_SETREGSET, pid, NT_PRSTATUS, &io);
#else
    (void)pid;
    (void)result;
#endif
  }

  // A wait broken off by a signal: EINTR, or one of the kernel's restarts.
  static bool Interrupted(int64_t result) {
    return result == -EINTR || (result >= -516 && result <= -512);
  }

  void Trace(const std::string& folder, std::vector<std::string> argv,
             std::vector<std::string> environment, int lineEnd, std::promise<pid_t>& started) {
    std::vector<char*> argvPointers = Pointers(argv), environmentPointers = Pointers(environment);
    pid_t pid = fork();
    if (pid == 0) {
      int nothing = open("/dev/null", O_RDWR);
      int log = open((folder + "/door.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (chdir(folder.c_str()) != 0 || nothing < 0 || log < 0) _exit(126);
      dup2(nothing, 0);
      dup2(log, 1);
      dup2(log, 2);
      if (lineEnd >= 0) fcntl(lineEnd, F_SETFD, 0);
      if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
      execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
      _exit(127);
    }
    started.set_value(pid);
    int status = 0;
    // Stopped at the start of the new program, or ended without a trace.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
      traced_.set_value(false);
      exitCode_ = -1;
      return;
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    traced_.set_value(HideTheClocksVdso(pid));
    int deliver = 0;
    __ptrace_syscall_info entry{};
    long long waitMilliseconds = -1;  // of the system call in progress
    while (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) == 0 && waitpid(pid, &status, 0) == pid) {
      deliver = 0;
      if (WIFEXITED(status) || WIFSIGNALED(status)) {
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return;
      }
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        if (WSTOPSIG(status) != SIGURG || wake_ == Wake::none)
          deliver = WSTOPSIG(status);  // a signal for the program
        else if (wake_ == Wake::waitEnded)
          wake_ = Wake::taken;
        continue;
      }
      __ptrace_syscall_info info{};
      ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        entry = info;
        waitMilliseconds = WaitMilliseconds(pid, entry);
        if (waitMilliseconds <= 0) continue;
        if (wake_ == Wake::taken) {
          nextWait_ = static_cast<int>(waitMilliseconds);
          wake_ = Wake::none;
        } else if (wake_ == Wake::asked) {
          kill(pid, SIGURG);  // the signal came outside a wait: this one ends at once
        }
      } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
        const uint64_t call = entry.entry.nr;
        if (call == SYS_clock_gettime && info.exit.rval == 0 && StepOf(entry.entry.args[0]) != 0) {
          const uint64_t reading = entry.entry.args[1];
          long seconds = ptrace(PTRACE_PEEKDATA, pid, reading, nullptr);  // tv_sec comes first
          ptrace(PTRACE_POKEDATA, pid, reading, seconds + StepOf(entry.entry.args[0]));
        } else if (waitMilliseconds > 0 && wake_ == Wake::asked && Interrupted(info.exit.rval)) {
          SetResult(pid, 0);
          wake_ = Wake::waitEnded;
          ++waitsRunOut_;
        } else if (waitMilliseconds > 0 && info.exit.rval == 0) {
          ++waitsRunOut_;
        }
        waitMilliseconds = -1;
      }
    }
    exitCode_ = -1;
  }

  // Finds the program's auxiliary vector on its new stack (the kernel's
  // copy of it names the bytes to look for) and makes its vDSO entry one
  // that the C library skips.
  static bool HideTheClocksVdso(pid_t pid) {
    const std::string process = "/proc/" + std::to_string(pid);
    std::ifstream auxvFile(process + "/auxv", std::ios::binary);
    const std::string auxv((std::istreambuf_iterator<char>(auxvFile)), {});
    std::ifstream maps(process + "/maps");
    unsigned long from = 0, to = 0;
    for (std::string line; std::getline(maps, line);)
      if (line.ends_with("[stack]")) std::sscanf(line.c_str(), "%lx-%lx", &from, &to);
    int memory = open((process + "/mem").c_str(), O_RDONLY);
    std::string stack(to - from, '\0');
    bool read = memory >= 0 && pread(memory, stack.data(), stack.size(), static_cast<off_t>(from)) ==
                                   static_cast<ssize_t>(stack.size());
    if (memory >= 0) close(memory);
    size_t at = read && !auxv.empty() ? stack.find(auxv) : std::string::npos;
    if (at == std::string::npos) return false;
    for (size_t entry = 0; entry + 2 * sizeof(unsigned long) <= auxv.size();
         entry += 2 * sizeof(unsigned long)) {
      unsigned long type = 0;
      auxv.copy(reinterpret_cast<char*>(&type), sizeof type, entry);
      if (type == AT_SYSINFO_EHDR)
        return ptrace(PTRACE_POKEDATA, pid, from + at + entry, AT_IGNORE) == 0;
    }
    return true;  // no vDSO to hide
  }

  pid_t pid_ = -1;
  int ptySlave_ = -1;
  std::thread tracer_;
  std::promise<bool> traced_;
  std::atomic<long long> calendarStep_;
  std::atomic<long long> passed_{0};  // seconds passed at once on both clocks
  std::atomic<Wake> wake_{Wake::none};
  std::atomic<int> nextWait_{kNone};
  std::atomic<int> waitsRunOut_{0};
  std::atomic<int> exitCode_{kRunning};
};

// From the opening screen to the first number's field of a try.
::testing::AssertionResult ToTheFirstNumber(CallerEnd& caller) {
  ::testing::AssertionResult atTheMenu = ToTheMenu(caller);
  if (!atTheMenu) return atTheMenu;
  caller.Send("g");
  if (!caller.WaitFor("Tries left")) return ::testing::AssertionFailure() << "no play screen";
  caller.Send("t");
  if (!caller.WaitFor("\x1b[5;32f"))
    return ::testing::AssertionFailure() << "no number's field: " << caller.SinceLastWait();
  return ::testing::AssertionSuccess();
}

// Whether `key`, typed now at a guess field, is echoed before any wait of
// the door runs its time: the wait it came in took it at once, however
// busy the machine.
::testing::AssertionResult EchoedAtOnce(ClockSteppedDoor& door, const std::string& key) {
  const int ranOut = door.WaitsRunOut();
  door.Send(key);
  if (!door.WaitFor(key + "\x1b[0m"))
    return ::testing::AssertionFailure() << "no echo: " << door.SinceLastWait();
  if (door.WaitsRunOut() != ranOut)
    return ::testing::AssertionFailure() << "echoed only once a wait had run its time";
  return ::testing::AssertionSuccess();
}

// Noon of today on this machine, as seconds from now, and its date: the
// door's calendar starts there, far from midnight.
struct Noon {
  long long fromNow;
  std::string date;  // MM-DD-YYYY
};
Noon TodaysNoon() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  parts.tm_hour = 12;
  parts.tm_min = parts.tm_sec = 0;
  parts.tm_isdst = -1;
  std::time_t noon = std::mktime(&parts);
  char date[16];
  std::strftime(date, sizeof date, "%m-%d-%Y", &parts);
  return {static_cast<long long>(noon - now), date};
}

// The clocks are moved through this machine's system calls.
constexpr bool kClocksMovable =
#if defined(__x86_64__) || defined(__aarch64__)
    true;
#else
    false;
#endif

// The silence begins with the key before it; at idle second 50 the first
// port reset waits its two seconds, in which a 2-second pause once kept a
// key for 0.8 s and more. On a pty line, as the hosts give it.
TEST(IdleLineRunTest, KeyTypedWhileThePortResetsIsEchoedAtOnce) {
  if (!kClocksMovable) GTEST_SKIP() << "the clocks are moved through this machine's system calls";
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("numbers.dat", "500,500,500,500\r\n");
  ClockSteppedDoor door(folder.Name(), {"ppick.cfg"}, ClockSteppedDoor::Line::pty,
                        TodaysNoon().fromNow);
  if (!door.Traced()) GTEST_SKIP() << "no test may trace its child here";
  ASSERT_TRUE(ToTheFirstNumber(door));
  door.Send("1");
  ASSERT_TRUE(door.WaitFor("1\x1b[0m"));
  EXPECT_EQ(door.PassTime(50), PauseMilliseconds(2)) << "no port reset";
  EXPECT_TRUE(EchoedAtOnce(door, "2"));
  door.Send("3");
  EXPECT_TRUE(door.WaitFor("\x1b[6;32f")) << "the next number's field";
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Finish(), 0);
}

// The machine's clock set back ten minutes (NTP on a board without a
// clock) while the caller is silent at a guess field, and half a minute
// passing, the status line's refresh with it: the silence and the time in
// the door go on steadily, so the caller stays in and types on; the play
// record keeps the calendar's date.
TEST(IdleLineRunTest, ClockSetBackLeavesAnIdleCallerIn) {
  if (!kClocksMovable) GTEST_SKIP() << "the clocks are moved through this machine's system calls";
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("numbers.dat", "500,500,500,500\r\n");
  const Noon noon = TodaysNoon();
  ClockSteppedDoor door(folder.Name(), {"ppick.cfg"}, ClockSteppedDoor::Line::socketPair,
                        noon.fromNow);
  if (!door.Traced()) GTEST_SKIP() << "no test may trace its child here";
  ASSERT_TRUE(ToTheFirstNumber(door));
  door.StepCalendar(-600);
  EXPECT_GT(door.PassTime(30), 0) << "the door no longer waits";
  door.WaitQuiet(100);  // what the door sent before it waited again
  EXPECT_EQ(door.SinceLastWait().find("Keyboard timeout"), std::string::npos) << door.SinceLastWait();
  EXPECT_EQ(door.SinceLastWait().find("your time has expired"), std::string::npos);
  EXPECT_TRUE(EchoedAtOnce(door, "1")) << "the door no longer takes keys";
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Finish(), 0);
  EXPECT_EQ(folder.Read("player.dat"), "\"" + noon.date + "\"\r\n\"Ann Smith\"\r\n");
}

}  // namespace
