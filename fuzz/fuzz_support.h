// What the fuzz targets share: a scratch folder as the current directory,
// a fresh fake host and program state for every input, inputs cut into
// the files of a folder, and checks that stop the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/fake_host.h"

// Between the files of one input.
inline constexpr std::string_view kFileSeparator = "~~~~\n";

// `data` cut at every separator.
std::vector<std::string> SplitAtSeparators(const uint8_t* data, size_t size);

// The exit code of a run whose harness, not the door, failed.
inline constexpr int kHarnessFailureExit = 86;

// The harness's own set-up failed (a scratch file, a file of the tree): not
// a door fault. Says so on standard error as "ppick fuzz: harness failure:"
// and ends the fuzzer at once, saving no input, with kHarnessFailureExit.
[[noreturn]] void HarnessFailure(const std::string& what);

// The scratch folder, made on first use, emptied and made current. Its
// path is canonical.
const std::string& EnterEmptyScratchFolder();
// `name` in the current folder with exactly `content`. The fuzzer's timer
// interrupts system calls: each is tried again on EINTR.
void WriteScratchFile(const std::string& name, const std::string& content);
// A file of the source tree, read once and kept.
const std::string& TreeFile(const std::string& pathInTree);

// One input's run: `host` installed, its clock at a fixed moment, every
// program-wide record as at program start; all undone at the end.
class FuzzRun {
 public:
  explicit FuzzRun(FakeHost& host);
  ~FuzzRun();
  FuzzRun(const FuzzRun&) = delete;
  FuzzRun& operator=(const FuzzRun&) = delete;
};

// Runs `body` until the program ends. A DoorError goes to the error
// report, as a module's handler passes it on.
void RunUntilProgramEnd(const std::function<void()>& body);

// Stops the run with `what` when `holds` is false: the fuzzer reports it.
void Require(bool holds, const char* what);
