// The sysop's terminal: the screen model drawn on it and the PC keyboard
// read from it. Without a terminal the console is headless.
#pragma once

#include <memory>
#include <string>

class ScreenModel;

class SysopConsole {
 public:
  virtual ~SysopConsole() = default;
  virtual bool Present() const = 0;
  // Brings the terminal up to date with the model (by differences).
  virtual void Show(const ScreenModel& screen) = 0;
  // One PC key: a character, or "\0" followed by the scan code. False when
  // no key waits.
  virtual bool ReadKey(std::string& key) = 0;
  // Descriptor to wait on for keys, -1 when there is none.
  virtual int WaitDescriptor() const = 0;
  // Milliseconds until a partial key sequence (a lone ESC so far) counts as
  // complete; 0 when a key is ready, -1 when nothing waits. The input wait
  // wakes by then.
  virtual int PartialKeyTimeout() const = 0;
  // Hands the terminal over in its normal mode (for a shell) and takes it
  // back, raw, repainting everything at the next Show.
  virtual void Release() = 0;
  virtual void Reclaim() = 0;
};

std::unique_ptr<SysopConsole> MakeHeadlessConsole();
// The terminal on standard input and output; nullptr when they are not a
// terminal.
std::unique_ptr<SysopConsole> OpenTerminalConsole();
