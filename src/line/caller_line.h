// The caller's line, whatever the BBS handed over: a tty, an inherited
// descriptor (socket or tty), standard I/O, or a TCP port to connect to.
// One implementation per kind; telnet and the caller's character set are
// lines layered over another (line_stack.h builds them), and the serial
// port operations sit on top.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

class CallerLine {
 public:
  virtual ~CallerLine() = default;
  // Takes what has arrived, without waiting; returns the count (0: none).
  // A line that has hung up reads as 0 and reports no carrier afterwards.
  virtual size_t Read(unsigned char* buffer, size_t size) = 0;
  // Writes all of it, through partial writes and flow control; false when
  // the carrier went before everything was written.
  virtual bool Write(const char* data, size_t size) = 0;
  virtual bool CarrierPresent() = 0;
  // Descriptor to wait on for input, -1 when there is none. A wait on it
  // ends when the line hangs up, unless WaitSeesHangUp says not.
  virtual int WaitDescriptor() const = 0;
  // False for a carrier that a wait cannot see go (DCD on a serial port),
  // which CarrierPresent must be asked about while the door waits.
  virtual bool WaitSeesHangUp() const { return true; }
  // True while the line holds input it took in meanwhile (while output
  // waited for room), which Read gives without a wait.
  virtual bool InputHeld() const { return false; }
};

// A line layered over another (telnet, the character set): it changes
// what is read and written, and asks the line below about the rest.
class LayeredLine : public CallerLine {
 public:
  explicit LayeredLine(std::unique_ptr<CallerLine> line) : line_(std::move(line)) {}
  bool CarrierPresent() override { return line_->CarrierPresent(); }
  int WaitDescriptor() const override { return line_->WaitDescriptor(); }
  bool WaitSeesHangUp() const override { return line_->WaitSeesHangUp(); }
  bool InputHeld() const override { return line_->InputHeld(); }

 protected:
  std::unique_ptr<CallerLine> line_;
};

// A line that takes no output for this long (a frozen terminal, a caller
// who pressed Ctrl-S and left) counts as hung up, so that the node is not
// held for ever. Five minutes unless changed (tests shorten it).
void SetOutputStallLimit(int milliseconds);
