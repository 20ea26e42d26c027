#include <cstdlib>

#include "door/start_up.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "dropfile/number_reading.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/text.h"

namespace {

constexpr size_t kNeededLines = 4;

// The first occurrence of each placeholder, in this order and in any
// case, by its environment variable (unset: empty).
std::string ReplacePlaceholders(std::string path) {
  for (const char* name : {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID"}) {
    std::string placeholder = std::string("%") + name + "%";
    size_t at = UpperCase(path).find(placeholder);
    if (at == std::string::npos) continue;
    const char* value = std::getenv(name);
    path.replace(at, placeholder.size(), value == nullptr ? "" : value);
  }
  return path;
}

int16_t AtLeastOne(const std::vector<std::string>& lines, size_t index) {
  int16_t value = index < lines.size() ? ReadInt16(lines[index]) : 0;
  return value < 1 ? 1 : value;
}

// A line written in double quotes, as one item of the game's item reader
// (which is how ppick.cfg holds a name with a comma), without them.
std::string WithoutQuotes(const std::string& line) {
  bool quoted = line.size() >= 2 && line.front() == '"' && line.back() == '"' &&
                line.find('"', 1) == line.size() - 1;
  return quoted ? line.substr(1, line.size() - 2) : line;
}

// Lines 1 to 6 of a configuration file, trimmed; lines 1 to 4 without the
// double quotes around a whole line, and 2 to 4, the names, without
// control characters. Fewer than 4 lines fail with Input Past End.
std::vector<std::string> ConfigurationLines(const std::string& path) {
  std::vector<std::string> lines = ReadTextLines(path, 6);
  if (lines.size() < kNeededLines)
    throw DoorError(kInputPastEnd, 0,
                    path + ": " + std::to_string(lines.size()) + " lines, 4 needed");
  for (std::string& line : lines) line = StripBlanks(line);
  for (size_t line = 0; line < kNeededLines; ++line) lines[line] = WithoutQuotes(lines[line]);
  for (size_t name = 1; name < kNeededLines; ++name)
    lines[name] = WithoutControlCharacters(lines[name]);
  return lines;
}

std::string SysopNameOf(const std::vector<std::string>& lines) { return lines[2] + " " + lines[3]; }

}  // namespace

void ReadConfigurationFile(const std::string& path) {
  std::vector<std::string> lines = ConfigurationLines(path);
  door.dropFilePath = ReplacePlaceholders(lines[0]);
  door.bbsName = lines[1];
  door.sysopFirstName = lines[2];
  door.sysopLastName = lines[3];
  door.sysopName = SysopNameOf(lines);
  if (DropFilePathEndsWith("GTUSER.BBS")) {
    door.comPort = AtLeastOne(lines, 4);
    door.nodeNumber = AtLeastOne(lines, 5);
  }
}

void OpeningScreenNames(const std::string& configurationPath, std::string& bbsName,
                        std::string& sysopName) {
  bbsName = door.bbsName;
  sysopName = door.sysopName;
  if (!LocalRunRequested()) return;
  try {
    std::vector<std::string> lines = ConfigurationLines(configurationPath);
    bbsName = lines[1];
    sysopName = SysopNameOf(lines);
  } catch (const DoorError&) {
    // Without them the screen shows the local run's own; the game reports
    // a missing or short file when it reads the sysop level.
  }
}
