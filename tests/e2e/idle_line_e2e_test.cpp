// A caller who falls silent at a guess field, on the built program and
// the real clock: the port resets of a long silence hold no key back, and
// a machine's clock set back leaves the caller in.
#include <gtest/gtest.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <thread>

#include "e2e/e2e_support.h"

namespace {

using Steady = std::chrono::steady_clock;

// The built program for a caller on a socket pair, run under ptrace so
// that the test can set its calendar as a system clock is set, for this
// program alone: its clock's vDSO is hidden from it before it runs (the
// AT_SYSINFO_EHDR entry of its auxiliary vector made AT_IGNORE), so that
// it asks the kernel through clock_gettime, and the calendar's answers
// (CLOCK_REALTIME) are moved by the step. The steady clock is left alone.
// A thread of its own traces the program from its start to its end.
class CalendarSteppedDoor : public CallerEnd {
 public:
  CalendarSteppedDoor(const std::string& folder, const std::vector<std::string>& arguments) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    std::vector<std::string> argv = {PPICK_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    for (char** setting = environ; *setting; ++setting) environment.emplace_back(*setting);
    environment.push_back("DOOR_COM1=fd:" + std::to_string(ends[1]));
    std::promise<pid_t> started;
    std::future<pid_t> pid = started.get_future();
    tracer_ = std::thread([=, this, started = std::move(started)]() mutable {
      Trace(folder, argv, environment, ends[1], started);
    });
    pid_ = pid.get();
    close(ends[1]);
    Attach(ends[0], true);
  }
  ~CalendarSteppedDoor() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    if (tracer_.joinable()) tracer_.join();
  }

  // False when this machine lets no test trace its child.
  bool Traced() { return pid_ > 0 && traced_.get_future().get(); }
  // From now on the program's calendar reads `seconds` later (earlier when
  // negative) than the machine's.
  void StepCalendar(long long seconds) { step_ = seconds; }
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

  static std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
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
      fcntl(lineEnd, F_SETFD, 0);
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
    uint64_t call = 0, clockId = 0, reading = 0;
    while (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) == 0 && waitpid(pid, &status, 0) == pid) {
      deliver = 0;
      if (WIFEXITED(status) || WIFSIGNALED(status)) {
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return;
      }
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        deliver = WSTOPSIG(status);  // a signal for the program
        continue;
      }
      __ptrace_syscall_info info{};
      ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        call = info.entry.nr;
        clockId = info.entry.args[0];
        reading = info.entry.args[1];
      } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && call == SYS_clock_gettime &&
                 info.exit.rval == 0 && step_ != 0 &&
                 (clockId == CLOCK_REALTIME || clockId == CLOCK_REALTIME_COARSE)) {
        long seconds = ptrace(PTRACE_PEEKDATA, pid, reading, nullptr);  // tv_sec comes first
        ptrace(PTRACE_POKEDATA, pid, reading, seconds + step_.load());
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
  std::thread tracer_;
  std::promise<bool> traced_;
  std::atomic<long long> step_{0};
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

// Milliseconds from sending `key` to its echo at a guess field.
double EchoMilliseconds(CallerEnd& caller, const std::string& key) {
  auto sent = Steady::now();
  caller.Send(key);
  if (!caller.WaitFor(key + "\x1b[0m", 5000)) return 1e9;
  return std::chrono::duration<double, std::milli>(Steady::now() - sent).count();
}

// The silence begins with the key before it; 50.2 seconds later the first
// reset (at 50 idle seconds, whole seconds of the clock) waits, as a
// 2-second pause once kept the key for 0.8 s and more.
TEST(IdleLineRunTest, KeyTypedWhileThePortResetsIsEchoedAtOnce) {
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("numbers.dat", "500,500,500,500\r\n");
  DoorProcess door(folder.Name(), {"ppick.cfg"}, DoorProcess::Seat::callerOnPty);
  ASSERT_TRUE(ToTheFirstNumber(door));
  const double ordinary = EchoMilliseconds(door, "1");
  ASSERT_LT(ordinary, 1000);
  auto silent = Steady::now();
  std::this_thread::sleep_until(silent + std::chrono::milliseconds(50200));
  const double inTheWindow = EchoMilliseconds(door, "2");
  EXPECT_LT(inTheWindow, std::max(100.0, 10 * ordinary)) << "an ordinary echo took " << ordinary;
  door.Send("3");
  EXPECT_TRUE(door.WaitFor("\x1b[6;32f")) << "the next number's field";
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Finish(), 0);
}

// The machine's clock set back ten minutes (NTP on a board without a
// clock) while the caller is silent at a guess field, just before the
// door's next timed pass: the silence and the time in the door go on
// steadily, so the caller stays in and types on; the play record keeps the
// calendar's date.
TEST(IdleLineRunTest, ClockSetBackLeavesAnIdleCallerIn) {
#if !defined(__x86_64__) && !defined(__aarch64__)
  GTEST_SKIP() << "the calendar is set through this machine's system calls";
#endif
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("numbers.dat", "500,500,500,500\r\n");
  CalendarSteppedDoor door(folder.Name(), {"ppick.cfg"});
  if (!door.Traced()) GTEST_SKIP() << "no test may trace its child here";
  ASSERT_TRUE(ToTheFirstNumber(door));
  // The status line's refresh at the next half minute is a pass.
  auto now = std::chrono::system_clock::now().time_since_epoch();
  long long intoHalfMinute = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 30000;
  std::this_thread::sleep_for(std::chrono::milliseconds((29300 - intoHalfMinute + 30000) % 30000));
  door.StepCalendar(-600);
  std::this_thread::sleep_for(std::chrono::milliseconds(4000));
  door.WaitQuiet(200);  // what the door sent meanwhile
  EXPECT_EQ(door.SinceLastWait().find("Keyboard timeout"), std::string::npos) << door.SinceLastWait();
  EXPECT_EQ(door.SinceLastWait().find("your time has expired"), std::string::npos);
  EXPECT_LT(EchoMilliseconds(door, "1"), 1000) << "the door no longer takes keys";
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Finish(), 0);
  std::time_t stepped = std::time(nullptr) - 600;
  std::tm parts{};
  localtime_r(&stepped, &parts);
  char date[16];
  std::strftime(date, sizeof date, "%m-%d-%Y", &parts);
  EXPECT_EQ(folder.Read("player.dat"), "\"" + std::string(date) + "\"\r\n\"Ann Smith\"\r\n");
}

}  // namespace
