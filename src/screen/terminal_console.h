// The sysop console on a terminal of any size: raw mode and the alternate
// screen while the door runs, the old mode and the sysop's own screen back
// on every way out (destructor, exit, fatal signal) and around the shell.
#pragma once

#include <termios.h>

#include "screen/key_decoder.h"
#include "screen/screen_painter.h"
#include "screen/sysop_console.h"

class TerminalConsole : public SysopConsole {
 public:
  // The terminal on `input` and `output` (not owned), raw from now on.
  TerminalConsole(int input, int output);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool Present() const override { return true; }
  void Show(const ScreenModel& screen) override;
  bool ReadKey(std::string& key) override;
  int WaitDescriptor() const override;
  int PartialKeyTimeout() const override;
  void Release() override;
  void Reclaim() override;

 private:
  // Raw mode and the alternate screen; the old mode and the sysop's own
  // screen, `farewell` sent just before.
  void EnterRawMode();
  void LeaveRawMode(const std::string& farewell);
  // The size read again; the next Show repaints everything.
  void Remeasure();
  void Send(const std::string& bytes);

  int input_, output_;
  TerminalSize size_;  // read again after SIGWINCH and after the shell
  termios original_{};
  bool released_ = false;
  bool inputGone_ = false;   // the terminal hung up: no more keys
  bool outputGone_ = false;  // writes fail: nothing more is drawn
  ScreenPainter painter_;
  KeyDecoder keys_;
};
