// The serial port operations on whatever caller line the host opened,
// through the character set on top of it. Received bytes are taken
// from the line in chunks and handed out one at a time from a small buffer.
// What the port learns of the line holds until the door next waits: a
// carrier found present, and a line read empty. What the door sends is
// held until then too, and goes out in one write.
#include "term/serial_port.h"

#include <algorithm>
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
// Held output is written once this much has gathered: a screen, or a
// spinner with its answer, fits.
constexpr size_t kHeldLimit = 8192;

struct PortState {
  std::unique_ptr<CharacterSetLine> line;  // null while the port is closed
  std::unique_ptr<CharacterSetLine> held;  // the line of a suspended port, as it was
  int number = 0;                          // the port the line belongs to
  unsigned char received[256];             // taken from the line, not yet read
  size_t next = 0, end = 0;
  bool drained = false;                    // the last read left nothing on the line
  bool carrierFound = false;               // present when last checked, since the last wait
  bool waitSeesHangUp = true;              // the line's, asked when it opens
  std::string unwritten;                   // sent and held for the next write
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

void CarrierGone() {
  port.carrierFound = false;
  RaiseCarrierEvent();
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

// The caller-screen copy follows what is sent, in its order, as the
// local screen does.
void SendString(const std::string& text) {
  if (!port.line) return;
  if (CarrierMissing()) return CarrierGone();
  port.unwritten += text;
  MirrorCallerOutput(text);
  if (port.unwritten.size() >= kHeldLimit) SendHeld();
}

// What was held went before any carrier loss: it is written even after a
// hang-up signal, and a line that is gone refuses it.
void SendHeld() {
  if (!port.line || port.unwritten.empty()) return;
  bool written = port.line->Write(port.unwritten.data(), port.unwritten.size());
  port.unwritten.clear();
  if (!written) CarrierGone();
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
  SendHeld();
  port.line.reset();
  port.held.reset();
  port.next = port.end = 0;
  port.eventRaised = false;
  ForgetLineState();
}

void Suspend() {
  SendHeld();
  if (port.line) port.held = std::move(port.line);
  port.eventRaised = false;
  ForgetLineState();
}

bool IsOpen() { return port.line != nullptr; }

bool CharacterSetAutomatic() { return port.line && port.line->Automatic(); }

// What was sent before goes out in the character set it was sent in; the
// set changes only the bytes from 128 up.
void UseUtf8(bool on) {
  if (std::any_of(port.unwritten.begin(), port.unwritten.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    SendHeld();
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
// would have, where a wait can see it go. Input the line took in while
// the held output waited for room is there at once.
void WaitForInput(int milliseconds) {
  BeforeWaiting();
  if (port.line && port.line->InputHeld()) return;
  bool seenUp = CurrentHost().WaitForInput(port.line.get(), milliseconds);
  port.carrierFound = seenUp && WaitSeesHangUp();
}

void BeforeWaiting() {
  SendHeld();
  ForgetLineState();
}

bool WaitSeesHangUp() { return !port.line || port.waitSeesHangUp; }

}  // namespace SerialPort
