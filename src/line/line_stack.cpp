// A table of prefixes picks the kind of line DOOR_COM<n> names; a drop
// file's descriptor is an inherited one.
#include "line/line_stack.h"

#include <string_view>

#include "line/line_kinds.h"
#include "line/telnet_line.h"

namespace {

struct LineKind {
  std::string_view prefix;
  LineDevice (*open)(const std::string& rest, std::string& why);
};

const LineKind kLineKinds[] = {
    {"stdio", OpenStdioLine},
    {"fd:", OpenDescriptorLine},
    {"tcp:", OpenTcpLine},
};

LineDevice OpenNamedLine(const std::string& setting, std::string& why) {
  for (const LineKind& kind : kLineKinds)
    if (setting.starts_with(kind.prefix))
      return kind.open(setting.substr(kind.prefix.size()), why);
  if (setting.starts_with("/")) return OpenTtyLine(setting, why);
  why = "not a line; use a device path, fd:N, stdio or tcp:HOST:PORT";
  return {};
}

}  // namespace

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
