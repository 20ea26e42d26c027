// The caller line kinds behind OpenCallerLine, and what they share: the
// line on open descriptors and a tty's settings while the door uses it.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "line/caller_line.h"
#include "line/line_stack.h"

// A tty as the door wants it: raw, XON/XOFF plus RTS/CTS, speed, character
// size and parity as the BBS left them. GiveBack restores what it found.
class TtyMode {
 public:
  bool Take(int fd, std::string& why);
  void GiveBack();
  // False once DCD is off on a device that reports modem lines and is not
  // set to ignore them (CLOCAL); always true otherwise.
  bool CarrierDetected() const;
  // True when CarrierDetected reads DCD.
  bool ReadsModemLines() const { return fd_ >= 0 && modemLines_; }

 private:
  int fd_ = -1;
  bool modemLines_ = false;
  termios saved_{};
};

// A line on descriptors that stay open after it: `in` is read, `out`
// written (the same one for a socket or a tty). A TCP socket gets
// TCP_NODELAY, so that small writes never wait for the caller's delayed
// ACK. Destroying the line gives the descriptors back with their earlier
// settings; it never closes them.
std::unique_ptr<CallerLine> TakeDescriptors(int in, int out, std::string& why);

// The descriptor the door opened for `setting`, opened by `open` the
// first time and kept for the rest of the process: closing it would drop
// DTR on a tty or end a TCP session, and a later Open of the same port
// reuses it. -1, with the reason in `why`, when it cannot be opened.
int KeptDescriptor(const std::string& setting, int (*open)(const std::string&, std::string&),
                   std::string& why);

// True when `fd` is a TCP socket (IPv4 or IPv6).
bool IsTcpSocket(int fd);

// The N of "fd:N" (digits only, within int); -1 when `text` is not one.
int DescriptorNumber(const std::string& text);

// One opener per kind; `rest` is the setting after its prefix, which the
// kind's own test of its shape has passed (nothing opened there).
bool StdioSettingFits(const std::string& rest, std::string& why);
bool DescriptorSettingFits(const std::string& rest, std::string& why);
bool TcpSettingFits(const std::string& rest, std::string& why);
LineDevice OpenTtyLine(const std::string& path, std::string& why);
LineDevice OpenDescriptorLine(const std::string& rest, std::string& why);
LineDevice OpenStdioLine(const std::string& rest, std::string& why);
LineDevice OpenTcpLine(const std::string& rest, std::string& why);
// Descriptor `fd`, inherited open for reading and writing (fd:N, and the
// socket a drop file hands over).
LineDevice OpenInheritedDescriptor(int fd, std::string& why);
