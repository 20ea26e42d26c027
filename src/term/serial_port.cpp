// The serial port operations on whatever caller line the host opened,
// through the character set on top of it. Received bytes are taken
// from the line in chunks and handed out one at a time from a small buffer.
// What the port learns of the line holds until the door next waits: a
// carrier found present, and a line read empty.
#include "term/serial_port.h"

#include <memory>

#include "host/errors.h"
#include "host/signals.h"
#include "line/line_charset.h"
#include "machine/host.h"
#include "screen/pc_constants.h"
#include "term/caller_screen.h"

namespace {

// FlushInput drains at most this many chunks: a source that never runs dry
// cannot keep the door there.
constexpr int kFlushChunks = 64;

struct PortState {
  std::unique_ptr<CharacterSetLine> line;  // null while the port is closed
  std::unique_ptr<CharacterSetLine> held;  // the line of a suspended port, as it was
  int number = 0;                          // the port the line belongs to
  unsigned char received[256];             // taken from the line, not yet read
  size_t next = 0, end = 0;
  bool drained = false;                    // the last read left nothing on the line
  bool carrierFound = false;               // present when last checked, since the last wait
  bool waitSeesHangUp = true;              // the line's, asked when it opens
  std::string queued;                      // for the next write
  void (*carrierLostHandler)() = nullptr;
  bool eventEnabled = false;
  bool eventRaised = false;
};

PortState port;

size_t BufferedCount() { return port.end - port.next; }

void ReadLine() {
  port.next = 0;
  port.end = port.line->Read(port.received, sizeof port.received);
  port.drained = port.end < sizeof port.received;
}

void FillReceiveBuffer() {
  if (BufferedCount() > 0 || (port.drained && !port.line->InputHeld())) return;
  ReadLine();
}

void RaiseCarrierEvent() {
  if (port.eventEnabled) port.eventRaised = true;
}

void ForgetLineState() {
  port.drained = false;
  port.carrierFound = false;
}

void Send(const std::string& text) {
  if (SerialPort::CarrierMissing() || !port.line->Write(text.data(), text.size())) {
    port.carrierFound = false;
    RaiseCarrierEvent();
    return;
  }
  MirrorCallerOutput(text);
}

}  // namespace

namespace SerialPort {

void Open(const LineSettings& line, int& status, int, int, int, int, int useFossil) {
  std::string why;
  if (port.held && port.number == line.port) {
    port.line = std::move(port.held);
  } else {
    Close();
    port.line = CurrentHost().OpenLine(line, why);
    port.number = line.port;
  }
  port.waitSeesHangUp = !port.line || port.line->WaitSeesHangUp();
  if (useFossil == 1) {
    status = port.line ? kFossilAnswer : 0;
    return;
  }
  if (!port.line) throw DoorError(kDeviceUnavailable, 0, why);
}

void SendString(const std::string& text) {
  if (!port.line) return;
  if (port.queued.empty()) return Send(text);
  std::string whole = std::move(port.queued);
  port.queued.clear();
  whole += text;
  Send(whole);
}

void QueueString(const std::string& text) {
  if (port.line) port.queued += text;
}

void SendQueued() {
  if (!port.queued.empty()) SendString({});
}

int CharAvailable() {
  if (!port.line) return 0;
  if (CarrierMissing()) {
    RaiseCarrierEvent();
    return 0;
  }
  FillReceiveBuffer();
  return static_cast<int>(BufferedCount());
}

int ReadChar() {
  int next = PeekChar();
  if (next != 0) ++port.next;
  return next;
}

// A NUL (telnet sends CR NUL for ENTER) is skipped: read as "nothing", it
// would make the door wait while the bytes after it are still unread.
int PeekChar() {
  if (!port.line) return 0;
  FillReceiveBuffer();
  while (BufferedCount() > 0 && port.received[port.next] == 0) {
    ++port.next;
    FillReceiveBuffer();
  }
  if (BufferedCount() == 0) return 0;
  return port.received[port.next];
}

int CarrierMissing() {
  if (!port.line) return 0;
  if (HangupSignalled()) return -1;
  if (!port.carrierFound) port.carrierFound = port.line->CarrierPresent();
  return port.carrierFound ? 0 : -1;
}

// Reads for real, whatever the port knew: what came meanwhile goes too.
void FlushInput() {
  if (!port.line) return;
  for (int chunk = 0; chunk < kFlushChunks; ++chunk) {
    ReadLine();
    if (port.drained) break;
  }
  port.next = port.end = 0;
}

void Close() {
  SendQueued();
  port.line.reset();
  port.held.reset();
  port.next = port.end = 0;
  port.eventRaised = false;
  ForgetLineState();
}

void Suspend() {
  SendQueued();
  if (port.line) port.held = std::move(port.line);
  port.eventRaised = false;
  ForgetLineState();
}

bool IsOpen() { return port.line != nullptr; }

bool CharacterSetAutomatic() { return port.line && port.line->Automatic(); }

void UseUtf8(bool on) {
  if (port.line) port.line->UseUtf8(on);
}

void SetCarrierLostHandler(void (*handler)()) { port.carrierLostHandler = handler; }

void EnableCarrierEvent(bool on) { port.eventEnabled = on; }

void DispatchCarrierEvent() {
  if (!port.eventRaised) return;
  port.eventRaised = false;
  if (port.carrierLostHandler) port.carrierLostHandler();
}

// A wait that saw the line stay up checked the carrier as well as a look
// would have, where a wait can see it go.
void WaitForInput(int milliseconds) {
  BeforeWaiting();
  bool seenUp = CurrentHost().WaitForInput(port.line.get(), milliseconds);
  port.carrierFound = seenUp && WaitSeesHangUp();
}

void BeforeWaiting() {
  SendQueued();
  ForgetLineState();
}

bool WaitSeesHangUp() { return !port.line || port.waitSeesHangUp; }

}  // namespace SerialPort
