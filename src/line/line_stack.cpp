// A table of prefixes picks the kind of line DOOR_COM<n> names; a drop
// file's descriptor is an inherited one.
#include "line/line_stack.h"

#include <string_view>

#include "line/line_kinds.h"
#include "line/telnet_line.h"

namespace {

struct LineKind {
  std::string_view prefix;
  // The value after the prefix, judged by the kind's own parsing with
  // nothing opened; the opener takes only a value that fits.
  bool (*fits)(const std::string& rest, std::string& why);
  LineDevice (*open)(const std::string& rest, std::string& why);
  bool withTheCall;  // the call brings the line; a device is opened by its path
};

bool AnyPath(const std::string&, std::string&) { return true; }

LineDevice OpenDevice(const std::string& rest, std::string& why) {
  return OpenTtyLine("/" + rest, why);
}

const LineKind kLineKinds[] = {
    {"stdio", StdioSettingFits, OpenStdioLine, true},
    {"fd:", DescriptorSettingFits, OpenDescriptorLine, true},
    {"tcp:", TcpSettingFits, OpenTcpLine, true},
    {"/", AnyPath, OpenDevice, false},
};

// The kind of `setting`, with the rest after its prefix; null, with the
// reason, for a setting that names no line or does not fit its kind.
const LineKind* KindOf(const std::string& setting, std::string& rest, std::string& why) {
  for (const LineKind& kind : kLineKinds) {
    if (!setting.starts_with(kind.prefix)) continue;
    rest = setting.substr(kind.prefix.size());
    return kind.fits(rest, why) ? &kind : nullptr;
  }
  why = "not a line; use a device path, fd:N, stdio or tcp:HOST:PORT";
  return nullptr;
}

LineDevice OpenNamedLine(const std::string& setting, std::string& why) {
  std::string rest;
  const LineKind* kind = KindOf(setting, rest, why);
  return kind ? kind->open(rest, why) : LineDevice{};
}

}  // namespace

bool LineSettingFits(const std::string& setting, std::string& why) {
  std::string rest;
  return KindOf(setting, rest, why) != nullptr;
}

bool LineComesWithTheCall(const LineSettings& line) {
  if (line.source != LineSource::kDoorCom) return line.source == LineSource::kDropFile;
  std::string rest, why;
  const LineKind* kind = KindOf(line.doorCom, rest, why);
  return kind != nullptr && kind->withTheCall;
}

std::unique_ptr<CharacterSetLine> StackLayers(LineDevice device, const LineSettings& line) {
  std::unique_ptr<CallerLine> below = std::move(device.line);
  if (!below) return nullptr;
  bool telnet = line.telnet == TelnetUse::kOn ||
                (line.telnet == TelnetUse::kAutomatic && device.tcpSocket);
  if (device.takesTelnet && telnet) below = WithTelnet(std::move(below));
  return std::make_unique<CharacterSetLine>(std::move(below), line.characterSet);
}

// A line that nothing names is never guessed.
std::unique_ptr<CharacterSetLine> OpenLineStack(const LineSettings& line, std::string& why) {
  if (line.source == LineSource::kUnstated) {
    why = UnstatedLineReason(line);
    return nullptr;
  }
  LineDevice device = line.source == LineSource::kDoorCom
                          ? OpenNamedLine(line.doorCom, why)
                          : OpenInheritedDescriptor(line.dropped.descriptor, why);
  if (!device.line) why = LineOrigin(line) + ": " + why;
  return StackLayers(std::move(device), line);
}
