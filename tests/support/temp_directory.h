#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// A new, empty folder under the system's temporary folder.
inline std::string NewTempDirectory(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  return mkdtemp(pattern.data());
}
