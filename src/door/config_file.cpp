#include <cstdlib>

#include "door/start_up.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "dropfile/number_reading.h"
#include "dropfile/text_drop_file.h"
#include "host/errors.h"
#include "host/files.h"

namespace {

// The first occurrence of each placeholder, in this order, by its
// environment variable (unset: empty).
std::string ReplacePlaceholders(std::string path) {
  for (const char* name : {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID"}) {
    std::string placeholder = std::string("%") + name + "%";
    size_t at = path.find(placeholder);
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

}  // namespace

void ReadConfigurationFile(const std::string& path) {
  std::vector<std::string> lines = ReadTextLines(path, 6);
  if (lines.size() < 4) throw DoorError(kInputPastEnd, 0, path);
  for (std::string& line : lines) line = StripBlanks(line);
  door.dropFilePath = ReplacePlaceholders(UpperCase(lines[0]));
  door.bbsName = lines[1];
  door.sysopFirstName = lines[2];
  door.sysopLastName = lines[3];
  door.sysopName = door.sysopFirstName + " " + door.sysopLastName;
  if (DropFilePathEndsWith("GTUSER.BBS")) {
    door.comPort = AtLeastOne(lines, 4);
    door.nodeNumber = AtLeastOne(lines, 5);
  }
}
