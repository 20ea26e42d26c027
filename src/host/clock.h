// One source for the time of day, the date and the pauses. It has two
// faces: the calendar, as the machine's clock is set (and set again, by
// NTP or the sysop), and a steady count that never goes back, for idle and
// elapsed times.
#pragma once

#include <memory>
#include <string>

struct ClockReading {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The calendar: the date and the local time of day.
  virtual ClockReading Now() = 0;
  // Milliseconds since the local midnight that began the day the clock
  // was made, counted steadily: the calendar's time of day when the clock
  // was made, and on from there whatever the calendar does.
  virtual long long SteadyNow() = 0;
  // Waits; a fake clock moves on instead.
  virtual void Sleep(int milliseconds) = 0;
};

// The machine's local time.
std::unique_ptr<Clock> MakeSystemClock();
// Milliseconds of a clock that never jumps (any origin), for time-outs
// outside the door's own waiting.
long long SteadyMilliseconds();

// "HH:MM:SS", "HH:MM", "MM-DD-YYYY", "MM-DD-YY" and "MMDDYY" of a reading.
std::string ClockTimeText(const ClockReading& now);
std::string ClockHourMinuteText(const ClockReading& now);
std::string ClockDateText(const ClockReading& now);
std::string ClockShortDateText(const ClockReading& now);
std::string ClockCompactDateText(const ClockReading& now);
