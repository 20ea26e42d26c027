// PCBOARD.DAT, the BBS's text configuration: where it is, the users file
// it names and its sysop setting.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "dropfile/door_context.h"
#include "dropfile/number_reading.h"
#include "dropfile/pcboard_files.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/text.h"

namespace {

constexpr size_t kPcboardDatLines = 119;
constexpr size_t kUsersPathLine = 29;
constexpr size_t kSysopFlagLine = 78;

// "PCBDAT" when set; else beside the drop file. Beside PCBOARD.SYS its
// last three characters become "DAT" in their case, so that the path is
// named as the sysop wrote it: pcboard.sys gives pcboard.dat.
std::string PcboardDatPath() {
  const char* fromEnvironment = std::getenv("PCBDAT");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  if (door.dropFileType != 1) return PcboardDirectory().append("PCBOARD.DAT");
  std::string path = StripBlanks(door.dropFilePath);
  const size_t kept = path.size() - std::min<size_t>(path.size(), 3);
  std::string dat = "DAT";
  for (size_t at = kept; at < path.size(); ++at)
    if (std::islower(static_cast<unsigned char>(path[at])))
      dat[at - kept] = static_cast<char>(std::tolower(static_cast<unsigned char>(dat[at - kept])));
  path.resize(kept);
  return path + dat;
}

}  // namespace

void ReadPcboardDat() {
  door.pcbDatPath = PcboardDatPath();
  std::vector<std::string> lines = ReadTextLines(door.pcbDatPath, kPcboardDatLines);
  if (lines.size() < kPcboardDatLines) throw DoorError(kInputPastEnd);
  door.pcbUsersPath = lines[kUsersPathLine - 1];
  if (door.pcbSysopFlag.empty() && ReadNumber(lines[kSysopFlagLine - 1]) == -1)
    door.pcbSysopFlag = std::string(1, 'X');
}
