// Scaffolding: routines not built yet. Each is removed as it is built;
// the file goes when it is empty.
#include <stdexcept>
#include "host/caller_line.h"
#include "host/host.h"
#include "host/signals.h"
#include "term/serial_port.h"

#define PENDING throw std::logic_error(std::string("not built yet: ") + __func__)

std::unique_ptr<CallerLine> OpenCallerLine(int, std::string&) { PENDING; }
std::string CallerLineSetting(int) { PENDING; }
void InstallSignalHandlers() { PENDING; }
bool HangupSignalled() { return false; }
void ClearHangupSignal() {}
std::unique_ptr<Host> MakeSystemHost() { PENDING; }
void SerialPort::Open(int, int&, int, int, int, int, int) { PENDING; }
void SerialPort::SendString(const std::string&) { PENDING; }
int SerialPort::CharAvailable() { PENDING; }
int SerialPort::ReadChar() { PENDING; }
int SerialPort::CarrierMissing() { PENDING; }
void SerialPort::FlushInput() { PENDING; }
void SerialPort::Close() {}
bool SerialPort::IsOpen() { return false; }
void SerialPort::SetCarrierLostHandler(void (*)()) { PENDING; }
void SerialPort::EnableCarrierEvent(bool) { PENDING; }
void SerialPort::DispatchCarrierEvent() { PENDING; }
CallerLine* SerialPort::Line() { return nullptr; }
