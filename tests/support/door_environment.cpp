#include "support/door_environment.h"

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

void ClearDoorEnvironment() {
  std::vector<std::string> names = {"PCBDAT", "PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID", "IRQ"};
  for (char** entry = environ; *entry; ++entry) {
    std::string setting = *entry;
    if (setting.starts_with("DOOR_")) names.push_back(setting.substr(0, setting.find('=')));
  }
  for (const std::string& name : names) unsetenv(name.c_str());
}
