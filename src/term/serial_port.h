// The serial port operations on the caller's line. While the port is not
// open every operation does nothing and reports no carrier loss.
#pragma once

#include <string>

#include "line/line_settings.h"

namespace SerialPort {

// Opens the port `line` names (its number and what its line is). status:
// with useFossil 1 it receives kFossilAnswer when the line opened, 0 when
// not; in direct mode it carries the IRQ in, and a line that cannot be
// opened throws DoorError 68.
void Open(const LineSettings& line, int& status, int parity, int dataBits, int speed, int flow,
          int useFossil);
// Sends `text` after what was sent before. It is held and written when
// the door next waits (BeforeWaiting) or once a few KB are held, so that
// what the door sends between two waits leaves in one write. A missing
// carrier (or a hang-up signal) stops what comes after it; what was held
// before still goes out.
void SendString(const std::string& text);
// Writes what is held now: for a wait that does not pass BeforeWaiting.
void SendHeld();
int CharAvailable();
int ReadChar();
// The next received character without taking it, 0 when none waits.
int PeekChar();
int CarrierMissing();
void FlushInput();
// Writes what is held and gives the line back as the door found it.
void Close();
// Closed until the next Open of the same port, which takes the line back
// as it is: its modes stay as the door set them, nothing is negotiated
// again, and what it had received is still there to read.
void Suspend();
bool IsOpen();
// The caller's character set, as the line's settings set it or CP437 when
// they leave it to terminal detection (CharacterSetAutomatic), which then
// sets what it found; with UTF-8 the door still sends and reads CP437, and
// the line carries UTF-8.
bool CharacterSetAutomatic();
void UseUtf8(bool on);

// The carrier-lost event: SendString and CharAvailable raise it when the
// carrier is missing and the event is on; the door core takes it at its
// next look for events.
void SetCarrierLostHandler(void (*handler)());
void EnableCarrierEvent(bool on);
// Runs the handler once when the event was raised.
void DispatchCarrierEvent();

// The door's wait for the caller and the sysop: what is held goes out,
// then the host waits on the open line (if any) and the keyboard until
// input comes or `milliseconds` have passed.
void WaitForInput(int milliseconds);
// Before any wait or pause: what is held goes out, and the carrier and
// the line's input are looked at anew afterwards. The carrier is
// otherwise checked once between two waits, and once a read has found the
// line empty it is not read again until the door has waited.
void BeforeWaiting();
// False when the carrier may go without a wait seeing it (see CallerLine).
bool WaitSeesHangUp();

}  // namespace SerialPort
