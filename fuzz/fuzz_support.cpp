#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/program_state.h"
#include "door/error_report.h"
#include "host/errors.h"
#include "host/signals.h"

namespace {

// What the door reads from the environment, so that the machine's own
// settings never steer a run.
void ClearDoorEnvironment() {
  for (const char* name : {"DOOR_CHARSET", "DOOR_TELNET", "PCBDAT", "PCBDRIVE", "PCBDIR",
                           "PCBNODE", "WCNODEID", "IRQ", "COMSPEC", "SHELL"})
    unsetenv(name);
  for (int port = 0; port <= 16; ++port) unsetenv(("DOOR_COM" + std::to_string(port)).c_str());
}

std::string MakeScratchFolder() {
  ClearDoorEnvironment();
  std::string pattern = (std::filesystem::temp_directory_path() / "ppick-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("ppick fuzz: no scratch folder");
    std::abort();
  }
  std::string folder = std::filesystem::canonical(pattern).string();
  static std::string removedAtExit;
  removedAtExit = folder;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(removedAtExit, ignored);
  });
  return folder;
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

const std::string& EnterEmptyScratchFolder() {
  static const std::string folder = MakeScratchFolder();
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove_all(entry.path());
  std::filesystem::current_path(folder);
  return folder;
}

void WriteScratchFile(const std::string& name, const std::string& content) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file << content;
  Require(file.good(), "scratch file written");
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
