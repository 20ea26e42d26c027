#include "line/line_settings.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "line/line_stack.h"

namespace {

std::string DoorComName(int port) { return "DOOR_COM" + std::to_string(port); }

// The value of environment variable `name` among `choices`; `unset` when
// it is not set. False, with the reason, for any other value.
template <typename Value, size_t N>
bool ReadChoice(const char* name, const std::pair<std::string_view, Value> (&choices)[N],
                Value unset, const char* hint, Value& value, std::string& why) {
  const char* text = std::getenv(name);
  if (!text) {
    value = unset;
    return true;
  }
  for (const auto& [word, choice] : choices) {
    if (word != text) continue;
    value = choice;
    return true;
  }
  why = std::string(name) + "=" + text + ": " + hint;
  return false;
}

const std::pair<std::string_view, TelnetUse> kTelnetUses[] = {
    {"on", TelnetUse::kOn},
    {"off", TelnetUse::kOff},
};

const std::pair<std::string_view, CallerCharacterSet> kCharacterSets[] = {
    {"cp437", CallerCharacterSet::kCp437},
    {"utf8", CallerCharacterSet::kUtf8},
    {"auto", CallerCharacterSet::kAutomatic},
};

std::string TelnetText(TelnetUse use) {
  switch (use) {
    case TelnetUse::kOn: return "telnet on (DOOR_TELNET=on)";
    case TelnetUse::kOff: return "telnet off (DOOR_TELNET=off)";
    case TelnetUse::kAutomatic: break;
  }
  return "telnet on a TCP socket only (DOOR_TELNET is not set)";
}

std::string CharacterSetText(CallerCharacterSet set) {
  switch (set) {
    case CallerCharacterSet::kCp437: return "character set CP437 (DOOR_CHARSET=cp437)";
    case CallerCharacterSet::kUtf8: return "character set UTF-8 (DOOR_CHARSET=utf8)";
    case CallerCharacterSet::kAutomatic: break;
  }
  return "character set asked of the caller's terminal (DOOR_CHARSET is not set or auto)";
}

}  // namespace

const char* DoorComSetting(int port) { return std::getenv(DoorComName(port).c_str()); }

bool ReadLineSettings(int port, const DroppedLine& dropped, LineSettings& line,
                      std::string& why) {
  if (port < 1 || port > kHighestComPort) {
    why = "there is no COM port " + std::to_string(port) + ": the door's are COM1 to COM" +
          std::to_string(kHighestComPort);
    return false;
  }
  line = LineSettings{.port = port, .dropped = dropped};
  if (!ReadChoice("DOOR_CHARSET", kCharacterSets, CallerCharacterSet::kAutomatic,
                  "use cp437, utf8 or auto", line.characterSet, why) ||
      !ReadChoice("DOOR_TELNET", kTelnetUses, TelnetUse::kAutomatic, "use on or off", line.telnet,
                  why))
    return false;
  if (const char* doorCom = DoorComSetting(port)) {
    line.source = LineSource::kDoorCom;
    line.doorCom = doorCom;
    if (!LineSettingFits(line.doorCom, why)) {
      why = LineOrigin(line) + ": " + why;
      return false;
    }
  } else if (dropped.descriptor >= 0) {
    line.source = LineSource::kDropFile;
  }
  return true;
}

std::string LineOrigin(const LineSettings& line) {
  std::string name = DoorComName(line.port);
  switch (line.source) {
    case LineSource::kDoorCom: return name + "=" + line.doorCom;
    case LineSource::kDropFile:
      return "fd:" + std::to_string(line.dropped.descriptor) + " (from " + line.dropped.file +
             "; " + name + " is not set)";
    case LineSource::kUnstated: break;
  }
  return "no line (" + name + " is not set)";
}

std::string DescribeLineSettings(const LineSettings& line, const std::string& how) {
  return "COM" + std::to_string(line.port) + " is " + LineOrigin(line) + how + "; " +
         TelnetText(line.telnet) + "; " + CharacterSetText(line.characterSet);
}

std::string UnstatedLineReason(const LineSettings& line) {
  std::string name = DoorComName(line.port);
  std::string what = line.dropped.file.empty()
                         ? "nothing names the line of COM" + std::to_string(line.port)
                         : line.dropped.file + " hands over no socket and " + name + " is not set";
  return what + ": set " + name + " to the caller's line, stdio, fd:N, tcp:HOST:PORT or a " +
         "device (" + name + "=/dev/ttyS" + std::to_string(line.port - 1) + " for a serial port)";
}
