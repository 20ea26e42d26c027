// What a door waiting at a prompt costs: the CPU it takes while idle for a
// number of seconds, and how soon a caller's key comes back as its echo.
// Runs the system host on one end of a socket pair; the far end is the
// caller.
//
//   prompt_wait [idle-seconds] [keys]
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "door/door_state.h"
#include "door/input.h"
#include "door/start_up.h"
#include "door/status_line.h"
#include "dropfile/door_context.h"
#include "host/host.h"
#include "host/system_host.h"
#include "term/serial_port.h"

namespace {

using Steady = std::chrono::steady_clock;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A remote ANSI caller on COM1 with plenty of time, as start-up leaves it.
void SetUpCall() {
  ResetProgramState();
  ClockReading now = CurrentHost().Time().Now();
  door.comPort = 1;
  door.localMode = 0;
  door.baudRate = "38400";
  door.userName = "BENCH CALLER";
  door.screenDisplay = -1;
  door.ansiDetected = -1;
  door.ansiEnabled = -1;
  door.keyboardTimeout = 30000;
  door.entryMinutesLeft = 999;
  door.doorStartMinute = door.logonMinute = static_cast<int16_t>(now.hour * 60 + now.minute);
  OpenSerialPort();
  ShowStatusLine();
}

// The far end reads until `wanted` has come back.
void ReadUntil(int fd, char wanted) {
  char buffer[256];
  for (;;) {
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) return;
    if (std::find(buffer, buffer + count, wanted) != buffer + count) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int keys = argc > 2 ? std::atoi(argv[2]) : 200;

  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
    std::perror("socketpair");
    return 1;
  }
  const int doorEnd = ends[0], caller = ends[1];
  setenv("DOOR_COM1", ("fd:" + std::to_string(doorEnd)).c_str(), 1);
  std::unique_ptr<Host> host = MakeSystemHost();
  InstallHost(host.get());
  SetUpCall();

  // Idle at a prompt; the caller answers after idleSeconds.
  std::thread answer([&] {
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    (void)!write(caller, "\r", 1);
  });
  auto wallStart = Steady::now();
  double cpuStart = CpuSeconds();
  GetInput(10, 15, 0, 0, "Your guess: ", 11, 0, 5, 1, 1);
  double cpu = CpuSeconds() - cpuStart;
  double wall = std::chrono::duration<double>(Steady::now() - wallStart).count();
  answer.join();
  std::printf("idle at a prompt: %.2f s wall, %.4f s CPU (%.3f%%)\n", wall, cpu,
              100.0 * cpu / wall);

  // Key to echo, each key sent while the door waits in poll().
  std::vector<double> micros;
  std::thread callerSide([&] {
    for (int i = 0; i < keys; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      auto sent = Steady::now();
      (void)!write(caller, "k", 1);
      ReadUntil(caller, 'k');
      micros.push_back(std::chrono::duration<double, std::micro>(Steady::now() - sent).count());
    }
  });
  for (int i = 0; i < keys; ++i) GetInput(1, 15, 0, 1, "", 11, 0, 0, 0, 1);
  callerSide.join();
  std::sort(micros.begin(), micros.end());
  std::printf("key to echo over %d keys: median %.0f us, 95th %.0f us, worst %.0f us\n", keys,
              micros[micros.size() / 2], micros[micros.size() * 95 / 100], micros.back());

  SerialPort::Close();
  InstallHost(nullptr);
  return 0;
}
