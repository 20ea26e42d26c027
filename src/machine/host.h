// What the PC and DOS gave the door, behind one narrow interface that
// tests replace: the screen model, the clock, the sysop console, the
// caller's line, the wait for input, the shell and the node's watchers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/clock.h"
#include "line/line_charset.h"
#include "line/line_settings.h"
#include "screen/screen_model.h"
#include "screen/sysop_console.h"
#include "watch/node_status.h"

class Host {
 public:
  virtual ~Host() = default;

  ScreenModel screen;

  virtual Clock& Time() = 0;
  virtual SysopConsole& Console() = 0;
  // What COM port `port` is here (ReadLineSettings of the line's settings);
  // `dropped` is what the drop file says of the line. Nothing is opened.
  virtual bool ReadLineSettings(int port, const DroppedLine& dropped, LineSettings& line,
                                std::string& why) = 0;
  // The caller's line as `line` says, with its layers; null, with the
  // reason in `why`, when it cannot be opened.
  virtual std::unique_ptr<CharacterSetLine> OpenLine(const LineSettings& line,
                                                     std::string& why) = 0;
  // Waits until `line` (may be null) or the keyboard has input, or until
  // `milliseconds` have passed. Returns at once while input is unread.
  // True when the wait saw `line` and no hang-up on it, false when it saw
  // one or cannot tell.
  virtual bool WaitForInput(CallerLine* line, int milliseconds) = 0;
  // Once the caller's line is chosen (`line`; null for a local call, which
  // has none): the sysop's console takes the door's terminal unless the
  // caller is on it. Before, nothing is drawn on the terminal. A console
  // given to the host stays as it is.
  virtual void ChooseSysopConsole(const LineSettings* /*line*/) {}
  // Runs the sysop's shell on the sysop's terminal. Returns false, with the
  // reason in `why`, when it could not be started.
  virtual bool RunShell(std::string& why) = 0;
  // One line for the sysop outside the screens: why a start failed, which
  // line was opened. On this machine it goes to standard error, which
  // hosts log, and only where it cannot reach the caller.
  virtual void Notice(const std::string& text) = 0;
  // Lets `ppick --watch` show this node's screen and send it sysop keys
  // from another terminal; `status` describes the call for its list. A
  // node that cannot be published runs on unwatched: false, with the
  // reason in `why`.
  virtual bool PublishNode(int /*node*/, std::function<NodeStatus()> /*status*/,
                           std::string& /*why*/) {
    return true;
  }
  virtual int DosMajorVersion() { return 5; }
  virtual int DosMinorVersion() { return 0; }
};

Host& CurrentHost();
// Installs `host` (not owned) as the current host.
void InstallHost(Host* host);

// Shows the screen model on the sysop's console.
void ShowLocalScreen();

// The host of this machine: the system clock, the caller lines of
// DOOR_COM<n>, and the terminal as sysop console once the caller's line is
// chosen, unless the caller is on it.
std::unique_ptr<Host> MakeSystemHost();
