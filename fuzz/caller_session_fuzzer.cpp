// A whole door run of the game with everything the caller sends fuzzed.
// The first byte says whether the caller's terminal answers the ANSI
// query; the rest is cut at separators into what it sends each time the
// door waits. Whenever the door waits for input, an ANSI caller sees what
// the sysop sees, by ANSI.SYS and by VT100 rules.
#include <filesystem>
#include <string>
#include <vector>

#include "door/door_state.h"
#include "dropfile/door_context.h"
#include "fuzz_support.h"
#include "game/door_sys_text.h"
#include "game/main_sequence.h"
#include "support/caller_view.h"

namespace {

// Steps beyond these are left out: each check replays all the door sent.
constexpr size_t kMaxSteps = 48;

void InstallGame() {
  for (const char* file : {"open.ans", "winner.ans", "main.ans", "prize.dat"})
    WriteScratchFile(file, TreeFile(std::string("dist/") + file));
  WriteScratchFile("ppick.cfg", "DOOR.SYS\r\nFuzz BBS\r\nJane\r\nSysop\r\n100\r\n");
  WriteScratchFile("numbers.dat", "500,500,500,500\r\n");
  WriteScratchFile("lastwin.dat", "\"Bob Jones\"\r\n");
  WriteScratchFile("DOOR.SYS", DoorSysFor("Ann Smith", 10));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  EnterEmptyScratchFolder();
  InstallGame();
  FakeHost host;
  FuzzRun run(host);
  host.line->answersAnsi = data[0] & 1;
  std::vector<std::string> steps = SplitAtSeparators(data + 1, size - 1);
  if (steps.size() > kMaxSteps) steps.resize(kMaxSteps);
  for (const std::string& bytes : steps) {
    host.CallerTypes(bytes);
    host.Then([&] {
      // While a cursor query waits for its answer, the character-set probe
      // may stand on the caller's screen alone.
      if (door.ansiDetected != -1 || host.line->sent.ends_with("\x1b[6n")) return;
      for (TerminalRules rules : kBothRules)
        Require(CallerScreenDifference(host.screen, host.line->sent, rules).empty(),
                "the caller sees the sysop's screen");
    });
  }
  SetCommandLine("PPICK.CFG");
  RunUntilProgramEnd(RunPrizePicker);
  Require(!std::filesystem::exists("WICKET.ERR"), "nothing a caller sends is an error");
  return 0;
}
