// How much an idle door costs: a door-like input loop on a real socket
// pair with the system host's wait (one wait a pass, to the next whole
// second), the caller pressing a key now and then, the node published for
// watchers (in a temporary folder) as a door run publishes it. Prints
// wake-ups per second, CPU use as a percent of one core and how fast keys
// were seen.
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/sysop_console.h"
#include "host/system_host.h"

namespace {

using Steady = std::chrono::steady_clock;

long long NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now().time_since_epoch())
      .count();
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (seconds < 1) seconds = 10;

  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 1;
  setenv("DOOR_COM1", ("fd:" + std::to_string(ends[0])).c_str(), 1);
  std::string folder = (std::filesystem::temp_directory_path() / "idle-wait-XXXXXX").string();
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) return 1;
  std::unique_ptr<Host> host = MakeSystemHost(MakeHeadlessConsole());
  InstallHost(host.get());
  host->PublishNode(1, [] { return NodeStatus{}; });
  std::string why;
  std::unique_ptr<CallerLine> line = host->OpenLine(1, why);
  if (!line) {
    std::fprintf(stderr, "idle_wait: %s\n", why.c_str());
    return 1;
  }

  // The caller presses a key every 2.3 seconds, off the second's beat.
  std::atomic<long long> keySentAt{0};
  std::atomic<bool> running{true};
  std::thread caller([&] {
    while (running) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2300));
      if (!running) break;
      keySentAt = NowMicroseconds();
      if (write(ends[1], "k", 1) != 1) break;
    }
  });

  long long passes = 0, keys = 0, worstKeyMicroseconds = 0;
  double cpuBefore = CpuSeconds();
  auto start = Steady::now();
  auto end = start + std::chrono::seconds(seconds);
  while (Steady::now() < end && line->CarrierPresent()) {
    ClockReading now = host->Time().Now();
    host->WaitForInput(line.get(), 1000 - now.millisecond);
    ++passes;
    unsigned char byte;
    if (line->Read(&byte, 1) == 1) {
      ++keys;
      worstKeyMicroseconds = std::max(worstKeyMicroseconds, NowMicroseconds() - keySentAt);
    }
  }
  double wall = std::chrono::duration<double>(Steady::now() - start).count();
  double cpu = CpuSeconds() - cpuBefore;
  running = false;
  caller.join();
  host.reset();
  std::filesystem::remove_all(folder);

  std::printf("%.1f s idle: %.2f wake-ups per second (%lld of %lld for keys), "
              "CPU %.3f%% of one core, slowest key seen after %.3f ms\n",
              wall, passes / wall, keys, passes, 100.0 * cpu / wall,
              worstKeyMicroseconds / 1000.0);
  return 0;
}
