#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "game/program_state.h"
#include "door/error_report.h"
#include "host/errors.h"
#include "host/signals.h"
#include "support/door_environment.h"

namespace {

std::string scratchFolder;  // removed when the fuzzer ends

void RemoveScratchFolder() {
  std::error_code ignored;
  if (!scratchFolder.empty()) std::filesystem::remove_all(scratchFolder, ignored);
}

// What the door reads from the environment, so that the machine's own
// settings never steer a run: the door's and the BBS's, and the shell's.
void ClearEnvironment() {
  ClearDoorEnvironment();
  for (const char* name : {"COMSPEC", "SHELL"}) unsetenv(name);
}

// What failed, with the system's words for errno.
[[noreturn]] void SystemFailure(const std::string& what) {
  HarnessFailure(what + ": " + std::strerror(errno));
}

int OpenRetrying(const std::string& path, int flags) {
  int file;
  do {
    file = open(path.c_str(), flags | O_CLOEXEC, 0644);
  } while (file < 0 && errno == EINTR);
  return file;
}

std::string MakeScratchFolder() {
  ClearEnvironment();
  std::string pattern = (std::filesystem::temp_directory_path() / "ppick-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) SystemFailure("no scratch folder");
  scratchFolder = std::filesystem::canonical(pattern).string();
  std::atexit(RemoveScratchFolder);
  return scratchFolder;
}

}  // namespace

std::vector<std::string> SplitAtSeparators(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  for (;;) {
    size_t separator = input.find(kFileSeparator);
    parts.emplace_back(input.substr(0, separator));
    if (separator == std::string_view::npos) return parts;
    input.remove_prefix(separator + kFileSeparator.size());
  }
}

void HarnessFailure(const std::string& what) {
  std::fprintf(stderr, "ppick fuzz: harness failure: %s\n", what.c_str());
  std::fflush(stderr);
  RemoveScratchFolder();
  _exit(kHarnessFailureExit);
}

const std::string& EnterEmptyScratchFolder() {
  try {
    static const std::string folder = MakeScratchFolder();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      std::filesystem::remove_all(entry.path());
    std::filesystem::current_path(folder);
    return folder;
  } catch (const std::filesystem::filesystem_error& error) {
    HarnessFailure(std::string("scratch folder: ") + error.what());
  }
}

void WriteScratchFile(const std::string& name, const std::string& content) {
  int file = OpenRetrying(name, O_WRONLY | O_CREAT | O_TRUNC);
  if (file < 0) SystemFailure("scratch file " + name);
  for (size_t written = 0; written < content.size();) {
    ssize_t count = write(file, content.data() + written, content.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) SystemFailure("scratch file " + name);
    written += static_cast<size_t>(count);
  }
  close(file);
}

const std::string& TreeFile(const std::string& pathInTree) {
  static std::map<std::string, std::string> kept;
  auto found = kept.find(pathInTree);
  if (found != kept.end()) return found->second;
  std::string path = std::string(PPICK_SOURCE_DIR) + "/" + pathInTree;
  int file = OpenRetrying(path, O_RDONLY);
  if (file < 0) SystemFailure(path);
  std::string content;
  char buffer[65536];
  for (;;) {
    ssize_t count = read(file, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) SystemFailure(path);
    if (count == 0) break;
    content.append(buffer, static_cast<size_t>(count));
  }
  close(file);
  return kept.emplace(pathInTree, std::move(content)).first->second;
}

FuzzRun::FuzzRun(FakeHost& host) {
  ClearHangupSignal();
  InstallHost(&host);
  ResetProgramState();
  host.clock.Set(2026, 12, 21, 14, 30, 0);
}

FuzzRun::~FuzzRun() {
  ResetProgramState();
  InstallHost(nullptr);
}

void RunUntilProgramEnd(const std::function<void()>& body) {
  try {
    try {
      body();
    } catch (const DoorError& error) {
      ReportError(error.location, error.code);
    }
  } catch (const ProgramEnd&) {
  }
}

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "ppick fuzz: does not hold: %s\n", what);
  std::abort();
}
