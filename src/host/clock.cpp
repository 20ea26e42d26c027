#include "host/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

// The local time is worked out once a second: the input loop reads the
// clock several times in every pass.
class SystemClock : public Clock {
 public:
  SystemClock() {
    ClockReading now = Now();
    steadyAtMidnight_ = ::SteadyMilliseconds() -
                        ((now.hour * 60LL + now.minute) * 60 + now.second) * 1000 - now.millisecond;
  }

  ClockReading Now() override {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    if (seconds != second_) {
      localtime_r(&seconds, &local_);
      second_ = seconds;
    }
    auto sinceEpoch = now.time_since_epoch();
    int millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
    return {local_.tm_year + 1900, local_.tm_mon + 1, local_.tm_mday,
            local_.tm_hour,        local_.tm_min,     local_.tm_sec, millisecond};
  }
  long long SteadyNow() override { return ::SteadyMilliseconds() - steadyAtMidnight_; }
  void Sleep(int milliseconds) override {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

 private:
  std::time_t second_ = -1;  // of local_
  std::tm local_{};
  long long steadyAtMidnight_ = 0;  // the steady clock at the first midnight
};

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

}  // namespace

long long SteadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

std::string ClockTimeText(const ClockReading& now) {
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

std::string ClockHourMinuteText(const ClockReading& now) {
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
}

std::string ClockDateText(const ClockReading& now) {
  char year[16];
  std::snprintf(year, sizeof year, "%04d", now.year);
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + year;
}

std::string ClockShortDateText(const ClockReading& now) {
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + TwoDigits(now.year);
}

std::string ClockCompactDateText(const ClockReading& now) {
  return TwoDigits(now.month) + TwoDigits(now.day) + TwoDigits(now.year);
}
