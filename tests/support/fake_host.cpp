#include "support/fake_host.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "line/line_stack.h"

namespace {

class FakeLine : public CallerLine {
 public:
  explicit FakeLine(std::shared_ptr<FakeLineState> state) : state_(std::move(state)) {
    ++state_->opens;
  }
  ~FakeLine() override { ++state_->closes; }

  size_t Read(unsigned char* buffer, size_t size) override {
    ++state_->reads;
    size_t count = std::min(size, state_->incoming.size());
    state_->incoming.copy(reinterpret_cast<char*>(buffer), count);
    state_->incoming.erase(0, count);
    return count;
  }
  bool Write(const char* data, size_t size) override {
    if (!state_->carrier) return false;
    std::string text(data, size);
    state_->sent += text;
    ++state_->writes;
    if (text == "\r\n") ++state_->loneLineEnds;
    const std::string query = "\x1b[6n";
    TerminalEmulator& terminal = state_->terminal;
    size_t shown = 0;
    for (size_t at; (at = text.find(query, shown)) != std::string::npos;
         shown = at + query.size()) {
      terminal.Feed(std::string_view(text).substr(shown, at - shown));
      if (state_->answersAnsi)
        state_->incoming += "\x1b[" + std::to_string(terminal.CursorRow()) + ";" +
                            std::to_string(terminal.CursorColumn()) + "R";
    }
    terminal.Feed(std::string_view(text).substr(shown));
    return true;
  }
  bool CarrierPresent() override {
    ++state_->carrierChecks;
    return state_->carrier;
  }
  int WaitDescriptor() const override { return -1; }
  bool InputHeld() const override { return state_->inputHeld; }
  bool WaitSeesHangUp() const override { return state_->waitSeesHangUp; }

 private:
  std::shared_ptr<FakeLineState> state_;
};

}  // namespace

ClockReading FakeClock::Now() {
  long long now = start_ + elapsed_ + calendarStep_;
  std::time_t seconds = static_cast<std::time_t>(now / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
          parts.tm_min,         parts.tm_sec,     static_cast<int>(now % 1000)};
}

long long FakeClock::SteadyNow() {
  constexpr long long kMillisecondsPerDay = 24LL * 3600 * 1000;
  return start_ % kMillisecondsPerDay + elapsed_;
}

void FakeClock::Sleep(int milliseconds) {
  pauses.push_back({elapsed_, milliseconds});
  Advance(milliseconds);
}

void FakeClock::Set(int year, int month, int day, int hour, int minute, int second) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  start_ = static_cast<long long>(timegm(&parts)) * 1000;
  elapsed_ = 0;
  calendarStep_ = 0;
}

void FakeClock::Advance(long long milliseconds) {
  if (milliseconds <= 0) return;
  elapsed_ += milliseconds;
  if (onAdvance) onAdvance(elapsed_);
}

bool FakeConsole::ReadKey(std::string& key) {
  if (keys.empty()) return false;
  key = keys.front();
  keys.pop_front();
  return true;
}

FakeHost::FakeHost() {
  clock.Set(2026, 12, 21, 10, 0, 0);
  clock.onAdvance = [this](long long elapsed) { FireTimed(elapsed); };
}

bool FakeHost::ReadLineSettings(int port, const DroppedLine& dropped, LineSettings& settings,
                                std::string& why) {
  if (!::ReadLineSettings(port, dropped, settings, why)) return false;
  if (lineNamed && settings.source != LineSource::kDoorCom) {
    settings.source = LineSource::kDoorCom;
    settings.doorCom = "the fake line";
  }
  return true;
}

std::unique_ptr<CharacterSetLine> FakeHost::OpenLine(const LineSettings& settings,
                                                     std::string& why) {
  lastPort = settings.port;
  lastSettings = settings;
  if (line->openFails) {
    why = "the fake line does not open";
    return nullptr;
  }
  return StackLayers({std::make_unique<FakeLine>(line)}, settings);
}

// Bytes on a line the door does not have open are not its input.
bool FakeHost::InputPending(const CallerLine* openLine) const {
  return (openLine != nullptr && !line->incoming.empty()) || !console.keys.empty();
}

bool FakeHost::WaitForInput(CallerLine* openLine, int milliseconds) {
  Wait(openLine, milliseconds);
  return openLine != nullptr && line->carrier;
}

void FakeHost::Wait(CallerLine* openLine, int milliseconds) {
  ++waits;
  waitedFor.push_back(milliseconds);
  if (InputPending(openLine)) {
    if (++busyReturns_ > 1000000)
      throw std::runtime_error("fake host: the door waits with input unread, over and over");
    return;
  }
  busyReturns_ = 0;
  if (!script_.empty()) {
    auto step = std::move(script_.front());
    script_.pop_front();
    idleSince_ = -1;
    step();
    return;
  }
  if (idleSince_ < 0) idleSince_ = clock.Elapsed();
  if (clock.Elapsed() - idleSince_ > maxIdleMilliseconds)
    throw std::runtime_error("fake host: the door waits and nothing is scripted");
  long long wait = milliseconds > 0 ? milliseconds : 1;
  if (wakeEverySecond) wait = std::min<long long>(wait, 1000 - clock.Now().millisecond);
  for (const Timed& step : timed_) wait = std::min(wait, step.at - clock.Elapsed());
  clock.Advance(std::max(wait, 1LL));
}

bool FakeHost::RunShell(std::string& why) {
  ++shellRuns;
  if (!shellStarts) {
    why = "no shell here";
    return false;
  }
  if (shellAction) shellAction();
  return true;
}

void FakeHost::CallerTypes(const std::string& bytes) {
  script_.push_back([this, bytes] { line->incoming += bytes; });
}

void FakeHost::SysopPresses(const std::string& key) {
  script_.push_back([this, key] { console.keys.push_back(key); });
}

void FakeHost::CallerHangsUp() {
  script_.push_back([this] { line->carrier = false; });
}

void FakeHost::Then(std::function<void()> action) { script_.push_back(std::move(action)); }

void FakeHost::After(double secondsFromNow, std::function<void()> action) {
  timed_.push_back({clock.Elapsed() + static_cast<long long>(secondsFromNow * 1000),
                    std::move(action)});
}

void FakeHost::FireTimed(long long elapsed) {
  for (size_t i = 0; i < timed_.size();) {
    if (timed_[i].at <= elapsed) {
      auto action = std::move(timed_[i].action);
      timed_.erase(timed_.begin() + static_cast<long>(i));
      action();
      i = 0;
    } else {
      ++i;
    }
  }
}
