// DOOR_COM<n> names the caller's line; a table of prefixes picks its kind.
#include "line/caller_line.h"

#include <cstdlib>
#include <map>
#include <string_view>

#include "line/line_charset.h"
#include "line/line_kinds.h"
#include "line/telnet_line.h"

namespace {

struct LineKind {
  std::string_view prefix;
  std::unique_ptr<CallerLine> (*open)(const std::string& rest, std::string& why);
};

struct LineDefault {
  int port = 0;
  std::string setting;
  std::string origin;
};

LineDefault namedDefault;

const LineKind kLineKinds[] = {
    {"stdio", OpenStdioLine},
    {"fd:", OpenDescriptorLine},
    {"tcp:", OpenTcpLine},
};

std::unique_ptr<CallerLine> OpenSetting(const std::string& setting, std::string& why) {
  for (const LineKind& kind : kLineKinds)
    if (setting.starts_with(kind.prefix))
      return kind.open(setting.substr(kind.prefix.size()), why);
  if (setting.starts_with("/")) return OpenTtyLine(setting, why);
  why = "not a line; use a device path, fd:N, stdio or tcp:HOST:PORT";
  return nullptr;
}

bool DefaultNamedFor(int port) {
  return port == namedDefault.port && !namedDefault.setting.empty();
}

}  // namespace

void SetCallerLineDefault(int port, const std::string& setting, const std::string& origin) {
  namedDefault = {port, setting, origin};
}

std::string CallerLineSetting(int port) {
  const char* value = std::getenv(("DOOR_COM" + std::to_string(port)).c_str());
  if (value) return value;
  if (DefaultNamedFor(port)) return namedDefault.setting;
  return "/dev/ttyS" + std::to_string(port - 1);
}

std::string CallerLineOrigin(int port) {
  std::string name = "DOOR_COM" + std::to_string(port);
  std::string setting = CallerLineSetting(port);
  if (std::getenv(name.c_str())) return name + "=" + setting;
  std::string from = DefaultNamedFor(port) ? "from " + namedDefault.origin : "the default";
  return setting + " (" + from + "; " + name + " is not set)";
}

std::unique_ptr<CallerLine> OpenCallerLine(int port, std::string& why) {
  if (port < 1) {
    why = "there is no COM port " + std::to_string(port);
    return nullptr;
  }
  // The caller's settings beside DOOR_COM<n>, checked whatever the line.
  CallerCharacterSet characterSet;
  std::optional<bool> telnet;
  if (!CallerCharacterSetting(characterSet, why) || !TelnetSetting(telnet, why)) return nullptr;
  std::unique_ptr<CallerLine> line = OpenSetting(CallerLineSetting(port), why);
  if (!line) why = CallerLineOrigin(port) + ": " + why;
  return line;
}

int KeptDescriptor(const std::string& setting, int (*open)(const std::string&, std::string&),
                   std::string& why) {
  static std::map<std::string, int> kept;
  auto found = kept.find(setting);
  if (found != kept.end()) return found->second;
  int fd = open(setting, why);
  if (fd >= 0) kept.emplace(setting, fd);
  return fd;
}
