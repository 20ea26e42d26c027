// The door's one waiting place: collects a key or a line from the caller
// and the sysop, echoes it, wraps long lines, and runs the housekeeping
// and the sysop keys on every pass.
#include "door/input.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <string>

#include "door/door_state.h"
#include "door/error_report.h"
#include "door/input_state.h"
#include "door/status_line.h"
#include "door/supervision.h"
#include "door/sysop_keys.h"
#include "dropfile/door_context.h"
#include "host/errors.h"
#include "host/signals.h"
#include "machine/host.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/output_state.h"
#include "term/screen_routines.h"
#include "term/serial_port.h"

namespace {

// The screen lines an input has filled so far, each with its last blank.
// Without a length limit (the chat), only the lines the screen still shows
// are kept: the rest have scrolled away.
struct WrappedLines {
  std::deque<std::string> lines;
  size_t totalLength = 0;
  int startColumn = 1;  // where the echo of the first line began
  bool unlimited = false;

  int LineStart() const { return lines.empty() ? startColumn : 1; }
  void Add(std::string line) {
    totalLength += line.size();
    lines.push_back(std::move(line));
    if (unlimited && lines.size() >= static_cast<size_t>(kLastTextRow)) {
      totalLength -= lines.front().size();
      lines.pop_front();
      startColumn = 1;
    }
  }
};

// Moves the output position one cell back and blanks that cell on both
// screens.
void EraseEchoedCell() {
  if (output.cursorColumn > 1) {
    --output.cursorColumn;
  } else if (output.cursorRow > 1) {
    --output.cursorRow;
    output.cursorColumn = kScreenColumns;
  }
  if (door.screenDisplay == -1) {
    int row = 0, column = 0;
    LocalBackspace(row, column);
    CurrentHost().screen.SetCursor(row, column);
  }
  if (door.localMode == 0) SerialPort::SendString("\b \b");
}

// A silent input has nothing on the screens to erase.
void Backspace(WrappedLines& wrapped, int echo) {
  if (!input.lastInput.empty()) {
    if (echo == 1) EraseEchoedCell();
    input.lastInput.pop_back();
  }
  if (input.lastInput.empty() && !wrapped.lines.empty()) {
    input.lastInput = wrapped.lines.back();
    wrapped.lines.pop_back();
    wrapped.totalLength -= input.lastInput.size();
    output.cursorRow = static_cast<int16_t>(output.cursorRow > 1 ? output.cursorRow - 1 : 1);
    output.cursorColumn = static_cast<int16_t>(wrapped.LineStart() + input.lastInput.size());
    DisplayText("", {.row = output.cursorRow, .column = output.cursorColumn});
  }
}

// Once the echo has filled column 79, the last word moves to a new line.
void WrapAtLastBlank(WrappedLines& wrapped, int echoFg, int echoBg) {
  size_t blank = input.lastInput.rfind(' ');
  if (blank == std::string::npos) return;
  std::string word = input.lastInput.substr(blank + 1);
  wrapped.Add(input.lastInput.substr(0, blank + 1));
  int wordStart = output.cursorColumn - static_cast<int>(word.size());
  output.cursorColumn = static_cast<int16_t>(wordStart < 1 ? 1 : wordStart);
  DisplayText(std::string(word.size(), ' '), {.foreground = echoFg, .background = echoBg,
                                              .newLine = 1});
  DisplayText(word, {.foreground = echoFg, .background = echoBg});
  input.lastInput = word;
}

// A word too long for its line puts its further characters into column
// 80, each over the one before: that one is no longer shown, nor kept.
void KeepWhatIsShown(const WrappedLines& wrapped) {
  const size_t shown = static_cast<size_t>(kScreenColumns - wrapped.LineStart() + 1);
  if (input.lastInput.size() > shown) input.lastInput.erase(shown - 1, 1);
}

// The rest of a cursor or function key from the caller's terminal, as far
// as it came with its ESC: ESC [ parameters final (ESC [ [ x from the
// Linux console), or ESC O x.
void SkipKeySequence() {
  int introducer = SerialPort::PeekChar();
  if (introducer != '[' && introducer != 'O') return;
  SerialPort::ReadChar();
  if (introducer == '[' && SerialPort::PeekChar() == '[') SerialPort::ReadChar();
  for (int next; (next = SerialPort::PeekChar()) >= 0x20 && next < 0x7f;) {
    SerialPort::ReadChar();
    if (introducer == 'O' || next >= 0x40) return;  // the final byte
  }
}

// One received character: DEL is a backspace, a terminal's key sequence
// is taken whole and leaves only its ESC, which inputs ignore.
int ReadCallerKey() {
  int received = SerialPort::ReadChar();
  if (received == kRubout) return kBackspace;
  if (received == kEscape) SkipKeySequence();
  return received;
}

constexpr int32_t kSecondsPerDay = 24 * 3600;

// What one call keeps from pass to pass.
struct Passes {
  int32_t refreshedSecond = -1;  // when the status line was last refreshed
};

void RunCheckTime(Passes&) { CheckTime(input.lastKeySecond); }
bool CheckTimeActs(int32_t second, const Passes&) {
  return CheckTimeActsAt(second, input.lastKeySecond);
}

// Once in every second of the day that is a multiple of 30.
bool RefreshDue(int32_t second, const Passes& passes) {
  return second % 30 == 0 && second != passes.refreshedSecond;
}
void RefreshStatusLine(Passes& passes) {
  int32_t now = SecondsOfDay();
  if (!RefreshDue(now, passes)) return;
  ShowStatusLine();
  passes.refreshedSecond = now;
}

void CheckCarrier(Passes&) {
  if (HangupSignalled()) CarrierLost();
  if (door.localMode == 0 && SerialPort::CarrierMissing()) CarrierLost();
  SerialPort::DispatchCarrierEvent();
}
// A wait sees most lines hang up; DCD is looked at once a second.
bool CarrierUnseen(int32_t, const Passes&) {
  return door.localMode == 0 && !SerialPort::WaitSeesHangUp();
}

// The steps that open every pass, in their order. Each also says whether
// it would do anything at a given second of the day: the wait for input
// ends at the first second at which one of them would, so a step that the
// clock drives belongs here and nowhere else.
struct TimedStep {
  void (*run)(Passes&);
  bool (*actsAt)(int32_t second, const Passes&);
};
const TimedStep kTimedSteps[] = {
    {RunCheckTime, CheckTimeActs},
    {RefreshStatusLine, RefreshDue},
    {CheckCarrier, CarrierUnseen},
};

// Milliseconds until the start of the first second after this one at which
// a timed step would act; within a day, as the refresh acts every 30 seconds.
// The seconds are SecondsOfDay's, of the clock's steady face.
int MillisecondsToNextPass(const Passes& passes) {
  long long now = CurrentHost().Time().SteadyNow();
  int32_t second = static_cast<int32_t>(now / 1000 % kSecondsPerDay);
  auto anyActs = [&passes](int32_t at) {
    return std::any_of(std::begin(kTimedSteps), std::end(kTimedSteps),
                       [&](const TimedStep& step) { return step.actsAt(at, passes); });
  };
  int ahead = 1;
  while (ahead < kSecondsPerDay && !anyActs((second + ahead) % kSecondsPerDay)) ++ahead;
  return ahead * 1000 - static_cast<int>(now % 1000);
}

// One pass of a wait: the timed steps, then a key from each side (a
// received byte thrown away is 0, no sysop key is empty). False when
// neither came: the pass then waits for input until the next timed pass,
// or `longest` milliseconds at most, if no received byte is left unread
// (a byte thrown away, a FOSSIL "*" or a NUL, may leave more).
bool TakePass(Passes& passes, int& received, std::string& key, int longest) {
  for (const TimedStep& step : kTimedSteps) step.run(passes);
  received = 0;
  if (door.localMode == 0) {
    received = ReadCallerKey();
    if (doorCore.useFossil == 1 && received == '*') received = 0;
  }
  if (!CurrentHost().Console().ReadKey(key)) key.clear();
  if (received != 0 || !key.empty()) return true;
  if (SerialPort::CharAvailable() == 0)
    SerialPort::WaitForInput(std::min(longest, MillisecondsToNextPass(passes)));
  return false;
}

void CollectInput(const InputOptions& options) {
  CurrentHost().screen.SetCursorVisible(true);
  input.lastInput.clear();
  input.lastKeySecond = SecondsOfDay();
  WrappedLines wrapped;
  wrapped.unlimited = options.maxLength <= 0;
  std::string shownPrompt = options.prompt;
  DisplayText(shownPrompt, {.foreground = options.promptFg, .background = options.promptBg,
                            .row = options.row, .column = options.column, .colourCodes = 1});
  wrapped.startColumn = output.cursorColumn;
  Passes passes;
  // The text holds maxLength characters, the wrapped lines counted.
  auto full = [&] {
    size_t length = input.lastInput.size() + wrapped.totalLength;
    return options.maxLength > 0 && static_cast<int>(length) >= options.maxLength;
  };

  for (;;) {
    int received;
    std::string key;
    if (!TakePass(passes, received, key, kSecondsPerDay * 1000)) continue;  // to the next pass
    bool haveKey = !key.empty();
    int keyChar = haveKey ? static_cast<unsigned char>(key[0]) : 0;

    if (received == kBackspace || keyChar == kBackspace) Backspace(wrapped, options.echo);
    if (received == kEnter || keyChar == kEnter) break;

    // The chat is free text: there the PC's letters from 128 up count too.
    int limit = input.chatActive == 1 ? 256 : 128;
    if (received > 31 || keyChar > 31) {
      if (received < limit && keyChar < limit) {
        input.lastKeySecond = SecondsOfDay();
        char typed = static_cast<char>(keyChar > 31 ? keyChar : received);
        if (full() && options.returnWhenFull == 0) {
          DisplayText("", {.foreground = options.echoFg, .background = options.echoBg, .beep = 1});
        } else {
          if (options.echo == 1) {
            output.rawEcho = -1;
            DisplayText(std::string(1, typed), {.foreground = options.echoFg,
                                                .background = options.echoBg});
          }
          input.lastInput += typed;
          // A silent input never shows its text, so it is not wrapped either.
          if (options.echo == 1 && output.cursorColumn >= kScreenColumns)
            WrapAtLastBlank(wrapped, options.echoFg, options.echoBg);
          if (options.echo == 1 && wrapped.unlimited) KeepWhatIsShown(wrapped);
          if (full() && options.returnWhenFull == 1) break;
        }
      }
    }

    if (haveKey) {
      input.lastKeySecond = SecondsOfDay();
      if (ServeSysopKey(KeyCode(key))) return;
    }
  }

  if (input.skipInputNewline == 1) {
    input.skipInputNewline = 0;
  } else {
    NewLine(1);
  }
  std::string whole;
  for (const std::string& line : wrapped.lines) whole += line;
  input.lastInput = whole + input.lastInput;
}

}  // namespace

void GetInput(const InputOptions& options) {
  try {
    CollectInput(options);
  } catch (const DoorError& error) {
    ReportError(error);
  }
}

void WaitDiscardingInput(int milliseconds) {
  const long long end = CurrentHost().Time().SteadyNow() + milliseconds;
  Passes passes;
  for (long long left = milliseconds; left > 0; left = end - CurrentHost().Time().SteadyNow()) {
    int received;
    std::string key;
    if (!TakePass(passes, received, key, static_cast<int>(left))) continue;
    input.lastKeySecond = SecondsOfDay();
    if (!key.empty()) ServeSysopKey(KeyCode(key));
  }
}

int32_t KeyCode(const std::string& key) {
  int32_t code = 0;
  if (!key.empty()) code = static_cast<unsigned char>(key[0]);
  if (key.size() > 1) code += 256 * static_cast<unsigned char>(key[1]);
  input.lastKeyCode = code;
  return code;
}
