// What the caller's line is, as this machine's settings say, read once
// before anything is opened: the COM port and what names its line
// (DOOR_COM<n>, or the descriptor a drop file hands over), telnet
// (DOOR_TELNET) and the caller's character set (DOOR_CHARSET).
#pragma once

#include <string>

// The COM ports a drop file may name and DOOR_COM<n> may say: 1 to this.
constexpr int kHighestComPort = 15;

enum class LineSource {
  kUnstated,  // nothing names the port's line
  kDoorCom,   // DOOR_COM<n>
  kDropFile,  // the drop file's descriptor, DOOR_COM<n> being unset
};

enum class TelnetUse { kAutomatic, kOn, kOff };

enum class CallerCharacterSet { kCp437, kUtf8, kAutomatic };

// What a drop file says of the line itself (DOOR32.SYS's socket): `file`
// names the drop file, empty when it says nothing; `descriptor` is -1 when
// what it says is no descriptor.
struct DroppedLine {
  std::string file = {};
  int descriptor = -1;
};

struct LineSettings {
  int port = 1;                             // the COM port
  LineSource source = LineSource::kUnstated;
  std::string doorCom = {};                 // DOOR_COM<port>, when that names the line
  DroppedLine dropped = {};                 // the drop file's word on the line
  TelnetUse telnet = TelnetUse::kAutomatic;  // DOOR_TELNET: automatic is on for a TCP socket
  CallerCharacterSet characterSet = CallerCharacterSet::kAutomatic;  // DOOR_CHARSET
};

// Reads the settings of COM port `port`; `dropped` is taken when
// DOOR_COM<port> is unset. Nothing is opened. False, with the reason in
// `why`, for a port that cannot be (outside 1 to kHighestComPort) and a
// value that means nothing, DOOR_COM<port>'s judged by its line kind's own
// parsing (LineSettingFits) as the line's opening judges it.
bool ReadLineSettings(int port, const DroppedLine& dropped, LineSettings& line, std::string& why);

// DOOR_COM<port>'s value; null when it is unset.
const char* DoorComSetting(int port);

// Where the line came from, for the sysop: "DOOR_COM1=fd:9", "fd:5 (from
// DOOR32.SYS; DOOR_COM1 is not set)", "no line (DOOR_COM1 is not set)".
std::string LineOrigin(const LineSettings& line);
// The whole of it in one line, for a sysop checking the settings: the
// port and the origin, `how` (what became of the line), then telnet and
// the character set and what decides them.
std::string DescribeLineSettings(const LineSettings& line, const std::string& how);
// Why a call cannot go on without a line named for its port, and how to
// name one.
std::string UnstatedLineReason(const LineSettings& line);
