// One drop-file format, read as start-up reads it and written back as the
// exit writes it. The input is the drop file named DROP_FILE, then, after
// each separator, the next of the COMPANIONS the reader finds beside it;
// a file the input does not reach is missing.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "door/door_state.h"
#include "door/exit_door.h"
#include "door/start_up.h"
#include "dropfile/door_context.h"
#include "fuzz_support.h"
#include "host/files.h"
#include "host/text.h"

#ifndef COMPANIONS
#define COMPANIONS ""
#endif

namespace {

std::vector<std::string> FilesOfTheFormat() {
  std::vector<std::string> files = {DROP_FILE};
  std::string companions = COMPANIONS;
  for (size_t start = 0; start < companions.size();) {
    size_t comma = std::min(companions.find(',', start), companions.size());
    files.push_back(companions.substr(start, comma - start));
    start = comma + 1;
  }
  return files;
}

// The PCBoard users file is rewritten in place wherever PCBOARD.DAT says
// it is; a fuzzed name must not reach the machine's own files.
bool WriteBackStaysIn(const std::string& scratch) {
  if (door.pcbUsersPath.empty()) return true;
  std::error_code error;
  std::filesystem::path users =
      std::filesystem::weakly_canonical(ResolveDosPath(door.pcbUsersPath), error);
  return !error && users.parent_path() == scratch;
}

// The BBS and sysop names the door shows hold no control byte, whichever
// file gave them.
void RequireNamesWithoutControlBytes() {
  for (const std::string* name : {&door.bbsName, &door.dropBbsName, &door.sysopName,
                                   &door.sysopFirstName, &door.sysopLastName})
    Require(*name == WithoutControlCharacters(*name), "BBS and sysop names hold no control byte");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> files = FilesOfTheFormat();
  const std::string& scratch = EnterEmptyScratchFolder();
  std::vector<std::string> parts = SplitAtSeparators(data, size);
  for (size_t n = 0; n < files.size() && n < parts.size(); ++n)
    WriteScratchFile(files[n], parts[n]);
  // Lines 5 and 6 are the port and node for GTUSER.BBS.
  WriteScratchFile("FUZZ.CFG", JoinCrLfLines({DROP_FILE, "Fuzz BBS", "Jane", "Sysop", "1", "1"}));

  FakeHost host;
  FuzzRun run(host);
  SetCommandLine("FUZZ.CFG");
  door.doorName = "Prize Picker";
  door.doorVersion = " v3.1";
  door.keyboardTimeout = 240;
  RunUntilProgramEnd([&] {
    StartDoor();
    RequireNamesWithoutControlBytes();
    if (WriteBackStaysIn(scratch)) ExitDoor("Y");
  });
  return 0;
}
