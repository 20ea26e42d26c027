// A DOOR.SYS as a BBS writes it for a caller on COM1 with ANSI graphics.
#pragma once

#include <string>
#include <vector>

inline std::string DoorSysFor(const std::string& name, int securityLevel) {
  std::vector<std::string> lines = {
      "COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "N", name, "Kingston",
      "555-1234", "555-1234", "secret", std::to_string(securityLevel), "5", "12/01/26",
      "3600", "60", "GR", "25", "N", "1", "1", "12/31/99", "7", "Z", "0", "0", "0",
      "9999", "01/01/80", "/bbs", "/bbs/files", "Jane Sysop", "", "00:00", "Y", "Y", "Y",
      "7", "0", "12/01/26", "09:55", "09:00", "999", "0", "0", "0", "", "0", "0"};
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  return content;
}
