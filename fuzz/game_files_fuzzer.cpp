// The game's files, read by the game's own readers. The input is
// ppick.cfg, then, after each separator, numbers.dat, prize.dat,
// player.dat, lastwin.dat and winner.dat; a file the input does not reach
// is missing. Each reader runs as the main sequence runs it, in a run of
// its own.
#include <functional>
#include <string>
#include <vector>

#include "dropfile/door_context.h"
#include "fuzz_support.h"
#include "game/game_config.h"
#include "game/game_files.h"
#include "game/guessing.h"
#include "game/last_winner.h"
#include "game/play_log.h"
#include "game/prize.h"
#include "game/sysop_path.h"

namespace {

const std::string* const kFiles[] = {&kConfigFile, &kNumbersFile,    &kPrizeFile,
                                     &kPlayerFile, &kLastWinnerFile, &kWinnerFile};

// Every item of the file, each taken whole from its line; a file of n
// bytes holds at most n + 1 items.
void WalkItems(const std::string& fileName, size_t fileSize) {
  ItemReader reader = OpenItems(fileName);
  for (size_t items = 0; !EndOfItems(reader); ++items) {
    Require(items <= fileSize, "reading the items comes to an end");
    std::string item = ReadItem(reader);
    Require(item.find_first_of("\r\n") == std::string::npos, "an item holds no line end");
  }
}

// A caller below the sysop level, on the local keyboard; the sysop keys
// answer every prompt.
void RunReader(const std::function<void()>& reader) {
  FakeHost host;
  FuzzRun run(host);
  door.userName = "Ann Smith";
  door.securityLevel = 10;
  door.localMode = 1;
  door.screenDisplay = door.ansiDetected = -1;
  door.keyboardTimeout = 240;
  for (int key = 0; key < 12; ++key) host.SysopPresses(CharacterKey(kEnter));
  host.SysopPresses("N");
  RunUntilProgramEnd(reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterEmptyScratchFolder();
  std::vector<std::string> parts = SplitAtSeparators(data, size);
  for (size_t n = 0; n < std::size(kFiles) && n < parts.size(); ++n)
    WriteScratchFile(*kFiles[n], parts[n]);

  for (size_t n = 0; n < std::size(kFiles) && n < parts.size(); ++n)
    RunReader([&] { WalkItems(*kFiles[n], parts[n].size()); });
  RunReader(readSysopLevel);
  RunReader(readSecretNumbers);
  RunReader(readPrizeLines);
  RunReader([] { playedToday(); });
  if (GameFileExists(kLastWinnerFile)) RunReader(showLastWinner);
  RunReader(reviewWinners);
  return 0;
}
