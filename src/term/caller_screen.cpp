#include "term/caller_screen.h"

namespace {

// A caller's terminal has 24 lines at least; the door uses rows 1 to 23.
constexpr int kCallerRows = 24;

ScreenModel CallerTerminal() {
  ScreenModel terminal;
  terminal.SetTextArea(1, kCallerRows);
  return terminal;
}

ScreenModel& Mirror() {
  static ScreenModel mirror = CallerTerminal();
  return mirror;
}

}  // namespace

const ScreenModel& CallerScreen() { return Mirror(); }

void MirrorCallerOutput(const std::string& text) { Mirror().WriteConsole(text); }

void ResetCallerScreen() { Mirror() = CallerTerminal(); }
